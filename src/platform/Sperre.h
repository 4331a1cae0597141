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

// The files under a commit change one after the other; a reader beside it would see some
// new and some old. While a commit changes files (from its record written to its record
// removed) its writer holds a write lock on the first byte of the lock file, and every
// program that only reads holds a read lock on it for its whole run: a reader sees the
// books before or after each commit, never in between. These are locks of their own
// (fcntl, per open file), independent of the writers' Verzeichnissperre, so a reader works
// while the window has the folder. Neither side waits for ever: after `wartenSekunden`
// the lock is refused with SperrFehler.
class Commitsperre {
  public:
    enum class Art { Lesen, Schreiben };
    // A folder without the lock file has never had a writer (every writer makes it before
    // anything else), and a reader leaves nothing behind: then nothing is locked, for
    // either side.
    Commitsperre(const std::string& verzeichnis, Art art, int wartenSekunden = 30);
    Commitsperre(Commitsperre&&) = default;
    Commitsperre& operator=(Commitsperre&&) = default;

  private:
    Deskriptor FFd;
};

}  // namespace gem
