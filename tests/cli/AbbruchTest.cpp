// A replay killed (kill -9) at random moments: a crash left half bookings and half closes
// behind. Now the next start repairs to the end of the last month committed, and going on
// with the script from there gives the same files as a run stopped cleanly at that month's
// end and continued.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "AutGenerator.h"
#include "cli/Kommandozeile.h"
#include "common/TempVerzeichnis.h"
#include "foundations/GemKonst.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Dateisystem.h"
#include "platform/Transaktion.h"

namespace gem::test {
namespace {

using Stand = std::map<std::string, std::string>;
namespace stdfs = std::filesystem;

int Replay(const std::string& ordner, const std::string& skript) {
    std::ostringstream aus, fehler;
    return Kommandozeile({"--dir", ordner, "--heute", "01.06.2006", "replay", skript}, aus, fehler,
                         false);
}

Stand Dateien(const std::string& ordner) {
    Stand stand;
    PosixDateisystem fs(ordner);
    if (!stdfs::exists(ordner)) return stand;
    for (const auto& e : stdfs::recursive_directory_iterator(ordner)) {
        if (!e.is_regular_file()) continue;
        const std::string name = stdfs::relative(e.path(), ordner).string();
        if (name != ".gemeinhort.lock") stand[name] = fs.Lesen(name).value_or("");
    }
    return stand;
}

class AbbruchTest : public ::testing::Test {
  protected:
    AbbruchTest() {
        bench::AutParameter p;
        p.Teilhaber = 30;
        p.Monate = 24;
        Skript = bench::AutSkriptErzeugen(p);
    }

    // The script from the line after the close of `monat` on ("" for all of it), with the
    // buyer model of its first line.
    std::string Rest(const std::string& monat, const std::string& name) {
        std::vector<std::string> rest;
        std::size_t ab = 0;
        if (!monat.empty()) {
            while (ab < Skript.size() && Skript[ab] != "Monatsab," + monat) ++ab;
            EXPECT_LT(ab, Skript.size()) << monat;
            rest.push_back(Skript.front());
            ++ab;
        }
        rest.insert(rest.end(), Skript.begin() + static_cast<std::ptrdiff_t>(ab), Skript.end());
        TextdateiSchreiben(Posix, name, rest);
        return Verz / name;
    }
    std::string BisEinschliesslich(const std::string& monat, const std::string& name) {
        std::vector<std::string> teil;
        for (const std::string& z : Skript) {
            teil.push_back(z);
            if (z == "Monatsab," + monat) break;
        }
        TextdateiSchreiben(Posix, name, teil);
        return Verz / name;
    }

    // The last month closed in `ordner` after the repair ("" when there is no pact yet).
    std::string LetzterAbschluss(const std::string& ordner) {
        PosixDateisystem fs(ordner);
        if (!fs.Existiert("A_Gemeinhort.gem")) return "";
        TRollMemIniFile daten(fs, "A_Gemeinhort.gem");
        const std::string offen = daten.ReadString("aktuelle Daten", "Buchungsmonat", "");
        daten.Verwerfen();
        // The month still open holds no trace of a close.
        const auto journal = fs.Lesen("A_Kassendaten" + offen + ".buc");
        EXPECT_EQ(journal.value_or("").find("Monatsab,"), std::string::npos) << offen;
        TRollMemIniFile kasse(fs, "A_Kassendaten" + offen + ".gem");
        EXPECT_FALSE(kasse.ValueExists("Kopfdaten", "ABGESCHLOSSEN")) << offen;
        kasse.Verwerfen();
        return Vormonat(offen);
    }

    // The run stopped cleanly at the end of `monat` and continued.
    const Stand& Vergleich(const std::string& monat) {
        auto it = FVergleiche.find(monat);
        if (it != FVergleiche.end()) return it->second;
        const std::string ordner = Verz / ("vergleich" + monat);
        if (!monat.empty()) {
            EXPECT_EQ(Replay(ordner, BisEinschliesslich(monat, "teil.aut")), 0);
        }
        EXPECT_EQ(Replay(ordner, Rest(monat, "rest.aut")), 0);
        return FVergleiche[monat] = Dateien(ordner);
    }

    TempVerzeichnis Verz;
    PosixDateisystem Posix{Verz.Pfad()};
    std::vector<std::string> Skript;
    std::map<std::string, Stand> FVergleiche;
};

TEST_F(AbbruchTest, KillNeunWaehrendDesReplaysUndWeiterVonDerReparatur) {
    const std::string skript = Rest("", "ganz.aut");
    // How long an undisturbed run takes, so the kills fall inside it.
    const auto anfang = std::chrono::steady_clock::now();
    ASSERT_EQ(Replay(Verz / "ganz", skript), 0);
    const auto dauer = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - anfang)
                           .count();

    std::mt19937 zufall(13);
    std::uniform_int_distribution<long> moment(0, dauer * 3 / 4);
    int mitten = 0;
    for (int lauf = 0; lauf < 12; ++lauf) {
        const std::string ordner = Verz / ("lauf" + std::to_string(lauf));
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) ::_exit(Replay(ordner, skript));
        ::usleep(static_cast<useconds_t>(moment(zufall)));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        if (WIFSIGNALED(status)) ++mitten;

        // The next start repairs first; the month open then shows no sign of a close.
        if (stdfs::exists(ordner)) {
            PosixDateisystem fs(ordner);
            (void)Reparieren(fs);
            EXPECT_EQ(ReparaturAusstehend(fs), "");
        }
        const std::string monat = LetzterAbschluss(ordner);
        ASSERT_EQ(Replay(ordner, Rest(monat, "weiter.aut")), 0) << "nach " << monat;
        EXPECT_EQ(Dateien(ordner), Vergleich(monat)) << "Abbruch nach dem Monat " << monat;
    }
    // The machine's speed decides how many runs the kill met before their end; some did.
    EXPECT_GT(mitten, 0);
}

}  // namespace
}  // namespace gem::test
