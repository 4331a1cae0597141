// Money is a signed 64-bit count of 1/10000 Euro. Converting a real number to money
// rounds to the nearest count with ties to even, in extended precision (long double),
// the one rounding every caller shares.
#pragma once

#include <cstdint>

namespace gem {

using Geld = std::int64_t;

constexpr Geld GeldProEuro = 10000;

// Missing-value marker of numeric reads (-2147483648), and the money value of
// -2147483648 Euro that stands for "no month open".
constexpr double FehltWert = -2147483648.0;
constexpr int FehltInt = -2147483647 - 1;
constexpr Geld FehltGeld = static_cast<Geld>(-2147483648LL) * GeldProEuro;

// euro × 10000, rounded to nearest, ties to even. NaN gives 0; values beyond the range
// saturate at the largest or smallest money value.
Geld GeldAusEuro(long double euro);
// money / 10000 as a double (for the number form of files and the journal).
double EuroAusGeld(Geld geld);

}  // namespace gem
