// A partner's exit: the amount due paid out of the cash box and listed at the next close,
// names that name no partner, the name already taken by an earlier exit, and failures that
// must leave everything as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"

namespace gem::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class AustrittTest : public MonatsFixture {
  protected:
    // June 2006: Anna and Berta pay 180; the close on 30.06. leaves 359 and capital shares
    // of 179.50 each. July is open, the clock at 10.07.2006.
    void JuliOffen() {
        StandardPakt();
        Einzahlen("Anna", 180);
        Einzahlen("Berta", 180);
        Tag(2006, 6, 30);
        ASSERT_FALSE(G().Monatsabschluss("200606", false, Zeit.Heute()));
        ASSERT_EQ(Wert("T_Anna.gem", "Kapitalanteil", "200606"), "179,5");
        Tag(2006, 7, 10);
    }
};

// Fixed: the amount due was read for the open month, which has no capital share before its
// close, so it was always 0; it never left the cash box and never reached the transfers list.
TEST_F(AustrittTest, GuthabenWirdAusgezahltUndAmMonatsendeUeberwiesen) {
    JuliOffen();
    // The window names the amount in its question before the exit; asking changes nothing.
    const auto vorher = Datenstand();
    EXPECT_EQ(G().Austrittsguthaben("Anna"), Euro(179.5));
    EXPECT_EQ(G().Austrittsguthaben("Niemand"), std::nullopt);
    EXPECT_EQ(Datenstand(), vorher);
    G().Austritt("Anna");
    EXPECT_EQ(G().Austrittsguthaben("Anna"), std::nullopt);
    EXPECT_FALSE(Existiert("T_Anna.gem"));
    EXPECT_EQ(Wert("X_Anna.gem", "Kopfdaten", "Ausgetreten im Monat"), "200607");
    EXPECT_EQ(Wert("X_Anna.gem", "Kopfdaten", "Auszahlung"), "179,5");
    EXPECT_EQ(G().GetKassenbestand(), Euro(179.5));
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "179,5");
    EXPECT_EQ(Kasse("200607", "Kasse", "Auszahlungen"), "179,5");
    EXPECT_EQ(Kasse("200607", "TeilhaberAuszahlungen 10.07.2006", "Anna_1"), "179,5");

    Einzahlen("Berta", 180);
    ASSERT_FALSE(G().Monatsabschluss("200607", false, Zeit.Heute()));
    EXPECT_THAT(Zeilen("Transfers.tra"), Contains("AustrittsAuszahlung: 179,50"));
    EXPECT_EQ(Wert("X_Anna.gem", "Kapitalanteil", "200607"), "<fehlt>");
    EXPECT_EQ(Wert("T_Berta.gem", "Kapitalanteil", "200607"), "359");

    // A later close does not list her again.
    Tag(2006, 8, 10);
    Einzahlen("Berta", 180);
    ASSERT_FALSE(G().Monatsabschluss("200608", false, Zeit.Heute()));
    EXPECT_THAT(Zeilen("Transfers.tra"), Not(Contains(HasSubstr("AustrittsAuszahlung"))));
}

TEST_F(AustrittTest, OhneKapitalanteilNullUndKeineBuchung) {
    StandardPakt();
    Einzahlen("Anna", 180);
    G().Austritt("Anna");
    EXPECT_EQ(Wert("X_Anna.gem", "Kopfdaten", "Auszahlung"), "0");
    EXPECT_EQ(Kasse("200606", "Kasse", "Auszahlungen"), "0");
    EXPECT_EQ(G().GetKassenbestand(), Euro(180));
}

TEST_F(AustrittTest, NamenOhneTeilhaberdateiAendernNichts) {
    JuliOffen();
    const auto vorher = Datenstand();
    for (const char* name : {"Niemand", "", "../T_Anna", "x/../Anna", "anna.gem"}) {
        G().Austritt(name);
        EXPECT_EQ(Datenstand(), vorher) << name;
    }
}

// Fixed: a second partner of the same name failed at the rename, after the exit data were
// written, and stayed active with them.
TEST_F(AustrittTest, NameSchonAusgetretenWirdVorherAbgelehnt) {
    JuliOffen();
    G().Austritt("Anna");
    Einzahlen("Anna", 180);
    const auto vorher = Datenstand();
    try {
        G().Austritt("Anna");
        FAIL() << "Austritt trotz vorhandener X_Anna.gem";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("X_Anna.gem"));
        EXPECT_THAT(e.what(), HasSubstr("nichts verändert"));
    }
    EXPECT_EQ(Datenstand(), vorher);
}

class AustrittFehlerTest : public AustrittTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(AustrittFehlerTest, LaesstAllesWieVorher) {
    JuliOffen();
    const auto vorher = Datenstand();
    const std::string regel = GetParam();
    const std::string operation = regel.substr(0, regel.find(' '));
    Fs.FehlerBei(operation, regel.substr(regel.find(' ') + 1));
    EXPECT_THROW(G().Austritt("Anna"), std::runtime_error);
    Fs.KeineFehler();
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetKassenbestand(), Euro(359));
    // The month books on as before.
    Einzahlen("Anna", 180);
    EXPECT_EQ(Kasse("200607", "Kasse", "Summe"), "539");
}

INSTANTIATE_TEST_SUITE_P(GewaehlterSchreibfehler, AustrittFehlerTest,
                         ::testing::Values("Ersetzen X_Anna.gem",
                                           "Ersetzen A_Kassendaten200607.gem",
                                           "Ersetzen .gemeinhort.commit"));

}  // namespace
}  // namespace gem::test
