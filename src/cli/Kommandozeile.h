// gemeinhort-cli: replays a booking script or shows the status of a pact without a window.
// The working directory of the pact is --dir (default: the process's current directory);
// a script path is taken relative to the process's current directory.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundations/Geld.h"

namespace gem {

class Dateisystem;

// Exit codes: 0 done, 1 the work failed (message on `fehler`), 2 wrong command line.
constexpr int CliErfolg = 0;
constexpr int CliFehler = 1;
constexpr int CliAufruf = 2;

// Runs one command line (without the program name). `terminal` selects progress on one
// rewritten line instead of one line per closed month. `automatischSichern`: the booking
// commands back the books up after a close and before a discard or an exit, as the program
// does; off for callers that embed the command line (tests), so they write nothing beside
// their folders.
int Kommandozeile(const std::vector<std::string>& argumente, std::ostream& aus,
                  std::ostream& fehler, bool terminal, bool automatischSichern = false);

// The file system of the working directory whose path it is given; the command line uses
// the real one, a test one that fails chosen calls.
using DateisystemFabrik = std::function<std::unique_ptr<Dateisystem>(const std::string&)>;
int Kommandozeile(const std::vector<std::string>& argumente, std::ostream& aus,
                  std::ostream& fehler, bool terminal, bool automatischSichern,
                  const DateisystemFabrik& dateisystem);

// The status values in the forms of the main window's status panel, so both show the same:
// the balance rounded to 8 significant digits in the currency form («1.234.567,90 €»), the
// share as a fraction with two decimals («0,50»). Halves round away from zero, judged on the
// decimal digits (123456.785 Euro shows as «123.456,79 €»).
std::string StatusKasseText(Geld bestand);
std::string StatusAnteilText(double anteil);

}  // namespace gem
