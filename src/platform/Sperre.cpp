/*
 * Implements two independent locks on the same lock file. Verzeichnissperre makes the file if
 * needed and takes an exclusive flock at once or throws, while Commitsperre opens only an existing
 * file and polls for a shared or exclusive lock on its first byte until a deadline. Both hold
 * their lock through the descriptor they own, so destroying the object releases it.
 */
#include "platform/Sperre.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace gem {

namespace {

// Opens the lock file of `verzeichnis`, not through a link: a planted one would make every
// start create or lock a file elsewhere. Raises SperrFehler for a link; any other failure
// leaves the descriptor closed.
Deskriptor SperrdateiOeffnen(const std::string& verzeichnis, int modus) {
    const std::string pfad =
        (verzeichnis.empty() ? std::string(".") : verzeichnis) + "/" + SperrDatei;
    // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep
    // the lock alive after its owner has gone. O_NOFOLLOW concerns only the last path part, so the
    // working folder itself may be reached through a link.
    Deskriptor fd(::open(pfad.c_str(), modus | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.Offen() && errno == ELOOP)
        throw SperrFehler("Die Sperrdatei „" + SperrDatei + "“ im Arbeitsverzeichnis „" +
                          verzeichnis +
                          "“ ist eine symbolische Verknüpfung und wird nicht geöffnet; bitte "
                          "die Verknüpfung entfernen.");
    return fd;
}

}  // namespace

Verzeichnissperre::Verzeichnissperre(const std::string& verzeichnis) {
    FFd = SperrdateiOeffnen(verzeichnis, O_RDWR | O_CREAT);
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

Commitsperre::Commitsperre(const std::string& verzeichnis, Art art, int wartenSekunden) {
    FFd = SperrdateiOeffnen(verzeichnis, art == Art::Lesen ? O_RDONLY : O_RDWR);
    if (!FFd.Offen()) return;  // see the header: nothing to lock against
    // The empty braces matter: locks per open file require l_pid to be 0. The locked byte need not
    // exist, so an empty lock file will do.
    struct flock f {};
    f.l_type = art == Art::Lesen ? F_RDLCK : F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 1;
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(wartenSekunden);
    while (::fcntl(FFd.Fd(), F_OFD_SETLK, &f) != 0) {
        if (errno == EINTR) continue;
        // EAGAIN and EACCES mean that someone else holds the byte, which waiting can cure; other
        // errors end the loop at once. With `wartenSekunden` 0 a held lock is refused after the
        // first try.
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= ende)
            throw SperrFehler(
                art == Art::Lesen
                    ? "Im Arbeitsverzeichnis „" + verzeichnis +
                          "“ werden die Bücher gerade geschrieben, und das dauert zu lange; "
                          "bitte den Befehl gleich noch einmal aufrufen."
                    : "Im Arbeitsverzeichnis „" + verzeichnis +
                          "“ liest ein anderes Programm die Bücher schon zu lange; die "
                          "Änderung wurde nicht geschrieben. Bitte erneut versuchen.");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace gem
