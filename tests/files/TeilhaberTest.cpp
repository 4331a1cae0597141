/*
 * Checks how TTeilhaber keeps a partner's bookings, totals, capital shares and address in one file
 * of sections and keys. Bookings add numbered entries such as 200606_1, and the totals in
 * Kopfdaten move with deposits and payouts; a discard takes a month's entries out and corrects the
 * sums. Bookings, discards and Austreten reach the disk at once, while address changes wait in
 * memory until the file is closed or released. A month's capital share builds on that of the month
 * before.
 */
#include <gtest/gtest.h>

#include "files/DateiFixture.h"
#include "files/Teilhaber.h"

namespace gem::test {
namespace {

const char* const kDatei = "T_Meier.gem";

using TeilhaberTest = DateiTest;

TEST_F(TeilhaberTest, TeilhaberNachBuchungenHatGenauDasErwarteteLayout) {
    TTeilhaber t(Fs, kDatei);
    ASSERT_TRUE(t.Anlegen("Meier"));
    ASSERT_TRUE(t.BucheEinzahlung("200606", Euro(100)));
    ASSERT_TRUE(t.BucheEinzahlung("200606", Euro(80)));
    ASSERT_TRUE(t.BucheRechnung("200606", Euro(200)));
    ASSERT_TRUE(t.BucheAuszahlung("200606", Euro(200), 5000));
    // With 5000, a share of 0.5, the payout of 200 carries an own part of 100. The capital share
    // is then 180 paid in plus 100 own part minus 200 paid out, which is 80; the invoice itself
    // does not enter.
    EXPECT_EQ(t.BerechneKapitalanteil("200606", Euro(-300)), Euro(80));
    t.SetKapitalanteil("200606", t.BerechneKapitalanteil("200606", Euro(-300)));
    ASSERT_TRUE(t.SetAdressfeld("Stadt", "Köln", "20060619"));
    ASSERT_TRUE(t.SetAdressfeld("Stadt", "Bonn", "20060620"));
    // Must come before the comparison: the address changes are not on disk until the file is
    // released.
    t.Freigeben();
    EXPECT_EQ(Roh(kDatei), Erwartet("T_Meier.gem"));
}

TEST_F(TeilhaberTest, NeueDateiHatNurDieSechsKopfschluessel) {
    TTeilhaber t(Fs, kDatei);
    ASSERT_TRUE(t.Anlegen("Meier"));
    std::vector<std::string> schluessel;
    t.ReadSection("Kopfdaten", schluessel);
    // SummeOffen and Auszahlung are not among the keys of a new file; their getters then yield 0.
    EXPECT_EQ(schluessel, (std::vector<std::string>{"Teilhaber", "SummeEinz", "SummeEigen",
                                                    "SummeAusz", "AnzahlEinz", "AnzahlAusz"}));
    EXPECT_EQ(t.GetSummeOffen(), 0);
    EXPECT_EQ(t.GetAuszahlung(), 0);
    // Read without a release first, so Anlegen itself has written the file.
    EXPECT_EQ(Roh(kDatei).substr(0, 13), "[Kopfdaten]\r\n");
}

TEST_F(TeilhaberTest, MonatssummenZaehlenJedeEintragsnummerDesMonats) {
    // Only 200606, an underscore and a number without leading zero count: 100 + 50 + 7 = 157. The
    // missing number 2 does not end the search, and the 200606_2 under [Rechnungen] belongs to
    // another sum. An empty number, x, 01 and the longer month 2006061 are passed over.
    Ablegen(kDatei, {"[Einzahlungen]", "200606_1=100", "200606_3=50", "200606_10=7", "200606_=1",
                     "200606_x=1", "200606_01=1", "2006061_1=1", "200607_1=30", "[Rechnungen]",
                     "200606_2=12,5"});
    TTeilhaber t(Fs, kDatei);
    EXPECT_EQ(t.GetEinzahlungMonat("200606"), Euro(157));
    EXPECT_EQ(t.GetEinzahlungMonat("200607"), Euro(30));
    EXPECT_EQ(t.GetRechnungMonat("200606"), Euro(12.5));
    EXPECT_EQ(t.GetEigenanteilMonat("200606"), 0);
    EXPECT_EQ(t.GetAuszahlungMonat("200606"), 0);
    t.Verwerfen();
}

// Regression: with only the numbers 1 to 9 counted, a partner who paid in ten instalments
// was counted short, carried forward as owing, and a discard left the tenth entry behind.
TEST_F(TeilhaberTest, ZehnRatenWerdenVollGezaehltUndVollVerworfen) {
    TTeilhaber t(Fs, kDatei);
    ASSERT_TRUE(t.Anlegen("Meier"));
    // Each round deposits 15 and pays out 10 at a share of 0.5, so twelve rounds give 180, 120 and
    // an own part of 12 × 5 = 60.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(t.BucheEinzahlung("200606", Euro(15)));
        ASSERT_TRUE(t.BucheRechnung("200606", Euro(10)));
        ASSERT_TRUE(t.BucheAuszahlung("200606", Euro(10), 5000));
    }
    EXPECT_TRUE(t.ValueExists("Einzahlungen", "200606_12"));
    EXPECT_EQ(t.GetEinzahlungMonat("200606"), Euro(180));
    EXPECT_EQ(t.GetRechnungMonat("200606"), Euro(120));
    EXPECT_EQ(t.GetAuszahlungMonat("200606"), Euro(120));
    EXPECT_EQ(t.GetEigenanteilMonat("200606"), Euro(60));
    t.SummeOffenFortschreiben("200606", Euro(180));
    EXPECT_EQ(t.GetSummeOffen(), 0);

