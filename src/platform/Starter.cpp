#include "platform/Starter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "platform/Codec.h"
#include "platform/Programmdaten.h"

namespace gem {
namespace {

// Splits a batch line at blanks; "..." keeps blanks inside one part, as the command
// interpreter does it.
std::vector<std::string> Zerlegen(std::string_view zeile) {
    std::vector<std::string> teile;
    std::string teil;
    bool inTeil = false, inAnfuehrung = false;
    for (char c : zeile) {
        if (c == '"') {
            inAnfuehrung = !inAnfuehrung;
            inTeil = true;
        } else if ((c == ' ' || c == '\t') && !inAnfuehrung) {
            if (inTeil) teile.push_back(std::move(teil));
            teil.clear();
            inTeil = false;
        } else {
            teil += c;
            inTeil = true;
        }
    }
    if (inTeil) teile.push_back(std::move(teil));
    return teile;
}

std::string Schraegstriche(std::string pfad) {
    for (char& c : pfad)
        if (c == '\\') c = '/';
    return pfad;
}

// Windows ignores points and blanks at the end of a path part ("lauf1." is "lauf1").
std::string OhnePunktAmEnde(const std::string& pfad) {
    std::string aus;
    size_t start = 0;
    while (start <= pfad.size()) {
        size_t ende = pfad.find('/', start);
        if (ende == std::string::npos) ende = pfad.size();
        std::string teil = pfad.substr(start, ende - start);
        if (teil != "." && teil != "..")
            while (!teil.empty() && (teil.back() == '.' || teil.back() == ' ')) teil.pop_back();
        aus += teil;
        if (ende < pfad.size()) aus += '/';
        start = ende + 1;
    }
    return aus;
}

std::string Aufloesen(const std::string& ordner, const std::string& pfad) {
    if (pfad.empty()) return ordner;
    if (pfad.front() == '/') return pfad;
    return ordner + "/" + pfad;
}

bool IstAusfuehrbar(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

bool EndetAufExe(const std::string& name) {
    return name.size() > 4 && GleichOhneFall(name.substr(name.size() - 4), ".exe");
}

// A URL scheme such as "http:" or "mailto:" (a drive letter "C:" is none).
bool HatSchema(const std::string& ziel) {
    const size_t doppelpunkt = ziel.find(':');
    if (doppelpunkt == std::string::npos || doppelpunkt < 2) return false;
    for (size_t i = 0; i < doppelpunkt; ++i)
        if (!std::isalpha(static_cast<unsigned char>(ziel[i])) && ziel[i] != '+' &&
            ziel[i] != '-' && ziel[i] != '.')
            return false;
    return true;
}

// What "start" hands to the opener: local paths and file addresses with "/" separators
// ("file:///" + "/opt/x" gives one "file:///opt/x"); other addresses unchanged.
std::string Dokumentziel(const std::string& ziel, const std::string& ordner) {
    if (HatSchema(ziel)) {
        if (!GleichOhneFall(ziel.substr(0, 5), "file:")) return ziel;
        std::string pfad = Schraegstriche(ziel.substr(5));
        const size_t erster = pfad.find_first_not_of('/');
        std::string adresse = "file:///";
        // A blank is not allowed in an address; "%20" is what a browser expects there.
        for (char c : erster == std::string::npos ? std::string() : pfad.substr(erster))
            adresse += c == ' ' ? std::string("%20") : std::string(1, c);
        return adresse;
    }
    const std::string pfad = Schraegstriche(ziel);
    struct stat st {};
    const std::string voll = Aufloesen(ordner, pfad);
    return ::stat(voll.c_str(), &st) == 0 ? voll : pfad;
}

std::string SuchpfadAufloesen(const std::string& programm) {
    const char* pfad = std::getenv("PATH");
    std::string_view rest = pfad != nullptr ? pfad : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const size_t doppelpunkt = rest.find(':');
        std::string ordner(rest.substr(0, doppelpunkt));
        if (ordner.empty()) ordner = ".";
        const std::string kandidat = ordner + "/" + programm;
        if (IstAusfuehrbar(kandidat)) return kandidat;
        if (doppelpunkt == std::string_view::npos) return "";
        rest.remove_prefix(doppelpunkt + 1);
    }
}

void FehlerMelden(int fd, int fehler) {
    while (::write(fd, &fehler, sizeof fehler) < 0 && errno == EINTR) {
    }
}

}  // namespace

void NativerStarter::BatchAusfuehren(const std::string& name) {
    BatchAusfuehren(FFs, name);
}

void NativerStarter::BatchAusfuehren(Dateisystem& fs, const std::string& name) {
    const auto zeilen = TextdateiLesen(fs, name);
    if (!zeilen) return;
    // The batch runs where the program works, as the shell runs it with no folder given.
    std::string ordner = fs.Arbeitsverzeichnis();
    for (const auto& zeile : *zeilen) {
        try {
            Schritt(fs, zeile, ordner);
        } catch (const std::exception&) {
            // A hidden batch window shows no error and goes on with the next line.
        }
    }
}

void NativerStarter::Schritt(Dateisystem& fs, const std::string& zeile, std::string& ordner) {
    std::string_view text = zeile;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '@'))
        text.remove_prefix(1);
    const auto teile = Zerlegen(text);
    if (teile.empty()) return;
    const std::string& befehl = teile[0];
    const std::vector<std::string> rest(teile.begin() + 1, teile.end());
    auto Pfad = [&](const std::string& p) {
        return Aufloesen(ordner, OhnePunktAmEnde(Schraegstriche(p)));
    };

    if (GleichOhneFall(befehl, "rem") || GleichOhneFall(befehl, "echo")) return;
    if (GleichOhneFall(befehl, "md") || GleichOhneFall(befehl, "mkdir")) {
        for (const auto& p : rest) fs.VerzeichnisAnlegen(Pfad(p));
    } else if (GleichOhneFall(befehl, "cd") || GleichOhneFall(befehl, "chdir")) {
        size_t i = 0;
        if (i < rest.size() && GleichOhneFall(rest[i], "/d")) ++i;
        if (i < rest.size() && fs.IstVerzeichnis(Pfad(rest[i]))) ordner = Pfad(rest[i]);
    } else if (GleichOhneFall(befehl, "copy")) {
        KopierenOderVerschieben(fs, rest, false, ordner);
    } else if (GleichOhneFall(befehl, "move")) {
        KopierenOderVerschieben(fs, rest, true, ordner);
    } else if (GleichOhneFall(befehl, "start")) {
        if (rest.empty()) return;
        const std::string x = Aufloesen(ordner, Schraegstriche(rest[0]));
        const std::vector<std::string> argumente(rest.begin() + 1, rest.end());
        if (IstAusfuehrbar(x)) {
            ProgrammStarten(x, argumente, ordner);
        } else if (EndetAufExe(rest[0]) && !fs.Existiert(x)) {
            // A Windows program path that is not here: the address behind it still opens. The
            // help line is written unquoted, so a program folder with a blank splits the
            // address; it is one address all the same.
            std::string adresse;
            for (const auto& a : argumente) adresse += (adresse.empty() ? "" : " ") + a;
            if (!adresse.empty()) DokumentOeffnen(Dokumentziel(adresse, ordner), ordner);
        } else {
            DokumentOeffnen(Dokumentziel(rest[0], ordner), ordner);
        }
    } else {
        const std::string programm = Aufloesen(ordner, Schraegstriche(befehl));
        if (IstAusfuehrbar(programm)) {
            ProgrammStarten(programm, rest, ordner);
        } else if (EndetAufExe(befehl)) {
            const std::string ohneExe = programm.substr(0, programm.size() - 4);
            const std::string eigenes =
                ProgrammOrdner() + "/" + ohneExe.substr(ohneExe.find_last_of('/') + 1);
            if (IstAusfuehrbar(ohneExe)) {
                ProgrammStarten(ohneExe, rest, ordner);
            } else if (IstAusfuehrbar(eigenes)) {
                // Our own companion program, told which folder to show.
                ProgrammStarten(eigenes, {ordner}, ordner);
            }
        }
    }
}

