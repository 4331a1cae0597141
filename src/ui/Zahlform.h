// Number forms of the windows that the files do not use: the fixed-point display of a value
// with a given precision, and reading a typed number. Both follow the German forms
// whatever the machine's locale (decimal comma, no thousands separator).
#pragma once

#include <stdexcept>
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

class ZahlFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a typed number: blanks around it are ignored, decimal comma, optional exponent.
// Anything else, an empty text included, throws ZahlFehler with the German conversion
// message «„abc“ ist kein gültiger Gleitkommawert.».
double LiesGleitkomma(const std::string& text);

}  // namespace gem
