// The check of the books: a small pact that is sound, then one planted fault of each kind,
// each found with a finding that names its file and key; the check itself writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Buchpruefung.h"
#include "engine/MonatsFixture.h"

namespace gem::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class BuchpruefungTest : public MonatsFixture {
  protected:
    // June 2006 closed with Anna, Berta and Carla (Carla short); July open with deposits,
    // an invoice and a payout.
    void SetUp() override {
        StandardPakt();
        Einzahlen("Anna_Alt", 180);
        Einzahlen("Berta_Alt", 180);
        Einzahlen("Carla_Alt", 100);
        Tag(2006, 6, 30);
        ASSERT_FALSE(G().Monatsabschluss("200606", true, Zeit.Heute()));
        Tag(2006, 7, 10);
        Einzahlen("Anna_Alt", 180);
        Einzahlen("Berta_Alt", 180);
        Rechnen("Anna_Alt", 33.33);
        ASSERT_TRUE(G().Auszahlungen("200607"));
        Neustart();
    }
    std::vector<std::string> Pruefen() { return BuecherPruefen(Posix); }
};

TEST_F(BuchpruefungTest, GesundeBuecherOhneBefundUndNurGelesen) {
    const auto vorher = Datenstand();
    const auto journal = Roh("A_Kassendaten200607.buc");
    EXPECT_THAT(Pruefen(), IsEmpty());
    EXPECT_EQ(Datenstand(), vorher);
    EXPECT_EQ(Roh("A_Kassendaten200607.buc"), journal);
}

struct Fehlerfall {
    const char* Datei;
    const char* Abschnitt;  // nullptr: a raw line is appended instead
    const char* Schluessel;
    const char* Wert;
    const char* ErwartetDatei;
    const char* ErwartetSchluessel;
};

void PrintTo(const Fehlerfall& f, std::ostream* os) {
    *os << f.Datei << " [" << (f.Abschnitt ? f.Abschnitt : "-") << "] " << f.Schluessel << "="
        << f.Wert;
}

class BuchpruefungFehlerTest : public BuchpruefungTest,
                               public ::testing::WithParamInterface<Fehlerfall> {};

TEST_P(BuchpruefungFehlerTest, FindetDenGepflanztenFehler) {
    const Fehlerfall& f = GetParam();
    if (f.Abschnitt) {
        TRollMemIniFile ini(Posix, f.Datei);
        ini.WriteString(f.Abschnitt, f.Schluessel, f.Wert);
        ini.Freigeben();
    } else {
        Posix.Ersetzen(f.Datei, Posix.Lesen(f.Datei).value_or("") + f.Wert);
    }
    const auto vorher = Datenstand();
    EXPECT_THAT(Pruefen(), Contains(AllOf(HasSubstr(std::string("„") + f.ErwartetDatei + "“"),
                                          HasSubstr(f.ErwartetSchluessel))));
    EXPECT_EQ(Datenstand(), vorher);
}

