/*
 * Turns typed text into plain numbers or money and refuses bad input with a German message. The
 * amount readers build on each other: LiesBuchungsbetrag calls LiesGeldFeld, which calls
 * LiesBetragZahl, and each adds its own check before passing the value up. GeldAusText applies the
 * same parse and range tests but returns empty instead of throwing.
 */
#include "ui/Zahlform.h"

#include <cmath>

#include "platform/TextFormen.h"
#include "ui/Memo.h"

namespace gem {

namespace {

// The range of the original currency type; beyond it an amount has no money value.
constexpr double GroessterGeldbetrag = 922337203685477.0;

std::string Feldangabe(const std::string& feld) {
    return feld.empty() ? std::string() : " (Feld „" + feld + "“)";
}

// Must never return: LiesBetragZahl dereferences its optional right after the call.
[[noreturn]] void KeinBetrag(const std::string& text, const std::string& feld) {
    const std::string was = Trimmen(text).empty()
                                ? "steht kein Betrag"
                                : "steht „" + Trimmen(text) + "“; das ist kein Betrag";
    throw ZahlFehler("Im Feld „" + feld + "“ " + was +
                     ". Bitte den Betrag in Euro eingeben, etwa 1.234,56 oder 180.");
}

}  // namespace

double LiesGleitkomma(const std::string& text, const std::string& feld) {
    const auto wert = LiesZahl(Trimmen(text));
    if (!wert || !std::isfinite(*wert))
        throw ZahlFehler("„" + text + "“ ist keine gültige Zahl" + Feldangabe(feld) +
                         ". Bitte eine Zahl wie 180 oder 0,65 eingeben (Komma, kein Punkt).");
    return *wert;
}

double LiesBetragZahl(const std::string& text, const std::string& feld) {
    const auto wert = LiesBetrag(text);
    if (!wert || !std::isfinite(*wert)) KeinBetrag(text, feld);
    return *wert;
}

std::optional<Geld> GeldAusText(const std::string& text) {
    const auto wert = LiesBetrag(text);
    // The order matters: the optional is tested before it is read, and NaN needs isfinite because
    // it would pass the range comparison.
    if (!wert || !std::isfinite(*wert) || std::fabs(*wert) >= GroessterGeldbetrag)
        return std::nullopt;
    return GeldAusEuro(*wert);
}

Geld LiesGeldFeld(const std::string& text, const std::string& feld) {
    const double wert = LiesBetragZahl(text, feld);
    if (std::fabs(wert) >= GroessterGeldbetrag)
        throw ZahlFehler("Der Betrag im Feld „" + feld + "“ ist zu groß.");
    return GeldAusEuro(wert);
}

Geld LiesBuchungsbetrag(const std::string& text, const std::string& feld, bool nullErlaubt) {
    const Geld betrag = LiesGeldFeld(text, feld);
    const std::string steht = "Im Feld „" + feld + "“ steht „" + text + "“; ";
    // With 10000 units to the Euro a cent is 100 units: 12,50 gives 125000, remainder 0; 12,505
    // gives 125050, remainder 50, and is refused. Negative amounts leave negative remainders,
    // hence != 0.
    if (betrag % (GeldProEuro / 100) != 0)
        throw ZahlFehler(steht + "gebucht wird auf den Cent genau (etwa 12,50).");
    if (betrag == 0 && !nullErlaubt)
        throw ZahlFehler(steht +
                         "eine Buchung über 0,00 € bucht nichts. Bitte den Betrag eingeben.");
    return betrag;
}

}  // namespace gem
