// A pact through its first and second month as a bookkeeper would run it: partners taken
// in by deposit, refusals, the first close, invoices that do and do not lower the social
// share, and two payout runs; the files are then compared with what they must hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/GemeinhortTestzugang.h"
#include "engine/EngineFixture.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;

class ZweiMonateTest : public EngineFixture {
  protected:
    std::string Einzahlen(const std::string& name) {
        std::string m;
        G().Einzahlung(name, G().GetBuchungsmonat(), G().GetBeitrag(), Zeit.Heute(), m);
        return m;
    }
    std::string Rechnen(const std::string& name, Geld betrag) {
        std::string m;
        G().Rechnung(name, G().GetBuchungsmonat(), betrag, Zeit.Heute(), m);
        return m;
    }
    // The journal from its last opening record on, without the opening lines.
    std::vector<std::string> Buchungen(const std::string& monat) {
        auto j = Journal(monat);
        size_t ab = 0;
        for (size_t i = 0; i < j.size(); ++i)
            if (j[i].rfind("Datum,", 0) == 0) ab = i + 1;
        return {j.begin() + static_cast<long>(ab), j.end()};
    }
};

TEST_F(ZweiMonateTest, ErsterUndZweiterMonat) {
    // --- June: the pact, three partners, two refusals, the close. ---
    std::string meldung;
    G().PaktAnlegen("core B.01", meldung, DatumZeit::Datum(2006, 6, 19), 1800000, 5000, 20000, 0.5,
                    0.65, 30000000, -3000000);
    ASSERT_EQ(G().GetExtSozialanteil(), 0.775);

    EXPECT_EQ(Einzahlen("Müller Hans"), "");
    EXPECT_EQ(Einzahlen("Schulz, Eva"), "");
    EXPECT_EQ(Einzahlen("Meier Karl"), "");
    EXPECT_EQ(Einzahlen("Mueller_Hans"),
              "Für diesen Tag / Monat existiert eine Buchung. Bitte die Korrektur benutzen");
    EXPECT_EQ(Rechnen("Mueller_Hans", 500000),
              "Im ersten Monat erfolgen keine Rechnungsbuchungen.");
    EXPECT_EQ(G().GetKassenbestand(), 5400000);

    Zeit.Setzen(DatumZeit{2006, 6, 30, 18, 0, 0});
    EXPECT_FALSE(G().Monatsabschluss("200606", false, Zeit.Heute()));
    EXPECT_THAT(
        Buchungen("200606"),
        ElementsAre("NeuPakt,core B.01,19.06.2006,200606,180,0,5,2,0,5,0,65,3000,-300", "",
                    "Einzahlg,Mueller_Hans,180", "Einzahlg,Schulz_Eva,180",
                    "Einzahlg,Meier_Karl,180", "Im ersten Monat erfolgen keine Rechnungsbuchungen.",
                    "Monatsab,200606"));
    // Fees of three deposits at 0.50 leave 538.50; the first month keeps its share.
    EXPECT_EQ(G().GetBuchungsmonat(), "200607");
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "538,5");
    EXPECT_EQ(Kasse("200607", "Kasse", "SummeVormonat"), "538,5");
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Kapitalanteil", "200606"), "179,5");
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "ExtSozialanteil"), "0,775");

    // --- July: deposits, an invoice that leaves the share, a payout run, an invoice that
    // lowers it, a second run that pays only the new invoice. ---
    Zeit.Setzen(DatumZeit{2006, 7, 15, 10, 0, 0});
    for (const char* name : {"Müller Hans", "Schulz_Eva", "Meier_Karl"})
        EXPECT_EQ(Einzahlen(name), "") << name;
    EXPECT_EQ(Rechnen("Mueller_Hans", 1200000), "");
    EXPECT_EQ(G().GetExtSozialanteil(), 0.775);  // 538.50 covers 120.00
    EXPECT_TRUE(G().Auszahlungen("200607"));
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Eigenanteile", "200607_1"), "27");

    EXPECT_EQ(Rechnen("Schulz_Eva", 8000000), "");
    // Coverage 538.50 / 920.00 = 0.5853: the grid point 0.279 maps to 0.588.
    EXPECT_EQ(Wert("A_Gemeinhort.gem", "aktuelle Daten", "ExtSozialanteil"), "0,588");
    EXPECT_TRUE(G().Auszahlungen("200607"));

    EXPECT_THAT(Buchungen("200607"),
                ElementsAre("Einzahlg,Mueller_Hans,180", "Einzahlg,Schulz_Eva,180",
                            "Einzahlg,Meier_Karl,180", "Rechnung,Mueller_Hans,120",
                            "Rechnung,Schulz_Eva,800"));
    EXPECT_EQ(Wert("T_Mueller_Hans.gem", "Auszahlungen", "200607_2"), "<fehlt>");
    EXPECT_EQ(Wert("T_Schulz_Eva.gem", "Auszahlungen", "200607_1"), "800");
    EXPECT_EQ(Wert("T_Schulz_Eva.gem", "Eigenanteile", "200607_1"), "329,6");
    const std::string tag = "15.07.2006";
    EXPECT_EQ(Kasse("200607", "TeilhaberEinzahlungen " + tag, "Mueller_Hans_1"), "180");
    EXPECT_EQ(Kasse("200607", "TeilhaberRechnungen " + tag, "Schulz_Eva_1"), "800");
    EXPECT_EQ(Kasse("200607", "TeilhaberAuszahlungen " + tag, "Mueller_Hans_1"), "120");
    EXPECT_EQ(Kasse("200607", "TeilhaberEigenanteil " + tag, "Schulz_Eva_1"), "329,6");
    EXPECT_EQ(Kasse("200607", "Kasse", "Einzahlungen"), "540");
    EXPECT_EQ(Kasse("200607", "Kasse", "Rechnungen"), "920");
    EXPECT_EQ(Kasse("200607", "Kasse", "Auszahlungen"), "920");
    EXPECT_EQ(Kasse("200607", "Kasse", "Eigenanteile"), "356,6");
    // 538.50 + 540.00 - (120.00 - 27.00) - (800.00 - 329.60)
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "515,1");
    EXPECT_EQ(G().GetEingangsbuchungen(), 3);
    EXPECT_EQ(G().GetAusgangsbuchungen(), 2);
    EXPECT_EQ(GemeinhortTestzugang::TeilhaberZaehlen(G(), 2), 0);
}

}  // namespace
}  // namespace gem::test
