// The auto-booking replay: how script lines split into fields, which records act under which
// selection and pact state, where a replay stops on a bad line, and a full example script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/GemeinhortTestzugang.h"
#include "engine/EngineFixture.h"
#include "engine/Gemeinhort.h"
#include "platform/Codec.h"

namespace gem::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// --- Field splitting ------------------------------------------------------------------------

struct TrennFall {
    std::string Zeile;  // raw Windows-1252 bytes
    // Expected fields in UTF-8: the splitter converts as well as splits, so the raw byte FC in the
    // last row comes back as «ü».
    std::vector<std::string> Felder;
};

TEST(SkriptzeileTrennen, FelderNachDenRegelnDerSkriptzeile) {
    // An unquoted blank separates fields just as a comma does, so «a b,c» gives three. Blanks
    // around a comma belong to that comma: «a ,  b» gives two fields, not an empty one between
    // them. Control characters count as blanks, a NUL outside quotes ends the line, a doubled
    // quote inside quotes stands for one, and a quote that is never closed runs to the end of the
    // line.
    const std::vector<TrennFall> faelle = {
        {"a b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        // Only a comma that is the very last character adds a field.
        {"a, ", {"a"}},
        {",a", {"", "a"}},
        {"  \t a ,  b  ", {"a", "b"}},
        {"\"core B.01\",x", {"core B.01", "x"}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"a,\"\"", {"a", ""}},
        {"\"ohne Ende", {"ohne Ende"}},
        {"\"x\"y,z", {"x", "y", "z"}},
        {"", {}},
        {" \t\x01 ", {}},
        {std::string("a\0,b", 4), {"a"}},
        {"M\xFC"
         "ller,12,5",
         {"Müller", "12", "5"}},
    };
    // The row holds raw Windows-1252, so it is converted for the failure message only; the
    // splitter gets the original bytes.
    for (const TrennFall& f : faelle)
        EXPECT_THAT(SkriptzeileTrennen(f.Zeile), ElementsAreArray(f.Felder))
            << "Zeile «" << AnsiZuUtf8(f.Zeile) << "»";
}

// The replacement works in place and knows nothing of field types: the program text and the date
// lose their dots just as the amounts do. Whatever reads the fields afterwards must therefore
// accept «0,5» and «01,06,2006».
TEST(ZeileZerlegen, ErsetztJedenPunktInJedemFeld) {
    std::vector<std::string> felder = {"NeuPakt", "core_B.01", "01.06.2006", "0.5", "3000"};
    GemeinhortTestzugang::ZeileZerlegen(felder);
    EXPECT_THAT(felder, ElementsAre("NeuPakt", "core_B,01", "01,06,2006", "0,5", "3000"));
}

// --- Replay ---------------------------------------------------------------------------------

class MerkFortschritt : public Fortschritt {
  public:
    // Reached once for each month closed, with the script line of the close and the number of
    // lines in the script. Monate and Zeilen grow together, so equal indexes belong to the same
    // close.
    void ZeigInfo(const std::string& monat, int zeile, int gesamt) override {
        Monate.push_back(monat);
        Zeilen.push_back(zeile);
        Gesamt = gesamt;
    }
    // Counted rather than flagged, so that a test can tell one call per replay from none or two,
    // also when the replay ends with an exception.
    void Verbergen() override { ++Verborgen; }
    // Kept as «line text: reason» with lines counted from 1, so one string comparison checks all
    // three values.
    void ZeileUebersprungen(int zeile, const std::string& text, const std::string& grund) override {
        Uebersprungen.push_back(std::to_string(zeile) + " " + text + ": " + grund);
    }
    // Looks at the months reported so far, so the wish to stop can arise only once a close has
    // gone through ZeigInfo. It then stays true, because Monate is not emptied between replays.
    bool AnhaltenGewuenscht() override { return AnhaltenNach > 0 && Monate.size() >= AnhaltenNach; }
    std::size_t AnhaltenNach = 0;  // months after which the user asks to stop; 0: never
    std::vector<std::string> Monate;
    std::vector<std::string> Uebersprungen;
    std::vector<int> Zeilen;
    int Gesamt = 0;
    int Verborgen = 0;
};

// The underscore in the program text is needed: an unquoted blank would split it and push every
// later field one place on. The date makes June 2006 the first booking month; the amounts are
// contribution 180, fees 0.5 and 2, internal share 0.207, damping 0.65, base reserve 3000 and
// limit -300.
const char* const Pakt = "NeuPakt,core_B.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300";

// The using declarations make these fixture members public because the check functions in
// AuswahlFaelle are free lambdas, which reach the fixture only through a reference from outside.
class AutobuchungTest : public EngineFixture {
  public:
    using EngineFixture::G;
    using EngineFixture::Journal;
    using EngineFixture::Posix;

  protected:
    // Writes the script (Windows-1252, CR LF) and replays it; returns its full path.
    std::string Abspielen(const std::vector<std::string>& zeilen, unsigned auswahl = 31,
                          const std::string& name = "lauf.aut") {
        // The script is written under its name relative to the working directory, but Autobuchung
        // gets the full path. The default selection 31 is 1+2+4+8+16, so every selection bit used
        // in these tests is set.
        TextdateiSchreiben(Posix, name, zeilen);
        G().SetFortschritt(&Info);
        G().Autobuchung(Verz / name, auswahl);
        return Verz / name;
    }
    bool JournalHat(const std::string& monat, const std::string& zeile) const {
        // Held in a variable so that begin and end come from the same list. The comparison is of
        // whole lines: «Einzahlg,Schmidt_Anna,12» does not match a line ending in 12.50.
        auto j = Journal(monat);
        return std::find(j.begin(), j.end(), zeile) != j.end();
    }
    // A pact whose first month, June 2006, is closed: invoices can be booked in July.
    void PaktImZweitenMonat() {
        // The deposit creates the partner Mueller_Hans, without whom an invoice would be skipped
        // as naming nobody. Afterwards Info already holds the month 200606 and one call of
        // Verbergen, which later expectations in the same test must count in.
        Abspielen({Pakt, "Einzahlg,Mueller_Hans,180", "Datum,30.06.2006", "Monatsab,200606"});
    }

    // One recorder for all replays of a test; nothing resets it in between, so its lists and
    // counters add up over several calls of Abspielen.
    MerkFortschritt Info;
};

TEST_F(AutobuchungTest, NeuPaktLiestZahlenMitPunktUndErsetztJedenPunkt) {
    Abspielen({Pakt});
    ASSERT_TRUE(G().PaktExistiert());
    // The dot in the program text is replaced as well, so core_B.01 is stored as core_B,01.
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "Startdaten", "Buchungsprogramm"), "core_B,01");
    EXPECT_EQ(G().GetBuchungsmonat(), "200606");
    EXPECT_EQ(G().GetBeitrag(), Euro(180));
    EXPECT_EQ(G().GetHonorarEingangsbuchung(), Euro(0.5));
    EXPECT_EQ(G().GetHonorarRechnungsbuchung(), Euro(2));
    // The shares are floating-point numbers and are compared with a tolerance; the amounts of
    // money around them must match exactly.
    EXPECT_DOUBLE_EQ(G().GetIntSozialanteil(), 0.207);
    EXPECT_DOUBLE_EQ(G().GetDaempfung(), 0.65);
    EXPECT_EQ(G().GetGrundsicherung(), Euro(3000));
    EXPECT_EQ(G().GetLimitVirtSumme(), Euro(-300));
    EXPECT_FALSE(G().IstAutomatik());
}

