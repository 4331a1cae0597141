// A file system that reads through to another one and refuses every write: a write step
// raises DateiFehler, a rename, delete or new folder answers false. Put below a
// transaction that is never committed, it lets the file classes and the engine run a real
// operation whose changes stay in that transaction's memory, with the certainty that
// nothing of it reaches the disk: not a file, a journal line or a folder.
#pragma once

#include "platform/Weiterleitung.h"

namespace gem {

class Lesesicht : public LeseWeiterleitung {
  public:
    explicit Lesesicht(const Dateisystem& unten) : LeseWeiterleitung(unten) {}

    bool Umbenennen(const std::string&, const std::string&) override { return false; }
    bool Loeschen(const std::string&) override { return false; }
    bool VerzeichnisAnlegen(const std::string&) override { return false; }
    void Ersetzen(const std::string& name, std::string_view) override { Ablehnen(name); }
    std::unique_ptr<AnhangDatei> Anhaengen(const std::string& name) override { Ablehnen(name); }
    void Kopieren(const std::string&, const std::string& nach) override { Ablehnen(nach); }
    std::string TempAnlegen(const std::string& ziel, std::string_view, bool) override {
        Ablehnen(ziel);
    }
    void DirektSchreiben(const std::string& name, std::string_view) override { Ablehnen(name); }
    void Reservieren(const std::string& name, std::uint64_t, std::uint64_t) override {
        Ablehnen(name);
    }
    void Einsetzen(const std::string&, const std::string& ziel) override { Ablehnen(ziel); }
    void Fortschreiben(const std::string& name, std::uint64_t, std::string_view) override {
        Ablehnen(name);
    }
    void OrdnerSichern(const std::string&) override {}
    void AllesSichern() override {}

  private:
    [[noreturn]] static void Ablehnen(const std::string& name) {
        throw DateiFehler("Die Datei \"" + name +
                          "\" wird hier nur gelesen; sie wurde nicht geändert.");
    }
};

}  // namespace gem
