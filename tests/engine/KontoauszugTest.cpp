// Bank statements matched with the partners and booked: what is proposed for each kind of
// payment, what a booking writes, and that nothing is booked twice or half.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/Buchpruefung.h"
#include "engine/Kontoabgleich.h"
#include "engine/MonatsFixture.h"
#include "files/Bankimport.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// These accounts identify the payers. The KontoauszugTest cases store the first and the third with
// Anna and Carla, while KurzbeispielTest gives the first three to Hans Mueller, Anna Schmidt and
// Karl Meier. IbanFremd is stored with no partner, so a payment carrying it has to be matched some
// other way or stay unmatched.
const std::string IbanAnna = "DE89370400440532013000";
const std::string IbanBerta = "DE02120300000000202051";
const std::string IbanCarla = "DE02500105170137075030";
const std::string IbanFremd = "DE02100500000054540402";

// Builds an incoming payment. The direction flag is not set here: the helper relies on the default
// of TBankzahlung being a credit, and Abbuchung has to clear it.
TBankzahlung Gutschrift(const std::string& tag, long double euro, const std::string& name,
                        const std::string& iban, const std::string& zweck,
                        const std::string& referenz = "") {
    TBankzahlung z;
    z.Buchungstag = tag;
    z.Betrag = GeldAusEuro(euro);
    z.Name = name;
    z.Iban = iban;
    z.Zweck = zweck;
    // Left empty by default. Two payments with equal fields then differ in nothing but their
    // position in the statement.
    z.Bankreferenz = referenz;
    return z;
}

// Builds an outgoing payment from Gutschrift and turns the flag round. The amount stays positive,
// so the direction is carried by the flag and not by a sign.
TBankzahlung Abbuchung(const std::string& tag, long double euro, const std::string& name,
                       const std::string& endToEnd, const std::string& referenz = "") {
    TBankzahlung z = Gutschrift(tag, euro, name, IbanFremd, "", referenz);
    z.Gutschrift = false;
    z.EndToEndId = endToEnd;
    return z;
}

class KontoauszugTest : public MonatsFixture {
  protected:
    // Opens a partner, writes the given address fields and closes him again. A failed ASSERT
    // leaves just this helper, so the calling test goes on with the partner still open.
    void Adresse(const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& felder) {
        ASSERT_TRUE(G().TeilhaberOeffnen(name));
        for (const auto& [k, v] : felder) ASSERT_TRUE(G().SetAdressfeld(k, v, "20060619"));
        G().TeilhaberSchliessen();
    }
    // June 2006 open; Anna and Carla known by IBAN, Berta by her mandate, Müller Jürgen only
    // by name; nobody has paid yet.
    void Pakt() {
        StandardPakt();
        // A deposit of zero leaves the contribution unpaid: the 180 euros of the statement then
        // still count as this month's contribution, and SummeEinz reads 180 after the import.
        for (const char* n : {"Anna", "Berta", "Carla", "Mueller_Juergen"}) Einzahlen(n, 0);
        Adresse("Anna", {{"IBAN", IbanAnna}});
        Adresse("Berta", {{"Mandatsreferenz", "GH-BERTA"}});
        Adresse("Carla", {{"IBAN", IbanCarla}});
        // The address name is in the order "Müller Jürgen" while the statement says "Jürgen
        // Müller", so the match by name must not depend on the order of the words.
        Adresse("Mueller_Juergen", {{"Name", "Müller Jürgen"}});
    }
    // Matching gives proposals and writes nothing; the tests rely on this when they compare
    // Datenstand across a call.
    Kontoabgleich Abgleich(const TBankauszug& a) { return KontoauszugAbgleichen(G(), Posix, a); }
    TGemeinhort::Bankimportergebnis Buchen(const TBankauszug& a,
                                           const std::vector<TGemeinhort::Bankbuchung>& b,
                                           std::string& meldung) {
        return G().KontoauszugBuchen(a, b, meldung);
    }
    // Takes the way without a user: match, keep the proposals marked Sicher, book those. The
    // message must stay empty, as it is the sign of a refused booking; the counts are returned for
    // the test to judge.
    TGemeinhort::Bankimportergebnis SicherBuchen(const TBankauszug& a) {
        std::string meldung;
        const auto e = Buchen(a, SichereBuchungen(Abgleich(a)), meldung);
        EXPECT_EQ(meldung, "");
        return e;
    }
    // The remembered payments' lines.
    std::vector<std::string> Eingelesen() {
        std::vector<std::string> z;
        // Abschnitt returns the heading too. Keeping just the lines with '=' drops it, so the size
        // of the result is the number of remembered payments.
        for (const std::string& l : Abschnitt("A_Bankimport.gem", "Eingelesen"))
            if (l.find('=') != std::string::npos) z.push_back(l);
        return z;
    }

