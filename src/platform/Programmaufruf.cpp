/*
 * Finds a companion program and runs it to its end, passing the arguments as an array straight to
 * the new process. The search result is a path that can be handed on as `programm`, which is
 * started as given, with no search of its own. The caller blocks until the child has ended.
 */
#include "platform/Programmaufruf.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/Programmdaten.h"

extern char** environ;

namespace gem {

namespace {

bool Ausfuehrbar(const std::string& pfad) {
    struct stat st {};
    // Folders usually carry the execute bit too, so access alone would accept them.
    return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(pfad.c_str(), X_OK) == 0;
}

}  // namespace

std::string BegleitprogrammSuchen(const std::string& name) {
    const std::string neben = LaufenderProgrammOrdner() + "/" + name;
    if (Ausfuehrbar(neben)) return neben;
    const char* pfad = std::getenv("PATH");
    std::stringstream teile(pfad ? pfad : "");
    for (std::string ordner; std::getline(teile, ordner, ':');) {
        if (ordner.empty()) continue;
        const std::string kandidat = ordner + "/" + name;
        if (Ausfuehrbar(kandidat)) return kandidat;
    }
    return "";
}

int ProgrammAusfuehren(const std::string& programm, const std::vector<std::string>& argumente,
                       std::string& fehler) {
    std::vector<std::string> texte;
    texte.push_back(programm);
    texte.insert(texte.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    // The pointers refer into `texte`, which must be complete by now: a later push_back could move
    // the strings.
    for (std::string& t : texte) argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, programm.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        fehler = "Das Programm „" + programm +
                 "“ konnte nicht gestartet werden: " + std::strerror(rc) + ".";
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fehler = "Auf das Programm „" + programm + "“ konnte nicht gewartet werden.";
            return -1;
        }
    }
    // A failing exit code is returned without touching `fehler`; only -1 comes with a message, and
    // no exit code can be negative.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    fehler = "Das Programm „" + programm + "“ wurde abgebrochen (Signal " +
             std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + ").";
    return -1;
}

}  // namespace gem
