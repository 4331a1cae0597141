// Deposits and invoices: every row of their failure tables, with the partner or the cash
// write made to fail through the file-system seam, and the immediate lowering of the
// social share by an invoice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <utility>

#include "common/GemeinhortTestzugang.h"
#include "engine/EngineFixture.h"
#include "foundations/GemAlgorithmen.h"
#include "platform/TextFormen.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Compared as a whole string, so a change to the engine's wording shows up in the test of the
// refused second deposit.
const std::string Doppelt =
    "Für diesen Tag / Monat existiert eine Buchung. Bitte die Korrektur benutzen";

// Starts from the standard pact with no deposit booked, so each test creates the partner files it
// needs and finds the cash balance at 0.
class EinzahlungTest : public EngineFixture {
  protected:
    // Geld counts ten-thousandths: the default 1800000 is 180, the month's contribution. The
    // preset text makes an expected "" meaningful, since the engine must have cleared the message
    // itself.
    std::string Einzahlen(const std::string& name, Geld betrag = 1800000) {
        std::string meldung = "<unberührt>";
        G().Einzahlung(name, G().GetBuchungsmonat(), betrag, Zeit.Heute(), meldung);
        return meldung;
    }
    // The journal after the pact's opening lines: just the records of the bookings.
    std::vector<std::string> Neues() {
        // The month is fixed, so lines booked into another month's journal would not appear here.
        auto j = Journal("200606");
        // Relies on the journal only growing during a test; a journal shorter than FJournalStart
        // would make this an invalid iterator range.
        return {j.begin() + static_cast<long>(FJournalStart), j.end()};
    }
    void SetUp() override {
        // The pact must exist before the journal is measured, otherwise its opening lines would
        // count as bookings in Neues().
        StandardPakt();
        FJournalStart = Journal("200606").size();
    }
    size_t FJournalStart = 0;
};

TEST_F(EinzahlungTest, NeuerTeilhaberMitUmlautenWirdBereinigtAngelegtUndGebucht) {
    EXPECT_EQ(Einzahlen("Müller Hans"), "");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kopfdaten", "Teilhaber"), "Mueller_Hans");
    // Entries are keyed by month and a running number within it, so the first deposit of June 2006
    // is 200606_1. 1800000 / 10000 gives the stored "180".
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Einzahlungen", "200606_1"), "180");
    // The cash file files deposits by day instead: the section carries the date, and the key is
    // the cleaned name plus the running number.
    EXPECT_EQ(Kasse("200606", "TeilhaberEinzahlungen 19.06.2006", "Mueller_Hans_1"), "180");
    EXPECT_EQ(Kasse("200606", "Kasse", "Summe"), "180");
    EXPECT_EQ(G().GetEingangsbuchungen(), 1);
    EXPECT_THAT(Neues(), ::testing::ElementsAre("Einzahlg,Mueller_Hans,180"));
}

// A name in another spelling that normalises to an existing partner wrote a new header
// over that partner's file and zeroed its totals.
TEST_F(EinzahlungTest, AndereSchreibweiseBuchtAufDenBestehendenTeilhaber) {
    EXPECT_EQ(Einzahlen("Mueller_Hans", 1000000), "");
    // "ü" becomes "ue" and the space "_", which leads to the file made by the first call. The
    // totals must add up to 100 + 50 = 150 over two deposits.
    EXPECT_EQ(Einzahlen("Müller Hans", 500000), "");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kopfdaten", "SummeEinz"), "150");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kopfdaten", "AnzahlEinz"), "2");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Einzahlungen", "200606_2"), "50");
    EXPECT_EQ(Neues().back(), "Einzahlg,Mueller_Hans,50");
}

TEST_F(EinzahlungTest, ZweiteEinzahlungImMonatWirdAbgewiesenSolangeDerBeitragErreichtIst) {
    EXPECT_EQ(Einzahlen("Mueller_Hans", 1000000), "");
    EXPECT_EQ(Einzahlen("Mueller_Hans", 1000000), "");  // 100 < 180: still open
    // Snapshots are taken after the two accepted deposits, so a byte-for-byte match proves that
    // the third one wrote to neither file.
    const auto kasse = Roh("A_Kassendaten200606.gem");
    const auto teilhaber = Roh("T_Mueller_Hans.gem");
    // The partner now stands at 200, at or above the contribution of 180, so a further deposit
    // counts as a duplicate. At 100 it was still accepted.
    EXPECT_EQ(Einzahlen("Mueller_Hans"), Doppelt);
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber);
    EXPECT_EQ(Neues().size(), 2u);
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kopfdaten", "SummeEinz"), "200");
}

