// What a window test needs around the windows: a fresh working directory on the real file
// system, a clock standing at 19.06.2006 14:05:09, a launcher that only records, dialogs
// that answer from a script, and the program context the windows share.
#pragma once

#include <string>

#include "common/AufzeichnenderStarter.h"
#include "common/TempVerzeichnis.h"
#include "common/TestDialoge.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"
#include "ui/Dialoge.h"
#include "ui/Programm.h"

namespace gem::test {

struct FensterUmgebung {
    explicit FensterUmgebung(const std::string& programmOrdner = "/opt/gemeinhort/")
        : Fs(Verz.Pfad()),
          Zeit(DatumZeit{2006, 6, 19, 14, 5, 9}),
          Start(Fs),
          Prog(Fs, Zeit, Start, Dlg, programmOrdner) {}

    // The pact of the worked examples: contribution 180, fees 0.50 and 2.00, external share
    // 0.5, damping 0.65, reserve 3000, limit -300.
    void StandardPakt(double daempfung = 0.65) {
        std::string meldung;
        TGemeinhort& g = Prog.EngineErzeugen();
        g.PaktAnlegen("core B.01", meldung, Zeit.Heute(), 1800000, 5000, 20000, 0.207, daempfung,
                      30000000, -3000000);
    }

    TempVerzeichnis Verz;
    PosixDateisystem Fs;
    FesteUhr Zeit;
    AufzeichnenderStarter Start;
    TestDialoge Dlg;
    Programm Prog;
};

}  // namespace gem::test
