// gemeinhort-cli in-process: exit codes, the replay's progress and error report, the status,
// and that a fixed "today" makes two runs of one script produce the same files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Kommandozeile.h"
#include "common/TempVerzeichnis.h"
#include "platform/Dateisystem.h"
#include "platform/Sperre.h"
#include "CliAufruf.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

Ergebnis Cli(const std::vector<std::string>& argumente, bool terminal = false) {
    return CliAufrufen(argumente, terminal);
}

class KommandozeileTest : public ::testing::Test {
  protected:
    KommandozeileTest() : Posix(Verz.Pfad()) {}

    // The short example without its last record, the simulation store, which would move
    // the pact away (and start the chart program).
    std::string KurzbeispielOhneStoreSim() {
        auto zeilen = TextdateiLesen(Posix, std::string(GEM_EXAMPLES) + "/Kurzbeispiel.aut");
        EXPECT_TRUE(zeilen);
        while (!zeilen->empty() && zeilen->back().empty()) zeilen->pop_back();
        EXPECT_EQ(zeilen->back(), "StoreSim");
        zeilen->pop_back();
        TextdateiSchreiben(Posix, "kurz.aut", *zeilen);
        return Verz / "kurz.aut";
    }

    TempVerzeichnis Verz;
    PosixDateisystem Posix;
};

TEST_F(KommandozeileTest, HilfeUndFalscheAufrufe) {
    Ergebnis hilfe = Cli({"--help"});
    EXPECT_EQ(hilfe.Code, CliErfolg);
    EXPECT_THAT(hilfe.Aus, HasSubstr("gemeinhort-cli [--dir VERZEICHNIS]"));
    EXPECT_THAT(hilfe.Aus, HasSubstr("--heute TT.MM.JJJJ"));
    // The version needs no command and no working directory, before or after a command.
    for (const auto& aufruf : std::vector<std::vector<std::string>>{
             {"--version"}, {"status", "--version"}, {"--dir", "/nirgends", "--version"}}) {
        Ergebnis version = Cli(aufruf);
        EXPECT_EQ(version.Code, CliErfolg);
        EXPECT_THAT(version.Aus, ::testing::StartsWith("gemeinhort-cli "));
        EXPECT_THAT(version.Fehler, IsEmpty());
    }

    for (const std::vector<std::string>& falsch :
         std::vector<std::vector<std::string>>{{},
                                               {"replay"},
                                               {"status", "zuviel"},
                                               {"--dir"},
                                               {"--heute", "31.02.2006", "status"},
                                               {"--unbekannt", "status"}}) {
        Ergebnis e = Cli(falsch);
        EXPECT_EQ(e.Code, CliAufruf) << ::testing::PrintToString(falsch);
        EXPECT_THAT(e.Fehler, HasSubstr("gemeinhort-cli --help"));
    }
}

TEST_F(KommandozeileTest, ReplayDesKurzbeispielsUndStatus) {
    const std::string skript = KurzbeispielOhneStoreSim();
    const std::string daten = Verz / "neu/daten";  // created by the replay
    Ergebnis r = Cli({"--dir", daten, "--heute", "19.06.2006", "replay", skript});
    EXPECT_EQ(r.Code, CliErfolg) << r.Fehler;
    EXPECT_THAT(r.Fehler, IsEmpty());
    EXPECT_THAT(r.Aus, HasSubstr("Monat 200606 abgeschlossen (1, Zeile 30 von 60)\n"));
    EXPECT_THAT(r.Aus, HasSubstr("Monat 200608 abgeschlossen (3,"));
    EXPECT_THAT(r.Aus, HasSubstr("Autobuchung beendet: 3 Monate abgeschlossen."));
    EXPECT_THAT(r.Aus, Not(HasSubstr("\r")));

    // Looking is read-only: a status call used to append an opening record to the journal.
    const auto journal = Posix.Lesen("neu/daten/A_Kassendaten200609.buc");
    Ergebnis s = Cli({"--dir", daten, "status"});
    EXPECT_EQ(Posix.Lesen("neu/daten/A_Kassendaten200609.buc"), journal);
    EXPECT_EQ(s.Code, CliErfolg) << s.Fehler;
    EXPECT_THAT(s.Aus, HasSubstr("Buchungsmonat:     200609\n"));
    EXPECT_THAT(s.Aus, HasSubstr("Eingangsbuchungen: 0\n"));
    EXPECT_THAT(s.Aus, HasSubstr("Ausgangsbuchungen: 0\n"));
    EXPECT_THAT(s.Aus, ::testing::MatchesRegex("(.|\n)*Kasse: +-?[0-9.]+,[0-9][0-9] €\n(.|\n)*"));
    EXPECT_THAT(s.Aus, ::testing::MatchesRegex("(.|\n)*Sozialanteil: +[0-9]+,[0-9][0-9] %\n"));
}

