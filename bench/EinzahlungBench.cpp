// gem-bench-einzahlung: how long one deposit takes as the window books it (one operation, one
// commit with its flushes) in a large pact: P partners after M closed months, the next month
// open with nothing booked yet. Books N deposits of different partners, each timed alone, and
// reports them with their median.
//
//   gem-bench-einzahlung [P M [N]]        default 200 partners, 60 months, 20 deposits
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/common/AufzeichnenderStarter.h"
#include "../tests/common/TempVerzeichnis.h"
#include "PaktAufbau.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"

int main(int argc, char** argv) {
    const int teilhaber = argc > 2 ? std::atoi(argv[1]) : 200;
    const int monate = argc > 2 ? std::atoi(argv[2]) : 60;
    const int anzahl = argc > 3 ? std::atoi(argv[3]) : 20;

    gem::test::TempVerzeichnis tmp;
    gem::bench::AutParameter p;
    p.Teilhaber = teilhaber;
    p.Monate = monate;
    gem::bench::PaktAufbauen(tmp.Pfad(), p, false);

    gem::PosixDateisystem fs(tmp.Pfad());
    gem::FesteUhr uhr(gem::DatumZeit{2006, 6, 1, 12, 0, 0});
    gem::test::AufzeichnenderStarter starter(fs);

    // A fresh engine, as the window opens the folder.
    gem::TGemeinhort engine(fs, uhr, starter);
    engine.Starten();
    const std::string monat = engine.GetBuchungsmonat();
    const std::vector<std::string> namen = gem::bench::Teilhabernamen(fs);
    std::vector<double> ms;
    for (int i = 0; i < anzahl && i < static_cast<int>(namen.size()); ++i) {
        std::string meldung;
        const auto start = std::chrono::steady_clock::now();
        engine.Einzahlung(namen[i], monat, engine.GetBeitrag(), uhr.Heute(), meldung);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!meldung.empty()) {
            std::fprintf(stderr, "Fehler bei %s: %s\n", namen[i].c_str(), meldung.c_str());
            return 1;
        }
    }
    engine.Freigeben();
    std::printf("P=%d M=%d, Buchungsmonat %s: %zu Einzahlungen\n  einzeln (ms):", teilhaber,
                monate, monat.c_str(), ms.size());
    for (const double m : ms) std::printf(" %.1f", m);
    std::vector<double> sortiert = ms;
    std::sort(sortiert.begin(), sortiert.end());
    if (!sortiert.empty())
        std::printf("\n  Median %.1f ms, bestes %.1f ms, schlechtestes %.1f ms\n",
                    sortiert[sortiert.size() / 2], sortiert.front(), sortiert.back());
    return 0;
}