void NativerStarter::KopierenOderVerschieben(Dateisystem& fs,
                                             const std::vector<std::string>& teile,
                                             bool verschieben, const std::string& ordner) {
    if (teile.size() < 2) return;
    const std::string quelle = Schraegstriche(teile[0]);
    const size_t schnitt = quelle.find_last_of('/');
    const std::string quellOrdner =
        schnitt == std::string::npos
            ? ordner
            : Aufloesen(ordner, OhnePunktAmEnde(schnitt == 0 ? "/" : quelle.substr(0, schnitt)));
    const std::string muster = schnitt == std::string::npos ? quelle : quelle.substr(schnitt + 1);
    const std::string ziel = Aufloesen(ordner, OhnePunktAmEnde(Schraegstriche(teile[1])));
    if (muster.empty() || !fs.IstVerzeichnis(ziel)) return;

    for (const auto& name : fs.Auflisten(quellOrdner, muster)) {
        const std::string von = quellOrdner + "/" + name;
        const std::string nach = ziel + "/" + name;
        std::error_code ec;
        // Copying or moving a file onto itself must not delete it.
        if (std::filesystem::equivalent(von, nach, ec)) continue;
        try {
            if (!verschieben) {
                fs.Kopieren(von, nach);
            } else if (!fs.Umbenennen(von, nach) && fs.Existiert(von)) {
                // Target exists or lies on another file system: the command interpreter
                // replaces it. The source goes only once the copy is complete.
                fs.Kopieren(von, nach);
                fs.Loeschen(von);
            }
        } catch (const std::exception&) {
            // One file that fails does not stop the others.
        }
    }
}