TEST_F(AutobuchungTest, DatumUndEinzahlungen) {
    // Unusable deposits are skipped and the replay goes on to the close in the last line. «12,50»
    // yields four fields, of which the 12 is booked and the 50 has no effect.
    Abspielen({Pakt, "Datum,15.06.2006", "Einzahlg,Mueller_Hans,180", "Einzahlg,Max,180",
               "Einzahlg,Schmidt_Anna,12.50", "Einzahlg,Schmidt_Anna,12,50",
               "Einzahlg,Meier_Karl,abc", "Monatsab,200606"});
    EXPECT_TRUE(JournalHat("200606", "Einzahlg,Mueller_Hans,180"));
    // «12,50» splits at the comma into 12 and 50; «12.50» and «abc» are no money text.
    EXPECT_TRUE(JournalHat("200606", "Einzahlg,Schmidt_Anna,12"));
    EXPECT_FALSE(Existiert("T_Max.gem"));
    EXPECT_FALSE(Existiert("T_Meier_Karl.gem"));
    auto j = Journal("200606");
    // Counting by prefix also catches a deposit booked with an unexpected name or amount; only
    // Mueller_Hans with 180 and Schmidt_Anna with 12 may be there.
    EXPECT_EQ(std::count_if(j.begin(), j.end(),
                            [](const std::string& z) { return z.rfind("Einzahlg,", 0) == 0; }),
              2);
    // The script's date, not today's, reaches the close.
    EXPECT_THAT(Zeilen("Transfers.tra"),
                Contains("Transfers des Monats 200606 erzeugt am 15.06.2006,00:00:00"));
}

