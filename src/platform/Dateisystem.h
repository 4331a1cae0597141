// The file system as the program sees it: one working directory, in which every data file
// is named by a bare name ("A_Gemeinhort.gem") or a path relative to it ("Backup200606/x").
// Absolute paths are used as they are. All file access of the core goes through this
// interface, so tests can run in a temporary directory and make a chosen write fail.
//
// Contents are raw bytes (the caller encodes Windows-1252). Operations that replace or
// append raise DateiFehler with a German sentence naming the file; the file on disk is
// then exactly as it was before the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gem {

class DateiFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file held open for appending; each Schreiben reaches the disk before it returns.
class AnhangDatei {
public:
    virtual ~AnhangDatei() = default;
    virtual void Schreiben(std::string_view bytes) = 0;  // throws DateiFehler
};

class Dateisystem {
public:
    virtual ~Dateisystem() = default;

    // The working directory against which relative names are resolved.
    virtual std::string Arbeitsverzeichnis() const = 0;

    // True for an existing file or folder.
    virtual bool Existiert(const std::string& name) const = 0;
    virtual bool IstVerzeichnis(const std::string& name) const = 0;

    // Whole file; std::nullopt when it does not exist. Throws DateiFehler when it exists
    // but cannot be read.
    virtual std::optional<std::string> Lesen(const std::string& name) const = 0;

    // A fingerprint of the file as it stands (which file, its size and times): a later call
    // gives the same text only when the file was neither replaced nor written meanwhile, as
    // far as the file system can tell. std::nullopt when the file does not exist or the file
    // system keeps no such marks. It lets a document that knows the bytes it last read or
    // wrote leave out writing them again without reading the file back.
    virtual std::optional<std::string> Stand(const std::string& name) const {
        (void)name;
        return std::nullopt;
    }

    // Replaces the whole file atomically (temporary file in the same folder, flushed, then
    // renamed over the target). A target whose mode bits forbid writing is refused.
    virtual void Ersetzen(const std::string& name, std::string_view bytes) = 0;

    // Opens (creating when missing) for appending.
    virtual std::unique_ptr<AnhangDatei> Anhaengen(const std::string& name) = 0;

    // Renames; false when the source is missing, the target exists, or the rename fails.
    virtual bool Umbenennen(const std::string& alt, const std::string& neu) = 0;

    // Deletes a file; false when it did not exist or could not be deleted.
    virtual bool Loeschen(const std::string& name) = 0;

    // Creates a folder (and missing parents); true when it exists afterwards.
    virtual bool VerzeichnisAnlegen(const std::string& name) = 0;

    // Copies a file, replacing the target. Throws DateiFehler.
    virtual void Kopieren(const std::string& von, const std::string& nach) = 0;

    // Names (without folder) of the plain files in folder `verzeichnis` ("" = working
    // directory) that match the wildcard pattern (* and ?, letter case ignored as on
    // Windows: "T_*.gem" matches "T_x.GEM" too), sorted by name with letter case ignored.
    // A folder that does not exist has none; one that cannot be read raises DateiFehler.
    virtual std::vector<std::string> Auflisten(const std::string& verzeichnis,
                                               const std::string& muster) const = 0;
    // Names of the folders directly inside `verzeichnis`; errors as Auflisten.
    virtual std::vector<std::string> Unterordner(const std::string& verzeichnis) const = 0;

    // --- Steps of a commit (see Transaktion.h) ---------------------------------------------
    // Each is one file-system step, so a test can fail it or cut the power after it.

