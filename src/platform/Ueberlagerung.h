// A file system that reads through to another one and keeps every change in memory: what
// an operation would write, append, rename, copy or delete is seen by later reads through
// the overlay, and the files below are never touched. It lets the engine run a real
// operation (a month-end close) on a throw-away view of the pact, to show what the
// operation would do without doing it, and lets read-only queries use the file classes
// without any risk of a write-back reaching the disk.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

class Ueberlagerung : public Dateisystem {
  public:
    explicit Ueberlagerung(const Dateisystem& unten) : FUnten(unten) {}

    std::string Arbeitsverzeichnis() const override { return FUnten.Arbeitsverzeichnis(); }
    bool Existiert(const std::string& name) const override;
    bool IstVerzeichnis(const std::string& name) const override;
    std::optional<std::string> Lesen(const std::string& name) const override;
    // Files changed in the overlay have no fingerprint: a document then compares bytes.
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
    // A commit through the overlay lands in the overlay as well; flushing has nothing to do.
    std::string TempAnlegen(const std::string& ziel, std::string_view bytes,
                            bool sichern) override;
    void DirektSchreiben(const std::string& name, std::string_view bytes) override;
    std::optional<std::uint64_t> Groesse(const std::string& name) const override;
    void Reservieren(const std::string&, std::uint64_t, std::uint64_t) override {}
    void Einsetzen(const std::string& temp, const std::string& ziel) override;
    void Fortschreiben(const std::string& name, std::uint64_t laenge,
                       std::string_view bytes) override;
    void OrdnerSichern(const std::string&) override {}
    void AllesSichern() override {}

    // Names written, appended or copied in the overlay (not those only deleted).
    std::vector<std::string> Geaendert() const;

  private:
    // The overlay's own content of a name: bytes, or std::nullopt for a deleted file.
    // Names without an entry are read from below.
    std::map<std::string, std::optional<std::string>> FDateien;
    std::set<std::string> FOrdner;
    const Dateisystem& FUnten;
};

}  // namespace gem
