// File systems for tests that wrap the real one: PruefendesDateisystem passes every call on
// and asks before each write step whether it is to fail; FehlerDateisystem fails the writes
// a test chooses; StromausfallDateisystem cuts the power after a chosen number of steps.
//
// Operation names seen by the rules: "Ersetzen" (also a commit's temporary file, named by
// its target, and the commit record), "Anhaengen" (also a commit's space reservation and
// the journal lines it appends before the commit point), "Fortschreiben" (a commit's
// journal lines, into space reserved before), "Umbenennen", "Loeschen", "VerzeichnisAnlegen", "Kopieren",
// "Einsetzen" (a commit's rename over the target), "Sichern" (flushing a folder or all).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Weiterleitung.h"

namespace gem {

class PruefendesDateisystem : public LeseWeiterleitung {
  public:
    explicit PruefendesDateisystem(Dateisystem& innen) : LeseWeiterleitung(innen), FInnen(innen) {}

    void Ersetzen(const std::string& n, std::string_view b) override {
        Werfen("Ersetzen", n, "konnte nicht geschrieben werden und ist unverändert");
        FInnen.Ersetzen(n, b);
    }
    std::unique_ptr<AnhangDatei> Anhaengen(const std::string& n) override {
        Werfen("Anhaengen", n, "konnte nicht zum Fortschreiben geöffnet werden");
        return std::make_unique<Anhang>(*this, FInnen.Anhaengen(n), n);
    }
    bool Umbenennen(const std::string& a, const std::string& n) override {
        if (Faellt("Umbenennen", a) || Faellt("Umbenennen", n)) return false;
        return FInnen.Umbenennen(a, n);
    }
    bool Loeschen(const std::string& n) override {
        if (Faellt("Loeschen", n)) return false;
        return FInnen.Loeschen(n);
    }
    bool VerzeichnisAnlegen(const std::string& n) override {
        if (Faellt("VerzeichnisAnlegen", n)) return false;
        return FInnen.VerzeichnisAnlegen(n);
    }
    void Kopieren(const std::string& v, const std::string& n) override {
        if (Faellt("Kopieren", v) || Faellt("Kopieren", n))
            throw DateiFehler("Die Datei \"" + v + "\" konnte nicht nach \"" + n +
                              "\" kopiert werden: " + Ursache());
        FInnen.Kopieren(v, n);
    }
    std::string TempAnlegen(const std::string& z, std::string_view b, bool s) override {
        Werfen("Ersetzen", z, "konnte nicht geschrieben werden und ist unverändert");
        return FInnen.TempAnlegen(z, b, s);
    }
    void DirektSchreiben(const std::string& n, std::string_view b) override {
        Werfen("Ersetzen", n, "konnte nicht geschrieben werden");
        FInnen.DirektSchreiben(n, b);
    }
    void Reservieren(const std::string& n, std::uint64_t ab, std::uint64_t anzahl) override {
        Werfen("Anhaengen", n, "konnte nicht fortgeschrieben werden");
        FInnen.Reservieren(n, ab, anzahl);
    }
    void Einsetzen(const std::string& t, const std::string& z) override {
        Werfen("Einsetzen", z, "konnte nicht ersetzt werden");
        FInnen.Einsetzen(t, z);
    }
    void Fortschreiben(const std::string& n, std::uint64_t l, std::string_view b) override {
        Werfen("Fortschreiben", n, "konnte nicht fortgeschrieben werden");
        FInnen.Fortschreiben(n, l, b);
    }
    void OrdnerSichern(const std::string& v) override {
        Werfen("Sichern", v, "konnte nicht auf den Datenträger gebracht werden");
        FInnen.OrdnerSichern(v);
    }
    void AllesSichern() override {
        Werfen("Sichern", "", "konnte nicht auf den Datenträger gebracht werden");
        FInnen.AllesSichern();
    }

  protected:
    // Asked before every write step; true makes it fail. It may throw itself.
    virtual bool Faellt(const std::string& operation, const std::string& name) = 0;
    virtual std::string Ursache() const { return "Schreibfehler."; }

