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

#include "../tests/common/TempVerzeichnis.h"
#include "PaktAufbau.h"
#include "cli/Kommandozeile.h"
#include "platform/Dateisystem.h"

int main(int argc, char** argv) {
    gem::test::TempVerzeichnis tmp;
    const std::string ordner = gem::bench::BenchPakt(argc, argv, tmp.Pfad(), 200, 120, true);
    const std::vector<std::vector<std::string>> ansichten = {
        {"teilhaber"},          {"teilhaber", "--json"}, {"monat"},
        {"kontoauszug", "T0100"}, {"vorschau"},
        // The check of the books reads every file; it must also find the built pact sound.
        {"pruefen"},
    };
    // The first partner of the generated pact, whatever its naming.
    const std::vector<std::string> namen =
        gem::bench::Teilhabernamen(gem::PosixDateisystem(ordner));
    for (auto a : ansichten) {
        if (a[0] == "kontoauszug" && !namen.empty()) a[1] = namen[namen.size() / 2];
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
