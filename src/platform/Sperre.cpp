#include "platform/Sperre.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace gem {

Verzeichnissperre::Verzeichnissperre(const std::string& verzeichnis) {
    const std::string pfad = (verzeichnis.empty() ? std::string(".") : verzeichnis) + "/" + SperrDatei;
    FFd = Deskriptor(::open(pfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!FFd.Offen())
        throw SperrFehler("Im Arbeitsverzeichnis „" + verzeichnis +
                          "“ kann die Sperrdatei „" + SperrDatei +
                          "“ nicht angelegt werden; dort kann nicht geschrieben werden.");
    while (::flock(FFd.Fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        throw SperrFehler("Im Arbeitsverzeichnis „" + verzeichnis +
                          "“ arbeitet bereits ein anderes Gemeinhort-Programm (das Fenster oder "
                          "ein Befehl von gemeinhort-cli). Zwei Programme würden einander die "
                          "Dateien überschreiben; bitte warten, bis es beendet ist.");
    }
}

}  // namespace gem