TEST_F(EinzahlungTest, ZuKurzeNamenWerdenNurImJournalVermerkt) {
    // An existing partner file must not let a three-letter name through: the length rule applies
    // to known partners too.
    TextdateiSchreiben(Posix, "T_Ede.gem", {"[Kopfdaten]", "Teilhaber=Ede"});
    const auto ede = Roh("T_Ede.gem");
    // "ü" stays too short even when it is spelled out as "ue", which has two characters against
    // the required four.
    for (const std::string name : {"Li", "Ede", "", "ü"}) {
        // The caller gets an empty message for a name that is too short, the same as after a
        // success; just the journal tells the two apart.
        EXPECT_EQ(Einzahlen(name), "") << name;
        EXPECT_EQ(Neues().back(), "Teilhabername zu kurz, Länge mindestens: 4") << name;
    }
    EXPECT_FALSE(Existiert("T_Li.gem"));
    EXPECT_EQ(Roh("T_Ede.gem"), ede);
    EXPECT_EQ(Kasse("200606", "Kasse", "Summe"), "0");
}

// A name that would leave the working directory or cannot be stored names no file: the
// deposit is refused with a message and nothing is created.
TEST_F(EinzahlungTest, UnzulaessigeNamenWerdenMitMeldungAbgewiesen) {
    // The explicit length 10 keeps the embedded NUL. Built from the literal alone, the string
    // would end at "Hans", which is long enough to be booked.
    for (const std::string& name :
         {std::string("ab\\cd"), std::string("Hans\0Wurst", 10), std::string("Hans 名前")}) {
        const std::string meldung = Einzahlen(name);
        EXPECT_THAT(meldung, HasSubstr("nicht zulässig")) << name;
        // Here the message goes to the caller and the journal stays untouched, the reverse of what
        // happens with names that are too short.
        EXPECT_THAT(Neues(), IsEmpty()) << name;
    }
    EXPECT_THAT(Posix.Auflisten("", "T_*.gem"), IsEmpty());
    EXPECT_EQ(Kasse("200606", "Kasse", "Summe"), "0");
    // Separators that normalising turns into "_" are harmless.
    EXPECT_EQ(Einzahlen("../Hans"), "");
    // The run "../" collapses into one "_", giving the partner "_Hans"; with the prefix "T_" the
    // file name has two underscores.
    EXPECT_TRUE(Existiert("T__Hans.gem"));
}

// A name with "=" was accepted and its cash-file entry «Hans=1_1=180» read back under the
// key «Hans»; such characters are now normalised to "_" like the others.
TEST_F(EinzahlungTest, NamenMitSchluesselzeichenWerdenBereinigt) {
    EXPECT_EQ(Einzahlen("Hans=1"), "");
    EXPECT_TRUE(Existiert("T_Hans_1.gem"));
    // The name is now "Hans_1", and the running number of the deposit adds the second "_1".
    EXPECT_EQ(Kasse("200606", "TeilhaberEinzahlungen 19.06.2006", "Hans_1_1"), "180");
    EXPECT_EQ(Einzahlen("[Kasse] Eva"), "");
    EXPECT_TRUE(Existiert("T__Kasse_Eva.gem"));
    // A partner file from elsewhere under such a name stays readable but books nothing.
    TextdateiSchreiben(Posix, "T_Otto=2.gem", {"[Kopfdaten]", "Teilhaber=Otto=2"});
    const auto kasse = Roh("A_Kassendaten200606.gem");
    // "Hans=1" was cleaned and booked, but here a file with the raw name exists. The deposit is
    // refused rather than redirected to a new partner "Otto_2".
    EXPECT_THAT(Einzahlen("Otto=2"), HasSubstr("nicht zulässig"));
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
}