    // The statement most tests share. Its order is part of the contract: bookings and expectations
    // address payments by position, 0 for Anna's credit, 1 for Berta's direct debit, 5 for the
    // executed transfer, 6 for the bank's fee.
    static TBankauszug Juni() {
        TBankauszug a;
        a.Datei = "juni.xml";
        a.Konto = "DE12500105170648489890";
        // The debit carries no IBAN, so Berta is found through the mandate reference set below.
        // The end-to-end id is the one her returned debit quotes in a later test.
        TBankzahlung lastschrift =
            Gutschrift("2006-06-05", 180, "Berta Beispiel", "", "Beitrag Juni", "B2");
        lastschrift.Mandatsreferenz = "GH-BERTA";
        lastschrift.EndToEndId = "GH200606-B1";
        // One month's contribution is 180, so 360 covers two months and 50 from a stranger fits
        // nobody. Of the two debits, GH200605-2 is recognised as a transfer of the pact, while
        // NOTPROVIDED leads to no booking.
        a.Zahlungen = {
            Gutschrift("2006-06-03", 180, "ANNA ALT", IbanAnna, "Beitrag", "B1"),
            lastschrift,
            Gutschrift("2006-06-07", 360, "Carla C", IbanCarla, "Juni und Juli", "B3"),
            Gutschrift("2006-06-08", 180, "Jürgen Müller", IbanFremd, "Beitrag", "B4"),
            Gutschrift("2006-06-09", 50, "Unbekannt GmbH", IbanFremd, "Spende", "B5"),
            Abbuchung("2006-06-10", 120, "Anna Alt", "GH200605-2", "B6"),
            Abbuchung("2006-06-11", 4.5, "Sparkasse", "NOTPROVIDED", "B7"),
        };
        return a;
    }
};