// Lines that book nothing are reported one by one; negative and huge amounts count as no
// money text (today «Einzahlg,X,-1000» was booked).
TEST_F(AutobuchungTest, UebersprungeneZeilenWerdenGemeldet) {
    // With July open and Mueller_Hans known, his negative invoice fails for its amount and not for
    // a missing partner.
    PaktImZweitenMonat();
    Abspielen({"Einzahlg,Max,180", "Einzahlg,Schmidt_Anna,-1000", "Einzahlg,Schmidt_Anna,12.50",
               "Einzahlg,Schmidt_Anna,-2147483648", "Einzahlg,Schmidt_Anna,1000000001",
               "Rechnung,Mueller_Hans,-500", "Rechnung,Niemand_Da,100", "; ein Kommentar",
               "Einzahlg,Mueller_Hans,180", "Einzahlg,Mueller_Hans,180"},
              31, "b.aut");
    EXPECT_THAT(Info.Uebersprungen,
                ElementsAre("1 Einzahlg,Max,180: Der Teilhabername „Max“ hat weniger als vier "
                            "Zeichen.",
                            HasSubstr("2 Einzahlg,Schmidt_Anna,-1000: Der Betrag „-1000“ darf "
                                      "nicht negativ sein."),
                            "3 Einzahlg,Schmidt_Anna,12.50: „12.50“ ist kein Geldbetrag.",
                            HasSubstr("4 Einzahlg,Schmidt_Anna,-2147483648: Der Betrag"),
                            HasSubstr("5 Einzahlg,Schmidt_Anna,1000000001: Der Betrag "
                                      "„1000000001“ ist zu groß"),
                            HasSubstr("6 Rechnung,Mueller_Hans,-500: Der Betrag „-500“ darf "
                                      "nicht negativ sein."),
                            "7 Rechnung,Niemand_Da,100: Der Teilhaber „Niemand_Da“ existiert "
                            "nicht.",
                            HasSubstr("10 Einzahlg,Mueller_Hans,180: Für diesen Tag / Monat")));
    EXPECT_FALSE(Existiert("T_Schmidt_Anna.gem"));
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Rechnungen", "200607_1"), "<fehlt>");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Einzahlungen", "200607_1"), "180");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Einzahlungen", "200607_2"), "<fehlt>");
}

// A NUL inside a quoted field cut the line there, so «Monatsab,"200606\0x"» closed 200606.
TEST_F(AutobuchungTest, NulInFeldInAnfuehrungszeichenWirdAbgewiesen) {
    // The explicit length carries the string past its NUL. Built from the bare literal it would
    // end after 200606, which is an unclosed quote and splits without an error.
    EXPECT_THROW(SkriptzeileTrennen(std::string("Monatsab,\"200606\0x\"", 18)),
                 std::invalid_argument);
    // June is open and has a deposit, so a line cut at the NUL would be a valid close; the
    // unchanged booking month at the end shows that it did not run.
    Abspielen({Pakt, "Einzahlg,Mueller_Hans,180"});
    TextdateiSchreiben(Posix, "nul.aut", {"Datum,30.06.2006"});
    {
        // The NUL line is appended to the raw bytes of the file, with its length given for the
        // same reason as above.
        std::string roh = *Posix.Lesen("nul.aut");
        roh += std::string("Monatsab,\"200606\0x\"\r\n", 20);
        Posix.Ersetzen("nul.aut", roh);
    }
    try {
        G().Autobuchung(Verz / "nul.aut", 31);
        FAIL() << "die Zeile mit NUL wurde ausgeführt";
    } catch (const AutobuchungsFehler& e) {
        EXPECT_EQ(e.Zeile(), 2);
        EXPECT_THAT(e.Ursache(), HasSubstr("NUL"));
    }
    EXPECT_EQ(G().GetBuchungsmonat(), "200606");
}

TEST_F(AutobuchungTest, KaeuferSkaliertRechnungenModulo256) {
    PaktImZweitenMonat();
    // June's close recalculated the shares. Without resetting them the buyer factor, and with it
    // the expected amounts, would depend on that result.
    GemeinhortTestzugang::SetIntSozialanteil(G(),
                                             0.207);  // external share 0.5 again after the close
    ASSERT_DOUBLE_EQ(G().GetExtSozialanteil(), 0.5);
    // With an external share of 0.5, two buyers give the factor 0.25, so 100 is booked as 25. Zero
    // buyers leave 50 as it is, and 258 modulo 256 is 2, so the third invoice is 25 again. The
    // last two lines name an unknown partner and a malformed amount and must leave no trace.
    Abspielen({"Kaeufer,2", "Rechnung,Mueller_Hans,100", "Kaeufer,0", "Rechnung,Mueller_Hans,50",
               "Kaeufer,258", "Rechnung,Mueller_Hans,100", "Rechnung,Niemand_Da,100",
               "Rechnung,Mueller_Hans,12.50"},
              31, "rechnungen.aut");
    auto j = Journal("200607");
    std::vector<std::string> rechnungen;
    // Every journal line mentioning an invoice is collected, so the exact list below also proves
    // that the skipped ones were not written.
    std::copy_if(j.begin(), j.end(), std::back_inserter(rechnungen),
                 [](const std::string& z) { return z.find("Rechnung") != std::string::npos; });
    EXPECT_THAT(rechnungen, ElementsAre("Rechnung,Mueller_Hans,25", "Rechnung,Mueller_Hans,50",
                                        "Rechnung,Mueller_Hans,25"));
}

