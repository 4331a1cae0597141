// gemeinhort-cli: replays a booking script or shows the status of a pact without a window.
// The working directory of the pact is --dir (default: the process's current directory);
// a script path is taken relative to the process's current directory.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gem {

// Exit codes: 0 done, 1 the work failed (message on `fehler`), 2 wrong command line.
constexpr int CliErfolg = 0;
constexpr int CliFehler = 1;
constexpr int CliAufruf = 2;

// Runs one command line (without the program name). `terminal` selects progress on one
// rewritten line instead of one line per closed month.
int Kommandozeile(const std::vector<std::string>& argumente, std::ostream& aus,
                  std::ostream& fehler, bool terminal);

}  // namespace gem