// «Einzahlg,X,-1000» and «Rechnung,X,-500» were booked: the balance went negative.
TEST_F(EinzahlungTest, NegativeOderUebergrosseBetraegeWerdenAbgewiesen) {
    // Both ends of the range are probed: the nearest refused values, -1 and GroessterBetrag + 1,
    // and the extremes of the type, where careless arithmetic would overflow.
    const std::pair<Geld, const char*> faelle[] = {
        {-10000000, "negativ"},
        {-1, "negativ"},
        {std::numeric_limits<Geld>::min(), "negativ"},
        {GroessterBetrag + 1, "zu groß"},
        {std::numeric_limits<Geld>::max(), "zu groß"},
    };
    const auto kasse = Roh("A_Kassendaten200606.gem");
    for (const auto& [betrag, grund] : faelle) {
        const std::string meldung = Einzahlen("Mueller_Hans", betrag);
        EXPECT_THAT(meldung, HasSubstr("Der Einzahlungsbetrag")) << betrag;
        EXPECT_THAT(meldung, HasSubstr(grund)) << betrag;
    }
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
    EXPECT_FALSE(Existiert("T_Mueller_Hans.gem"));
    // The limit itself is allowed. This also shows that the refusals above came from the amount
    // and not from the name.
    EXPECT_EQ(Einzahlen("Mueller_Hans", GroessterBetrag), "");
}

TEST_F(EinzahlungTest, OhneOffenenMonatWirdNichtsGebucht) {
    Neustart();
    TGemeinhort g(Fs, Zeit, Start);  // not started
    std::string meldung;
    g.Einzahlung("Mueller_Hans", "200606", 1800000, Zeit.Heute(), meldung);
    EXPECT_EQ(meldung, "Die Kasse ist nicht offen.");
    EXPECT_FALSE(Existiert("T_Mueller_Hans.gem"));
    // Calls the cash booking directly, past the check in Einzahlung, because it has to refuse a
    // closed month on its own.
    EXPECT_FALSE(GemeinhortTestzugang::KasseBucheEinzahlung(g, "200606", "Mueller_Hans", 1800000,
                                                            Zeit.Heute()));
    g.Freigeben();
}

TEST_F(EinzahlungTest, FehlgeschlageneTeilhaberbuchungLaesstBeideDateienUnveraendert) {
    // A first deposit of 100 gives the partner file content to preserve and, being below 180,
    // leaves the next deposit permitted.
    EXPECT_EQ(Einzahlen("Mueller_Hans", 1000000), "");
    const auto kasse = Roh("A_Kassendaten200606.gem");
    const auto teilhaber = Roh("T_Mueller_Hans.gem");
    EinmalFehler("Ersetzen", "T_Mueller_Hans.gem");
    EXPECT_THAT(Einzahlen("Mueller_Hans"), HasSubstr("konnte nicht gebucht werden"));
    // The journal keeps a trace of the failed attempt, with the record word masked by "#####",
    // although both data files return to their old state.
    EXPECT_EQ(Neues().back(), "Ein#####,Mueller_Hans,180   BUCHUNGSFEHLER");
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber);
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
}

TEST_F(EinzahlungTest, FehlgeschlageneKassenbuchungSetztDenTeilhaberZurueck) {
    // This fault lasts until KeineFehler, so both attempts below fail, each checked for a
    // different part of the message.
    Fs.FehlerBei("Ersetzen", "A_Kassendaten*.gem");
    const auto kasse = Roh("A_Kassendaten200606.gem");
    EXPECT_THAT(Einzahlen("Müller Hans"), HasSubstr("konnte nicht gebucht werden"));
    EXPECT_EQ(Neues().back(), "Ein#####,Mueller_Hans,180   BUCHUNGSFEHLER");
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
    EXPECT_THAT(Einzahlen("Müller Hans"), HasSubstr("Schreibfehler"));
    // All or nothing: not even the new partner's file is created.
    EXPECT_FALSE(Existiert("T_Mueller_Hans.gem"));
    EXPECT_EQ(G().GetKassenbestand(), 0);

    Fs.KeineFehler();
    EXPECT_EQ(Einzahlen("Mueller_Hans"), "");
    // The retry gets number 1, so the failed attempts used up no running number.
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Einzahlungen", "200606_1"), "180");
}

