// SHA-256 (FIPS 180-4) of a byte string, for the checksums of a backup's contents: the
// same digest `sha256sum` prints, so a backup can be checked by hand on any computer.
#pragma once

#include <string>
#include <string_view>

namespace gem {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view daten);

}  // namespace gem