  private:
    void Werfen(const std::string& operation, const std::string& name, const std::string& was) {
        if (Faellt(operation, name))
            throw DateiFehler("Die Datei \"" + name + "\" " + was + ": " + Ursache());
    }

    // Asks again at every line, so a rule set after opening reaches the file too.
    class Anhang : public AnhangDatei {
      public:
        Anhang(PruefendesDateisystem& fs, std::unique_ptr<AnhangDatei> innen, std::string name)
            : FFs(fs), FInnen(std::move(innen)), FName(std::move(name)) {}
        void Schreiben(std::string_view bytes) override {
            FFs.Werfen("Anhaengen", FName, "konnte nicht fortgeschrieben werden");
            FInnen->Schreiben(bytes);
        }

      private:
        PruefendesDateisystem& FFs;
        std::unique_ptr<AnhangDatei> FInnen;
        std::string FName;
    };

    Dateisystem& FInnen;
};

// Fails the writes a test chooses. A failing Ersetzen/Anhaengen/Kopieren (and commit step)
// throws DateiFehler, a failing Umbenennen/Loeschen/VerzeichnisAnlegen returns false; the
// file stays untouched.
class FehlerDateisystem : public PruefendesDateisystem {
  public:
    using Regel = std::function<bool(const std::string& operation, const std::string& name)>;
    using PruefendesDateisystem::PruefendesDateisystem;

    // Every write for which the rule answers true fails. An empty rule fails nothing.
    void FehlerWenn(Regel regel) { FRegel = std::move(regel); }
    // Fail every write of `operation` ("*" = any) on a name matching `muster`, given as the
    // whole name or its last component ("A_*.gem" also fails "Backup200606/A_x.gem").
    void FehlerBei(const std::string& operation, const std::string& muster) {
        FehlerWenn([operation, muster](const std::string& op, const std::string& name) {
            if (operation != "*" && op != operation) return false;
            const size_t p = name.find_last_of('/');
            return PasstZuMuster(name, muster) ||
                   (p != std::string::npos && PasstZuMuster(name.substr(p + 1), muster));
        });
    }
    void KeineFehler() { FRegel = nullptr; }

  protected:
    bool Faellt(const std::string& operation, const std::string& name) override {
        return FRegel && FRegel(operation, name);
    }

  private:
    Regel FRegel;
};

// What a test throws for a power cut: no std::exception, so no handler of the program
// that catches std::exception can go on writing as if it were an ordinary error.
struct Stromausfall {};

// Counts the write steps; after `Grenze` of them the power is off: every further write
// step throws Stromausfall and nothing more reaches the disk. With VollAb(k), from the k-th
// step that needs space on (a file written, a temporary file, a reservation) the disk is
// full instead.
class StromausfallDateisystem : public PruefendesDateisystem {
  public:
    using PruefendesDateisystem::PruefendesDateisystem;

    void StromAus(long nachSchritten) { FGrenze = FSchritte + nachSchritten; }
    void VollAb(long raumSchritt) { FVollAb = FRaumSchritte + raumSchritt; }
    void Normal() {
        FGrenze = -1;
        FVollAb = -1;
        FAus = false;
    }
    long Schritte() const { return FSchritte; }
    long Raumschritte() const { return FRaumSchritte; }
    bool Aus() const { return FAus; }

  protected:
    bool Faellt(const std::string& operation, const std::string&) override {
        if (FAus || (FGrenze >= 0 && FSchritte >= FGrenze)) {
            FAus = true;
            throw Stromausfall{};
        }
        ++FSchritte;
        if (operation == "Ersetzen" || operation == "Anhaengen" || operation == "Kopieren") {
            ++FRaumSchritte;
            if (FVollAb >= 0 && FRaumSchritte >= FVollAb) return true;
        }
        return false;
    }
    std::string Ursache() const override { return "Der Datenträger ist voll."; }

  private:
    long FSchritte = 0;
    long FRaumSchritte = 0;
    long FGrenze = -1;
    long FVollAb = -1;
    bool FAus = false;
};

}  // namespace gem
