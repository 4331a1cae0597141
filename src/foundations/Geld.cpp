#include "foundations/Geld.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace gem {

Geld GeldAusEuro(long double euro) {
    // nearbyintl follows the current rounding mode; the program never changes it from
    // round-to-nearest, which gives ties to even.
    const long double zaehler = std::nearbyintl(euro * 10000.0L);
    // Casting NaN or an out-of-range value to an integer is undefined; such values come
    // only from inputs far outside the pact's amounts, so they get a fixed answer.
    if (std::isnan(zaehler)) return 0;
    constexpr long double grenze = 9223372036854775807.0L;  // 2^63 - 1 rounds to 2^63
    if (zaehler >= grenze) return std::numeric_limits<Geld>::max();
    if (zaehler < -grenze) return std::numeric_limits<Geld>::min();
    return static_cast<Geld>(zaehler);
}

std::string BetragFehler(Geld betrag, const std::string& feld, bool negativErlaubt) {
    if (betrag < 0 && !negativErlaubt)
        return feld + " darf nicht negativ sein. Es wurde nichts verändert.";
    if (betrag > GroessterBetrag || betrag < -GroessterBetrag)
        return feld +
               " ist zu groß: höchstens 999.999.999,99 € sind möglich. "
               "Es wurde nichts verändert.";
    return {};
}

bool IstGueltigerWert(long double euro) {
    return std::isfinite(euro) &&
           std::fabs(euro) * 10000.0L <= static_cast<long double>(GroessterWert);
}

Geld GeldPlus(Geld a, Geld b) {
    Geld summe = 0;
    if (!__builtin_add_overflow(a, b, &summe)) return summe;
    return b > 0 ? std::numeric_limits<Geld>::max() : std::numeric_limits<Geld>::min();
}

Geld GeldMinus(Geld a, Geld b) {
    Geld differenz = 0;
    if (!__builtin_sub_overflow(a, b, &differenz)) return differenz;
    return b < 0 ? std::numeric_limits<Geld>::max() : std::numeric_limits<Geld>::min();
}

double EuroAusGeld(Geld geld) {
    return static_cast<double>(static_cast<long double>(geld) / 10000.0L);
}

}  // namespace gem