std::string NativerStarter::ProgrammOrdner() const {
    return LaufenderProgrammOrdner();
}

bool NativerStarter::ProgrammStarten(const std::string& programm,
                                     const std::vector<std::string>& argumente,
                                     const std::string& verzeichnis) {
    // Everything the child needs is prepared here: between fork and exec only
    // async-signal-safe calls are allowed, as the window toolkit runs threads.
    std::string pfad;
    if (programm.find('/') == std::string::npos) {
        pfad = SuchpfadAufloesen(programm);
    } else {
        pfad = Aufloesen(verzeichnis.empty() ? "." : verzeichnis, programm);
    }
    if (pfad.empty() || !IstAusfuehrbar(pfad)) return false;

    std::vector<std::string> argTexte;
    argTexte.push_back(programm);
    argTexte.insert(argTexte.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    for (auto& a : argTexte) argv.push_back(a.data());
    argv.push_back(nullptr);

    int meldung[2];
    if (::pipe2(meldung, O_CLOEXEC) != 0) return false;
    // The started program runs on after we end; its messages must not land in the terminal
    // of a command that has long finished, so all three standard streams go to /dev/null.
    const int nichts = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    // Double fork: the started program is adopted by init, so it never becomes a zombie of
    // ours and runs on in its own session when we end.
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(meldung[0]);
        ::setsid();
        const pid_t enkel = ::fork();
        if (enkel < 0) {
            FehlerMelden(meldung[1], errno);
            ::_exit(1);
        }
        if (enkel > 0) ::_exit(0);
        sigset_t leer;
        ::sigemptyset(&leer);
        ::sigprocmask(SIG_SETMASK, &leer, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        ::sigaction(SIGCHLD, &standard, nullptr);
        if (nichts >= 0) {
            ::dup2(nichts, STDIN_FILENO);
            ::dup2(nichts, STDOUT_FILENO);
            ::dup2(nichts, STDERR_FILENO);
        }
        if (!verzeichnis.empty() && ::chdir(verzeichnis.c_str()) != 0) {
            FehlerMelden(meldung[1], errno);
            ::_exit(127);
        }
        ::execv(pfad.c_str(), argv.data());
        FehlerMelden(meldung[1], errno);
        ::_exit(127);
    }
    ::close(meldung[1]);
    if (nichts >= 0) ::close(nichts);
    if (kind < 0) {
        ::close(meldung[0]);
        return false;
    }
    int status = 0;
    bool kindOk = true;
    while (::waitpid(kind, &status, 0) < 0) {
        if (errno != EINTR) break;  // reaped elsewhere (SIGCHLD ignored): trust the pipe
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) kindOk = false;
    // The pipe closes on a successful exec (close-on-exec); before that an error arrives.
    int fehler = 0;
    ssize_t n;
    while ((n = ::read(meldung[0], &fehler, sizeof fehler)) < 0 && errno == EINTR) {
    }
    ::close(meldung[0]);
    return kindOk && n == 0;
}

bool NativerStarter::DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis) {
    if (ziel.empty()) return false;
    // A name beginning with "-" would reach the opener as an option.
    const std::string argument = ziel.front() == '-' ? "./" + ziel : ziel;
    return ProgrammStarten("xdg-open", {argument}, verzeichnis);
}

}  // namespace gem
