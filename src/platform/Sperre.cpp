#include "platform/Sperre.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace gem {

Verzeichnissperre::Verzeichnissperre(const std::string& verzeichnis) {
    const std::string pfad = (verzeichnis.empty() ? std::string(".") : verzeichnis) + "/" + SperrDatei;
    // Not through a link: a planted one would make every start create or lock a file
    // elsewhere.
    FFd = Deskriptor(::open(pfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!FFd.Offen() && errno == ELOOP)
        throw SperrFehler("Die Sperrdatei „" + SperrDatei + "“ im Arbeitsverzeichnis „" +
                          verzeichnis +
                          "“ ist eine symbolische Verknüpfung und wird nicht geöffnet; bitte "
                          "die Verknüpfung entfernen.");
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
