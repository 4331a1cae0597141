// Running one of the program's companion programs and waiting for it, without a shell: the
// command line has the PDF files written by a Qt program of its own, since it must not
// link the window toolkit itself. No argument ever passes through a shell, so a file name
// with blanks, quotes or ";" stays one argument.
#pragma once

#include <string>
#include <vector>

namespace gem {

// The companion program `name`: beside the running executable, else on the search path.
// Empty when there is none.
std::string BegleitprogrammSuchen(const std::string& name);

// Runs `programm` with `argumente` and waits for it; its standard error goes where ours
// goes. Returns its exit code; -1 when it could not be started or ended by a signal, with
// `fehler` saying why in German.
int ProgrammAusfuehren(const std::string& programm, const std::vector<std::string>& argumente,
                       std::string& fehler);

}  // namespace gem