TEST_F(AutobuchungTest, KaeuferGiltNurFuerEinenLauf) {
    PaktImZweitenMonat();
    // At an external share of 0.5 a buyer count left over from the first script would book 25, so
    // the 100 below can only come from a fresh start.
    GemeinhortTestzugang::SetIntSozialanteil(G(), 0.207);
    Abspielen({"Kaeufer,2"}, 31, "a.aut");
    Abspielen({"Rechnung,Mueller_Hans,100"}, 31, "b.aut");
    EXPECT_TRUE(JournalHat("200607", "Rechnung,Mueller_Hans,100"));
}

TEST_F(AutobuchungTest, MonatsabschlussErzwungenOhneAnzeigeUndSicherung) {
    // Schmidt_Anna pays 100 of the 180 due, yet the close goes through without anyone being asked.
    Abspielen({Pakt, "Einzahlg,Mueller_Hans,180", "Einzahlg,Schmidt_Anna,100", "Datum,30.06.2006",
               "Monatsab,200606"});
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    EXPECT_TRUE(JournalHat("200606", "Monatsab,200606"));
    EXPECT_TRUE(Existiert("Transfers.tra"));
    // An empty launcher list and the two absent batch files together show that the close neither
    // displayed nor backed up anything.
    EXPECT_THAT(Start.Laeufe, IsEmpty());
    EXPECT_FALSE(Existiert("T633786A.BAT"));
    EXPECT_FALSE(Existiert("G654J76N.BAT"));
    EXPECT_THAT(Info.Monate, ElementsAre("200606"));
    // The close is the fifth of five lines, so the line number and the total are both 5 here.
    EXPECT_THAT(Info.Zeilen, ElementsAre(5));
    EXPECT_EQ(Info.Gesamt, 5);
    EXPECT_EQ(Info.Verborgen, 1);
}

// The window's stop button: the replay ends before the next line, what was booked stays, and
// the replay mode is off again.
TEST_F(AutobuchungTest, AnhaltenEndetZwischenZweiZeilen) {
    Info.AnhaltenNach = 1;
    Abspielen({Pakt, "Einzahlg,Mueller_Hans,180", "Datum,30.06.2006", "Monatsab,200606",
               "Einzahlg,Mueller_Hans,180", "Datum,31.07.2006", "Monatsab,200607"});
    EXPECT_THAT(Info.Monate, ElementsAre("200606"));
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    EXPECT_EQ(G().GetEingangsbuchungen(), 0);
    EXPECT_FALSE(G().IstAutomatik());
    EXPECT_EQ(Info.Verborgen, 1);
}

TEST_F(AutobuchungTest, OhnePaktWirdNurKaeuferUndNeuPaktBeachtet) {
    // «Rechnung» without fields would end a replay, «Monatsab,abc» too; without a pact
    // they are not even looked at.
    Abspielen({"Datum,01.01.2000", "Datum,kaputt", "Einzahlg,Mueller_Hans,180", "Rechnung",
               "Monatsab,abc", "Vertrag,x,01.08.2006,190,0.5,2,0.7,3000,-300", "StoreSim",
               "Kaeufer,3"});
    EXPECT_FALSE(G().PaktExistiert());
    // Only the script itself is in the directory: ignored records create neither a master file nor
    // a journal.
    EXPECT_THAT(Posix.Auflisten("", "*"), ElementsAre("lauf.aut"));
    EXPECT_THAT(Start.Laeufe, IsEmpty());
    EXPECT_THAT(Info.Monate, IsEmpty());
}

// Each record kind acts with its selection bit and is ignored without it.
struct AuswahlFall {
    // The bit of the selection mask that switches this kind of record on.
    unsigned Bit;
    std::vector<std::string> Vorher;  // replayed with every kind selected
    std::string Zeile;
    // A plain function pointer, so only lambdas without captures fit; everything they inspect
    // comes through the fixture passed in.
    bool (*Gewirkt)(AutobuchungTest&);
};

// Found by gtest through the type's namespace, so it must stay beside AuswahlFall; failures then
// show the script line instead of raw bytes.
void PrintTo(const AuswahlFall& f, std::ostream* os) {
    *os << "«" << f.Zeile << "»";
}

class AutobuchungAuswahl : public AutobuchungTest,
                           public ::testing::WithParamInterface<std::tuple<AuswahlFall, bool>> {};

// Must stay above AuswahlFaelle, which copies it during static initialisation; within one source
// file that runs in order of definition.
const std::vector<std::string> ZweiterMonat = {Pakt, "Einzahlg,Mueller_Hans,180",
                                               "Monatsab,200606"};

