// The bank details a SEPA file needs, checked where they are entered: the IBAN (ISO 13616:
// country, length for that country, check digits modulo 97), the BIC (ISO 9362), the
// creditor identifier of direct debits and the mandate reference; SEPA countries get their
// national account format (BBAN) checked too. Each check takes what a
// user typed (blanks and lower case allowed), answers the stored form or throws
// BankdatenFehler with a German sentence that names the value and what is wrong with it.
//
// The country table is the IBAN registry's list of countries and lengths; it is kept here
// rather than taken from a library so that the core needs nothing beyond the standard
// library and the check does not age with a library's bank data (see the README).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace gem {

class BankdatenFehler : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Upper case, blanks removed: "de89 3704 0044 0532 0130 00" -> "DE89370400440532013000".
std::string KontoNormalisieren(std::string_view eingabe);

std::string IbanPruefen(std::string_view eingabe);
bool IstIbanGueltig(std::string_view iban);
// The country of an IBAN ("DE"); the first two characters, upper-cased.
std::string IbanLand(std::string_view iban);

std::string BicPruefen(std::string_view eingabe);
std::string GlaeubigerIdPruefen(std::string_view eingabe);
std::string MandatsreferenzPruefen(std::string_view eingabe);

// Countries (IBAN country codes) whose accounts SEPA reaches, and those of them in the
// European Economic Area, where an IBAN alone is enough.
bool IstSepaLand(std::string_view land);
bool IstEwrLand(std::string_view land);
// The ISO 3166 code of what a user wrote as a country: a code ("ch") or a German name
// ("Schweiz", "Österreich"); empty when it is neither.
std::string LaenderCode(std::string_view land);

}  // namespace gem
