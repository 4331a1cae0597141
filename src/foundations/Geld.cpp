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

double EuroAusGeld(Geld geld) {
    return static_cast<double>(static_cast<long double>(geld) / 10000.0L);
}

}  // namespace gem
