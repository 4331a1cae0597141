// Discarding the open month: the worked example (July 2006 discarded on 14.12.2006), the
// refusals, and the discard that fails and must leave everything as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;

class VerwerfenTest : public MonatsFixture {
  protected:
    // June 2006 (the pact's first month): Anna pays 180, Carla only 100; closed on 30.06.,
    // which carries Carla's 80 into her open sum; balance 280 - 1 fee = 279. July: Anna and
    // Carla pay 180, Anna hands in an invoice of 50; then the clock stands at 14.12.2006.
    void JuliOffen() {
        StandardPakt();
        Einzahlen("Anna", 180);
        Einzahlen("Carla", 100);
        Tag(2006, 6, 30);
        ASSERT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
        ASSERT_EQ(Wert("T_Carla.gem", "Kopfdaten", "SummeOffen"), "80");
        Tag(2006, 7, 10);
        Einzahlen("Anna", 180);
        Einzahlen("Carla", 180);
        Rechnen("Anna", 50);
        Tag(2006, 12, 14);
    }
};

TEST_F(VerwerfenTest, JuliWirdVerworfenUndJuniIstWiederOffen) {
    JuliOffen();
    const auto journalJuli = Roh("A_Kassendaten200607.buc");
    ASSERT_TRUE(G().MonatVerwerfen("200607"));

    EXPECT_EQ(Wert("T_Anna.gem", "Einzahlungen", "200607_1"), "<fehlt>");
    EXPECT_EQ(Wert("T_Anna.gem", "Rechnungen", "200607_1"), "<fehlt>");
    EXPECT_EQ(Wert("T_Anna.gem", "Einzahlungen", "200606_1"), "180");
    EXPECT_EQ(Wert("T_Anna.gem", "Kopfdaten", "SummeEinz"), "180");
    EXPECT_FALSE(Existiert("A_Kassendaten200607.gem"));
    EXPECT_EQ(Wert("A_Kassendaten200607.gem14122006", "Kopfdaten", "ABGESCHLOSSEN"), "14.12.2006");
    EXPECT_EQ(Roh("A_Kassendaten200607.buc"), journalJuli);

    EXPECT_EQ(G().GetBuchungsmonat(), "200606");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Buchungsmonat"), "200606");
    EXPECT_EQ(Abschnitt("A_Gemeinhort.gem", "Monat200606").size(), 0u);
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Beitrag"), "180");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "IntSozialanteil"), "0,207");

    EXPECT_EQ(G().GetKassenbestand(), Euro(279));
    EXPECT_EQ(Kasse("200606", "Kasse", "SummeVormonat"), "279");
    EXPECT_EQ(Kasse("200606", "Kasse", "Einzahlungen"), "0");
    EXPECT_EQ(Kasse("200606", "Kasse", "Eingangsbuchungen200606"), "0");
    // Fixed: the reopened month kept its closing mark, so every later start opened it anew
    // and set its totals back to zero.
    EXPECT_EQ(Kasse("200606", "Kopfdaten", "ABGESCHLOSSEN"), "<fehlt>");
    Einzahlen("Dora", 180);
    Neustart();
    EXPECT_EQ(G().GetKassenbestand(), Euro(459));
    EXPECT_EQ(Kasse("200606", "Kasse", "Einzahlungen"), "180");

    // Fixed: closing June again carried Carla's shortfall into her open sum a second time.
    EXPECT_EQ(Wert("T_Carla.gem", "Kopfdaten", "SummeOffen"), "0");
    ASSERT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
    EXPECT_EQ(Wert("T_Carla.gem", "Kopfdaten", "SummeOffen"), "80");
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
}

TEST_F(VerwerfenTest, NurDerOffeneMonat) {
    JuliOffen();
    const auto vorher = Datenstand();
    EXPECT_FALSE(G().MonatVerwerfen("200606"));
    EXPECT_FALSE(G().MonatVerwerfen(""));
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
}

TEST_F(VerwerfenTest, ErsterMonatFuehrtInDenMonatVorDemStart) {
    StandardPakt();
    Einzahlen("Anna", 180);
    ASSERT_TRUE(G().MonatVerwerfen("200606"));
    EXPECT_EQ(G().GetBuchungsmonat(), "200605");
    EXPECT_EQ(G().GetKassenbestand(), 0);
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "Beitrag"), "-2147483648");
    EXPECT_EQ(G().GetBeitrag(), Euro(180));
}

// Fixed: a second discard of the month on the same day failed at the rename, after the
// partner bookings were already gone, with the month still open.
TEST_F(VerwerfenTest, ZweimalAmSelbenTagWirdVorherAbgelehnt) {
    JuliOffen();
    ASSERT_TRUE(G().MonatVerwerfen("200607"));
    ASSERT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
    Einzahlen("Anna", 180);
    const auto vorher = Datenstand();
    try {
        (void)G().MonatVerwerfen("200607");
        FAIL() << "zweites Verwerfen am selben Tag wurde nicht abgelehnt";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("A_Kassendaten200607.gem14122006"));
        EXPECT_THAT(e.what(), HasSubstr("nichts verändert"));
    }
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    EXPECT_EQ(G().GetEingangsbuchungen(), 1);
}

