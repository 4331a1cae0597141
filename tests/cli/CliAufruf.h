// The command line run in-process, as the tests of its commands run it: its exit code and
// what it wrote to standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Kommandozeile.h"

namespace gem::test {

struct Ergebnis {
    int Code;
    std::string Aus;
    std::string Fehler;
};

inline Ergebnis CliAufrufen(const std::vector<std::string>& argumente, bool terminal = false) {
    std::ostringstream aus, fehler;
    const int code = Kommandozeile(argumente, aus, fehler, terminal);
    return {code, aus.str(), fehler.str()};
}

// In the folder `ordner`, with `heute` (TT.MM.JJJJ) as today, so runs write the same files.
inline Ergebnis CliAufrufen(const std::string& ordner, const std::string& heute,
                            std::vector<std::string> argumente) {
    argumente.insert(argumente.begin(), {"--dir", ordner, "--heute", heute});
    return CliAufrufen(argumente);
}

}  // namespace gem::test
