// The lock of a working directory: one kernel lock (flock) on ".gemeinhort.lock", taken by
// every program that writes there (the window and every writing command of
// gemeinhort-cli) before it repairs or changes anything. The kernel lets go of it when the
// process ends, however it ends, so a lock is never stale.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/Deskriptor.h"

namespace gem {

inline const std::string SperrDatei = ".gemeinhort.lock";

class SperrFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Verzeichnissperre {
  public:
    // Takes the lock without waiting. Throws SperrFehler with a German message when another
    // program holds it or the lock file cannot be created.
    explicit Verzeichnissperre(const std::string& verzeichnis);
    Verzeichnissperre(Verzeichnissperre&&) = default;
    Verzeichnissperre& operator=(Verzeichnissperre&&) = default;

  private:
    Deskriptor FFd;
};

}  // namespace gem