// Runs the matching alone and compares one line per payment, including those that cannot be
// booked.
TEST_F(KontoauszugTest, JedeZahlungBekommtEinenVorschlagUndKeineFaelltWeg) {
    Pakt();
    const Kontoabgleich a = Abgleich(Juni());
    // Has to be an ASSERT: the loop below indexes a.Zeilen by the length of the expected table and
    // would read past the end if lines were missing.
    ASSERT_EQ(a.Zeilen.size(), 7u);
    struct Erwartet {
        std::string Teilhaber;
        Fundart Fund;
        Zahlungsart Art;
        Abgleichstand Stand;
        bool Sicher;
    };
    // In the order of Juni(). A match by name proposes Beitrag but stays Unklar and not sure, so
    // that a user confirms it. The transfer is sure without a partner, since its reference alone
    // identifies it.
    const std::vector<Erwartet> erwartet = {
        {"Anna", Fundart::Iban, Zahlungsart::Beitrag, Abgleichstand::Neu, true},
        {"Berta", Fundart::Referenz, Zahlungsart::Beitrag, Abgleichstand::Neu, true},
        {"Carla", Fundart::Iban, Zahlungsart::Vorauszahlung, Abgleichstand::Neu, true},
        {"Mueller_Juergen", Fundart::Name, Zahlungsart::Beitrag, Abgleichstand::Unklar, false},
        {"", Fundart::Keine, Zahlungsart::Unklar, Abgleichstand::KeinTeilhaber, false},
        {"", Fundart::Referenz, Zahlungsart::Auszahlung, Abgleichstand::Neu, true},
        {"", Fundart::Keine, Zahlungsart::Keine, Abgleichstand::OhneBuchung, false},
    };
    for (std::size_t i = 0; i < erwartet.size(); ++i) {
        SCOPED_TRACE(i);
        const Abgleichzeile& z = a.Zeilen[i];
        // Zahlung is the position in the statement. A Bankbuchung refers to its payment by the
        // same number, so a shift here would book the wrong payment.
        EXPECT_EQ(z.Zahlung, i);
        EXPECT_EQ(z.Teilhaber, erwartet[i].Teilhaber);
        EXPECT_EQ(z.Fund, erwartet[i].Fund);
        EXPECT_EQ(z.Art, erwartet[i].Art);
        EXPECT_EQ(z.Stand, erwartet[i].Stand);
        EXPECT_EQ(z.Sicher, erwartet[i].Sicher);
    }
    EXPECT_THAT(a.Erklaerung(a.Zeilen[3]), HasSubstr("nur nach dem Namen"));
    // The file name of the partner is turned into the name from his address for display.
    EXPECT_EQ(AbgleichAnzeige(a, "Mueller_Juergen"), "Müller Jürgen");
}

// Books the sure proposals, then offers the same statement again in two ways: through the
// matching, and by a direct choice that skips the matching.
TEST_F(KontoauszugTest, BuchtDieSicherenMerktSieSichUndBuchtNichtsZweimal) {
    Pakt();
    const auto e = SicherBuchen(Juni());
    // Anna 180, Berta 180 and Carla 360 make three bookings and 720 euros. The transfer is money
    // already paid out by the pact, so it counts under Ausgefuehrt and not in the sum.
    EXPECT_EQ(e.Gebucht, 3);
    EXPECT_EQ(e.Summe, Euro(720));
    EXPECT_EQ(e.Ausgefuehrt, 1);
    // Carla's 360 appear as two journal lines, 180 as deposit and 180 as credit, although they
    // count as one booking.
    EXPECT_THAT(Journal("200606"),
                testing::IsSupersetOf({"Einzahlg,Anna,180", "Einzahlg,Berta,180",
                                       "Einzahlg,Carla,180", "Guthaben,Carla,180"}));
    // A payment of two months: this month's contribution and one month ahead as credit.
    EXPECT_EQ(G().GetGuthaben("Carla"), Euro(180));
    // The cash entry stands under the bank's booking day, 2006-06-03, rather than under the day of
    // the import.
    EXPECT_EQ(Kasse("200606", "TeilhaberEinzahlungen 03.06.2006", "Anna_1"), "180");
    // Three deposits and one transfer. The payments that were not booked (positions 3, 4 and 6)
    // are not remembered, so the next import offers them again.
    EXPECT_EQ(Eingelesen().size(), 4u);
    // The execution is stored under the transfer's end-to-end reference, as date and amount.
    EXPECT_EQ(Wert("A_Bankimport.gem", "Ausgefuehrt", "GH200605-2"), "2006-06-10,120");
    EXPECT_THAT(BuecherPruefen(Posix), IsEmpty());

    // Again, and an overlapping statement: the known ones are known, nothing is booked.
    const auto vorher = Datenstand();
    // Kept apart from the data files because Datenstand leaves out the journals; without it a
    // second journal line would go unnoticed.
    const auto journal = Journal("200606");
    const Kontoabgleich wieder = Abgleich(Juni());
    EXPECT_EQ(wieder.Anzahl(Abgleichstand::Bekannt), 4);
    // A known payment still says what it was booked as.
    EXPECT_EQ(wieder.Zeilen[2].Teilhaber, "Carla");
    EXPECT_EQ(wieder.Zeilen[2].Art, Zahlungsart::Vorauszahlung);
    EXPECT_EQ(wieder.Zeilen[5].Art, Zahlungsart::Auszahlung);
    EXPECT_THAT(SichereBuchungen(wieder), IsEmpty());
    std::string meldung;
    // Position 0 and 5 are chosen by hand, past SichereBuchungen. The booking itself therefore has
    // to recognise known payments, and it counts them as Bekannt without reporting an error.
    std::vector<TGemeinhort::Bankbuchung> alle = {{0, "Anna", Zahlungsart::Beitrag},
                                                  {5, "", Zahlungsart::Auszahlung}};
    const auto zweimal = Buchen(Juni(), alle, meldung);
    EXPECT_EQ(meldung, "");
    EXPECT_EQ(zweimal.Bekannt, 2);
    EXPECT_EQ(zweimal.Gebucht, 0);
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(Journal("200606"), journal);
}