// A new pact and a contract change share bit 1. The first row prepares nothing, because its check
// is whether a pact exists at all. Geld counts ten-thousandths of a euro, so 1900000 is the new
// contribution of 190.
const AuswahlFall AuswahlFaelle[] = {
    {1, {}, Pakt, [](AutobuchungTest& t) { return t.G().PaktExistiert(); }},
    {1,
     {Pakt},
     "Vertrag,core_B.02,01.07.2006,190,0.5,2,0.7,3000,-300",
     [](AutobuchungTest& t) { return t.G().GetBeitrag() == Geld{1900000}; }},
    {2,
     {Pakt},
     "Einzahlg,Mueller_Hans,180",
     [](AutobuchungTest& t) { return t.Posix.Existiert("T_Mueller_Hans.gem"); }},
    {4, ZweiterMonat, "Rechnung,Mueller_Hans,100",
     [](AutobuchungTest& t) {
         // No Kaeufer line ran in this replay, so the 100 reaches the journal unscaled.
         auto j = t.Journal("200607");
         return std::find(j.begin(), j.end(), "Rechnung,Mueller_Hans,100") != j.end();
     }},
    {16,
     {Pakt},
     "Monatsab,200606",
     [](AutobuchungTest& t) { return t.Posix.Existiert("Transfers.tra"); }},
};

TEST_P(AutobuchungAuswahl, SatzartWirktNurMitIhremBit) {
    const auto& [fall, ausgewaehlt] = GetParam();
    // The preparation runs with every bit set and under its own file name, so only the tested line
    // depends on the selection.
    if (!fall.Vorher.empty()) Abspielen(fall.Vorher, 31, "vorher.aut");
    // Clearing just the one bit, for example 31 - 4 = 27 for invoices, shows that no other bit
    // switches the record on.
    Abspielen({fall.Zeile}, ausgewaehlt ? 31u : (31u & ~fall.Bit));
    // Checked in both directions: selected, the record must act; not selected, it must leave no
    // effect.
    EXPECT_EQ(fall.Gewirkt(*this), ausgewaehlt) << fall.Zeile;
}

INSTANTIATE_TEST_SUITE_P(Satzarten, AutobuchungAuswahl,
                         ::testing::Combine(::testing::ValuesIn(AuswahlFaelle), ::testing::Bool()));

// --- Errors ---------------------------------------------------------------------------------

struct FehlerFall {
    std::string Zeile;
    // Part of the message only; the rest of the wording may change without breaking the test.
    std::string Ursache;
};

TEST_F(AutobuchungTest, FehlerhafteZeileBeendetDenLaufAnDieserZeile) {
    // The required number of fields includes the record kind: «Einzahlg,Mueller_Hans» has two of
    // three, and the short Vertrag line four of nine. Unlike a deposit with a bad amount, which is
    // skipped, a contract with one ends the replay.
    const std::vector<FehlerFall> faelle = {
        {"Rechnung", "braucht 3 Felder"},
        {"Einzahlg,Mueller_Hans", "braucht 3 Felder"},
        {"Datum,32.06.2006", "kein gültiges Datum"},
        {"Kaeufer,zwei", "keine gültige ganze Zahl"},
        {"Vertrag,x,01.08.2006,190", "braucht 9 Felder"},
        {"Vertrag,x,01.08.2006,190,0.5,2,abc,3000,-300", "kein gültiger Betrag"},
        {"Monatsab,200613", "kein gültiger Monat"},
        {"Monatsab", "braucht 2 Felder"},
        // A blank in the program text splits it, so the date field holds «B.01».
        {"NeuPakt,core B.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300", "kein gültiges Datum"},
    };
    // Without a pact these records would be ignored and none of the errors would show.
    Abspielen({Pakt});
    for (const FehlerFall& f : faelle) {
        SCOPED_TRACE(f.Zeile);
        TextdateiSchreiben(Posix, "fehler.aut",
                           {"# erst eine Buchung", "Einzahlg,Mueller_Hans,180", f.Zeile,
                            "Einzahlg,Schmidt_Anna,180"});
        // Info keeps counting across the cases, so the call of Verbergen is checked as a
        // difference of one; it must come even when the replay throws.
        const int verborgen = Info.Verborgen;
        try {
            G().Autobuchung(Verz / "fehler.aut", 31);
            ADD_FAILURE() << "kein Fehler";
        } catch (const AutobuchungsFehler& e) {
            EXPECT_EQ(e.Zeile(), 3);
            // The text is the line as written in the script, with its dots, not the version after
            // the replacement.
            EXPECT_EQ(e.Zeilentext(), f.Zeile);
            EXPECT_THAT(e.what(), HasSubstr("Zeile 3"));
            EXPECT_THAT(e.what(), HasSubstr(f.Zeile));
            EXPECT_THAT(e.Ursache(), HasSubstr(f.Ursache));
        }
        EXPECT_FALSE(G().IstAutomatik());
        EXPECT_EQ(Info.Verborgen, verborgen + 1);
        // The line before the error took effect, the line after it did not.
        EXPECT_TRUE(Existiert("T_Mueller_Hans.gem"));
        EXPECT_FALSE(Existiert("T_Schmidt_Anna.gem"));
        EXPECT_FALSE(Existiert("Transfers.tra"));
        EXPECT_EQ(G().GetBuchungsmonat(), "200606");
    }
}

