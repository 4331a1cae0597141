// Where the program's own read-only files lie: the help document and the example booking
// scripts. In a build tree they are copied beside the executables (build/bin/); installed,
// the executables are in <prefix>/bin/ and the files in <prefix>/share/gemeinhort/. Both
// places are looked up relative to the executable, so a checkout and any install prefix work
// without a path built into the program.
#pragma once

#include <string>

namespace gem {

// The folder, with a trailing "/", that holds the file or folder `eintrag`: `programmOrdner`
// itself or its "../share/gemeinhort/"; "" when neither does.
std::string ProgrammdatenSuchen(const std::string& programmOrdner, const std::string& eintrag);

// The folder of the running executable, without a trailing "/"; "." when the system does
// not tell it.
std::string LaufenderProgrammOrdner();

}  // namespace gem