    // Writes `bytes` to a new temporary file beside `ziel` (same folder, name starting with
    // a point and ending in ".tmp"), with the target's permissions when it exists, and
    // flushes it to the disk when `sichern`. Returns the temporary file's name in the form
    // `ziel` is given in. A target that is a folder or whose mode bits forbid writing is
    // refused. Throws DateiFehler; nothing is left behind then.
    virtual std::string TempAnlegen(const std::string& ziel, std::string_view bytes,
                                    bool sichern) = 0;
    // Writes the whole file in place (created or emptied first) and flushes it: for the
    // commit record, whose checksum tells a torn copy. Throws DateiFehler.
    virtual void DirektSchreiben(const std::string& name, std::string_view bytes) = 0;
    // Size in bytes; std::nullopt when the file does not exist.
    virtual std::optional<std::uint64_t> Groesse(const std::string& name) const = 0;
    // Reserves disk space for `anzahl` bytes from offset `ab` without changing the file's
    // size, so that appending them later cannot run out of space. A write-protected file is
    // refused. Throws DateiFehler.
    virtual void Reservieren(const std::string& name, std::uint64_t ab, std::uint64_t anzahl) = 0;
    // Renames `temp` over `ziel`, replacing it. Throws DateiFehler.
    virtual void Einsetzen(const std::string& temp, const std::string& ziel) = 0;
    // Cuts the file back to `laenge` bytes when it is longer, appends `bytes` and flushes.
    // Throws DateiFehler.
    virtual void Fortschreiben(const std::string& name, std::uint64_t laenge,
                               std::string_view bytes) = 0;
    // Makes the entries of a folder (creations, renames) durable.
    virtual void OrdnerSichern(const std::string& verzeichnis) = 0;
    // Flushes everything written to the file system of the working directory: one call in
    // place of a flush per file when a commit writes many files.
    virtual void AllesSichern() = 0;
};

// The file whose permissions a new data file of the working directory takes: the pact's
// master file, which every pact has from its first booking on.
inline const std::string Vorbilddatei = "A_Gemeinhort.gem";

// True for the name of a temporary file of a replace or a commit: ".<name>.<digits>.<digits>.tmp".
bool IstTempName(std::string_view name);

// Sorts file names as Auflisten delivers them: letter case ignored, the exact name breaking
// ties.
void NamenSortieren(std::vector<std::string>& namen);

// True when `name` matches the wildcard `muster` (* and ?, letter case ignored).
bool PasstZuMuster(std::string_view name, std::string_view muster);

// The real file system below a working directory.
class PosixDateisystem : public Dateisystem {
public:
    explicit PosixDateisystem(std::string arbeitsverzeichnis);

    std::string Arbeitsverzeichnis() const override { return FBasis; }
    bool Existiert(const std::string& name) const override;
    bool IstVerzeichnis(const std::string& name) const override;
    std::optional<std::string> Lesen(const std::string& name) const override;
    std::optional<std::string> Stand(const std::string& name) const override;
    void Ersetzen(const std::string& name, std::string_view bytes) override;
    std::unique_ptr<AnhangDatei> Anhaengen(const std::string& name) override;
    bool Umbenennen(const std::string& alt, const std::string& neu) override;
    bool Loeschen(const std::string& name) override;
    bool VerzeichnisAnlegen(const std::string& name) override;
    void Kopieren(const std::string& von, const std::string& nach) override;
    std::vector<std::string> Auflisten(const std::string& verzeichnis,
                                       const std::string& muster) const override;
    std::vector<std::string> Unterordner(const std::string& verzeichnis) const override;
    std::string TempAnlegen(const std::string& ziel, std::string_view bytes,
                            bool sichern) override;
    void DirektSchreiben(const std::string& name, std::string_view bytes) override;
    std::optional<std::uint64_t> Groesse(const std::string& name) const override;
    void Reservieren(const std::string& name, std::uint64_t ab, std::uint64_t anzahl) override;
    void Einsetzen(const std::string& temp, const std::string& ziel) override;
    void Fortschreiben(const std::string& name, std::uint64_t laenge,
                       std::string_view bytes) override;
    void OrdnerSichern(const std::string& verzeichnis) override;
    void AllesSichern() override;

    // Full path of a name relative to the working directory.
    std::string Pfad(const std::string& name) const;

private:
    std::string FBasis;
};

// Text-file helpers at the file boundary: UTF-8 lines inside, Windows-1252 with CR LF on
// disk. Every line, the last included, ends with CR LF.
void TextdateiSchreiben(Dateisystem& fs, const std::string& name,
                        const std::vector<std::string>& zeilen);
// Lines of a Windows-1252 text file as UTF-8, split at LF with a trailing CR removed;
// std::nullopt when the file does not exist.
std::optional<std::vector<std::string>> TextdateiLesen(const Dateisystem& fs,
                                                       const std::string& name);

}  // namespace gem