TEST_F(AutobuchungTest, FehlerEinerBuchungNenntDieZeileUndSchaltetDenLaufAb) {
    Abspielen({Pakt});
    TextdateiSchreiben(Posix, "fehler.aut", {"Datum,30.06.2006", "Monatsab,200606"});
    // Set only after the pact stands, so the failure strikes the close. It must come out as a
    // replay error that carries the line number and still names the file.
    Fs.FehlerBei("Ersetzen", "Transfers.tra");
    try {
        G().Autobuchung(Verz / "fehler.aut", 31);
        ADD_FAILURE() << "kein Fehler";
    } catch (const AutobuchungsFehler& e) {
        EXPECT_EQ(e.Zeile(), 2);
        EXPECT_THAT(e.what(), HasSubstr("Transfers.tra"));
    }
    EXPECT_FALSE(G().IstAutomatik());
    // One call from the replay that made the pact, one from the failed replay.
    EXPECT_EQ(Info.Verborgen, 2);
    // A month is reported only after its close succeeded, so the failed one does not appear.
    EXPECT_THAT(Info.Monate, IsEmpty());
}

TEST_F(AutobuchungTest, FehlendesSkriptErzeugtNichts) {
    G().SetFortschritt(&Info);
    // No line has been read yet, so the file error comes through as it is and not as a replay
    // error with a line number.
    EXPECT_THROW(G().Autobuchung(Verz / "gibtsnicht.aut", 31), DateiFehler);
    EXPECT_FALSE(G().IstAutomatik());
    EXPECT_THAT(Posix.Auflisten("", "*"), IsEmpty());
}

TEST_F(AutobuchungTest, UnsinnigeEingabenBringenDenLaufNichtZuFall) {
    std::string muell;
    // 37 is odd, so the remainders run through all 256 byte values before they repeat, and 4096
    // bytes hold each value 16 times. NUL, quotes and line feeds are among them, so the junk
    // breaks into many lines and the leading # covers only the first.
    for (int i = 0; i < 4096; ++i) muell += static_cast<char>((i * 37 + 11) % 256);
    std::string roh = "#" + muell + "\r\n" + std::string(200000, 'x') + "\r\n";
    roh += Pakt + std::string("\n");               // a bare LF ends a line too
    roh += "Einzahlg,M\xC3\xBCller_Hans,180\r\n";  // UTF-8 instead of Windows-1252
    roh += "Einzahlg,\"\xFF\xFE\",180";            // no line end at the end of the file
    Posix.Ersetzen("muell.aut", roh);
    G().Autobuchung(Verz / "muell.aut", 31);
    EXPECT_TRUE(G().PaktExistiert());
    auto j = Journal("200606");
    // The two UTF-8 bytes of «ü» are read as two separate characters. The test checks only the
    // text around them, that is, that the line was booked and not dropped.
    EXPECT_TRUE(std::any_of(j.begin(), j.end(), [](const std::string& z) {
        return z.rfind("Einzahlg,M", 0) == 0 && z.find("ller_Hans,180") != std::string::npos;
    }));
}

// --- Simulation store -----------------------------------------------------------------------

TEST_F(AutobuchungTest, SimulationSichernSchreibtDieBatchUndStartetSie) {
    Posix.VerzeichnisAnlegen("sim");
    const std::string skript = Abspielen({Pakt, "StoreSim"}, 31, "sim/lauf1.aut");
    // The simulation folder is the script's path without its extension: sim/lauf1.aut goes to
    // sim/lauf1.
    const std::string d = Verz / "sim/lauf1";
    ASSERT_EQ(Start.Laeufe.size(), 1u);
    EXPECT_EQ(Start.Laeufe[0].Datei, "G654J76N.BAT");
    EXPECT_THAT(
        Start.Laeufe[0].Zeilen,
        ElementsAre("md " + d, "move *.buc " + d, "move *.gem " + d, "copy " + skript + " " + d,
                    "copy Kurvenbild.exe " + d, "cd " + d, "Kurvenbild.exe"));
}

TEST_F(AutobuchungTest, SimulationsordnerMitLeerzeichenOderOhneEndung) {
    Posix.VerzeichnisAnlegen("mein sim");
    const std::string mitBlank = Abspielen({Pakt, "StoreSim"}, 31, "mein sim/lauf.aut");
    const std::string ohneEndung = Abspielen({Pakt, "StoreSim"}, 31, "lauf2");
    ASSERT_EQ(Start.Laeufe.size(), 2u);
    // Quotes appear only where a path contains a blank, and each path gets its own pair.
    EXPECT_EQ(Start.Laeufe[0].Zeilen[0], "md \"" + Verz / "mein sim/lauf" + "\"");
    EXPECT_EQ(Start.Laeufe[0].Zeilen[3],
              "copy \"" + mitBlank + "\" \"" + Verz / "mein sim/lauf" + "\"");
    // Without an extension to drop, the folder would have the same path as the script file, so
    // _sim is appended.
    EXPECT_EQ(Start.Laeufe[1].Zeilen[0], "md " + ohneEndung + "_sim");
}