// A discard takes the deposits out of the books; the statement must book them again then,
// while the bank's execution of a transfer stays known.
TEST_F(KontoauszugTest, VerworfeneEinzahlungenWerdenWiederEingelesen) {
    Pakt();
    SicherBuchen(Juni());
    G().BuchungenVerwerfen("200606", BaEinzahlungen);
    const Kontoabgleich a = Abgleich(Juni());
    // Four payments were known after the import. The discard removes the three deposits from that
    // number and leaves the transfer at position 5.
    EXPECT_EQ(a.Anzahl(Abgleichstand::Bekannt), 1);
    EXPECT_EQ(a.Zeilen[5].Stand, Abgleichstand::Bekannt);
    const auto e = SicherBuchen(Juni());
    EXPECT_EQ(e.Gebucht, 3);
    // 180 and not 360: the discarded deposit is gone from the partner's total before the second
    // import adds it again.
    EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "SummeEinz"), "180");
    EXPECT_THAT(BuecherPruefen(Posix), IsEmpty());
}

// Two payments alike in every field, without a bank reference, must not be taken for one payment
// read twice.
TEST_F(KontoauszugTest, ZweiGleicheZahlungenEinesTagesZaehlenBeide) {
    Pakt();
    TBankauszug a;
    a.Konto = "DE12500105170648489890";
    a.Zahlungen = {Gutschrift("2006-06-03", 90, "Anna", IbanAnna, "Rate"),
                   Gutschrift("2006-06-03", 90, "Anna", IbanAnna, "Rate")};
    // The keys decide what counts as known. If both were equal, the second 90 euros would be
    // dropped as a repetition of the first.
    const auto s = Zahlungsschluessel(a);
    EXPECT_NE(s[0], s[1]);
    // Less than the contribution is for the user to decide.
    const Kontoabgleich k = Abgleich(a);
    EXPECT_EQ(k.Zeilen[0].Art, Zahlungsart::Unklar);
    std::string meldung;
    // The user may choose Beitrag where the proposal was Unklar. Both halves are booked, 90 + 90 =
    // 180, in a single call.
    const auto e =
        Buchen(a, {{0, "Anna", Zahlungsart::Beitrag}, {1, "Anna", Zahlungsart::Beitrag}}, meldung);
    EXPECT_EQ(meldung, "");
    EXPECT_EQ(e.Gebucht, 2);
    EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "SummeEinz"), "180");
    // Reading the same statement again yields the same two keys, so both payments are found.
    EXPECT_EQ(Abgleich(a).Anzahl(Abgleichstand::Bekannt), 2);
}

