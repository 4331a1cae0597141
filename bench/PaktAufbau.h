// Shared by the benchmarks that need a large pact: built by replaying a generated script.
#pragma once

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

// The names of the partners whose files are in the folder, in listing order.
inline std::vector<std::string> Teilhabernamen(const Dateisystem& fs) {
    std::vector<std::string> namen;
    for (const std::string& datei : fs.Auflisten("", "T_*.gem"))
        namen.push_back(datei.substr(2, datei.size() - 6));
    return namen;
}

}  // namespace gem::bench
