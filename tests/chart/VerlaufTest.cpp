/*
 * Reads the months of a pact folder through VerlaufLesen and checks the result as a structure, as
 * a CSV table and by what it does to the folder. Four tests share one fixture of three months,
 * whose last month holds damaged and absent values; the fifth starts from an empty folder. The
 * fixture is read in place and not copied, so a reader that wrote would change the input of the
 * other tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "chart/Verlauf.h"
#include "common/TempVerzeichnis.h"

namespace gem {
namespace {

const std::string kFixture = std::string(GEM_TESTDATA) + "/chart";

TEST(Verlauf, LiestMonateInZeitfolgeMitHonorarenUndAenderungen) {
    PosixDateisystem fs(kFixture);
    Verlauf v = VerlaufLesen(fs);

    ASSERT_EQ(v.Monate.size(), 3u);
    EXPECT_EQ(v.Monate[0].Monat, "200606");  // the file holds 200607 first
    EXPECT_EQ(v.Monate[1].Monat, "200607");
    EXPECT_EQ(v.Monate[2].Monat, "200608");

    EXPECT_EQ(v.Monate[0].Summe, 1436.0);
    EXPECT_EQ(v.Monate[0].Honorare, 4.0);
    EXPECT_EQ(v.Monate[0].Eingangsbuchungen, 8);
    EXPECT_EQ(v.Monate[1].ExtSozialanteil, 0.61);
    EXPECT_EQ(v.Monate[1].Honorare, 6.0);
    EXPECT_EQ(v.Monate[2].Einzahlungen, 2000.5);
    EXPECT_EQ(v.Monate[2].IntSozialanteil, 0.195);
    EXPECT_FALSE(v.Monate[2].Honorare.has_value());  // no fee section: simply absent

    EXPECT_EQ(v.Aenderungsmonate, std::vector<std::string>{"200608"});
}

TEST(Verlauf, BeschaedigteWerteWerdenMitHinweisUebersprungen) {
    PosixDateisystem fs(kFixture);
    Verlauf v = VerlaufLesen(fs);

    // Damaged and absent values both stay empty, but only the two damaged ones give a Hinweis; the
    // missing fees of 200608 give none.
    EXPECT_FALSE(v.Monate[2].Summe.has_value());
    EXPECT_FALSE(v.Monate[2].Eingangsbuchungen.has_value());
    ASSERT_EQ(v.Hinweise.size(), 2u);
    EXPECT_NE(v.Hinweise[0].find("200608"), std::string::npos);
    EXPECT_NE(v.Hinweise[0].find("Summe"), std::string::npos);
}

TEST(Verlauf, CsvIstEineTabelleMitDezimalkomma) {
    PosixDateisystem fs(kFixture);
    // An empty value leaves its field blank and not 0, so the row of 200608 still has ten columns.
    // The semicolon separates because the comma is taken by the decimals.
    EXPECT_EQ(VerlaufAlsCsv(VerlaufLesen(fs)),
              "Monat;Kassenbestand;Einzahlungen;Auszahlungen;Eigenanteile;Anwaltshonorare;"
              "Sozialanteil intern;Sozialanteil extern;Eingangsbuchungen;Vertragsänderung\n"
              "200606;1436;1440;4;0;4;0,3;0,61;8;\n"
              "200607;1794;1800;6;0;6;0,3;0,61;10;\n"
              "200608;;2000,5;120;27;;0,195;0,415;;ja\n");
}

TEST(Verlauf, LesenSchreibtDieDateienNichtZurueck) {
    // The time catches a rewrite with identical content, which the size alone would miss.
    auto vorher = std::filesystem::last_write_time(kFixture + "/A_Gemeinhort.gem");
    auto groesse = std::filesystem::file_size(kFixture + "/A_Gemeinhort.gem");
    PosixDateisystem fs(kFixture);
    VerlaufLesen(fs);
    EXPECT_EQ(std::filesystem::last_write_time(kFixture + "/A_Gemeinhort.gem"), vorher);
    EXPECT_EQ(std::filesystem::file_size(kFixture + "/A_Gemeinhort.gem"), groesse);
    EXPECT_FALSE(std::filesystem::exists(kFixture + "/nichts.gem"));
}

TEST(Verlauf, OhneAbgeschlossenenMonatIstDerVerlaufLeer) {
    test::TempVerzeichnis ordner;
    PosixDateisystem fs(ordner.Pfad());
    Verlauf v = VerlaufLesen(fs);
    EXPECT_TRUE(v.Monate.empty());
    EXPECT_TRUE(v.Hinweise.empty());
    EXPECT_FALSE(std::filesystem::exists(ordner / "A_Gemeinhort.gem"));
}

}  // namespace
}  // namespace gem