// Imports Berta's debit first and then a second statement in which the bank takes it back.
TEST_F(KontoauszugTest, RuecklastschriftWirdAlsStornoAngebotenUndGebucht) {
    Pakt();
    // The return needs a booked deposit to cancel, and this import provides it at position 1.
    SicherBuchen(Juni());
    TBankauszug r;
    r.Datei = "rueck.xml";
    r.Konto = "DE12500105170648489890";
    // The end-to-end id equals that of the debit in Juni(), and the amount is the same 180. The
    // bank reference differs, since the return is a payment of its own.
    TBankzahlung z = Abbuchung("2006-06-12", 180, "Berta Beispiel", "GH200606-B1", "R1");
    z.Rueckgabe = true;
    z.Rueckgabegrund = "AC04";
    z.Mandatsreferenz = "GH-BERTA";
    r.Zahlungen = {z};
    const Kontoabgleich a = Abgleich(r);
    ASSERT_EQ(a.Zeilen.size(), 1u);
    EXPECT_EQ(a.Zeilen[0].Teilhaber, "Berta");
    EXPECT_EQ(a.Zeilen[0].Art, Zahlungsart::Storno);
    // A cancellation is proposed but not marked sure, so SichereBuchungen leaves it out and a user
    // must choose it.
    EXPECT_FALSE(a.Zeilen[0].Sicher);
    // The bank's code is kept in the hint and followed by its meaning in words.
    EXPECT_THAT(a.Zeilen[0].Hinweis, HasSubstr("AC04 (Konto erloschen)"));
    std::string meldung;
    const auto e = Buchen(r, {{0, "Berta", Zahlungsart::Storno}}, meldung);
    EXPECT_EQ(meldung, "");
    EXPECT_EQ(e.Storniert, 1);
    // The deposit of 180 is taken out of the total, while the journal keeps a Storno line for it.
    EXPECT_EQ(Wert("T_Berta.gem", "Kopfdaten", "SummeEinz"), "0");
    EXPECT_THAT(Journal("200606"), testing::Contains("Storno,Einzahlg,Berta,180"));
    // The return is remembered as well, otherwise a second import would offer the cancellation
    // again.
    EXPECT_EQ(Abgleich(r).Zeilen[0].Stand, Abgleichstand::Bekannt);
    EXPECT_THAT(BuecherPruefen(Posix), IsEmpty());
}

// Sends one impossible choice at a time, paired with a valid one, and expects a message with the
// reason and unchanged books.
TEST_F(KontoauszugTest, FalscheWahlAendertNichts) {
    Pakt();
    const auto vorher = Datenstand();
    // Position 6 is the bank's fee, which is neither a deposit nor a transfer of the pact;
    // position 0 is a credit, so there is no returned debit to cancel; 99 lies outside the seven
    // payments. A name with a path in it is refused like an unknown partner.
    const std::vector<std::pair<TGemeinhort::Bankbuchung, std::string>> faelle = {
        {{0, "Anna", Zahlungsart::Unklar}, "Bitte wählen"},
        {{0, "Niemand", Zahlungsart::Beitrag}, "gibt es nicht"},
        {{0, "../Anna", Zahlungsart::Beitrag}, "gibt es nicht"},
        {{6, "Anna", Zahlungsart::Beitrag}, "keine Einzahlung"},
        {{6, "", Zahlungsart::Auszahlung}, "keine Überweisung"},
        {{0, "Anna", Zahlungsart::Storno}, "keine Rücklastschrift"},
        {{99, "Anna", Zahlungsart::Beitrag}, "gibt es im Kontoauszug nicht"},
    };
    for (const auto& [b, text] : faelle) {
        std::string meldung;
        // A sure one beside the wrong one: a statement is booked whole or not at all.
        Buchen(Juni(), {{1, "Berta", Zahlungsart::Beitrag}, b}, meldung);
        EXPECT_THAT(meldung, HasSubstr(text));
        EXPECT_THAT(meldung, HasSubstr("nichts gebucht"));
    }
    // Compared once after the loop, so a trace left by one of the cases shows up here.
    EXPECT_EQ(Datenstand(), vorher);
    // A refused booking does not even create the file of remembered payments.
    EXPECT_FALSE(Existiert("A_Bankimport.gem"));
}

