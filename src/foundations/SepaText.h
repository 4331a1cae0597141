// Text for SEPA files: the banks take only the SEPA Latin character set (a-z, A-Z, 0-9,
// blank and / - ? : ( ) . , ' +). Everything else is replaced as the German banks' rules
// for the upload ask: umlauts and ß spelled out ("Müller" -> "Mueller"), accented letters by
// their base letter, "&" by "+", the underscore and white space by a blank, anything else by
// ".". Runs of blanks become one and the text is cut to the field's length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gem {

// utf8: UTF-8 text (invalid bytes count as "other" characters); laenge: the field's maximum
// number of characters. The result holds only characters of the set.
std::string SepaText(std::string_view utf8, std::size_t laenge);

bool IstSepaZeichen(char c);

}  // namespace gem
