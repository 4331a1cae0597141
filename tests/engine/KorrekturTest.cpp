// Payments beyond the contribution (back payment, credit), the credit booked at each
// month's opening, corrections and cancellations of the open month, and a discard that
// takes all of it back. After every step the books must pass their own check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Buchpruefung.h"
#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"
#include "engine/Uebersicht.h"
#include "files/Teilhaber.h"

namespace gem::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using Art = TGemeinhort::Korrekturart;

// Helpers that book through the engine and return what the tests judge: the split of a payment, or
// the message of a correction or cancellation.
class KorrekturTest : public MonatsFixture {
  protected:
    // Books a payment on the clock's day and lets the engine split it into contribution, back
    // payment and credit. The split is returned so that a test can check the three parts.
    TGemeinhort::Aufteilung Zahlen(const std::string& name, long double euro) {
        std::string meldung;
        const auto a = G().Zahlungseingang(name, Euro(euro), Zeit.Heute(), meldung);
        EXPECT_EQ(meldung, "");
        return a;
    }
    // Returns the engine's message, empty on success. Without a day and with number 0 no
    // particular booking is named; that works while there is one candidate and is refused with
    // "mehrere Buchungen" when there are several.
    std::string Korrigieren(const std::string& name, Art art, long double euro,
                            const std::string& tag = "") {
        std::string meldung;
        G().Korrektur(name, {art, tag, 0}, Euro(euro), meldung);
        return meldung;
    }
    std::string Stornieren(const std::string& name, Art art, const std::string& tag = "") {
        std::string meldung;
        G().Storno(name, {art, tag, 0}, meldung);
        return meldung;
    }
    // Closes the current booking month on the 28th and moves the clock to the 2nd of the next. The
    // month to close comes from the engine, so the arguments have to agree with it, or the clock
    // and the books drift apart.
    void Schliessen(int jahr, int monat) {
        Tag(jahr, monat, 28);
        ASSERT_FALSE(G().Monatsabschluss(G().GetBuchungsmonat(), true, Zeit.Heute()));
        // The division carries the year: for June 6/12 = 0 and 6%12+1 = 7, for December 12/12 = 1
        // and 12%12+1 = 1, which is January of the next year.
        Tag(jahr + monat / 12, monat % 12 + 1, 2);
    }
    void Sauber() { EXPECT_THAT(BuecherPruefen(Posix), ::testing::IsEmpty()); }

    // June closed: Anna paid in full, Berta only 100 (open sum 80 at the close); July open
    // on 05.07.2006.
    void JuliMitOffenerSumme() {
        // The contribution is 180, so Berta's 100 leave 80 open at the close. July's figures in
        // the tests build on this 80.
        StandardPakt();
        Einzahlen("Anna", 180);
        Einzahlen("Berta", 100);
        Schliessen(2006, 6);
        ASSERT_EQ(Wert("T_Berta.gem", "Kopfdaten", "SummeOffen"), "80");
        Tag(2006, 7, 5);
    }

    // Runs `buchen` on a fresh pact and returns every data file; the working directory is
    // emptied for the next run.
    std::map<std::string, std::string> Lauf(const std::function<void()>& buchen) {
        // The clock is set back first, because the run before has moved it to July or later and
        // the new pact must start on the same day to give comparable files.
        Zeit.Setzen(DatumZeit{2006, 6, 19, 14, 5, 9});
        JuliMitOffenerSumme();
        buchen();
        Sauber();
        // The picture is taken before the folder is emptied; it is a copy in memory, so two runs
        // can be compared after both have gone.
        auto stand = Datenstand();
        Neustart();
        // Removes the contents and keeps the folder itself, since the fixture goes on using it.
        for (const auto& e : std::filesystem::directory_iterator(Verz.Pfad()))
            std::filesystem::remove_all(e.path());
        return stand;
    }
};

// A payment of exactly the contribution must leave the same data files through Zahlungseingang as
// through the plain Einzahlung.
TEST_F(KorrekturTest, EinePlanmaessigeZahlungSchreibtWasEineEinzahlungSchreibt) {
    const auto einzahlung = Lauf([&] { Einzahlen("Anna", 180); });
    const auto zahlung = Lauf([&] { Zahlen("Anna", 180); });
    EXPECT_EQ(zahlung, einzahlung);
}

