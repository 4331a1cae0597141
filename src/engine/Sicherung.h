// Backups of the books: one ".tar.gz" archive of every data file of the working directory
// (master, cash, partner and fee files, journals, bank and import files, lists), with a
// manifest that names each file with its size and SHA-256, so a backup proves it restores.
// Not taken: the lock, the commit record and temporary files (names starting with a point),
// the program's batch files ("*.bat") and sub-folders.
//
// Archive layout: "Sicherung.txt" (the manifest, first, so a listing reads only it) and
// "Daten/<file name>" for each file. The manifest is UTF-8 text, one item a line:
//   Gemeinhort-Sicherung 1
//   Pakt: <name>            Erstellt: TT.MM.JJJJ hh:mm:ss
//   Buchungsmonat: JJJJMM   Anlass: <why>        Dateien: <count>
//   Datei: <size> <sha256> <name>     (once per file, in name order)
//
// Where backups go: the folder set in "A_Sicherung.ini" (section "Sicherung", keys "Ordner"
// and "Anzahl"), written only when the user chooses one; without it the folder beside the
// working directory named after it with "-Sicherungen", created with the first backup. Of
// the backups of this pact in that folder the newest "Anzahl" (default 24; 0 keeps all)
// are kept. A backup into another folder the user names is never pruned.
//
// Every call assumes its caller holds the working directory's lock and has repaired an
// interrupted commit, so the files on disk are the committed books.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"

namespace gem {

inline const std::string SicherungsEinstellungen = "A_Sicherung.ini";
constexpr int StandardAnzahlSicherungen = 24;

struct SicherungsDatei {
    std::string Name;
    std::uint64_t Groesse = 0;
    std::string Sha256;
};

// What a backup's manifest says.
struct Sicherungsinhalt {
    std::string Pakt;
    std::string Erstellt;       // "15.12.2026 17:05:09"
    std::string Buchungsmonat;  // empty for a folder without a pact
    std::string Anlass;
    std::vector<SicherungsDatei> Dateien;
};

// One backup found in a folder.
struct Sicherungseintrag {
    std::string Datei;  // full path
    std::uint64_t Groesse = 0;
    std::optional<Sicherungsinhalt> Inhalt;  // none when its manifest cannot be read
};

// Told of every automatic backup: the window shows it, the command line prints it.
class SicherungsMelder {
  public:
    virtual ~SicherungsMelder() = default;
    virtual void Gesichert(const std::string& archiv) { (void)archiv; }
    virtual void Fehlgeschlagen(const std::string& meldung) = 0;
};

class TSicherung : public Sicherungsdienst {
  public:
    // `fs`: the working directory as it is on disk (no transaction of an engine above it).
    TSicherung(Dateisystem& fs, const Uhr& uhr, SicherungsMelder* melder = nullptr);

    // --- Where backups go -----------------------------------------------------------------
    // The chosen folder, else the default beside the working directory; a full path.
    std::string Ordner() const;
    bool OrdnerGewaehlt() const;
    std::string StandardOrdner() const;
    int Anzahl() const;
    // Stores the folder (and the number kept) in "A_Sicherung.ini". Throws with a German
    // message for a folder inside the working directory, which a lost disk takes along.
    void OrdnerSetzen(const std::string& ordner, int anzahl = StandardAnzahlSicherungen);

    // Folders that outlive the computer, for the window to suggest: the removable drives
    // mounted for `benutzer` (below /media and /run/media) and the synced cloud folders in
    // the home folder `heim`, in that order; those that exist.
    std::vector<std::string> OrdnerVorschlaege(const std::string& heim,
                                               const std::string& benutzer) const;

    // --- Making and listing backups -------------------------------------------------------
    // The files a backup takes, by name.
    std::vector<std::string> Buecherdateien() const;
    // Writes a backup into `ziel` (empty: Ordner(), then prunes it), reads it back and
    // checks it against its manifest. Returns the archive's full path. Throws with a German
    // message; a backup that fails leaves no archive behind.
    std::string Sichern(const std::string& anlass, const std::string& ziel = {});
    // Sichern into Ordner(), reported to the melder, never thrown.
    void AutomatischSichern(const std::string& anlass) noexcept override;
    // The backups in `ordner` (empty: Ordner()) by file name; none when it does not exist.
    std::vector<Sicherungseintrag> Liste(const std::string& ordner = {}) const;

    // --- Restoring ------------------------------------------------------------------------
    // Reads the archive and checks it: only this program's layout, every file of the
    // manifest there with its size and checksum, nothing else. Throws a German message.
    Sicherungsinhalt Pruefen(const std::string& archiv) const;
    struct Rueckspielung {
        Sicherungsinhalt Inhalt;
        // The backup of the books the restore replaced; empty when the folder had none.
        std::string VorherGesichert;
    };
    // Puts the books of the archive in place of those in the working directory, in one
    // commit: afterwards the folder holds exactly the archive's files (or, when anything
    // fails, exactly what it held before). A folder that holds books is replaced only with
    // `ersetzen`, and only after a backup of them has succeeded. Throws a German message;
    // nothing has changed then.
    Rueckspielung Zurueckspielen(const std::string& archiv, bool ersetzen);

  private:
    std::string Pakt() const;
    std::string NeuerName(const std::string& ordner) const;
    std::string SichernNach(const std::string& anlass, const std::string& ordner,
                            bool ausduennen);
    void Ausduennen(const std::string& ordner);

    Dateisystem& FFs;
    const Uhr& FUhr;
    SicherungsMelder* FMelder;
};

}  // namespace gem
