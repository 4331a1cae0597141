#include "ui/Zahlform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/TextFormen.h"
#include "ui/Memo.h"

namespace gem {

double LiesGleitkomma(const std::string& text) {
    const auto wert = LiesZahl(Trimmen(text));
    if (!wert || !std::isfinite(*wert))
        throw ZahlFehler("„" + text + "“ ist kein gültiger Gleitkommawert.");
    return *wert;
}

}  // namespace gem
