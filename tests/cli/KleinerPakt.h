// A small pact for the command line's tests, built with the engine as the window would:
// contribution 180 from June 2006. June: Hans, Anna, Karl pay; closed. July (open): Hans
// and Anna pay; Hans's invoice of 120 paid out, Anna's of 50 not yet.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "engine/Vertragswerte.h"
#include "foundations/GemKonst.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"

namespace gem::test {

class StillerStarter : public NativerStarter {
  public:
    using NativerStarter::NativerStarter;
    bool DokumentOeffnen(const std::string&, const std::string&) override { return true; }
    bool ProgrammStarten(const std::string&, const std::vector<std::string>&,
                         const std::string&) override {
        return true;
    }
};

inline void KleinenPaktAnlegen(const std::string& ordner) {
    std::filesystem::create_directories(ordner);
    PosixDateisystem fs(ordner);
    FesteUhr uhr(DatumZeit::Datum(2006, 6, 1));
    StillerStarter starter(fs);
    std::string m;
    {
        TGemeinhort g(fs, uhr, starter);
        g.PaktAnlegen(ProgrammKennung, m, uhr.Heute(), 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                      -3000000);
        for (const char* n : {"Mueller_Hans", "Schulz_Anna", "Weber_Karl"})
            g.Einzahlung(n, g.GetBuchungsmonat(), 1800000, uhr.Heute(), m);
        (void)g.Monatsabschluss("200606", true, uhr.Heute());
        g.Freigeben();
    }
    uhr.Setzen(DatumZeit::Datum(2006, 7, 5));
    TGemeinhort g(fs, uhr, starter);
    g.Starten();
    for (const char* n : {"Mueller_Hans", "Schulz_Anna"})
        g.Einzahlung(n, g.GetBuchungsmonat(), 1800000, uhr.Heute(), m);
    g.Rechnung("Mueller_Hans", g.GetBuchungsmonat(), 1200000, uhr.Heute(), m);
    (void)g.Auszahlungen(g.GetBuchungsmonat());
    g.Rechnung("Schulz_Anna", g.GetBuchungsmonat(), 500000, uhr.Heute(), m);
    g.Freigeben();
}

}  // namespace gem::test