TEST_F(KorrekturTest, NachzahlungGleichtDieOffeneSummeAus) {
    JuliMitOffenerSumme();
    // July's contribution of 180 and the 80 left over from June.
    EXPECT_EQ(G().Faellig("Berta"), Euro(260));
    const auto a = Zahlen("Berta", 180 + 80);
    EXPECT_EQ(a.Beitrag, Euro(180));
    EXPECT_EQ(a.Nachzahlung, Euro(80));
    EXPECT_EQ(a.Guthaben, 0);
    EXPECT_EQ(Wert("T_Berta.gem", "Kopfdaten", "SummeOffen"), "0");
    // The deposit is stored whole, and the 80 are noted again under Nachzahlungen with the same
    // key. They are a part of the 260 and must not be added to it.
    EXPECT_EQ(Wert("T_Berta.gem", "Einzahlungen", "200607_1"), "260");
    EXPECT_EQ(Wert("T_Berta.gem", "Nachzahlungen", "200607_1"), "80");
    EXPECT_EQ(Kasse("200607", "Kasse", "Einzahlungen"), "260");
    EXPECT_THAT(Journal("200607"), Contains("Einzahlg,Berta,260"));
    EXPECT_THAT(Journal("200607"), Contains("Nachzahlg,Berta,80"));
    EXPECT_EQ(G().Faellig("Berta"), 0);
    Sauber();
}

TEST_F(KorrekturTest, ZweiZahlungenImMonatGleichenDieOffeneSummeAus) {
    JuliMitOffenerSumme();
    // The first payment covers July's contribution exactly and leaves the 80 from June open, so
    // the second goes entirely to the back payment. It is noted under number 2, its place among
    // the month's payments.
    Zahlen("Berta", 180);
    const auto a = Zahlen("Berta", 80);
    EXPECT_EQ(a.Nachzahlung, Euro(80));
    EXPECT_EQ(Wert("T_Berta.gem", "Kopfdaten", "SummeOffen"), "0");
    EXPECT_EQ(Wert("T_Berta.gem", "Nachzahlungen", "200607_2"), "80");
    Sauber();
    // The close finds July paid: no new open sum.
    Schliessen(2006, 7);
    EXPECT_EQ(Wert("T_Berta.gem", "Kopfdaten", "SummeOffen"), "0");
    Sauber();
}

// Pays four months at once and follows the credit through the next month openings until it is used
// up.
TEST_F(KorrekturTest, VorauszahlungBuchtDieFolgendenMonateSelbst) {
    StandardPakt();
    const auto a = Zahlen("Anna", 4 * 180);
    EXPECT_EQ(a.Beitrag, Euro(180));
    EXPECT_EQ(a.Guthaben, Euro(540));
    EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "Guthaben"), "540");
    // Outside the cash box's month figures.
    EXPECT_EQ(Kasse("200606", "Kasse", "Summe"), "180");
    EXPECT_EQ(Kasse("200606", "TeilhaberGuthaben 19.06.2006", "Anna_1"), "540");
    EXPECT_THAT(Journal("200606"), Contains("Guthaben,Anna,540"));
    // The overview shows it beside the balance.
    const TUebersicht u(Posix, Zeit);
    EXPECT_EQ(u.Monat().Guthaben, Euro(540));
    EXPECT_EQ(u.Teilhaber().at(0).Guthaben, Euro(540));
    EXPECT_EQ(u.Konto("Anna")->Guthaben, Euro(540));
    Sauber();

    // What is left of the 540 after the opening of July, August and September: 540 - 180 = 360,
    // then 180, then 0.
    const char* rest[] = {"360", "180", "0"};
    for (int i = 0; i < 3; ++i) {
        // Closes June, July and August in turn. The opening that follows books 180 from the credit
        // as the new month's deposit, so nothing is due although Anna pays nothing.
        Schliessen(2006, 6 + i);
        const std::string monat = G().GetBuchungsmonat();
        EXPECT_EQ(Wert("T_Anna.gem", "Einzahlungen", monat + "_1"), "180") << monat;
        EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "Guthaben"), rest[i]) << monat;
        EXPECT_EQ(Kasse(monat, "Kasse", "Einzahlungen"), "180") << monat;
        EXPECT_THAT(Journal(monat), Contains("AusGuthaben,Anna,180")) << monat;
        EXPECT_EQ(G().Faellig("Anna"), 0) << monat;
        Sauber();
    }
    // Used up: October is Anna's to pay again, and a close finds her short.
    Schliessen(2006, 9);
    // Closing September opens October with no credit left, so the full contribution is due and the
    // cash file starts at 0.
    EXPECT_EQ(G().Faellig("Anna"), Euro(180));
    EXPECT_EQ(Kasse("200610", "Kasse", "Einzahlungen"), "0");
    Sauber();
}