TEST_F(AutobuchungTest, SimulationSichernAusserhalbEinesLaufsTutNichts) {
    // A pact exists, so the missing replay is the only reason for the call to do nothing.
    StandardPakt();
    GemeinhortTestzugang::SimulationSichern(G());
    EXPECT_THAT(Start.Laeufe, IsEmpty());
    EXPECT_FALSE(Existiert("G654J76N.BAT"));
}

// --- The short example, replayed in full ----------------------------------------------------

TEST_F(AutobuchungTest, KurzbeispielErzeugtSeineDateien) {
    auto skript = Posix.Lesen(std::string(GEM_TESTDATA) + "/../../examples/Kurzbeispiel.aut");
    ASSERT_TRUE(skript);
    // Copied byte for byte into the working directory, since the simulation folder is derived from
    // the place of the script that is replayed.
    Posix.Ersetzen("Kurzbeispiel.aut", *skript);
    G().SetFortschritt(&Info);
    G().Autobuchung(Verz / "Kurzbeispiel.aut", 31);

    EXPECT_THAT(Info.Monate, ElementsAre("200606", "200607", "200608"));
    EXPECT_EQ(G().GetBuchungsmonat(), "200609");
    // The contract of August raised the contribution to 190 and the damping to 0.7; both must
    // still hold after the last close.
    EXPECT_EQ(G().GetBeitrag(), Euro(190));
    EXPECT_DOUBLE_EQ(G().GetDaempfung(), 0.7);
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "Startdaten", "Buchungsprogramm"), "kurz,01");
    for (const char* datei :
         {"A_Kassendaten200606.gem", "A_Kassendaten200607.gem", "A_Kassendaten200608.gem",
          "A_Kassendaten200609.gem", "A_Anwaltshonorare.gem", "T_Mueller_Hans.gem",
          "T_Schmidt_Anna.gem", "T_Meier_Karl.gem", "Transfers.tra"})
        EXPECT_TRUE(Existiert(datei)) << datei;

    // Journal of June: opening, the pact, three deposits, the close.
    EXPECT_THAT(Journal("200606"),
                ElementsAre("", "BuchungsLog vom 19.06.2006,14:05:09", "",
                            "KasseAuf,19.06.2006,14:05:09", "Datum,19.06.2006",
                            "NeuPakt,kurz,01,01.06.2006,200606,180,0,5,2,0,207,0,65,3000,-300", "",
                            "Einzahlg,Mueller_Hans,180", "Einzahlg,Schmidt_Anna,180",
                            "Einzahlg,Meier_Karl,180", "Monatsab,200606"));
    // July: the second invoice scaled by the buyer model (factor 0.25 at an external share
    // of 0.5, or whatever the share is after June's recalculation).
    auto juli = Journal("200607");
    EXPECT_THAT(juli, Contains("Rechnung,Mueller_Hans,120"));
    EXPECT_THAT(juli, Not(Contains("Rechnung,Schmidt_Anna,400")));
    EXPECT_TRUE(std::any_of(juli.begin(), juli.end(), [](const std::string& z) {
        return z.rfind("Rechnung,Schmidt_Anna,", 0) == 0;
    }));
    // The journal shows the replaced dots: kurz.02 as kurz,02 and 0.5 as 0,5, while the date is
    // written with dots. The nine fields of the script line thus look like twelve between commas.
    EXPECT_THAT(Journal("200608"), Contains("Vertrag,kurz,02,01.08.2006,190,0,5,2,0,7,3000,-300"));
    EXPECT_THAT(Journal("200608"), Contains("Einzahlg,Meier_Karl,100"));
    EXPECT_THAT(Journal("200608"), Contains("Rechnung,Meier_Karl,250"));
    // Meier_Karl paid 100 of 190 in August: the rest is carried forward.
    EXPECT_EQ(Wert("T_Meier_Karl.gem", "Kopfdaten", "SummeOffen"), "90");

    // The simulation store is the last record.
    ASSERT_EQ(Start.Laeufe.size(), 1u);
    EXPECT_EQ(Start.Laeufe[0].Zeilen[0], "md " + Verz / "Kurzbeispiel");
}

// The real launcher carries the simulation batch out: the data files leave the working
// directory, the script is copied beside them, and with no Kurvenbild.exe at hand our own
// chart program from the program's folder is started on the simulation folder.
class MerkenderStarter : public NativerStarter {
  public:
    struct Start {
        std::string Programm;
        std::vector<std::string> Argumente;
        std::string Verzeichnis;
    };
    MerkenderStarter(Dateisystem& fs, std::string programmOrdner)
        : NativerStarter(fs), FProgrammOrdner(std::move(programmOrdner)) {}
    // Records the call and reports success without starting anything; the batch handling inherited
    // from NativerStarter still runs for real and moves the files.
    bool ProgrammStarten(const std::string& programm, const std::vector<std::string>& argumente,
                         const std::string& verzeichnis) override {
        Gestartet.push_back({programm, argumente, verzeichnis});
        return true;
    }
    std::vector<Start> Gestartet;

