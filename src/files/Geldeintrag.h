// One money value of a data file as it stands, for checks that look at every entry of a
// file: where it is, its text, and the amount when the text is a possible one. The file
// classes list their entries this way, so no caller reads their keys itself.
#pragma once

#include <optional>
#include <string>

#include "foundations/Geld.h"

namespace gem {

struct Geldeintrag {
    std::string Datei;
    std::string Abschnitt;
    std::string Schluessel;
    // False for a name without a value (a line without "=") or a value that is absent.
    bool Vorhanden = false;
    std::string Text;
    // Nothing when the text is no number or beyond any possible amount.
    std::optional<Geld> Betrag;
};

}  // namespace gem
