// Reading a number typed into a window, in the German form whatever the machine's locale
// (decimal comma, no thousands separator); the fixed-point display is in platform/Festkomma.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/Festkomma.h"

namespace gem {

class ZahlFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a typed number: blanks around it are ignored, decimal comma, optional exponent.
// Anything else, an empty text included, throws ZahlFehler with the German conversion
// message «„abc“ ist kein gültiger Gleitkommawert.».
double LiesGleitkomma(const std::string& text);

}  // namespace gem
