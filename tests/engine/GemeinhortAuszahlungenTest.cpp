// The payout run and discarding a month's bookings, with the three mended faults: a payout
// is booked into partner file and cash file both or neither; a second run pays only what
// is still unpaid; discarded payouts leave the cash file too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/GemeinhortTestzugang.h"
#include "engine/EngineFixture.h"

namespace gem::test {
namespace {

using ::testing::IsEmpty;

class AuszahlungTest : public EngineFixture {
  protected:
    // Second month of the pact with a previous balance of 5000.00 and an external share of
    // 0.775; "Mueller_Hans" has paid 180.00 and handed in `rechnung`.
    void SetUp() override {
        StandardPakt();
        GemeinhortTestzugang::SetIntSozialanteil(G(), 0.5);  // external 0.775
        MonatAufschlagen("200607", 50000000);
        Einzahlen("Mueller_Hans");
    }
    void Einzahlen(const std::string& name) {
        std::string m;
        G().Einzahlung(name, "200607", 1800000, Zeit.Heute(), m);
        ASSERT_EQ(m, "");
    }
    void Rechnen(const std::string& name, Geld betrag) {
        std::string m;
        G().Rechnung(name, "200607", betrag, Zeit.Heute(), m);
        ASSERT_EQ(m, "");
    }
    std::string T(const std::string& section, const std::string& key) {
        return Wert("T_Mueller_Hans.gem", section, key);
    }
    std::string K(const std::string& section, const std::string& key) {
        return Kasse("200607", section, key);
    }
};

TEST_F(AuszahlungTest, RechnungWirdMitDemEigenanteilInBeideDateienGebucht) {
    Rechnen("Mueller_Hans", 1200000);
    ASSERT_EQ(G().GetExtSozialanteil(), 0.775);
    EXPECT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(T("Auszahlungen", "200607_1"), "120");
    EXPECT_EQ(T("Eigenanteile", "200607_1"), "27");
    EXPECT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Mueller_Hans_1"), "120");
    EXPECT_EQ(K("TeilhaberEigenanteil 19.06.2006", "Mueller_Hans_1"), "27");
    EXPECT_EQ(K("Kasse", "Summe"), "5087");  // 5000 + 180 - 93
    EXPECT_EQ(G().GetAusgangsbuchungen(), 1);

    // A second run finds everything paid.
    const auto kasse = Roh("A_Kassendaten200607.gem");
    const auto teilhaber = Roh("T_Mueller_Hans.gem");
    EXPECT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber);
}

// Paying the whole month total again paid 120.00 twice (270.00 out for 150.00 of invoices).
TEST_F(AuszahlungTest, SpaetereRechnungWirdAlleinAusgezahlt) {
    Rechnen("Mueller_Hans", 1200000);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    Rechnen("Mueller_Hans", 300000);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(T("Auszahlungen", "200607_2"), "30");
    EXPECT_EQ(T("Eigenanteile", "200607_2"), "6,75");
    EXPECT_EQ(T("Kopfdaten", "SummeAusz"), "150");
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "150");
    EXPECT_EQ(K("Kasse", "Eigenanteile"), "33,75");
    EXPECT_EQ(K("TeilhaberEigenanteil 19.06.2006", "Mueller_Hans_2"), "6,75");
}

TEST_F(AuszahlungTest, OhnePositiveRechnungWirdNichtsGebucht) {
    Einzahlen("Schulz_Eva");
    {
        // A negative invoice is refused at booking; only a hand-edited file holds one.
        TRollMemIniFile t(Posix, "T_Schulz_Eva.gem");
        t.WriteFloat("Rechnungen", "200607_1", -50.0);
        t.Freigeben();
    }
    const auto kasse = Roh("A_Kassendaten200607.gem");
    EXPECT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(Wert("T_Schulz_Eva.gem", "Auszahlungen", "200607_1"), "<fehlt>");
}

// The partner file said "paid out" while the cash box never paid.
TEST_F(AuszahlungTest, FehlgeschlageneKassenbuchungNimmtDieTeilhaberbuchungZurueck) {
    Rechnen("Mueller_Hans", 1200000);
    const auto kasse = Roh("A_Kassendaten200607.gem");
    const auto teilhaber = Roh("T_Mueller_Hans.gem");
    Fs.FehlerBei("Ersetzen", "A_Kassendaten200607.gem");
    EXPECT_FALSE(G().Auszahlungen("200607"));
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(Roh("T_Mueller_Hans.gem"), teilhaber);

    Fs.KeineFehler();
    EXPECT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(T("Auszahlungen", "200607_1"), "120");
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "120");
}

