// Text codec between the program's inside (UTF-8) and its files (Windows-1252).
// Every byte 0x00-0xFF of Windows-1252 maps to one Unicode character and back; the five
// bytes that Windows-1252 leaves undefined (81 8D 8F 90 9D) map to the C1 controls of the
// same value, so that all 256 bytes survive a round trip.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace gem {

// Raised when UTF-8 text has no Windows-1252 form (or is not valid UTF-8).
class KodierungsFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 -> Windows-1252 bytes. Throws KodierungsFehler with a German message naming the
// first character that cannot be written.
std::string Utf8ZuAnsi(std::string_view utf8);

// Windows-1252 bytes -> UTF-8. Never fails.
std::string AnsiZuUtf8(std::string_view ansi);

// True when Utf8ZuAnsi would succeed.
bool IstAnsiDarstellbar(std::string_view utf8);

// True when `text` is well-formed UTF-8: no overlong forms, surrogates or values beyond
// Unicode, and no character cut off at the end.
bool IstGueltigesUtf8(std::string_view text);

// Upper case as Windows-1252 defines it ("ä" -> "Ä", "ÿ" -> "Ÿ"), for comparing section
// and key names without regard to letter case. Input and output are UTF-8; characters
// outside Windows-1252 pass unchanged.
std::string AnsiGross(std::string_view utf8);

// Compares two UTF-8 texts without regard to letter case (AnsiGross on both sides).
bool GleichOhneFall(std::string_view a, std::string_view b);

}  // namespace gem
