// Reaches the engine's steps that are no operations of their own (parts of the close, of
// the bookings and of the replay), so tests can check each step by itself. Only tests
// include this; the engine names it a friend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"

namespace gem {

struct GemeinhortTestzugang {
    static void SetBuchungsmonat(TGemeinhort& g, const std::string& monat) {
        g.SetBuchungsmonat(monat);
    }
    static void SetIntSozialanteil(TGemeinhort& g, double anteil) { g.SetIntSozialanteil(anteil); }
    static void MonatOeffnen(TGemeinhort& g, const std::string& monat, const DatumZeit& datum) {
        g.MonatOeffnen(monat, datum);
    }
    static std::int32_t TeilhaberZaehlen(TGemeinhort& g, int modus) {
        return g.TeilhaberZaehlen(modus);
    }
    static void TeilhaberListeSchreiben(TGemeinhort& g, std::vector<std::string>& zeilen) {
        g.TeilhaberListeSchreiben(zeilen);
    }
    static bool KasseBucheEinzahlung(TGemeinhort& g, const std::string& monat,
                                     const std::string& name, Geld betrag, const DatumZeit& datum) {
        return g.KasseBucheEinzahlung(monat, name, betrag, datum);
    }
    static void ZeileZerlegen(std::vector<std::string>& felder) {
        TGemeinhort::ZeileZerlegen(felder);
    }
    static void SimulationSichern(TGemeinhort& g) { g.SimulationSichern(); }
    static void TransfersErzeugen(TGemeinhort& g, const std::string& monat,
                                  const DatumZeit& datum) {
        g.TransfersErzeugen(monat, datum);
    }
    static void TransfersAnzeigen(TGemeinhort& g) { g.TransfersAnzeigen(); }
    static void Sicherung(TGemeinhort& g, const std::string& monat) { g.Sicherung(monat); }
};

}  // namespace gem