TEST_F(AuszahlungTest, OhneOffeneKasseNurDieTeilhaberdateien) {
    Rechnen("Mueller_Hans", 1200000);
    const auto kasse = Roh("A_Kassendaten200607.gem");
    Neustart();
    TGemeinhort g(Fs, Zeit, Start);  // not started
    EXPECT_TRUE(g.Auszahlungen("200607"));
    g.Freigeben();
    EXPECT_EQ(T("Auszahlungen", "200607_1"), "120");
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
}

TEST_F(AuszahlungTest, AusgetreteneWerdenWederAusgezahltNochVerworfen) {
    TextdateiSchreiben(Posix, "X_Alt.gem",
                       {"[Rechnungen]", "200607_1=50", "[Einzahlungen]", "200607_1=180"});
    const auto alt = Roh("X_Alt.gem");
    ASSERT_TRUE(G().Auszahlungen("200607"));
    G().BuchungenVerwerfen("200607", BaAlle);
    EXPECT_EQ(Roh("X_Alt.gem"), alt);
}

// Discarding the payouts in the partner files only kept the cash box lowered, and the
// next run lowered it again.
TEST_F(AuszahlungTest, VerworfeneAuszahlungenVerlassenAuchDieKasse) {
    Einzahlen("Schulz_Eva");
    Rechnen("Mueller_Hans", 1200000);
    Rechnen("Schulz_Eva", 400000);
    ASSERT_TRUE(G().Auszahlungen("200607"));

    G().BuchungenVerwerfen("200607", BaAuszahlungen);
    EXPECT_EQ(T("Auszahlungen", "200607_1"), "<fehlt>");
    EXPECT_EQ(T("Eigenanteile", "200607_1"), "<fehlt>");
    EXPECT_EQ(T("Kopfdaten", "SummeAusz"), "0");
    EXPECT_EQ(T("Rechnungen", "200607_1"), "120");
    EXPECT_EQ(T("Einzahlungen", "200607_1"), "180");
    EXPECT_EQ(K("Kasse", "Summe"), "5360");
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "0");
    EXPECT_EQ(K("Kasse", "Eigenanteile"), "0");
    EXPECT_EQ(K("Kasse", "Ausgangsbuchungen200607"), "0");
    EXPECT_EQ(K("Kasse", "Ausgangsbuchungen19.06.2006"), "0");
    EXPECT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Mueller_Hans_1"), "<fehlt>");
    EXPECT_EQ(K("TeilhaberEigenanteil 19.06.2006", "Schulz_Eva_1"), "<fehlt>");
    EXPECT_EQ(K("Kasse", "Rechnungen"), "160");

    // Paying again lowers the cash box once, as the first run did.
    ASSERT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(K("Kasse", "Summe"), "5236");  // 5360 - 93 - 31
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "160");
}

// The exit payment of a partner who has left stands among the cash file's payouts but in no
// partner file: discarding the month's payouts must leave it paid.
TEST_F(AuszahlungTest, VerwerfenLaesstDieAustrittsauszahlungStehen) {
    Einzahlen("Anna_Muster");
    {
        TRollMemIniFile t(Posix, "T_Anna_Muster.gem");
        t.WriteFloat("Kapitalanteil", "200606", 100.0);
        t.Freigeben();
    }
    G().Austritt("Anna_Muster");
    ASSERT_EQ(K("Kasse", "Summe"), "5260");  // 5000 + 2 * 180 - 100
    Rechnen("Mueller_Hans", 1200000);
    ASSERT_TRUE(G().Auszahlungen("200607"));

    G().BuchungenVerwerfen("200607", BaAuszahlungen);
    EXPECT_EQ(K("Kasse", "Summe"), "5260");
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "100");
    EXPECT_EQ(K("Kasse", "Ausgangsbuchungen200607"), "1");
    EXPECT_EQ(K("Kasse", "Ausgangsbuchungen19.06.2006"), "1");
    EXPECT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Anna_Muster_1"), "100");
    EXPECT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Mueller_Hans_1"), "<fehlt>");
}

TEST_F(AuszahlungTest, AlleArtenVerwerfen) {
    Rechnen("Mueller_Hans", 1200000);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    G().BuchungenVerwerfen("200607", BaAlle);
    for (const std::string section : {"Auszahlungen", "Eigenanteile", "Rechnungen", "Einzahlungen"})
        EXPECT_EQ(T(section, "200607_1"), "<fehlt>") << section;
    EXPECT_EQ(T("Kopfdaten", "SummeEinz"), "0");
    EXPECT_EQ(T("Kopfdaten", "AnzahlEinz"), "0");
}

