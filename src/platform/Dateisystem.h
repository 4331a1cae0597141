// The file system as the program sees it: one working directory, in which every data file
// is named by a bare name ("A_Gemeinhort.gem") or a path relative to it ("Backup200606/x").
// Absolute paths are used as they are. All file access of the core goes through this
// interface, so tests can run in a temporary directory and make a chosen write fail
// (FehlerDateisystem).
//
// Contents are raw bytes (the caller encodes Windows-1252). Operations that replace or
// append raise DateiFehler with a German sentence naming the file; the file on disk is
// then exactly as it was before the call.
#pragma once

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

    // Long batch work (a replay of thousands of bookings) may leave out the flush to the disk
    // after each replace; every replace stays atomic. Switching it off again brings
    // everything written meanwhile to the disk. A file system without flushes ignores it.
    virtual void SetSammelnd(bool sammelnd) { (void)sammelnd; }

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
    virtual std::vector<std::string> Auflisten(const std::string& verzeichnis,
                                               const std::string& muster) const = 0;
};

// True when `name` matches the wildcard `muster` (* and ?, letter case ignored).
bool PasstZuMuster(std::string_view name, std::string_view muster);

// The real file system below a working directory.
class PosixDateisystem : public Dateisystem {
public:
    explicit PosixDateisystem(std::string arbeitsverzeichnis);

    std::string Arbeitsverzeichnis() const override { return FBasis; }
    void SetSammelnd(bool sammelnd) override;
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

    // Full path of a name relative to the working directory.
    std::string Pfad(const std::string& name) const;

private:
    std::string FBasis;
    bool FSammelnd = false;
};

// Wraps another file system and fails the writes a test chooses. Operation names passed
// to the rule: "Ersetzen", "Anhaengen", "Umbenennen", "Loeschen", "VerzeichnisAnlegen",
// "Kopieren". A failing Ersetzen/Anhaengen/Kopieren throws DateiFehler, a failing
// Umbenennen/Loeschen/VerzeichnisAnlegen returns false; the file stays untouched.
class FehlerDateisystem : public Dateisystem {
public:
    using Regel = std::function<bool(const std::string& operation, const std::string& name)>;

    explicit FehlerDateisystem(Dateisystem& innen) : FInnen(innen) {}

    // Every write for which the rule answers true fails. An empty rule fails nothing. A rule
    // also reaches files opened for appending before it was set: their next Schreiben fails.
    void FehlerWenn(Regel regel) { *FRegel = std::move(regel); }
    // Shorthand: fail every write of operation `operation` ("*" = any) on a name matching
    // `muster`, given as the whole name or its last component ("A_*.gem" also fails
    // "Backup200606/A_x.gem"). Umbenennen and Kopieren fail when either name matches.
    void FehlerBei(const std::string& operation, const std::string& muster);
    void KeineFehler() { *FRegel = nullptr; }

    std::string Arbeitsverzeichnis() const override { return FInnen.Arbeitsverzeichnis(); }
    void SetSammelnd(bool sammelnd) override { FInnen.SetSammelnd(sammelnd); }
    bool Existiert(const std::string& name) const override { return FInnen.Existiert(name); }
    bool IstVerzeichnis(const std::string& name) const override {
        return FInnen.IstVerzeichnis(name);
    }
    std::optional<std::string> Lesen(const std::string& name) const override {
        return FInnen.Lesen(name);
    }
    std::optional<std::string> Stand(const std::string& name) const override {
        return FInnen.Stand(name);
    }
    void Ersetzen(const std::string& name, std::string_view bytes) override;
    std::unique_ptr<AnhangDatei> Anhaengen(const std::string& name) override;
    bool Umbenennen(const std::string& alt, const std::string& neu) override;
    bool Loeschen(const std::string& name) override;
    bool VerzeichnisAnlegen(const std::string& name) override;
    void Kopieren(const std::string& von, const std::string& nach) override;
    std::vector<std::string> Auflisten(const std::string& verzeichnis,
                                       const std::string& muster) const override {
        return FInnen.Auflisten(verzeichnis, muster);
    }

private:
    bool Faellt(const std::string& operation, const std::string& name) const;

    Dateisystem& FInnen;
    // Shared with the append files handed out, which may outlive a change of the rule.
    std::shared_ptr<Regel> FRegel = std::make_shared<Regel>();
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
