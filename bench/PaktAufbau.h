// Shared by the benchmarks that need a large pact: built by replaying a generated script.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/common/AufzeichnenderStarter.h"
#include "AutGenerator.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"

namespace gem::bench {

// Replays the script of `p` in `ordner`. With `letzterMonatOffen` the last close is left
// out, so the last month stays open with its bookings; otherwise every month is closed.
inline void PaktAufbauen(const std::string& ordner, const AutParameter& p,
                         bool letzterMonatOffen) {
    std::vector<std::string> skript = AutSkriptErzeugen(p);
    if (letzterMonatOffen)
        for (std::size_t i = skript.size(); i-- > 0;)
            if (skript[i].rfind("Monatsab,", 0) == 0) {
                skript.erase(skript.begin() + static_cast<long>(i), skript.end());
                break;
            }
    PosixDateisystem fs(ordner);
    TextdateiSchreiben(fs, "aufbau.aut", skript);
    FesteUhr uhr(DatumZeit{2006, 6, 1, 12, 0, 0});
    test::AufzeichnenderStarter starter(fs);
    TGemeinhort engine(fs, uhr, starter);
    engine.Autobuchung(ordner + "/aufbau.aut", 31);
    engine.Freigeben();
    (void)fs.Loeschen("aufbau.aut");
}

// The folder a benchmark measures in: its first argument, else `vorgabe`. A pact of
// `teilhaber` partners over `monate` months (the second and third arguments, when both are
// given) is built there unless one is there already, so a large pact can be reused.
inline std::string BenchPakt(int argc, char** argv, const std::string& vorgabe, int teilhaber,
                             int monate, bool letzterMonatOffen) {
    std::string ordner = argc > 1 ? argv[1] : vorgabe;
    if (argc > 3) {
        teilhaber = std::atoi(argv[2]);
        monate = std::atoi(argv[3]);
    }
    std::filesystem::create_directories(ordner);
    ordner = std::filesystem::absolute(ordner).string();
    if (!std::filesystem::exists(ordner + "/A_Gemeinhort.gem")) {
        std::printf("Baue den Pakt: %d Teilhaber, %d Monate ...\n", teilhaber, monate);
        std::fflush(stdout);
        AutParameter p;
        p.Teilhaber = teilhaber;
        p.Monate = monate;
        p.Aussetzer = 0.05;
        PaktAufbauen(ordner, p, letzterMonatOffen);
    }
    return ordner;
}

// The names of the partners whose files are in the folder, in listing order.
inline std::vector<std::string> Teilhabernamen(const Dateisystem& fs) {
    std::vector<std::string> namen;
    for (const std::string& datei : fs.Auflisten("", "T_*.gem"))
        namen.push_back(datei.substr(2, datei.size() - 6));
    return namen;
}

}  // namespace gem::bench
