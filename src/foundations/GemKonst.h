// Month keys («200606»), day texts («20060619»), partner names and partner file names:
// the small pure text functions on which every file name and key of the pact rests.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/DatumZeit.h"

namespace gem {

// Raised when a month key is not made of numbers.
class KonvertierungsFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string DatumZuMonat(const DatumZeit& datum);
std::string DatumZuVertragsmonat(const DatumZeit& datum);
std::string DatumZuTag(const DatumZeit& datum);

// Throw KonvertierungsFehler when year or month of the key is not a decimal integer.
std::string Vormonat(const std::string& monat);
std::string Folgemonat(const std::string& monat);

// Umlauts spelled out, separators and blanks to "_", runs of "_" collapsed.
std::string NameBereinigen(const std::string& name);
// "T_" + name + ".gem", the name unchanged.
std::string TeilhaberDatei(const std::string& name);
// The name between "T_" and the first ".gem"; empty when there is no ".gem".
std::string TeilhaberAusDatei(const std::string& datei);

// True when a partner name may name a file: not empty, no "/" or "\", no NUL, not "." or
// "..". Names from outside (windows, scripts) must pass this before they reach a path.
bool IstSichererName(const std::string& name);
// True when the name can be the key of a data-file entry: no "=", "[", "]", ";" and no
// control character. NameBereinigen makes every name so; a partner file from elsewhere may
// still carry such a name.
bool IstSchluesselname(const std::string& name);

}  // namespace gem
