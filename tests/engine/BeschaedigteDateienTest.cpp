// Damaged values in the files a booking reads: a missing or unreadable value of the open
// cash file, the master file's current data or a partner's header totals, or a stored
// amount beyond any pact, refuses the operation with a message naming file and key, and
// nothing changes. Before, the missing-value marker spread into the books (an empty cash
// file led to «Honorare gesamt=-5368709117,5») and 1e23 in a partner file overflowed the
// capital-share sum.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Gemeinhort.h"
#include "engine/MonatsFixture.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;

struct Schaden {
    const char* Datei;
    const char* Abschnitt;
    const char* Schluessel;
    const char* Wert;  // nullptr: the key is removed
};

void PrintTo(const Schaden& s, std::ostream* os) {
    *os << s.Datei << " [" << s.Abschnitt << "] " << s.Schluessel << "="
        << (s.Wert ? s.Wert : "<weg>");
}

class BeschaedigteDateienTest : public MonatsFixture,
                                public ::testing::WithParamInterface<Schaden> {
  protected:
    // June 2006: Anna and Berta have paid; the clock at 30.06.2006.
    void SetUp() override {
        StandardPakt();
        Einzahlen("Anna_Alt", 180);
        Einzahlen("Berta_Alt", 100);
        Tag(2006, 6, 30);
    }
    void Beschaedigen(const Schaden& s) {
        Neustart();
        TRollMemIniFile ini(Posix, s.Datei);
        if (s.Wert)
            ini.WriteString(s.Abschnitt, s.Schluessel, s.Wert);
        else
            ini.DeleteKey(s.Abschnitt, s.Schluessel);
        ini.Freigeben();
    }
};

const Schaden KassenFaelle[] = {
    {"A_Kassendaten200606.gem", "Kasse", "Summe", nullptr},
    {"A_Kassendaten200606.gem", "Kasse", "Einzahlungen", "abc"},
    {"A_Kassendaten200606.gem", "Kasse", "Eingangsbuchungen200606", nullptr},
    {"A_Kassendaten200606.gem", "Kasse", "Summe", "1E23"},
};
// The close reads no header total of a partner without payouts; a deposit does.
const Schaden KopfFaelle[] = {
    {"T_Berta_Alt.gem", "Kopfdaten", "SummeEinz", "-9,2E18"},
    {"T_Berta_Alt.gem", "Kopfdaten", "AnzahlEinz", nullptr},
    {"T_Berta_Alt.gem", "Kopfdaten", "SummeOffen", "1E23"},
};

class BeschaedigteKasseTest : public BeschaedigteDateienTest {};

// Berta's second deposit reads both the cash file and her header totals.
TEST_P(BeschaedigteDateienTest, EinzahlungWirdAbgelehnt) {
    Beschaedigen(GetParam());
    const auto vorher = Datenstand();
    std::string meldung;
    G().Einzahlung("Berta_Alt", G().GetBuchungsmonat(), Euro(80), Zeit.Heute(), meldung);
    EXPECT_THAT(meldung, HasSubstr(std::string("„") + GetParam().Datei + "“"));
    EXPECT_THAT(meldung, HasSubstr(std::string("„") + GetParam().Schluessel + "“"));
    EXPECT_EQ(Datenstand(), vorher);
}

TEST_P(BeschaedigteKasseTest, AbschlussWirdAbgelehnt) {
    Beschaedigen(GetParam());
    const auto vorher = Datenstand();
    try {
        (void)G().Monatsabschluss("200606", true, Zeit.Heute());
        FAIL() << "abgeschlossen";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr(std::string("„") + GetParam().Datei + "“"));
        EXPECT_THAT(e.what(), HasSubstr(std::string("„") + GetParam().Schluessel + "“"));
    }
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(G().GetBuchungsmonat(), "200606");
}

INSTANTIATE_TEST_SUITE_P(Kopf, BeschaedigteDateienTest, ::testing::ValuesIn(KopfFaelle));
INSTANTIATE_TEST_SUITE_P(Kasse, BeschaedigteDateienTest, ::testing::ValuesIn(KassenFaelle));
INSTANTIATE_TEST_SUITE_P(Kasse, BeschaedigteKasseTest, ::testing::ValuesIn(KassenFaelle));

class BeschaedigteWerteTest : public MonatsFixture {};

// A capital share of 1e23 made the capital-share limit overflow (the release build closed
// the month with a wrapped value of -459,44).
TEST_F(BeschaedigteWerteTest, UebergrosserKapitalanteilHaeltDenAbschlussAuf) {
    StandardPakt();
    Einzahlen("Anna_Alt", 180);
    Tag(2006, 6, 30);
    ASSERT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
    Setzen("T_Anna_Alt.gem", "Kapitalanteil", "200606", 1e23);
    Tag(2006, 7, 10);
    Einzahlen("Anna_Alt", 180);
    const auto vorher = Datenstand();
    try {
        (void)G().Monatsabschluss("200607", true, Zeit.Heute());
        FAIL() << "abgeschlossen";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("„T_Anna_Alt.gem“"));
        EXPECT_THAT(e.what(), HasSubstr("„200606“ im Abschnitt „Kapitalanteil“"));
    }
    EXPECT_EQ(Datenstand(), vorher);
    // The exit refuses to pay such an amount too.
    EXPECT_THROW(G().Austritt("Anna_Alt"), DateiFehler);
    EXPECT_EQ(Datenstand(), vorher);
}

// An empty cash file: the deposit counter started from the missing marker and the close
// charged «Honorare gesamt=-5368709117,5».
TEST_F(BeschaedigteWerteTest, LeereKassendateiWirdNichtBebucht) {
    StandardPakt();
    Neustart();
    Posix.Ersetzen("A_Kassendaten200606.gem", "");
    std::string meldung;
    G().Einzahlung("Anna_Alt", G().GetBuchungsmonat(), Euro(180), Zeit.Heute(), meldung);
    EXPECT_THAT(meldung, HasSubstr("„A_Kassendaten200606.gem“ ist beschädigt"));
    EXPECT_EQ(Roh("A_Kassendaten200606.gem"), "");
    EXPECT_THROW((void)G().Monatsabschluss("200606", true, Zeit.Heute()), DateiFehler);
    EXPECT_FALSE(Existiert("A_Anwaltshonorare.gem"));
}

}  // namespace
}  // namespace gem::test
