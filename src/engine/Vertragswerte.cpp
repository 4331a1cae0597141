#include "engine/Vertragswerte.h"

#include <cmath>
#include <utility>

#include "foundations/Geld.h"
#include "platform/Codec.h"

namespace gem {

std::string VertragswerteFehler(const Vertragswerte& w, bool neuerPakt) {
    if (w.Beitrag < 0) return "Der Beitrag darf nicht negativ sein.";
    if (w.HonorarEingang < 0) return "Das Honorar je Eingangsbuchung darf nicht negativ sein.";
    if (w.HonorarRechnung < 0) return "Das Honorar je Rechnungsbuchung darf nicht negativ sein.";
    if (neuerPakt && !(w.Sozialanteil >= 0 && w.Sozialanteil <= 1))
        return "Der Sozialanteil muss zwischen 0 und 1 liegen (0,5 bedeutet 50 %, nicht 50).";
    if (!(w.Daempfung >= 0 && w.Daempfung <= 1))
        return "Die Dämpfung muss zwischen 0 und 1 liegen (0,65 bedeutet 65 %, nicht 65).";
    // Named in words for the contract dialog, with the key the command line uses.
    const struct {
        double wert;
        const char* key;
        const char* name;
    } betraege[] = {
        {w.Beitrag, "Beitrag", "den Monatsbeitrag"},
        {w.HonorarEingang, "HonorarEingangsbuchung", "das Anwaltshonorar je Einzahlung"},
        {w.HonorarRechnung, "HonorarRechnungsbuchung", "das Anwaltshonorar je Rechnung"},
        {w.Grundsicherung, "Grundsicherung", "die Grundsicherung"},
        {w.LimitVirtSumme, "LimitVirtSumme", "die Grenze der virtuellen Summe"}};
    for (const auto& b : betraege) {
        // The bounds every booking keeps: nothing negative but the limit of the virtual
        // sum (a lower bound of capital shares), nothing beyond what a pact can hold.
        const std::string fehler = BetragFehler(
            GeldAusEuro(b.wert), std::string("Der Wert für ") + b.name + " (" + b.key + ")",
            std::string(b.key) == "LimitVirtSumme");
        if (!fehler.empty()) return fehler;
    }
    return "";
}

std::string AnwaltFeldFehler(const std::string& feld, const std::string& wert) {
    if (IstAnsiDarstellbar(feld) && IstAnsiDarstellbar(wert)) return "";
    return "Die Angabe „" + feld +
           "“ des Treuhänders enthält ein Zeichen, das die Paktdatei nicht speichern kann.";
}

}  // namespace gem
