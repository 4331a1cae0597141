// gem-bench-uebersicht: how long the treasurer's views take on a large pact, measured as the
// whole command line call (engine query and formatting, output discarded).
//
//   gem-bench-uebersicht [ORDNER] [P M]   pact of P partners over M months (200 × 120); the
//                                         pact is built in ORDNER by a replay when it holds
//                                         none, so later runs reuse it
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/common/AufzeichnenderStarter.h"
#include "../tests/common/TempVerzeichnis.h"
#include "AutGenerator.h"
#include "cli/Kommandozeile.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"

namespace {

// The script without its last close, so the last month is open with its bookings.
void PaktAufbauen(const std::string& ordner, int teilhaber, int monate) {
    gem::bench::AutParameter p;
    p.Teilhaber = teilhaber;
    p.Monate = monate;
    p.Aussetzer = 0.05;
    std::vector<std::string> skript = gem::bench::AutSkriptErzeugen(p);
    for (std::size_t i = skript.size(); i-- > 0;)
        if (skript[i].rfind("Monatsab,", 0) == 0) {
            skript.erase(skript.begin() + static_cast<long>(i), skript.end());
            break;
        }
    gem::PosixDateisystem fs(ordner);
    gem::TextdateiSchreiben(fs, "aufbau.aut", skript);
    gem::FesteUhr uhr(gem::DatumZeit{2006, 6, 1, 12, 0, 0});
    gem::test::AufzeichnenderStarter starter(fs);
    gem::TGemeinhort engine(fs, uhr, starter);
    engine.Autobuchung(ordner + "/aufbau.aut", 31);
    engine.Freigeben();
    fs.Loeschen("aufbau.aut");
}

}  // namespace

int main(int argc, char** argv) {
    gem::test::TempVerzeichnis tmp;
    std::string ordner = argc > 1 ? argv[1] : tmp.Pfad();
    const int teilhaber = argc > 3 ? std::atoi(argv[2]) : 200;
    const int monate = argc > 3 ? std::atoi(argv[3]) : 120;
    std::filesystem::create_directories(ordner);
    ordner = std::filesystem::absolute(ordner).string();
    if (!std::filesystem::exists(ordner + "/A_Gemeinhort.gem")) {
        std::printf("Baue den Pakt: %d Teilhaber, %d Monate ...\n", teilhaber, monate);
        std::fflush(stdout);
        PaktAufbauen(ordner, teilhaber, monate);
    }
    const std::vector<std::vector<std::string>> ansichten = {
        {"teilhaber"},          {"teilhaber", "--json"}, {"monat"},
        {"kontoauszug", "T0100"}, {"vorschau"},
        // The check of the books reads every file; it must also find the built pact sound.
        {"pruefen"},
    };
    // The first partner of the generated pact, whatever its naming.
    std::vector<std::string> namen;
    {
        gem::PosixDateisystem fs(ordner);
        namen = fs.Auflisten("", "T_*.gem");
    }
    for (auto a : ansichten) {
        if (a[0] == "kontoauszug" && !namen.empty())
            a[1] = namen[namen.size() / 2].substr(2, namen[namen.size() / 2].size() - 6);
        std::vector<double> ms;
        for (int lauf = 0; lauf < 7; ++lauf) {
            std::vector<std::string> args = {"--dir", ordner};
            args.insert(args.end(), a.begin(), a.end());
            std::ostringstream aus, fehler;
            const auto t0 = std::chrono::steady_clock::now();
            const int code = gem::Kommandozeile(args, aus, fehler, false);
            const auto t1 = std::chrono::steady_clock::now();
            if (code != 0) {
                std::fprintf(stderr, "%s", fehler.str().c_str());
                return 1;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::string name;
        for (const auto& s : a) name += s + " ";
        std::printf("%-28s bestes %7.1f ms   Median %7.1f ms\n", name.c_str(), ms.front(),
                    ms[ms.size() / 2]);
    }
    return 0;
}