// The partner file cannot be written at all: the caller gets the message, nothing is
// booked, and no partner file is left open behind it.
TEST_F(EinzahlungTest, DateifehlerErreichtDenAufruferUndHinterlaesstKeinenOffenenTeilhaber) {
    EXPECT_EQ(Einzahlen("Mueller_Hans", 1000000), "");
    const auto kasse = Roh("A_Kassendaten200606.gem");
    Fs.FehlerBei("Ersetzen", "T_Mueller_Hans.gem");
    EXPECT_THAT(Einzahlen("Mueller_Hans"), HasSubstr("T_Mueller_Hans.gem"));
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), kasse);
    Fs.KeineFehler();
    // False means that no partner was open. A partner left open could otherwise be written later,
    // with the deposit that was reported as failed.
    EXPECT_FALSE(G().TeilhaberSchliessen());
    EXPECT_EQ(G().GetAdressfeld("Stadt"), "");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kopfdaten", "SummeEinz"), "100");
}

// Invoices need an existing partner file, so SetUp books a deposit of 180 in 200606. As that first
// month takes no invoices, tests that book one open 200607 first.
class RechnungTest : public EngineFixture {
  protected:
    std::string Rechnen(const std::string& name, Geld betrag) {
        std::string meldung = "<unberührt>";
        G().Rechnung(name, G().GetBuchungsmonat(), betrag, Zeit.Heute(), meldung);
        return meldung;
    }
    void SetUp() override {
        StandardPakt();
        std::string m;
        G().Einzahlung("Mueller_Hans", "200606", 1800000, Zeit.Heute(), m);
    }
};

TEST_F(RechnungTest, ImErstenMonatAbgewiesen) {
    const auto teilhaber = Roh("T_Mueller_Hans.gem");
    EXPECT_EQ(Rechnen("Mueller_Hans", 500000),
              "Im ersten Monat erfolgen keine Rechnungsbuchungen.");
    EXPECT_EQ(Journal("200606").back(), "Im ersten Monat erfolgen keine Rechnungsbuchungen.");
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber);
    EXPECT_EQ(Kasse("200606", "Kasse", "Rechnungen"), "0");
}

TEST_F(RechnungTest, OhneHauptdateiAbgewiesenOhneJournal) {
    Neustart();
    TempVerzeichnis leer;
    PosixDateisystem fs(leer.Pfad());
    TGemeinhort g(fs, Zeit, Start);
    std::string meldung;
    g.Rechnung("Mueller_Hans", "", 500000, Zeit.Heute(), meldung);
    EXPECT_EQ(meldung, "Im ersten Monat erfolgen keine Rechnungsbuchungen.");
    g.Freigeben();
    // Checked after Freigeben, so neither the refusal nor the release may leave a file behind, not
    // even a journal.
    EXPECT_TRUE(std::filesystem::is_empty(leer.Pfad()));
}

TEST_F(RechnungTest, GebuchtInBeideDateienOhneDenBestandZuAendern) {
    // The second argument is the cash balance the month opens with: 100000000 is 10000, which the
    // invoice must leave as it is.
    MonatAufschlagen("200607", 100000000);
    EXPECT_EQ(Rechnen("Mueller_Hans", 500000), "");
    EXPECT_EQ(Journal("200607").back(), "Rechnung,Mueller_Hans,50");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Rechnungen", "200607_1"), "50");
    EXPECT_EQ(Kasse("200607", "Kasse", "Rechnungen"), "50");
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "10000");
    // The balance of 10000 covers the 50 invoiced many times over, so the share is not lowered.
    EXPECT_EQ(G().GetExtSozialanteil(), 0.5);
}

TEST_F(RechnungTest, NegativeOderUebergrosseBetraegeWerdenAbgewiesen) {
    MonatAufschlagen("200607", 100000000);
    const auto kasse = Roh("A_Kassendaten200607.gem");
    const auto teilhaber = Roh("T_Mueller_Hans.gem");
    for (const Geld betrag : {Geld{-5000000}, Geld{-1}, GroessterBetrag + 1})
        EXPECT_THAT(Rechnen("Mueller_Hans", betrag), HasSubstr("Der Rechnungsbetrag")) << betrag;
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber);
}