TEST_F(AuszahlungTest, VerwerfenAllesOderNichts) {
    Einzahlen("Schulz_Eva");
    Rechnen("Mueller_Hans", 1200000);
    Rechnen("Schulz_Eva", 400000);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    const auto kasse = Roh("A_Kassendaten200607.gem");
    const auto mueller = Roh("T_Mueller_Hans.gem");
    const auto schulz = Roh("T_Schulz_Eva.gem");

    for (const char* muster : {"A_Kassendaten200607.gem", "T_Schulz_Eva.gem"}) {
        Fs.FehlerBei("Ersetzen", muster);
        EXPECT_THROW(G().BuchungenVerwerfen("200607", BaAuszahlungen), DateiFehler) << muster;
        Fs.KeineFehler();
        EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse) << muster;
        EXPECT_EQ(Roh("T_Mueller_Hans.gem"), mueller) << muster;
        EXPECT_EQ(Roh("T_Schulz_Eva.gem"), schulz) << muster;
        EXPECT_EQ(G().GetKassenbestand(), 50000000 + 2 * 1800000 - 930000 - 310000);
        EXPECT_FALSE(G().TeilhaberSchliessen());
    }
}

TEST_F(AuszahlungTest, VerwerfenEinesAnderenMonatsLaesstDieKasseInRuhe) {
    Rechnen("Mueller_Hans", 1200000);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    const auto kasse = Roh("A_Kassendaten200607.gem");
    G().BuchungenVerwerfen("200606", BaAlle);
    EXPECT_EQ(Roh("A_Kassendaten200607.gem"), kasse);
    EXPECT_EQ(T("Auszahlungen", "200607_1"), "120");
}

// A new partner who joined under the name of one who left this month: discarding the
// payouts took the exit payment back as well, picked by name.
TEST_F(AuszahlungTest, VerwerfenNimmtDieAustrittsauszahlungDesGleichnamigenNichtMit) {
    Einzahlen("Anna_Muster");
    {
        TRollMemIniFile t(Posix, "T_Anna_Muster.gem");
        t.WriteFloat("Kapitalanteil", "200606", 100.0);
        t.Freigeben();
    }
    G().Austritt("Anna_Muster");
    Einzahlen("Anna_Muster");  // a new partner of the same name
    Rechnen("Anna_Muster", 400000);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    ASSERT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Anna_Muster_2"), "40");

    G().BuchungenVerwerfen("200607", BaAuszahlungen);
    EXPECT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Anna_Muster_1"), "100");
    EXPECT_EQ(K("TeilhaberEigenanteil 19.06.2006", "Anna_Muster_1"), "0");
    EXPECT_EQ(K("TeilhaberAuszahlungen 19.06.2006", "Anna_Muster_2"), "<fehlt>");
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "100");
    EXPECT_EQ(K("Kasse", "Summe"), "5440");  // 5000 + 3 * 180 - 100
    EXPECT_EQ(K("Kasse", "Ausgangsbuchungen200607"), "1");
}

// Totals after taking payouts back were written with floating-point residue
// («Auszahlungen=1,25055521493778E-14»).
TEST_F(AuszahlungTest, ZurueckgenommeneSummenSindGenaueGeldwerte) {
    Einzahlen("Schulz_Eva");
    Einzahlen("Otto_Meier");
    Rechnen("Mueller_Hans", 333300);
    Rechnen("Schulz_Eva", 123400);
    Rechnen("Otto_Meier", 77700);
    ASSERT_TRUE(G().Auszahlungen("200607"));
    G().BuchungenVerwerfen("200607", BaAuszahlungen);
    EXPECT_EQ(K("Kasse", "Auszahlungen"), "0");
    EXPECT_EQ(K("Kasse", "Eigenanteile"), "0");
    EXPECT_EQ(K("Kasse", "Summe"), "5540");
    for (const char* datei : {"T_Mueller_Hans.gem", "T_Schulz_Eva.gem", "T_Otto_Meier.gem"}) {
        EXPECT_EQ(Wert(datei, "Kopfdaten", "SummeAusz"), "0") << datei;
        EXPECT_EQ(Wert(datei, "Kopfdaten", "SummeEigen"), "0") << datei;
    }
}

}  // namespace
}  // namespace gem::test