  protected:
    // Points the launcher at a folder the test controls, so the result does not depend on where
    // the test program lies.
    std::string ProgrammOrdner() const override { return FProgrammOrdner; }

  private:
    std::string FProgrammOrdner;
};

TEST_F(AutobuchungTest, SimulationSichernMitDemEchtenStarterImPfadMitLeerzeichen) {
    Posix.VerzeichnisAnlegen("programme");
    // A placeholder that is looked up but not executed, because ProgrammStarten only records.
    Posix.Ersetzen("programme/Kurvenbild", "#!/bin/sh\n");
    std::filesystem::permissions(Verz / "programme/Kurvenbild", std::filesystem::perms::owner_all);
    auto skript = Posix.Lesen(std::string(GEM_TESTDATA) + "/../../examples/Kurzbeispiel.aut");
    ASSERT_TRUE(skript);
    Posix.VerzeichnisAnlegen("mein lauf");
    Posix.Ersetzen("mein lauf/Kurzbeispiel.aut", *skript);

    MerkenderStarter starter(Fs, Verz / "programme");
    {
        // An engine of its own, because the launcher is fixed at construction. The block ends it
        // before the moved files are examined.
        TGemeinhort g(Fs, Zeit, starter);
        g.Autobuchung(Verz / "mein lauf/Kurzbeispiel.aut", 31);
        // The batch moved the master file away, and the engine must notice this instead of
        // answering from memory.
        EXPECT_FALSE(g.PaktExistiert());
        g.Freigeben();
    }
    const std::string d = Verz / "mein lauf/Kurzbeispiel";
    for (const char* datei :
         {"A_Gemeinhort.gem", "A_Kassendaten200606.buc", "A_Kassendaten200609.gem",
          "A_Anwaltshonorare.gem", "T_Meier_Karl.gem", "Kurzbeispiel.aut"})
        EXPECT_TRUE(Posix.Existiert(d + "/" + datei)) << datei;
    EXPECT_THAT(Posix.Auflisten("", "*.gem"), IsEmpty());
    EXPECT_THAT(Posix.Auflisten("", "*.buc"), IsEmpty());
    // The script is copied and not moved, so it must also remain in its old place.
    EXPECT_TRUE(Existiert("mein lauf/Kurzbeispiel.aut"));
    ASSERT_EQ(starter.Gestartet.size(), 1u);
    EXPECT_EQ(starter.Gestartet[0].Programm, Verz / "programme/Kurvenbild");
    // The folder's path contains a blank but is handed over as a single argument without quotes.
    EXPECT_THAT(starter.Gestartet[0].Argumente, ElementsAre(d));
    EXPECT_EQ(starter.Gestartet[0].Verzeichnis, d);
}

// Two simulations in one script: the second pact once inherited the first one's monthly
// history, because the engine kept the moved master file in memory.
TEST_F(AutobuchungTest, ZweiterPaktNachStoreSimBeginntLeer) {
    TextdateiSchreiben(
        Posix, "zwei.aut",
        {Pakt, "Einzahlg,Mueller_Hans,180", "Monatsab,200606", "StoreSim",
         "NeuPakt,b.01,01.01.2010,100,0.5,2,0.207,0.65,3000,-300", "Einzahlg,Schmidt_Anna,100"});
    MerkenderStarter starter(Fs, Verz / "programme");
    TGemeinhort g(Fs, Zeit, starter);
    g.Autobuchung(Verz / "zwei.aut", 31);

    // The second pact begins in the month of its own date, not in July 2006, where the first one
    // stopped.
    EXPECT_EQ(g.GetBuchungsmonat(), "201001");
    EXPECT_EQ(g.GetBeitrag(), Euro(100));
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "Monat200606", "Beitrag"), "<fehlt>");
    // The counterpart to the check above: June's contribution of 180 is in the stored master file
    // and only there.
    EXPECT_EQ(Wert("zwei/A_Gemeinhort.gem", "Monat200606", "Beitrag"), "180");
    EXPECT_THAT(Journal("201001"), Contains("Einzahlg,Schmidt_Anna,100"));
    // The stored simulation is left as the batch moved it.
    EXPECT_THAT(Zeilen("zwei/A_Kassendaten200607.buc"), Not(Contains("Einzahlg,Schmidt_Anna,100")));
    // Bookings of the second pact must go to the working directory, so its partner may not turn up
    // in the first simulation's folder.
    EXPECT_FALSE(Existiert("zwei/T_Schmidt_Anna.gem"));
    g.Freigeben();
}

}  // namespace
}  // namespace gem::test