const Fehlerfall Fehlerfaelle[] = {
    // A file that does not read as sections and entries.
    {"T_Berta_Alt.gem", nullptr, "", "Unsinn ohne Gleichheitszeichen\r\n", "T_Berta_Alt.gem",
     "Zeile"},
    // A value a booking computes with, damaged.
    {"A_Kassendaten200607.gem", "Kasse", "Eigenanteile", "viel", "A_Kassendaten200607.gem",
     "„Eigenanteile“"},
    {"A_Gemeinhort.gem", "aktuelle Daten", "Beitrag", "1E30", "A_Gemeinhort.gem", "„Beitrag“"},
    // A cash file's totals and counters against its entries.
    {"A_Kassendaten200607.gem", "Kasse", "Einzahlungen", "370", "A_Kassendaten200607.gem",
     "„Einzahlungen“"},
    {"A_Kassendaten200607.gem", "Kasse", "Eingangsbuchungen200607", "3", "A_Kassendaten200607.gem",
     "„Eingangsbuchungen200607“"},
    {"A_Kassendaten200607.gem", "TeilhaberAuszahlungen 10.07.2006", "Berta_Alt_1", "10",
     "A_Kassendaten200607.gem", "„Auszahlungen“"},
    // A partner's totals against his entries.
    {"T_Anna_Alt.gem", "Kopfdaten", "SummeAusz", "0", "T_Anna_Alt.gem", "„SummeAusz“"},
    {"T_Carla_Alt.gem", "Einzahlungen", "200606_2", "50", "T_Carla_Alt.gem", "„SummeEinz“"},
    {"T_Carla_Alt.gem", "Einzahlungen", "200606_2", "viel", "T_Carla_Alt.gem", "(„viel“)"},
    {"T_Carla_Alt.gem", "Kopfdaten", "AnzahlEinz", "7", "T_Carla_Alt.gem", "„AnzahlEinz“"},
    {"A_Kassendaten200606.gem", "Honorarbuchung", "Honorare gesamt", "viel",
     "A_Kassendaten200606.gem", "„Honorare gesamt“"},
    // History and cash file of a closed month; the balance carried into the next month.
    {"A_Gemeinhort.gem", "Monat200606", "Summe", "460", "A_Gemeinhort.gem", "„Monat200606“"},
    {"A_Gemeinhort.gem", "Monat200501", "Summe", "0", "A_Gemeinhort.gem", "„Monat200501“"},
    {"A_Kassendaten200607.gem", "Kasse", "SummeVormonat", "100", "A_Kassendaten200607.gem",
     "„SummeVormonat“"},
    // The missing-value marker that a close copied into the history from a damaged value.
    {"A_Gemeinhort.gem", "Monat200606", "Grundsicherung", "-2147483648", "A_Gemeinhort.gem",
     "„Grundsicherung“ der Platzhalter"},
    // Capital shares that do not add up to the closed month's balance.
    {"T_Anna_Alt.gem", "Kapitalanteil", "200606", "500", "A_Kassendaten200606.gem",
     "Kapitalanteile 200606"},
    // A booking of the open month that its journal does not hold.
    {"A_Kassendaten200607.gem", "TeilhaberRechnungen 10.07.2006", "Berta_Alt_1", "0",
     "A_Kassendaten200607.buc", "„Rechnung,Berta_Alt,0“"},
};

INSTANTIATE_TEST_SUITE_P(Fehler, BuchpruefungFehlerTest, ::testing::ValuesIn(Fehlerfaelle));

TEST_F(BuchpruefungTest, ResteEinesUnterbrochenenSchreibens) {
    Posix.Ersetzen(".gemeinhort.commit", "x");
    Posix.Ersetzen(".T_Anna_Alt.gem.123.0.tmp", "x");
    const auto befunde = Pruefen();
    EXPECT_THAT(befunde, Contains(HasSubstr("„.gemeinhort.commit“")));
    EXPECT_THAT(befunde, Contains(HasSubstr("„.T_Anna_Alt.gem.123.0.tmp“")));
    EXPECT_TRUE(Existiert(".gemeinhort.commit"));
    EXPECT_TRUE(Existiert(".T_Anna_Alt.gem.123.0.tmp"));
}

// A close that ran without the partner files (a listing that failed counted as an empty
// folder) left a closed month without any capital share; a partner file that became a
// folder was skipped without a word.
TEST_F(BuchpruefungTest, AbschlussOhneKapitalanteileUndTeilhaberdateiAlsOrdner) {
    for (const char* datei : {"T_Anna_Alt.gem", "T_Berta_Alt.gem", "T_Carla_Alt.gem"}) {
        TRollMemIniFile ini(Posix, datei);
        ini.EraseSection("Kapitalanteil");
        ini.Freigeben();
    }
    std::filesystem::create_directory(Verz / "T_Dora_Alt.gem");
    const auto befunde = Pruefen();
    EXPECT_THAT(befunde, Contains(AllOf(HasSubstr("200606"), HasSubstr("keine Kapitalanteile"))));
    EXPECT_THAT(befunde, Contains(AllOf(HasSubstr("T_Dora_Alt.gem"), HasSubstr("Ordner"))));
}

TEST_F(BuchpruefungTest, VerknuepfungStattDatei) {
    TempVerzeichnis draussen;
    std::filesystem::rename(Verz / "T_Carla_Alt.gem", draussen / "T_Carla_Alt.gem");
    std::filesystem::create_symlink(draussen / "T_Carla_Alt.gem", Verz / "T_Carla_Alt.gem");
    EXPECT_THAT(Pruefen(), Contains(AllOf(HasSubstr("T_Carla_Alt.gem"),
                                          HasSubstr("symbolische Verknüpfung"))));
}

TEST_F(BuchpruefungTest, OhnePakt) {
    TempVerzeichnis leer;
    PosixDateisystem fs(leer.Pfad());
    EXPECT_THAT(BuecherPruefen(fs), Contains(HasSubstr("kein Pakt")));
}

}  // namespace
}  // namespace gem::test
