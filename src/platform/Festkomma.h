// Fixed-point and rounded forms of the status display: a value rounded to a number of
// significant digits, judged on the decimal digits the user reads (halves away from zero),
// and shown with a fixed number of decimals in the German form. The window and the command
// line show the same figures through these.
#pragma once

#include <string>

namespace gem {

// `wert` rounded to `praezision` significant digits and to `stellen` decimals (halves away
// from zero on the decimal digits), then shown with exactly `stellen` decimals:
// FestkommaText(0.6543, 8, 2) = «0,65», FestkommaText(180, 8, 2) = «180,00»,
// FestkommaText(123.456, 4, 2) = «123,50». A value with more than `praezision` digits before
// the decimal point switches to the exponent form («1,2345679E8»).
std::string FestkommaText(long double wert, int praezision, int stellen);

// `wert` rounded to `praezision` significant digits, halves away from zero, judged on the
// decimal digits the extended format carries: 123456.785 (just below in binary) becomes
// 123456.79 at 8 digits, as a reader of the amount expects.
long double SignifikantRunden(long double wert, int praezision);

// The cash balance of the status display: rounded to 8 significant digits, then the
// currency form («1.234.567,90 €»).
std::string StatusWaehrungText(long double euro);

}  // namespace gem