// A replay beside the open window would overwrite the files the window writes.
// Two writers on one folder overwrote each other's files: a second replay beside a running
// one (or the window) ran all the same.
TEST_F(KommandozeileTest, ZweiterSchreiberWirdAbgewiesenBisDerErsteEndet) {
    std::filesystem::create_directories(Verz / "d");
    int bereit[2];
    ASSERT_EQ(::pipe(bereit), 0);
    const pid_t erster = ::fork();
    ASSERT_GE(erster, 0);
    if (erster == 0) {
        // The first program: holds the lock until it is killed.
        try {
            Verzeichnissperre sperre(Verz / "d");
            (void)!::write(bereit[1], "x", 1);
            for (;;) ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    char c = 0;
    ASSERT_EQ(::read(bereit[0], &c, 1), 1);
    Ergebnis r = Cli({"--dir", Verz / "d", "replay", KurzbeispielOhneStoreSim()});
    EXPECT_EQ(r.Code, CliFehler);
    EXPECT_THAT(r.Fehler, HasSubstr("arbeitet bereits ein anderes Gemeinhort-Programm"));
    EXPECT_FALSE(Posix.Existiert("d/A_Gemeinhort.gem"));

    // The kernel lets go of the lock of a killed program.
    ::kill(erster, SIGKILL);
    ::waitpid(erster, nullptr, 0);
    ::close(bereit[0]);
    ::close(bereit[1]);
    EXPECT_EQ(Cli({"--dir", Verz / "d", "replay", KurzbeispielOhneStoreSim()}).Code, CliErfolg);
}

TEST_F(KommandozeileTest, ReplayRepariertZuerstUndStatusMeldetNurDieAusstehendeReparatur) {
    std::filesystem::create_directories(Verz / "d");
    Posix.Ersetzen("d/.A_Gemeinhort.gem.1.2.tmp", "halb");
    Ergebnis status = Cli({"--dir", Verz / "d", "status"});
    EXPECT_EQ(status.Code, CliErfolg);
    EXPECT_THAT(status.Fehler, HasSubstr("temporäre Datei"));
    EXPECT_TRUE(Posix.Existiert("d/.A_Gemeinhort.gem.1.2.tmp"));

    Ergebnis replay = Cli({"--dir", Verz / "d", "replay", KurzbeispielOhneStoreSim()});
    EXPECT_EQ(replay.Code, CliErfolg);
    EXPECT_THAT(replay.Fehler, HasSubstr("1 übrig gebliebene temporäre Datei wurde entfernt."));
    EXPECT_FALSE(Posix.Existiert("d/.A_Gemeinhort.gem.1.2.tmp"));
}

TEST_F(KommandozeileTest, FesterTagGibtGleicheDateien) {
    const std::string skript = KurzbeispielOhneStoreSim();
    for (const char* d : {"a", "b"})
        ASSERT_EQ(Cli({"--dir", Verz / d, "--heute", "01.09.2006", "replay", skript}).Code, 0);
    std::vector<std::string> dateien = Posix.Auflisten("a", "*");
    EXPECT_EQ(dateien, Posix.Auflisten("b", "*"));
    EXPECT_GT(dateien.size(), 8u);
    for (const std::string& datei : dateien)
        EXPECT_EQ(Posix.Lesen("a/" + datei), Posix.Lesen("b/" + datei)) << datei;
}

TEST_F(KommandozeileTest, FortschrittAmTerminalInEinerZeile) {
    const std::string skript = KurzbeispielOhneStoreSim();
    Ergebnis r = Cli({"--dir", Verz / "d", "replay", skript}, true);
    EXPECT_EQ(r.Code, CliErfolg) << r.Fehler;
    EXPECT_THAT(r.Aus, HasSubstr("\rMonat 200607 abgeschlossen, 2 Monate, Zeile 44 von 60 (73 %)"));
}

TEST_F(KommandozeileTest, FehlerNenntDieSkriptzeile) {
    TextdateiSchreiben(Posix, "fehler.aut",
                       {"NeuPakt,x.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300",
                        "Einzahlg,Mueller_Hans,180", "Datum,31.06.2006"});
    Ergebnis r = Cli({"--dir", Verz / "d", "replay", Verz / "fehler.aut"});
    EXPECT_EQ(r.Code, CliFehler);
    EXPECT_THAT(r.Fehler, HasSubstr("Zeile 3"));
    EXPECT_THAT(r.Fehler, HasSubstr("«Datum,31.06.2006»"));
    EXPECT_THAT(r.Fehler, HasSubstr("kein gültiges Datum"));
    // Every line before it has taken effect.
    EXPECT_TRUE(Posix.Existiert("d/T_Mueller_Hans.gem"));
}

// Skipped lines went unnoticed; each now gives one warning on standard error.
TEST_F(KommandozeileTest, UebersprungeneZeilenAlsWarnung) {
    TextdateiSchreiben(Posix, "warn.aut",
                       {"NeuPakt,x.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300",
                        "Einzahlg,Mueller_Hans,-1000", "Einzahlg,Mueller_Hans,180"});
    Ergebnis r = Cli({"--dir", Verz / "d", "replay", Verz / "warn.aut"});
    EXPECT_EQ(r.Code, CliErfolg) << r.Fehler;
    EXPECT_EQ(r.Fehler,
              "Warnung: Zeile 2 übersprungen («Einzahlg,Mueller_Hans,-1000»): Der Betrag "
              "„-1000“ darf nicht negativ sein. Es wurde nichts verändert.\n");
    EXPECT_THAT(r.Aus, HasSubstr("1 Zeilen übersprungen"));
    EXPECT_EQ(Posix.Lesen("d/T_Mueller_Hans.gem").value_or("").find("-1000"), std::string::npos);
}

TEST_F(KommandozeileTest, FehlendesSkriptLegtNichtsAn) {
    Ergebnis r = Cli({"--dir", Verz / "d", "replay", Verz / "fehlt.aut"});
    EXPECT_EQ(r.Code, CliFehler);
    EXPECT_THAT(r.Fehler, HasSubstr("fehlt.aut"));
    EXPECT_FALSE(Posix.Existiert("d"));

    Ergebnis s = Cli({"--dir", Verz / "d", "status"});
    EXPECT_EQ(s.Code, CliFehler);
    EXPECT_THAT(s.Fehler, HasSubstr("existiert nicht"));
}

// The status output shows what the window's status panel shows; a half at the last kept
// digit once went down, because the binary value of 123456.785 lies just below it.
TEST(StatusForm, KasseUndAnteilWieImStatusfeld) {
    const std::vector<std::pair<Geld, std::string>> kassen = {
        {12345000, "1.234,50 €"},
        {12345678900, "1.234.567,90 €"},
        {1234567850, "123.456,79 €"},
        {-1234567850, "-123.456,79 €"},
        {0, "0,00 €"},
        {-21474836480000, "-2.147.483.600,00 €"},
    };
    for (const auto& [geld, text] : kassen) EXPECT_EQ(StatusKasseText(geld), text) << geld;
    const std::vector<std::pair<double, std::string>> anteile = {
        {0.5, "0,50"},    {0.125, "0,13"}, {0.015, "0,01"},  {0.995, "0,99"},
        {0.7755, "0,78"}, {0.0, "0,00"},   {-0.001, "0,00"},
    };
    for (const auto& [anteil, text] : anteile) EXPECT_EQ(StatusAnteilText(anteil), text) << anteil;
}

TEST_F(KommandozeileTest, StatusOhnePakt) {
    Ergebnis s = Cli({"--dir", Verz.Pfad(), "status"});
    EXPECT_EQ(s.Code, CliErfolg);
    EXPECT_THAT(s.Aus, HasSubstr("ist kein Pakt angelegt"));
}

}  // namespace
}  // namespace gem::test