// The exit pays its amount due from the month's cash box and closes the partner's file for
// good; a discard took the payment back while the exit stayed.
TEST_F(VerwerfenTest, MonatMitAustrittBleibt) {
    JuliOffen();
    G().Austritt("Carla");
    ASSERT_TRUE(Existiert("X_Carla.gem"));
    const auto vorher = Datenstand();
    try {
        (void)G().MonatVerwerfen("200607");
        FAIL() << "ein Monat mit Austritt wurde verworfen";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("Carla"));
        EXPECT_THAT(e.what(), HasSubstr("nichts verändert"));
    }
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
}

// The discard took the month's payouts out of the cash file it moves aside, so the archive
// said the month paid nothing.
TEST_F(VerwerfenTest, AbgelegteKassendateiBehaeltDieAuszahlungen) {
    JuliOffen();
    ASSERT_TRUE(G().Auszahlungen("200607"));
    const std::string auszahlungen = Kasse("200607", "Kasse", "Auszahlungen");
    const std::string summe = Kasse("200607", "Kasse", "Summe");
    ASSERT_EQ(auszahlungen, "50");
    ASSERT_TRUE(G().MonatVerwerfen("200607"));
    const std::string archiv = "A_Kassendaten200607.gem14122006";
    EXPECT_EQ(Wert(archiv, "Kasse", "Auszahlungen"), auszahlungen);
    EXPECT_EQ(Wert(archiv, "Kasse", "Summe"), summe);
    EXPECT_EQ(Wert(archiv, "Kasse", "Ausgangsbuchungen200607"), "1");
    EXPECT_NE(Wert(archiv, "TeilhaberAuszahlungen 14.12.2006", "Anna_1"), "<fehlt>");
    EXPECT_EQ(Wert("T_Anna.gem", "Auszahlungen", "200607_1"), "<fehlt>");
}

// A failed closing write of the cash file was ignored and the file moved aside without its
// closing mark.
TEST_F(VerwerfenTest, FehlgeschlagenerAbschlussDerKassendateiBrichtAb) {
    JuliOffen();
    const auto vorher = Datenstand();
    // The closing mark reaches the disk with the rename, in one commit, under either name.
    EinmalFehler("Ersetzen", "A_Kassendaten200607.gem*");
    EXPECT_THROW((void)G().MonatVerwerfen("200607"), std::runtime_error);
    Fs.KeineFehler();
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
}

struct VerwerfenFehler {
    const char* Operation;
    const char* Muster;
    int Ab = 1;
    int Bis = 0;  // the last failing write (0: every later one fails too)
};

void PrintTo(const VerwerfenFehler& f, std::ostream* os) {
    *os << f.Operation << " " << f.Muster << " ab dem " << f.Ab << ". Mal";
}

class VerwerfenFehlerTest : public VerwerfenTest,
                            public ::testing::WithParamInterface<VerwerfenFehler> {};

TEST_P(VerwerfenFehlerTest, LaesstAllesWieVorher) {
    JuliOffen();
    const auto vorher = Datenstand();
    const VerwerfenFehler fall = GetParam();
    int treffer = 0;
    Fs.FehlerWenn([fall, &treffer](const std::string& operation, const std::string& name) {
        return operation == fall.Operation && PasstZuMuster(name, fall.Muster) &&
               ++treffer >= fall.Ab && (fall.Bis == 0 || treffer <= fall.Bis);
    });
    EXPECT_THROW((void)G().MonatVerwerfen("200607"), std::runtime_error);
    Fs.KeineFehler();
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    ASSERT_TRUE(G().KasseOffen());
    // The month goes on booking where it was.
    Einzahlen("Dora", 180);
    EXPECT_EQ(Kasse("200607", "Kasse", "Einzahlungen"), "540");
    EXPECT_EQ(Journal("200607").back(), "Einzahlg,Dora,180");
}

INSTANTIATE_TEST_SUITE_P(GewaehlterSchreibfehler, VerwerfenFehlerTest,
                         ::testing::Values(VerwerfenFehler{"Ersetzen", "A_Kassendaten200607.gem?*"},
                                           VerwerfenFehler{"Ersetzen", "T_Carla.gem"},
                                           VerwerfenFehler{"Ersetzen", "A_Kassendaten200606.gem"},
                                           VerwerfenFehler{"Anhaengen", "A_Kassendaten200606.buc"},
                                           VerwerfenFehler{"Ersetzen", "A_Gemeinhort.gem"}));

}  // namespace
}  // namespace gem::test