// The references, the bookings and the journal go in one commit: when any file of it
// cannot be written, all stay as they were.
TEST_F(KontoauszugTest, EinSchreibfehlerNimmtAllesZurueck) {
    Pakt();
    const auto vorher = Datenstand();
    const auto journal = Journal("200606");
    // The patterns cover the three kinds of file in the commit: the remembered payments, one
    // partner and the month's cash file. Failing at different files shows that the result does not
    // depend on which one breaks.
    for (const std::string muster : {"A_Bankimport.gem", "T_Carla.gem", "A_Kassendaten*"}) {
        SCOPED_TRACE(muster);
        Fs.FehlerBei("Ersetzen", muster);
        std::string meldung;
        const auto e = Buchen(Juni(), SichereBuchungen(Abgleich(Juni())), meldung);
        // The fault is lifted before the comparison, so that neither the checks nor the next round
        // run into it.
        Fs.KeineFehler();
        EXPECT_EQ(e.Gebucht, 0);
        EXPECT_THAT(meldung, HasSubstr("nicht gebucht"));
        EXPECT_EQ(Datenstand(), vorher);
        EXPECT_EQ(Journal("200606"), journal);
    }
    // The engine was not restarted, so this also shows that the failed attempts left nothing in
    // memory: no payment is known or half booked, and three deposits go through.
    EXPECT_EQ(SicherBuchen(Juni()).Gebucht, 3);
}

