#include "engine/Vertragswerte.h"

#include <cmath>
#include <utility>

#include "platform/Codec.h"

namespace gem {

namespace {

// Larger amounts have no money value (a count of 1/10000 Euro in 64 bits).
constexpr double GroessterBetrag = 900'000'000'000'000.0;

}  // namespace

std::string VertragswerteFehler(const Vertragswerte& w, bool neuerPakt) {
    if (w.Beitrag < 0) return "Der Beitrag darf nicht negativ sein.";
    if (w.HonorarEingang < 0) return "Das Honorar je Eingangsbuchung darf nicht negativ sein.";
    if (w.HonorarRechnung < 0) return "Das Honorar je Rechnungsbuchung darf nicht negativ sein.";
    if (neuerPakt && !(w.Sozialanteil >= 0 && w.Sozialanteil <= 1))
        return "Der Sozialanteil muss zwischen 0 und 1 liegen (0,5 bedeutet 50 %, nicht 50).";
    if (!(w.Daempfung >= 0 && w.Daempfung <= 1))
        return "Die Dämpfung muss zwischen 0 und 1 liegen (0,65 bedeutet 65 %, nicht 65).";
    const std::pair<double, const char*> betraege[] = {{w.Beitrag, "Beitrag"},
                                                       {w.HonorarEingang, "HonorarEingangsbuchung"},
                                                       {w.HonorarRechnung, "HonorarRechnungsbuchung"},
                                                       {w.Grundsicherung, "Grundsicherung"},
                                                       {w.LimitVirtSumme, "LimitVirtSumme"}};
    for (const auto& [wert, name] : betraege) {
        if (std::fabs(wert) > GroessterBetrag)
            return std::string("Der Wert für ") + name + " ist zu groß.";
    }
    return "";
}

std::string AnwaltFeldFehler(const std::string& feld, const std::string& wert) {
    if (IstAnsiDarstellbar(feld) && IstAnsiDarstellbar(wert)) return "";
    return "Die Angabe „" + feld +
           "“ des Treuhänders enthält ein Zeichen, das die Paktdatei nicht speichern kann.";
}

}  // namespace gem
