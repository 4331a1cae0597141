// The undo of the engine's multi-file operations (month-end close, discarding a month,
// partner exit). Each of them changes several data files one after the other, and none of
// the files can take part in a common transaction; so the operation first copies the bytes
// of every file it may touch into memory, and when a step fails, the copy is written back,
// files it created are removed, and the engine's open month is loaded again from the
// restored files. The journal is append-only and is not restored: lines written before the
// failure stay, and the journal object of the open month is handed back as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "foundations/Buchungslog.h"

namespace gem {

class Ruecksicherung {
  public:
    explicit Ruecksicherung(TGemeinhort& g) : FG(g) {}

    // Remembers the file's bytes, or that it does not exist (then it is removed on undo).
    void Merken(const std::string& datei);
    // Every file of the working directory matching the wildcard pattern.
    void MerkenMuster(const std::string& muster);
    // A file that is only removed on undo when the operation created it; its content is
    // not put back (journals, which only ever grow).
    void EntfernenWennNeu(const std::string& datei);

    // Undoes the file changes and reopens `monat` (cash file; `log` becomes the journal
    // again; no month when `monat` is empty). Returns an empty text when everything is
    // back, else a German sentence naming what could not be restored.
    std::string Zurueck(const std::string& monat, std::unique_ptr<TBuchungslog> log);

  private:
    struct Stand {
        std::string Datei;
        std::optional<std::string> Inhalt;
        bool NurWennNeu = false;
    };

    TGemeinhort& FG;
    std::vector<Stand> FStaende;
};

}  // namespace gem