// The short example's August, typed in by hand in one folder and imported from the
// statement in another, leaves the same files (the import's own file aside), and a second
// import books nothing.
class KurzbeispielTest : public KontoauszugTest {
  protected:
    // Prepares the books up to the end of July, copies them, types August into the copy and
    // imports it into the original, then compares both folders. `lesen` supplies the statement and
    // is called twice, so the repetition works on a freshly read one.
    void Pruefen(const std::function<TBankauszug()>& lesen) {
        std::ifstream ein(std::string(GEM_EXAMPLES) + "/Kurzbeispiel.aut", std::ios::binary);
        std::ofstream aus(Verz / "juli.aut", std::ios::binary);
        std::string zeile;
        bool juliZu = false;
        while (std::getline(ein, zeile)) {
            // Cuts the batch file at the first line that starts with 5 August, so July is the last
            // month it closes.
            if (zeile.rfind("Datum,05.08.2006", 0) == 0) break;
            aus << zeile << "\n";
            // Remembers that the close of July came before the cut. Without this check a changed
            // example file would give books of the wrong month and a misleading comparison later.
            juliZu = juliZu || zeile.rfind("Monatsab,200607", 0) == 0;
        }
        // Closing flushes the stream; the batch run below opens the same file by its path.
        aus.close();
        ASSERT_TRUE(juliZu);
        G().Autobuchung(Verz / "juli.aut", 31);
        Neustart();
        ASSERT_EQ(G().GetBuchungsmonat(), "200608");
        std::filesystem::remove(Verz / "juli.aut");
        // The IBANs are entered before the folder is copied, so both sides hold the same address
        // data and differ in nothing but the way August is booked.
        Adresse("Mueller_Hans", {{"IBAN", IbanAnna}});
        Adresse("Schmidt_Anna", {{"IBAN", IbanBerta}});
        Adresse("Meier_Karl", {{"IBAN", IbanCarla}});
        Neustart();

        TempVerzeichnis getippt;
        std::filesystem::copy(Verz.Pfad(), getippt.Pfad(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // The typed payments are booked on the clock's day and the imported ones on the bank's
        // day. Both have to be 05.08.2006, or the entries would stand under different dates.
        Tag(2006, 8, 5);
        {
            // A second engine works on the copy. The inner block ends its life before the files
            // are compared, after Freigeben.
            PosixDateisystem fs(getippt.Pfad());
            TGemeinhort g(fs, Zeit, Start);
            g.Starten();
            for (const auto& [name, euro] : std::vector<std::pair<std::string, long double>>{
                     {"Mueller_Hans", 190}, {"Schmidt_Anna", 190}, {"Meier_Karl", 100}}) {
                std::string meldung;
                g.Zahlungseingang(name, Euro(euro), Zeit.Heute(), meldung);
                ASSERT_EQ(meldung, "");
            }
            g.Freigeben();
        }

        const TBankauszug a = lesen();
        const Kontoabgleich k = Abgleich(a);
        std::vector<TGemeinhort::Bankbuchung> wahl = SichereBuchungen(k);
        // The two payments of 190 are sure proposals. Meier's 100 is less than the contribution
        // and remains for a decision.
        ASSERT_EQ(wahl.size(), 2u);
        // Meier paid only a part: that is the user's to confirm.
        ASSERT_EQ(k.Zeilen[2].Art, Zahlungsart::Unklar);
        // Confirms the third payment as the user would, with the partner the matching had found
        // through the IBAN.
        wahl.push_back({2, k.Zeilen[2].Teilhaber, Zahlungsart::Beitrag});
        std::string meldung;
        G().KontoauszugBuchen(a, wahl, meldung);
        ASSERT_EQ(meldung, "");
        Neustart();

        PosixDateisystem andere(getippt.Pfad());
        // Both maps go from file name to content, so a missing file shows as well as a changed
        // one. Unlike Datenstand this comparison includes the journals. The import's memory and
        // the statement files exist on one side by design and are left out.
        std::map<std::string, std::string> soll, ist;
        for (const std::string& n : andere.Auflisten("", "*")) soll[n] = *andere.Lesen(n);
        for (const std::string& n : Posix.Auflisten("", "*"))
            if (n != "A_Bankimport.gem" && n.find(".xml") == std::string::npos &&
                n.find(".sta") == std::string::npos)
                ist[n] = *Posix.Lesen(n);
        EXPECT_EQ(ist, soll);

        const auto vorher = Datenstand();
        const Kontoabgleich wieder = Abgleich(lesen());
        // The payment confirmed by hand is known as well as the two sure ones.
        EXPECT_EQ(wieder.Anzahl(Abgleichstand::Bekannt), 3);
        EXPECT_THAT(SichereBuchungen(wieder), IsEmpty());
        // Repeats the same choice directly; the booking must recognise the payments without help
        // from the matching.
        EXPECT_EQ(G().KontoauszugBuchen(a, wahl, meldung).Bekannt, 3);
        EXPECT_EQ(Datenstand(), vorher);
    }
};

TEST_F(KurzbeispielTest, AusDemGelesenenAuszug) {
    Pruefen([] {
        TBankauszug a;
        a.Konto = "DE12500105170648489890";
        // Meier has to stay third, because Pruefen addresses his payment as position 2.
        a.Zahlungen = {Gutschrift("2006-08-05", 190, "Hans Mueller", IbanAnna, "Beitrag", "A1"),
                       Gutschrift("2006-08-05", 190, "Anna Schmidt", IbanBerta, "Beitrag", "A2"),
                       Gutschrift("2006-08-05", 100, "Karl Meier", IbanCarla, "Teil", "A3")};
        return a;
    });
}

// The same statement as the bank delivers it, in both formats.
TEST_F(KurzbeispielTest, AusCamt053) {
    // The payments in the file must come in the same order as in the hand-made statement, since
    // Pruefen works with fixed positions.
    Pruefen([] {
        return KontoauszugDateiLesen(std::string(GEM_TESTDATA) + "/engine/kurz_august_camt053.xml");
    });
}

TEST_F(KurzbeispielTest, AusMt940) {
    Pruefen([] {
        return KontoauszugDateiLesen(std::string(GEM_TESTDATA) + "/engine/kurz_august.sta");
    });
}

}  // namespace
}  // namespace gem::test