// Each case books something wrong and corrects it, then books it right on a fresh pact. The data
// files of both runs must be equal, so a correction may leave no trace outside the journal.
TEST_F(KorrekturTest, KorrigierteZahlungGleichtDerRichtigen) {
    struct Fall {
        const char* Name;
        std::function<void()> Falsch;
        std::function<void()> Richtig;
    };
    // Both runs start in July with Berta's 80 open. Correcting her to 300 gives 180 contribution,
    // 80 back payment and 40 credit.
    const Fall faelle[] = {
        {"zu wenig",
         [&] {
             Zahlen("Anna", 100);
             Zahlen("Berta", 260);
             EXPECT_EQ(Korrigieren("Anna", Art::Einzahlung, 180), "");
         },
         [&] {
             Zahlen("Anna", 180);
             Zahlen("Berta", 260);
         }},
        {"Guthaben statt Beitrag",
         [&] {
             Zahlen("Anna", 720);
             Zahlen("Berta", 180);
             EXPECT_EQ(Korrigieren("Anna", Art::Einzahlung, 180), "");
         },
         [&] {
             Zahlen("Anna", 180);
             Zahlen("Berta", 180);
         }},
        {"Nachzahlung vergessen",
         [&] {
             Zahlen("Berta", 180);
             EXPECT_EQ(Korrigieren("Berta", Art::Einzahlung, 300, "05.07.2006"), "");
         },
         [&] { Zahlen("Berta", 300); }},
        {"spätere Zahlung neu aufgeteilt",
         [&] {
             // With 100 paid first, the 160 of the next day are split into 80 contribution and 80
             // back payment. Once the first is corrected to 180, the same 160 must become 80 back
             // payment and 80 credit, so later payments are split anew.
             Zahlen("Berta", 100);
             Tag(2006, 7, 6);
             Zahlen("Berta", 160);
             EXPECT_EQ(Korrigieren("Berta", Art::Einzahlung, 180, "05.07.2006"), "");
         },
         [&] {
             Zahlen("Berta", 180);
             Tag(2006, 7, 6);
             Zahlen("Berta", 160);
         }},
        {"Rechnung",
         [&] {
             Rechnen("Anna", 50);
             Rechnen("Berta", 20);
             EXPECT_EQ(Korrigieren("Anna", Art::Rechnung, 80), "");
         },
         [&] {
             Rechnen("Anna", 80);
             Rechnen("Berta", 20);
         }},
        {"Storno der Einzahlung",
         [&] {
             Zahlen("Anna", 180);
             Zahlen("Anna", 50);
             std::string meldung;
             // Two deposits fall on the same day, so the number 1 names the one to cancel. The
             // remaining 50 must then be filed as if it had been the first and sole payment.
             G().Storno("Anna", {Art::Einzahlung, "", 1}, meldung);
             EXPECT_EQ(meldung, "");
         },
         [&] { Zahlen("Anna", 50); }},
        {"Storno der Rechnung",
         [&] {
             Rechnen("Anna", 50);
             EXPECT_EQ(Stornieren("Anna", Art::Rechnung), "");
         },
         [&] {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        const auto falsch = Lauf(f.Falsch);
        const auto richtig = Lauf(f.Richtig);
        EXPECT_EQ(falsch, richtig);
    }
}

// Looks at what the comparison of data files leaves out: the journal lines, and the counters of
// bookings.
TEST_F(KorrekturTest, KorrekturSchreibtIhreZeileUndZaehltEinmal) {
    JuliMitOffenerSumme();
    Zahlen("Anna", 100);
    Rechnen("Anna", 50);
    ASSERT_EQ(Korrigieren("Anna", Art::Einzahlung, 180), "");
    ASSERT_EQ(Stornieren("Anna", Art::Rechnung), "");
    EXPECT_THAT(Journal("200607"), Contains("Einzahlg,Anna,100"));
    // The wrong line stays in the journal. The correction is added with the old and the new
    // amount, here 100 and 180.
    EXPECT_THAT(Journal("200607"), Contains("Korrektur,Einzahlg,Anna,100,180"));
    EXPECT_THAT(Journal("200607"), Contains("Storno,Rechnung,Anna,50"));
    // A corrected deposit is still one booking, and a cancelled invoice is none.
    EXPECT_EQ(Kasse("200607", "Kasse", "Eingangsbuchungen200607"), "1");
    EXPECT_EQ(Kasse("200607", "Kasse", "Rechnungsbuchungen200607"), "0");
    Sauber();
}

// Sets up July so that every refusal has its reason: two deposits on different days, an invoice,
// and payouts already made.
TEST_F(KorrekturTest, WasNichtKorrigiertWirdSagtWarum) {
    JuliMitOffenerSumme();
    Zahlen("Anna", 180);
    Tag(2006, 7, 6);
    Zahlen("Anna", 20);
    Rechnen("Anna", 50);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    const auto vorher = Datenstand();

    struct Fall {
        std::function<std::string()> Aufruf;
        const char* Meldung;
    };
    // No day given means two deposits to choose from; 19.06.2006 lies in closed June; on
    // 07.07.2006 there was no deposit; an amount of 0 is sent on to the cancellation; the invoice
    // is blocked by the payouts.
    const Fall faelle[] = {
        {[&] { return Korrigieren("Anna", Art::Einzahlung, 100); }, "mehrere Buchungen"},
        {[&] { return Korrigieren("Anna", Art::Einzahlung, 100, "19.06.2006"); }, "abgeschlossen"},
        {[&] { return Korrigieren("Anna", Art::Einzahlung, 100, "07.07.2006"); },
         "keine Einzahlung"},
        {[&] { return Korrigieren("Anna", Art::Rechnung, 80); }, "Auszahlungen des Monats"},
        {[&] { return Korrigieren("Anna", Art::Einzahlung, 0, "05.07.2006"); }, "stornieren"},
        {[&] { return Korrigieren("Niemand", Art::Einzahlung, 10); }, "existiert nicht"},
        {[&] { return Stornieren("Berta", Art::Einzahlung); }, "keine Einzahlung"},
    };
    for (const Fall& f : faelle) {
        EXPECT_THAT(f.Aufruf(), HasSubstr(f.Meldung));
        EXPECT_EQ(Datenstand(), vorher);
    }
    // After the payouts are discarded the invoice can be corrected.
    G().BuchungenVerwerfen("200607", BaAuszahlungen);
    // The same call that was refused above now succeeds, so it was the payouts that blocked it.
    EXPECT_EQ(Korrigieren("Anna", Art::Rechnung, 80), "");
    Sauber();
}

// Two runs go the same way up to the opening of August and differ only in the bookings made there.
// After the discard their files must agree.
TEST_F(KorrekturTest, VerwerfenNimmtNachzahlungGuthabenUndKorrekturZurueck) {
    const auto buchen = [&](bool mitBuchungen) {
        // Anna's 720 leave 540 as credit, of which the opening of August uses 180. The discard
        // therefore has to deal with a booking that the engine made itself.
        Zahlen("Anna", 4 * 180);
        Zahlen("Carla", 180);
        Schliessen(2006, 7);
        Sauber();
        if (mitBuchungen) {
            // Touches all three parts at once: 180 contribution, 80 back payment, 50 credit.
            Zahlen("Berta", 180 + 80 + 50);
            Zahlen("Carla", 100);
            EXPECT_EQ(Korrigieren("Carla", Art::Einzahlung, 400), "");
            Rechnen("Anna", 70);
            EXPECT_EQ(Korrigieren("Anna", Art::Rechnung, 60), "");
            Sauber();
        }
        // The day of the discard matters: it becomes the ending of the cash file set aside,
        // 20082006, which is taken out of the comparison below.
        Tag(2006, 8, 20);
        ASSERT_TRUE(G().MonatVerwerfen("200608"));
        Sauber();
    };
    auto mit = Lauf([&] { buchen(true); });
    auto ohne = Lauf([&] { buchen(false); });
    // The discarded cash file itself holds what was booked.
    mit.erase("A_Kassendaten200608.gem20082006");
    ohne.erase("A_Kassendaten200608.gem20082006");
    EXPECT_EQ(mit, ohne);
}

// Anna pays 540 in July, 180 of it contribution and 360 credit. On her exit the credit is paid
// back on top of her share.
TEST_F(KorrekturTest, AustrittZahltDasGuthabenZurueck) {
    JuliMitOffenerSumme();
    Zahlen("Anna", 540);
    // Read before the exit, because afterwards Anna's data is found in X_Anna.gem.
    const Geld kapital = G().Austrittsguthaben("Anna").value();
    G().Austritt("Anna");
    TTeilhaber x(Posix, "X_Anna.gem");
    EXPECT_EQ(x.GetGuthaben(), 0);
    // The capital share as the file holds it, which the bank pays in whole cents.
    EXPECT_NEAR(x.GetAuszahlung(), kapital + Euro(360), 100);
    x.Verwerfen();
    EXPECT_THAT(Journal("200607"), Contains("GuthabenZurueck,Anna,360"));
    // The repayment is a second entry of the same day with a negative amount, which brings the 360
    // noted as Anna_1 back to zero.
    EXPECT_EQ(Kasse("200607", "TeilhaberGuthaben 05.07.2006", "Anna_2"), "-360");
    Sauber();
}

TEST_F(KorrekturTest, PruefenFindetEinFalschesGuthaben) {
    StandardPakt();
    Zahlen("Anna", 400);
    // The payment of 400 leaves 400 - 180 = 220 as credit. Writing 300 past the engine contradicts
    // the bookings, and the check of the books has to name it.
    Setzen("T_Anna.gem", "Kopfdaten", "Guthaben", 300);
    EXPECT_THAT(BuecherPruefen(Posix), Contains(HasSubstr("Guthaben")));
}

}  // namespace
}  // namespace gem::test