    ASSERT_TRUE(t.AuszahlungenVerwerfen("200606"));
    ASSERT_TRUE(t.RechnungenVerwerfen("200606"));
    ASSERT_TRUE(t.EinzahlungenVerwerfen("200606"));
    // Eigenanteile needs no discard call of its own: its entries go with those of the payouts.
    for (const char* s : {"Einzahlungen", "Rechnungen", "Eigenanteile", "Auszahlungen"}) {
        std::vector<std::string> rest;
        t.ReadSection(s, rest);
        EXPECT_TRUE(rest.empty()) << s;
    }
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeEinz", ""), "0");
    EXPECT_EQ(t.ReadString("Kopfdaten", "AnzahlEinz", ""), "0");
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeAusz", ""), "0");
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeEigen", ""), "0");
    // Unlike AnzahlEinz, the payout count is not taken back by a discard.
    EXPECT_EQ(t.ReadString("Kopfdaten", "AnzahlAusz", ""), "12");
}

// Due is 180 a month: June falls short by 80, July by 30, which makes 110, and August by nothing.
TEST_F(TeilhaberTest, OffeneSummeWaechstNurUmDenFehlbetrag) {
    TTeilhaber t(Fs, kDatei);
    ASSERT_TRUE(t.Anlegen("Meier"));
    ASSERT_TRUE(t.BucheEinzahlung("200606", Euro(100)));
    ASSERT_TRUE(t.BucheEinzahlung("200607", Euro(150)));
    ASSERT_TRUE(t.BucheEinzahlung("200608", Euro(180)));
    t.SummeOffenFortschreiben("200606", Euro(180));
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeOffen", ""), "80");
    t.SummeOffenFortschreiben("200607", Euro(180));
    EXPECT_EQ(t.GetSummeOffen(), Euro(110));
    t.SummeOffenFortschreiben("200608", Euro(180));
    EXPECT_EQ(t.GetSummeOffen(), Euro(110));

    t.WriteString("Kopfdaten", "SummeOffen", "abc");
    EXPECT_EQ(t.GetSummeOffen(), 0);
}

TEST_F(TeilhaberTest, AuszahlungMitUndOhneOffeneBeitraege) {
    struct Fall {
        const char* was;
        std::vector<std::string> kopf;
        Geld eigen;
    };
    // Without open dues the split is the plain 0.5, 100 of 200. With 100 open the social part
    // drops to 90, and the own part rises to 200 − 90 = 110.
    const Fall faelle[] = {
        {"nichts offen",
         {"[Kopfdaten]", "SummeEinz=180", "SummeEigen=0", "SummeAusz=0", "AnzahlAusz=0"},
         Euro(100)},
        // Effective share 0.5 × 900 / (900 + 100) = 0.45: social part 90.
        {"100 offen",
         {"[Kopfdaten]", "SummeEinz=900", "SummeEigen=0", "SummeAusz=0", "AnzahlAusz=0",
          "SummeOffen=100"},
         Euro(110)},
    };
    for (const auto& f : faelle) {
        Ablegen(kDatei, f.kopf);
        TTeilhaber t(Fs, kDatei);
        ASSERT_TRUE(t.BucheAuszahlung("200606", Euro(200), 5000)) << f.was;
        EXPECT_EQ(t.GetEigenanteilMonat("200606"), f.eigen) << f.was;
        EXPECT_EQ(t.GetAuszahlungMonat("200606"), Euro(200)) << f.was;
        EXPECT_EQ(t.ReadFloat("Kopfdaten", "SummeAusz", 0), 200) << f.was;
        // The file holds euros, Geld holds ten-thousandths of a euro; 110 in the header therefore
        // equals 1100000.
        EXPECT_EQ(t.ReadFloat("Kopfdaten", "SummeEigen", 0) * 10000, f.eigen) << f.was;
        EXPECT_EQ(t.ReadInteger("Kopfdaten", "AnzahlAusz", 0), 1) << f.was;
        t.Verwerfen();
    }
}

TEST_F(TeilhaberTest, VerwerfenNimmtNurDenMonatZurueck) {
    // June has 100 + 80 of the 400 paid in, so 220 must remain and the count falls from 3 to 1.
    // Its two payouts and the own parts 40 + 50 use up their totals entirely.
    Ablegen(kDatei,
            {"[Kopfdaten]", "SummeEinz=400", "SummeEigen=90", "SummeAusz=200", "AnzahlEinz=3",
             "AnzahlAusz=2", "[Einzahlungen]", "200606_1=100", "200606_2=80", "200605_1=220",
             "[Rechnungen]", "200606_1=200", "200605_1=5", "[Eigenanteile]", "200606_1=40",
             "200606_2=50", "[Auszahlungen]", "200606_1=100", "200606_2=100"});
    TTeilhaber t(Fs, kDatei);
    ASSERT_TRUE(t.AuszahlungenVerwerfen("200606"));
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeAusz", ""), "0");
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeEigen", ""), "0");
    EXPECT_EQ(t.ReadString("Kopfdaten", "AnzahlAusz", ""), "2");
    EXPECT_EQ(t.GetAuszahlungMonat("200606"), 0);

    ASSERT_TRUE(t.EinzahlungenVerwerfen("200606"));
    EXPECT_EQ(t.ReadString("Kopfdaten", "SummeEinz", ""), "220");
    EXPECT_EQ(t.ReadString("Kopfdaten", "AnzahlEinz", ""), "1");
    EXPECT_EQ(t.GetEinzahlungMonat("200605"), Euro(220));

    ASSERT_TRUE(t.RechnungenVerwerfen("200606"));
    EXPECT_EQ(t.GetRechnungMonat("200606"), 0);
    EXPECT_EQ(t.GetRechnungMonat("200605"), Euro(5));
    t.Verwerfen();
}

TEST_F(TeilhaberTest, KapitalanteilAusVormonatUndBuchungenMitUntergrenze) {
    struct Fall {
        std::vector<std::string> zeilen;
        Geld erwartet;
    };
    // Previous share plus deposits plus own parts minus payouts: 500 + 180 + 40 − 200 = 520. A
    // result below the limit is raised to it, −400 to −300, and an unreadable previous share
    // counts as 0.
    const Fall faelle[] = {
        {{"[Kapitalanteil]", "200605=500", "[Einzahlungen]", "200606_1=180", "[Eigenanteile]",
          "200606_1=40", "[Auszahlungen]", "200606_1=200"},
         Euro(520)},
        {{"[Kapitalanteil]", "200605=-400"}, Euro(-300)},
        {{"[Kapitalanteil]", "200605=abc", "[Einzahlungen]", "200606_1=180"}, Euro(180)},
        // The previous month of January is December of the year before.
        {{"[Kapitalanteil]", "200512=10", "200606=99"}, Euro(10)},
    };
    // Runs parallel to faelle by index; a new case needs its month here too.
    const char* monate[] = {"200606", "200606", "200606", "200601"};
    for (size_t i = 0; i < std::size(faelle); ++i) {
        Ablegen(kDatei, faelle[i].zeilen);
        TTeilhaber t(Fs, kDatei);
        EXPECT_EQ(t.BerechneKapitalanteil(monate[i], Euro(-300)), faelle[i].erwartet) << i;
        t.Verwerfen();
    }
}

TEST_F(TeilhaberTest, AustretenUebernimmtDenKapitalanteilDesMonats) {
    Ablegen(kDatei, {"[Kopfdaten]", "Teilhaber=Meier", "[Kapitalanteil]", "200606=123,45"});
    {
        TTeilhaber t(Fs, kDatei);
        ASSERT_TRUE(t.Austreten("200606"));
        EXPECT_EQ(t.GetAuszahlung(), Euro(123.45));
        t.Verwerfen();
    }
    const std::string roh = Roh(kDatei);
    // Austreten has written the file itself: its two keys are there although the object was told
    // to discard afterwards.
    EXPECT_NE(roh.find("Ausgetreten im Monat=200606\r\nAuszahlung=123,45\r\n"), std::string::npos);

    TTeilhaber ohne(Fs, "T_Schulz.gem");
    ASSERT_TRUE(ohne.Austreten("200606"));
    EXPECT_EQ(ohne.ReadString("Kopfdaten", "Auszahlung", ""), "0");
    ohne.Verwerfen();
}

// The open month has no share of its own (shares are stored at a close); a share of a later
// month is left over from a close that was discarded and does not count.
TEST_F(TeilhaberTest, AustretenUebernimmtDenLetztenKapitalanteilBisZumMonat) {
    // For 200607 the latest month not after it is 200605; 200608 is too late, and Notiz is no
    // month.
    Ablegen(kDatei, {"[Kopfdaten]", "Teilhaber=Meier", "[Kapitalanteil]", "200604=100",
                     "200605=1,5", "Notiz=7", "200608=999"});
    TTeilhaber t(Fs, kDatei);
    const auto letzter = t.LetzterKapitalanteil("200607");
    ASSERT_TRUE(letzter);
    EXPECT_EQ(letzter->Monat, "200605");
    EXPECT_EQ(letzter->Wert, 1.5);
    // Nothing lies on or before 200603, so the result is empty. HatKapitalanteil, by contrast,
    // asks for exactly the given month and does not look back.
    EXPECT_FALSE(t.LetzterKapitalanteil("200603"));
    EXPECT_TRUE(t.HatKapitalanteil("200604"));
    EXPECT_FALSE(t.HatKapitalanteil("200606"));
    ASSERT_TRUE(t.Austreten("200607"));
    EXPECT_EQ(t.ReadString("Kopfdaten", "Auszahlung", ""), "1,5");
    t.Verwerfen();
}

TEST_F(TeilhaberTest, AdressaenderungBewahrtDenAltenWert) {
    TTeilhaber t(Fs, kDatei);
    EXPECT_TRUE(t.SetAdressfeld("Strasse", "Hauptstr. 1", "20060618"));  // was empty
    EXPECT_TRUE(t.SetAdressfeld("Stadt", "Köln", "20060618"));
    EXPECT_FALSE(t.SectionExists("Adresse_alt20060618"));
    // The old value goes to a section named after the day of the change, not the day it was first
    // entered.
    EXPECT_TRUE(t.SetAdressfeld("Stadt", "Bonn", "20060619"));
    EXPECT_EQ(t.ReadString("Adresse_alt20060619", "Stadt", ""), "Köln");
    // Setting the same value again succeeds but is no change, so no archive section appears.
    EXPECT_TRUE(t.SetAdressfeld("Stadt", "Bonn", "20060620"));
    EXPECT_FALSE(t.SectionExists("Adresse_alt20060620"));
    EXPECT_EQ(t.GetAdresse(), (std::vector<std::string>{"Strasse", "Stadt"}));
    EXPECT_EQ(t.GetAdressfeld("stadt"), "Bonn");
    EXPECT_EQ(t.GetAdressfeld("Telefon"), "");
    // Not written yet: the engine writes the file when it closes it.
    EXPECT_EQ(Roh(kDatei), "<fehlt>");

    // Text the file cannot hold: refused, the old value stays and nothing is archived (the
    // refused change used to leave "Stadt=Bonn" in an archive section of its own).
    EXPECT_FALSE(t.SetAdressfeld("Stadt", "北京", "20060621"));
    EXPECT_EQ(t.GetAdressfeld("Stadt"), "Bonn");
    EXPECT_FALSE(t.SectionExists("Adresse_alt20060621"));
    t.Verwerfen();
}

// A write that fails reaches the caller with its cause; it used to become a bare false.
TEST_F(TeilhaberTest, SchreibfehlerErreichenDenAufruferMitIhrerUrsache) {
    TTeilhaber t(Fs, kDatei);
    // Saving now fails for files that match the pattern. That the calls below throw also shows
    // that they write before they return and do not wait for the file to be closed.
    Fs.FehlerBei("Ersetzen", "T_*");
    EXPECT_THROW((void)t.Anlegen("Meier"), DateiFehler);
    EXPECT_THROW((void)t.BucheEinzahlung("200606", Euro(180)), DateiFehler);
    EXPECT_THROW((void)t.BucheRechnung("200606", Euro(10)), DateiFehler);
    EXPECT_THROW((void)t.BucheAuszahlung("200606", Euro(10), 5000), DateiFehler);
    EXPECT_THROW((void)t.AuszahlungenVerwerfen("200606"), DateiFehler);
    EXPECT_THROW((void)t.RechnungenVerwerfen("200606"), DateiFehler);
    EXPECT_THROW((void)t.EinzahlungenVerwerfen("200606"), DateiFehler);
    EXPECT_THROW((void)t.Austreten("200606"), DateiFehler);
    EXPECT_EQ(Roh(kDatei), "<fehlt>");
    // Drops what is still held in memory; closing would try to save it and meet the same fault.
    t.Verwerfen();
}

}  // namespace
}  // namespace gem::test
