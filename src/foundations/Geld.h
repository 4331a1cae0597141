// Money is a signed 64-bit count of 1/10000 Euro. Converting a real number to money
// rounds to the nearest count with ties to even, in extended precision (long double),
// the one rounding every caller shares.
#pragma once

#include <cstdint>
#include <string>

namespace gem {

using Geld = std::int64_t;

constexpr Geld GeldProEuro = 10000;

// Missing-value marker of numeric reads (-2147483648), and the money value of
// -2147483648 Euro that stands for "no month open".
constexpr double FehltWert = -2147483648.0;
constexpr int FehltInt = -2147483647 - 1;
constexpr Geld FehltGeld = static_cast<Geld>(-2147483648LL) * GeldProEuro;

// The largest amount one booking or one contract value may carry: 999 999 999,99 Euro,
// far beyond what a pact handles and far inside what the arithmetic can hold. It is the
// largest amount one SEPA payment may carry, so every invoice can be paid out by the bank.
constexpr Geld GroessterBetrag = 99'999'999'999LL * (GeldProEuro / 100);
// The largest stored value (a total, a balance, a capital share) that counts as sane:
// 1 000 000 000 000 Euro. Thousands of such values still add up without overflow; a value
// beyond it can only come from a damaged or hand-edited file.
constexpr Geld GroessterWert = 1'000'000'000'000LL * GeldProEuro;

// Empty when `betrag` may be booked; otherwise a German sentence naming the field `feld`
// ("Der Rechnungsbetrag", "Der Beitrag") that says why not: negative (unless `negativErlaubt`)
// or beyond GroessterBetrag.
std::string BetragFehler(Geld betrag, const std::string& feld, bool negativErlaubt = false);

// True when a stored number (in Euro) is a sane money value: finite and within
// GroessterWert.
bool IstGueltigerWert(long double euro);

// Sums that saturate at the limits of the type instead of overflowing; the values they
// see are checked to be sane, this only keeps a damaged value from undefined behaviour.
Geld GeldPlus(Geld a, Geld b);
Geld GeldMinus(Geld a, Geld b);

// euro × 10000, rounded to nearest, ties to even. NaN gives 0; values beyond the range
// saturate at the largest or smallest money value.
Geld GeldAusEuro(long double euro);
// money / 10000 as a double (for the number form of files and the journal).
double EuroAusGeld(Geld geld);

}  // namespace gem