TEST_F(RechnungTest, OhneTeilhaberdateiOderOffenenMonatGeschiehtNichts) {
    MonatAufschlagen("200607", 100000000);
    const auto kasse = Roh("A_Kassendaten200607.gem");
    const size_t zeilen = Journal("200607").size();
    // Unlike deposits, invoices take the name as given: "Müller Hans" is not cleaned and so does
    // not find T_Mueller_Hans.gem. All three names are passed over with no message and no journal
    // line.
    for (const std::string name : {"Niemand", "../T_Mueller_Hans", "Müller Hans"})
        EXPECT_EQ(Rechnen(name, 500000), "") << name;
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(Journal("200607").size(), zeilen);

    Neustart();
    TGemeinhort g(Fs, Zeit, Start);  // not started
    std::string meldung = "x";
    g.Rechnung("Mueller_Hans", "200607", 500000, Zeit.Heute(), meldung);
    EXPECT_EQ(meldung, "");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Rechnungen", "200607_1"), "<fehlt>");
    g.Freigeben();
}

TEST_F(RechnungTest, FehlgeschlageneBuchungenStellenBeideDateienWiederHer) {
    MonatAufschlagen("200607", 100000000);
    struct Fall {
        const char* Muster;
    };
    // The write fails once in the partner file and once in the cash file. The second round starts
    // from the state the first one restored, with fresh snapshots.
    for (const Fall f : {Fall{"T_Mueller_Hans.gem"}, Fall{"A_Kassendaten200607.gem"}}) {
        const auto kasse = Roh("A_Kassendaten200607.gem");
        const auto teilhaber = Roh("T_Mueller_Hans.gem");
        EinmalFehler("Ersetzen", f.Muster);
        EXPECT_THAT(Rechnen("Mueller_Hans", 500000), HasSubstr("konnte nicht gebucht werden"));
        EXPECT_EQ(Journal("200607").back(), "Rec#####,Mueller_Hans,50    BUCHUNGSFEHLER");
        EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber) << f.Muster;
        EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse) << f.Muster;
    }
}

TEST_F(RechnungTest, RechnungenUeberDemVormonatsbestandSenkenDenSozialanteil) {
    MonatAufschlagen("200607", 10000000);  // 1000.00, external share 0.5
    // Coverage is the previous month's balance divided by the month's invoices: 1000 / 1500 =
    // 0.6667.
    Rechnen("Mueller_Hans", 15000000);     // coverage 0.6667: stays
    EXPECT_EQ(G().GetExtSozialanteil(), 0.5);
    // Invoices add up over the month, so this one makes 1000 / (1500 + 1000) = 0.4, and the lower
    // share is in the main file at once.
    Rechnen("Mueller_Hans", 10000000);  // total 2500: coverage 0.4
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "IntSozialanteil"),
              ZahlText(SozialanteilIntern(0.4)));
    EXPECT_EQ(G().GetExtSozialanteil(), SozialanteilExtern(2, SozialanteilIntern(0.4)));
    // The expected values above come from the engine's own formulas, so this line checks
    // separately that the share really fell.
    EXPECT_LT(G().GetExtSozialanteil(), 0.5);
}

TEST_F(RechnungTest, LeererVormonatSenktAufDasMinimum) {
    MonatAufschlagen("200607", 0);
    // An invoice of 10 against a balance of 0 gives a coverage of 0. The internal share drops to
    // 0, while the external one stops at 0.05.
    Rechnen("Mueller_Hans", 100000);
    EXPECT_EQ(G().GetIntSozialanteil(), 0.0);
    EXPECT_EQ(G().GetExtSozialanteil(), 0.05);
}

// The grid point the rule picks can map just above the current share (0.775 -> 0.776);
// a rule meant to lower the share must leave it alone then.
TEST_F(RechnungTest, NullrechnungHebtDenSozialanteilNie) {
    for (const double intern : {0.207, 0.5}) {
        // Set before the month is opened, and the external share is read after that, so the
        // comparison shows the effect of the invoice alone.
        GemeinhortTestzugang::SetIntSozialanteil(G(), intern);
        MonatAufschlagen("200607", 10000000);
        const double vorher = G().GetExtSozialanteil();
        // Zero is an accepted amount, but it leaves the month's invoice total at 0, so there is no
        // divisor for a coverage.
        Rechnen("Mueller_Hans", 0);
        EXPECT_EQ(G().GetExtSozialanteil(), vorher) << intern;
        EXPECT_EQ(G().GetIntSozialanteil(), intern) << intern;
    }
}

}  // namespace
}  // namespace gem::test
