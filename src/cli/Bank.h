// The bank commands of gemeinhort-cli: `bankverbindung` shows or sets the pact's and the
// trustee's accounts, `lastschrift` writes the direct debits of a month. Each works on an
// engine the dispatcher has made for the working directory.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"

namespace gem::cli {

// Without arguments: every field with its stored value. With FELD=WERT arguments: all set
// at once, or none when one is wrong (the engine's message is thrown).
int Bankverbindung(TGemeinhort& engine, const std::vector<std::string>& argumente,
                   std::ostream& aus);
// argumente: the month key, or none for the open booking month. What was left out goes to
// `fehler`.
int Lastschrift(TGemeinhort& engine, const std::vector<std::string>& argumente,
                std::ostream& aus, std::ostream& fehler);

extern const char* const BankverbindungHilfe;
extern const char* const LastschriftHilfe;

}  // namespace gem::cli
