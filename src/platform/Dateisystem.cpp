#include "platform/Dateisystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Codec.h"
#include "platform/Deskriptor.h"

namespace gem {
namespace {

// German wording for the failures a user can do something about; the rest names the
// system's error number.
std::string Ursache(int fehler) {
    switch (fehler) {
        case ENOSPC:
            return "Der Datenträger ist voll.";
        case EDQUOT:
            return "Der Speicherplatz des Benutzers ist erschöpft.";
        case EACCES:
        case EPERM:
            return "Der Zugriff wurde verweigert.";
        case EROFS:
            return "Das Dateisystem ist schreibgeschützt.";
        case ENOENT:
            return "Der Ordner existiert nicht.";
        case ENOTDIR:
            return "Ein Teil des Pfades ist kein Ordner.";
        case EISDIR:
            return "Es ist ein Ordner.";
        case EIO:
            return "Ein Ein-/Ausgabefehler ist aufgetreten.";
        case EMFILE:
        case ENFILE:
            return "Es sind zu viele Dateien geöffnet.";
        case ENAMETOOLONG:
            return "Der Name ist zu lang.";
        case EEXIST:
            return "Die Datei existiert bereits.";
        default:
            return "Systemfehler " + std::to_string(fehler) + ".";
    }
}

[[noreturn]] void Fehler(const std::string& was, const std::string& name, int fehler) {
    throw DateiFehler("Die Datei \"" + name + "\" " + was + ": " + Ursache(fehler));
}

// A data file or journal of the working directory (a relative name) is never reached
// through a symbolic link: a planted link could make a booking read or write a file
// outside the folder. A path the user names in full (a script) is taken as it is.
[[noreturn]] void Verknuepfung(const std::string& name) {
    throw DateiFehler("Die Datei \"" + name +
                      "\" ist eine symbolische Verknüpfung und wird nicht geöffnet; bitte durch "
                      "die Datei selbst ersetzen.");
}

bool IstRelativ(const std::string& name) {
    return !name.empty() && name.front() != '/';
}

int OhneVerknuepfung(const std::string& name) {
    return IstRelativ(name) ? O_NOFOLLOW : 0;
}

// True when `name` is relative and its last component is a symbolic link.
bool IstVerknuepfung(const std::string& name, const std::string& pfad) {
    struct stat st {};
    return IstRelativ(name) && ::lstat(pfad.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

[[noreturn]] void Schreibgeschuetzt(const std::string& name) {
    throw DateiFehler("Die Datei \"" + name + "\" ist schreibgeschützt und wurde nicht geändert.");
}

// Root may write anything, so a write-protected file is recognised by its mode bits alone.
bool IstSchreibgeschuetzt(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

// Writes all bytes, resuming after interrupts and partial writes; the errno on failure.
int AllesSchreiben(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

std::string LetzterTeil(const std::string& pfad) {
    const size_t p = pfad.find_last_of('/');
    return p == std::string::npos ? pfad : pfad.substr(p + 1);
}

class PosixAnhangDatei : public AnhangDatei {
  public:
    PosixAnhangDatei(Deskriptor fd, std::string name) : FFd(std::move(fd)), FName(std::move(name)) {}

    void Schreiben(std::string_view bytes) override {
        struct stat st {};
        const bool groesseBekannt = ::fstat(FFd.Fd(), &st) == 0;
        const int fehler = AllesSchreiben(FFd.Fd(), bytes);
        if (fehler != 0) {
            // A line that reached the file only in part is taken back, so the file stays as
            // it was before the call.
            if (groesseBekannt) {
                while (::ftruncate(FFd.Fd(), st.st_size) != 0 && errno == EINTR) {
                }
            }
            Fehler("konnte nicht fortgeschrieben werden", FName, fehler);
        }
    }

  private:
    Deskriptor FFd;
    std::string FName;
};

[[noreturn]] void OrdnerFehler(const std::string& ordner, int fehler) {
    throw DateiFehler("Der Ordner \"" + ordner +
                      "\" konnte nicht gelesen werden: " + Ursache(fehler));
}

// Calls `besuch` with the name and entry type of each entry of a folder but "." and "..";
// a folder that does not exist has none. A folder that cannot be read raises DateiFehler:
// taken as empty, it would let a close run without its partners and report success.
template <typename Besuch>
void OrdnerDurchlaufen(const std::string& ordner, Besuch besuch) {
    Ordnerliste d(::opendir(ordner.c_str()));
    if (d.Get() == nullptr) {
        if (errno == ENOENT) return;
        OrdnerFehler(ordner, errno);
    }
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d.Get());
        if (e == nullptr) {
            if (errno != 0) OrdnerFehler(ordner, errno);
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        besuch(name, e->d_type);
    }
}

// Lower and upper case of one character judged as Windows does it (Windows-1252 upper case).
std::vector<std::string> Zeichen(std::string_view utf8) {
    const std::string gross = AnsiGross(utf8);
    std::vector<std::string> aus;
    for (size_t i = 0; i < gross.size();) {
        const auto b = static_cast<unsigned char>(gross[i]);
        size_t n = b < 0x80             ? 1
                   : (b & 0xE0) == 0xC0 ? 2
                   : (b & 0xF0) == 0xE0 ? 3
                   : (b & 0xF8) == 0xF0 ? 4
                                        : 1;
        n = std::min(n, gross.size() - i);
        aus.emplace_back(gross.substr(i, n));
        i += n;
    }
    return aus;
}

bool NurAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char AsciiGross(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// AnsiGross, which for ASCII is the ASCII upper case.
std::string Gross(std::string_view text) {
    if (!NurAscii(text)) return AnsiGross(text);
    std::string aus(text);
    for (char& c : aus) c = AsciiGross(c);
    return aus;
}

// Greedy match with one backtrack point per "*": linear in practice, never exponential.
// `n` and `m` are sequences of characters in upper case.
template <typename Folge>
bool Passt(const Folge& n, const Folge& m, const typename Folge::value_type& stern,
           const typename Folge::value_type& frage) {
    size_t i = 0, j = 0, sternJ = std::string::npos, sternI = 0;
    while (i < n.size()) {
        if (j < m.size() && (m[j] == frage || (m[j] != stern && m[j] == n[i]))) {
            ++i, ++j;
        } else if (j < m.size() && m[j] == stern) {
            sternJ = j++;
            sternI = i;
        } else if (sternJ != std::string::npos) {
            j = sternJ + 1;
            i = ++sternI;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == stern) ++j;
    return j == m.size();
}

}  // namespace

bool PasstZuMuster(std::string_view name, std::string_view muster) {
    // File names and patterns are nearly always ASCII, one byte a character; listing a
    // folder of a thousand partner files checks each name.
    if (NurAscii(name) && NurAscii(muster)) return Passt(Gross(name), Gross(muster), '*', '?');
    return Passt(Zeichen(name), Zeichen(muster), std::string("*"), std::string("?"));
}

PosixDateisystem::PosixDateisystem(std::string arbeitsverzeichnis)
    : FBasis(std::move(arbeitsverzeichnis)) {
    while (FBasis.size() > 1 && FBasis.back() == '/') FBasis.pop_back();
    if (FBasis.empty()) FBasis = ".";
}

std::string PosixDateisystem::Pfad(const std::string& name) const {
    if (name.empty()) return FBasis;
    if (name.front() == '/') return name;
    return FBasis + "/" + name;
}

bool PosixDateisystem::Existiert(const std::string& name) const {
    struct stat st {};
    return !name.empty() && ::stat(Pfad(name).c_str(), &st) == 0;
}

bool PosixDateisystem::IstVerzeichnis(const std::string& name) const {
    struct stat st {};
    return ::stat(Pfad(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> PosixDateisystem::Lesen(const std::string& name) const {
    Deskriptor fd(::open(Pfad(name).c_str(), O_RDONLY | O_CLOEXEC | OhneVerknuepfung(name)));
    if (!fd.Offen()) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP && IstVerknuepfung(name, Pfad(name))) Verknuepfung(name);
        Fehler("konnte nicht gelesen werden", name, errno);
    }
    std::string inhalt;
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Fd(), puffer, sizeof puffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fehler("konnte nicht gelesen werden", name, errno);
        }
        if (n == 0) break;
        inhalt.append(puffer, static_cast<size_t>(n));
    }
    return inhalt;
}

std::optional<std::string> PosixDateisystem::Stand(const std::string& name) const {
    struct stat st {};
    if (name.empty() || ::stat(Pfad(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Every replace makes a new inode; a write in place changes the size or the times. The
    // times have the file system's resolution, so a write in place of the same length
    // within one tick of the clock could pass unseen; the program itself never writes so.
    char text[160];
    std::snprintf(text, sizeof text, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld",
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return std::string(text);
}

void PosixDateisystem::Ersetzen(const std::string& name, std::string_view bytes) {
    const std::string temp = TempAnlegen(name, bytes, true);
    try {
        Einsetzen(temp, name);
    } catch (const DateiFehler&) {
        ::unlink(Pfad(temp).c_str());
        throw;
    }
    // The folder is not synced after the rename: the data are on disk before the rename, so
    // after a crash the file is either the old or the new one, never a torn one. A commit
    // of several files syncs the folder itself.
}

std::string PosixDateisystem::TempAnlegen(const std::string& ziel, std::string_view bytes,
                                          bool sichern) {
    const std::string zielPfad = Pfad(ziel);
    // One look at the target serves the link check too: a commit writes hundreds of files.
    struct stat st {};
    const bool relativ = IstRelativ(ziel);
    const bool vorhanden =
        (relativ ? ::lstat(zielPfad.c_str(), &st) : ::stat(zielPfad.c_str(), &st)) == 0;
    if (vorhanden && S_ISLNK(st.st_mode)) Verknuepfung(ziel);
    if (vorhanden && S_ISDIR(st.st_mode)) Fehler("konnte nicht geschrieben werden", ziel, EISDIR);
    if (vorhanden && IstSchreibgeschuetzt(st)) Schreibgeschuetzt(ziel);

    // The temporary file sits in the target's folder, so the final rename stays on one file
    // system and is atomic. Its name starts with a point and ends in a counter, so no
    // listing pattern of the program meets it and a start after a crash recognises it.
    static std::atomic<unsigned> zaehler{0};
    const size_t schnitt = ziel.find_last_of('/');
    const std::string vorne = schnitt == std::string::npos ? "" : ziel.substr(0, schnitt + 1);
    std::string temp;
    Deskriptor fd;
    for (int versuch = 0; versuch < 100 && !fd.Offen(); ++versuch) {
        char kennung[40];
        std::snprintf(kennung, sizeof kennung, ".%d.%u.tmp", static_cast<int>(::getpid()),
                      zaehler.fetch_add(1));
        temp = vorne + "." + LetzterTeil(ziel) + kennung;
        // New files get the usual permissions (0666 less the umask); a replaced file keeps
        // its own.
        fd = Deskriptor(::open(Pfad(temp).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.Offen() && errno != EEXIST) break;
    }
    if (!fd.Offen()) Fehler("konnte nicht geschrieben werden", ziel, errno);

    int fehler = AllesSchreiben(fd.Fd(), bytes);
    if (fehler == 0 && vorhanden && ::fchmod(fd.Fd(), st.st_mode & 07777) != 0) fehler = errno;
    // A new file takes the permissions of the pact's master file: a user who made the books
    // private (0600) keeps the new month's files private too.
    struct stat vorbild {};
    if (fehler == 0 && !vorhanden && IstRelativ(ziel) &&
        ::stat(Pfad(Vorbilddatei).c_str(), &vorbild) == 0 && S_ISREG(vorbild.st_mode) &&
        ::fchmod(fd.Fd(), vorbild.st_mode & 0666) != 0)
        fehler = errno;
    if (fehler == 0 && sichern && ::fsync(fd.Fd()) != 0) fehler = errno;
    const int zu = fd.Schliessen();
    if (fehler == 0) fehler = zu;
    if (fehler != 0) {
        ::unlink(Pfad(temp).c_str());
        Fehler("konnte nicht geschrieben werden und ist unverändert", ziel, fehler);
    }
    return temp;
}

void PosixDateisystem::DirektSchreiben(const std::string& name, std::string_view bytes) {
    Deskriptor fd(::open(Pfad(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.Offen()) Fehler("konnte nicht geschrieben werden", name, errno);
    int fehler = AllesSchreiben(fd.Fd(), bytes);
    if (fehler == 0 && ::fsync(fd.Fd()) != 0) fehler = errno;
    const int zu = fd.Schliessen();
    if (fehler == 0) fehler = zu;
    if (fehler != 0) Fehler("konnte nicht geschrieben werden", name, fehler);
}

std::optional<std::uint64_t> PosixDateisystem::Groesse(const std::string& name) const {
    // A journal's size is the first step of appending to it; a planted link must not lead
    // the commit to measure (and then cut back) a file elsewhere.
    struct stat st {};
    const std::string pfad = Pfad(name);
    if (name.empty() ||
        (IstRelativ(name) ? ::lstat(pfad.c_str(), &st) : ::stat(pfad.c_str(), &st)) != 0)
        return std::nullopt;
    if (S_ISLNK(st.st_mode)) Verknuepfung(name);
    return static_cast<std::uint64_t>(st.st_size);
}

void PosixDateisystem::Reservieren(const std::string& name, std::uint64_t ab,
                                   std::uint64_t anzahl) {
    struct stat st {};
    if (IstVerknuepfung(name, Pfad(name))) Verknuepfung(name);
    if (::stat(Pfad(name).c_str(), &st) == 0 && IstSchreibgeschuetzt(st)) Schreibgeschuetzt(name);
    Deskriptor fd(::open(Pfad(name).c_str(), O_WRONLY | O_CLOEXEC | OhneVerknuepfung(name)));
    if (!fd.Offen() && errno == ELOOP && IstVerknuepfung(name, Pfad(name))) Verknuepfung(name);
    if (!fd.Offen()) Fehler("konnte nicht zum Fortschreiben geöffnet werden", name, errno);
    if (anzahl == 0) return;
    int fehler = 0;
    while (::fallocate(fd.Fd(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(ab),
                       static_cast<off_t>(anzahl)) != 0) {
        if (errno == EINTR) continue;
        fehler = errno;
        break;
    }
    // A file system that cannot reserve space is written without the reservation.
    if (fehler != 0 && fehler != EOPNOTSUPP && fehler != ENOSYS)
        Fehler("konnte nicht fortgeschrieben werden", name, fehler);
}

void PosixDateisystem::Einsetzen(const std::string& temp, const std::string& ziel) {
    if (::rename(Pfad(temp).c_str(), Pfad(ziel).c_str()) != 0)
        Fehler("konnte nicht ersetzt werden", ziel, errno);
}

void PosixDateisystem::Fortschreiben(const std::string& name, std::uint64_t laenge,
                                     std::string_view bytes) {
    struct stat st {};
    if (IstVerknuepfung(name, Pfad(name))) Verknuepfung(name);
    if (::stat(Pfad(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && IstSchreibgeschuetzt(st))
        Schreibgeschuetzt(name);
    Deskriptor fd(
        ::open(Pfad(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | OhneVerknuepfung(name), 0666));
    if (!fd.Offen() && errno == ELOOP && IstVerknuepfung(name, Pfad(name))) Verknuepfung(name);
    if (!fd.Offen()) Fehler("konnte nicht zum Fortschreiben geöffnet werden", name, errno);
    int fehler = ::fstat(fd.Fd(), &st) == 0 ? 0 : errno;
    // Lines appended once before, by a commit that was cut off, are written again at the
    // same place rather than twice.
    if (fehler == 0 && static_cast<std::uint64_t>(st.st_size) > laenge &&
        ::ftruncate(fd.Fd(), static_cast<off_t>(laenge)) != 0)
        fehler = errno;
    if (fehler == 0 && ::lseek(fd.Fd(), 0, SEEK_END) < 0) fehler = errno;
    if (fehler == 0) fehler = AllesSchreiben(fd.Fd(), bytes);
    if (fehler == 0 && ::fsync(fd.Fd()) != 0) fehler = errno;
    const int zu = fd.Schliessen();
    if (fehler == 0) fehler = zu;
    if (fehler != 0) Fehler("konnte nicht fortgeschrieben werden", name, fehler);
}

void PosixDateisystem::OrdnerSichern(const std::string& verzeichnis) {
    Deskriptor fd(::open(Pfad(verzeichnis).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Offen() || ::fsync(fd.Fd()) != 0)
        throw DateiFehler("Der Ordner \"" + Pfad(verzeichnis) +
                          "\" konnte nicht auf den Datenträger gebracht werden: " +
                          Ursache(errno));
}

void PosixDateisystem::AllesSichern() {
    Deskriptor fd(::open(FBasis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Offen() || ::syncfs(fd.Fd()) != 0)
        throw DateiFehler("Die Daten im Ordner \"" + FBasis +
                          "\" konnten nicht auf den Datenträger gebracht werden: " +
                          Ursache(errno));
}

std::unique_ptr<AnhangDatei> PosixDateisystem::Anhaengen(const std::string& name) {
    const std::string pfad = Pfad(name);
    if (IstVerknuepfung(name, pfad)) Verknuepfung(name);
    struct stat st {};
    if (::stat(pfad.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && IstSchreibgeschuetzt(st))
        Schreibgeschuetzt(name);
    Deskriptor fd(::open(pfad.c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | OhneVerknuepfung(name), 0666));
    if (!fd.Offen() && errno == ELOOP && IstVerknuepfung(name, pfad)) Verknuepfung(name);
    if (!fd.Offen()) Fehler("konnte nicht zum Fortschreiben geöffnet werden", name, errno);
    return std::make_unique<PosixAnhangDatei>(std::move(fd), name);
}

bool PosixDateisystem::Umbenennen(const std::string& alt, const std::string& neu) {
    const std::string von = Pfad(alt);
    const std::string nach = Pfad(neu);
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot rename without replacing: a hard link fails on an existing
    // target just as well; folders, which cannot be linked, are checked first instead.
    struct stat st {};
    if (::lstat(von.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(von.c_str(), nach.c_str()) != 0) return false;
        ::unlink(von.c_str());
        return true;
    }
    if (::lstat(nach.c_str(), &st) == 0) return false;
    return ::rename(von.c_str(), nach.c_str()) == 0;
}

bool PosixDateisystem::Loeschen(const std::string& name) {
    return !name.empty() && ::unlink(Pfad(name).c_str()) == 0;
}

bool PosixDateisystem::VerzeichnisAnlegen(const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(Pfad(name), ec);
    return IstVerzeichnis(name);
}

void PosixDateisystem::Kopieren(const std::string& von, const std::string& nach) {
    const auto inhalt = Lesen(von);
    if (!inhalt) {
        throw DateiFehler("Die Datei \"" + von +
                          "\" kann nicht kopiert werden, weil sie nicht existiert.");
    }
    Ersetzen(nach, *inhalt);
}

std::vector<std::string> PosixDateisystem::Auflisten(const std::string& verzeichnis,
                                                     const std::string& muster) const {
    std::vector<std::string> namen;
    const std::string ordner = Pfad(verzeichnis);
    OrdnerDurchlaufen(ordner, [&](const std::string& name, unsigned char typ) {
        if (!PasstZuMuster(name, muster)) return;
        // The entry's type spares a stat for plain files; links are judged by their target.
        if (typ == DT_REG) {
            namen.push_back(name);
            return;
        }
        if (typ != DT_UNKNOWN && typ != DT_LNK) return;
        struct stat st {};
        if (::stat((ordner + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            namen.push_back(name);
    });
    NamenSortieren(namen);
    return namen;
}

void NamenSortieren(std::vector<std::string>& namen) {
    // Letter case ignored as the user sees it; the exact name breaks ties so the order is
    // the same on every run.
    std::vector<std::pair<std::string, std::string>> schluessel;
    schluessel.reserve(namen.size());
    for (auto& n : namen) schluessel.emplace_back(Gross(n), std::move(n));
    std::sort(schluessel.begin(), schluessel.end());
    namen.clear();
    for (auto& [gross, name] : schluessel) namen.push_back(std::move(name));
}

std::vector<std::string> PosixDateisystem::Unterordner(const std::string& verzeichnis) const {
    std::vector<std::string> namen;
    const std::string ordner = Pfad(verzeichnis);
    OrdnerDurchlaufen(ordner, [&](const std::string& name, unsigned char typ) {
        if (typ == DT_DIR) {
            namen.push_back(name);
        } else if (typ == DT_UNKNOWN) {
            struct stat st {};
            if (::lstat((ordner + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                namen.push_back(name);
        }
    });
    std::sort(namen.begin(), namen.end());
    return namen;
}

bool IstTempName(std::string_view name) {
    // ".<name>.<pid>.<counter>.tmp"
    constexpr std::string_view endung = ".tmp";
    if (name.size() < 2 + endung.size() || name.front() != '.' ||
        name.substr(name.size() - endung.size()) != endung)
        return false;
    std::string_view rest = name.substr(1, name.size() - 1 - endung.size());
    for (int teil = 0; teil < 2; ++teil) {
        const size_t punkt = rest.find_last_of('.');
        if (punkt == std::string_view::npos || punkt + 1 == rest.size()) return false;
        for (const char c : rest.substr(punkt + 1))
            if (c < '0' || c > '9') return false;
        rest = rest.substr(0, punkt);
    }
    return !rest.empty();
}

// ---- text files ----

void TextdateiSchreiben(Dateisystem& fs, const std::string& name,
                        const std::vector<std::string>& zeilen) {
    std::string bytes;
    for (const auto& zeile : zeilen) {
        try {
            bytes += Utf8ZuAnsi(zeile);
        } catch (const KodierungsFehler& e) {
            throw KodierungsFehler("Die Datei \"" + name + "\" wurde nicht geschrieben. " +
                                   e.what());
        }
        bytes += "\r\n";
    }
    fs.Ersetzen(name, bytes);
}

std::optional<std::vector<std::string>> TextdateiLesen(const Dateisystem& fs,
                                                       const std::string& name) {
    const auto bytes = fs.Lesen(name);
    if (!bytes) return std::nullopt;
    std::vector<std::string> zeilen;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        std::string_view zeile = rest.substr(0, lf);
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
        if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
        zeilen.push_back(AnsiZuUtf8(zeile));
    }
    return zeilen;
}

}  // namespace gem
