// Bases for file systems that wrap another one: each call a wrapper does not override goes
// on to the file system below unchanged, so a wrapper names only what it changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

// Passes every read on; the writes are the wrapper's to define.
class LeseWeiterleitung : public Dateisystem {
  public:
    // Only a reference is kept, so the file system below must outlive the wrapper. It is const,
    // which is enough for the reads.
    explicit LeseWeiterleitung(const Dateisystem& unten) : FUnten(unten) {}

    std::string Arbeitsverzeichnis() const override { return FUnten.Arbeitsverzeichnis(); }
    bool Existiert(const std::string& name) const override { return FUnten.Existiert(name); }
    bool IstVerzeichnis(const std::string& name) const override {
        return FUnten.IstVerzeichnis(name);
    }
    // The reads are passed on one by one and do not build on each other. A wrapper that changes
    // what Lesen returns must also override Groesse and Stand if they are to match it.
    std::optional<std::string> Lesen(const std::string& name) const override {
        return FUnten.Lesen(name);
    }
    std::optional<std::string> Stand(const std::string& name) const override {
        return FUnten.Stand(name);
    }
    std::optional<std::uint64_t> Groesse(const std::string& name) const override {
        return FUnten.Groesse(name);
    }
    std::vector<std::string> Auflisten(const std::string& verzeichnis,
                                       const std::string& muster) const override {
        return FUnten.Auflisten(verzeichnis, muster);
    }
    std::vector<std::string> Unterordner(const std::string& verzeichnis) const override {
        return FUnten.Unterordner(verzeichnis);
    }

  private:
    // Private, so a wrapper reaches the file system below by calling the base method, for instance
    // LeseWeiterleitung::Lesen.
    const Dateisystem& FUnten;
};

// Passes every call on, reads and writes.
class Weiterleitung : public LeseWeiterleitung {
  public:
    // The same object is held twice, const in the base for reads and writable here for writes, so
    // a read goes to the very file system that took the write.
    explicit Weiterleitung(Dateisystem& innen) : LeseWeiterleitung(innen), FInnen(innen) {}

    void Ersetzen(const std::string& name, std::string_view bytes) override {
        FInnen.Ersetzen(name, bytes);
    }
    // The append file comes from below, so what is written through it no longer passes the
    // wrapper.
    std::unique_ptr<AnhangDatei> Anhaengen(const std::string& name) override {
        return FInnen.Anhaengen(name);
    }
    bool Umbenennen(const std::string& alt, const std::string& neu) override {
        return FInnen.Umbenennen(alt, neu);
    }
    bool Loeschen(const std::string& name) override { return FInnen.Loeschen(name); }
    bool VerzeichnisAnlegen(const std::string& name) override {
        return FInnen.VerzeichnisAnlegen(name);
    }
    void Kopieren(const std::string& von, const std::string& nach) override {
        FInnen.Kopieren(von, nach);
    }
    // The name returned is the one chosen below and goes back unchanged through Einsetzen. A
    // wrapper that alters names in one of the two must match it in the other.
    std::string TempAnlegen(const std::string& ziel, std::string_view bytes,
                            bool sichern) override {
        return FInnen.TempAnlegen(ziel, bytes, sichern);
    }
    // Each write has its own way down: overriding Ersetzen alone does not catch bytes that arrive
    // here or through Fortschreiben.
    void DirektSchreiben(const std::string& name, std::string_view bytes) override {
        FInnen.DirektSchreiben(name, bytes);
    }
    void Reservieren(const std::string& name, std::uint64_t ab, std::uint64_t anzahl) override {
        FInnen.Reservieren(name, ab, anzahl);
    }
    void Einsetzen(const std::string& temp, const std::string& ziel) override {
        FInnen.Einsetzen(temp, ziel);
    }
    void Fortschreiben(const std::string& name, std::uint64_t laenge,
                       std::string_view bytes) override {
        FInnen.Fortschreiben(name, laenge, bytes);
    }
    void OrdnerSichern(const std::string& verzeichnis) override {
        FInnen.OrdnerSichern(verzeichnis);
    }
    void AllesSichern() override { FInnen.AllesSichern(); }

  private:
    // Needed beside the base's reference, which is private and const and so cannot take writes.
    Dateisystem& FInnen;
};

}  // namespace gem
