// Whole cents of a money value, for everything that leaves the program as a bank amount
// (the transfers list, the SEPA files): half a cent rounds away from zero, computed on the
// integer count so that no binary fraction can tip a value to the wrong side.
#pragma once

#include <cstdint>
#include <string>

#include "foundations/Geld.h"

namespace gem {

std::int64_t CentAusGeld(Geld betrag);
// "1234.56": point, exactly two decimals, no thousands separator (the XML amount form).
std::string CentText(std::int64_t cent);
// "1234,56": the whole cents of a money value with a decimal comma (the transfers list).
std::string CentKommaText(Geld betrag);

}  // namespace gem
