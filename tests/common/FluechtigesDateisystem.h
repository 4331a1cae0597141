// A file system for power-cut tests that remembers what has reached the disk for good.
// A real power cut keeps only what was flushed: bytes written to a file but not synced may
// be gone, and a new entry, a rename or a delete in a folder may be undone unless the folder
// was synced afterwards. FluechtigesDateisystem passes every call to the real file system
// below and keeps, beside the state now, a durable state: for each file its last flushed
// bytes, for each folder its last synced entries. Stromausfall then puts on the disk what a
// cut at this moment would leave.
//
// Files and folders are nodes, so a rename moves the node and its durable bytes with it:
// a temporary file renamed over its target brings the bytes flushed into the temporary
// file. What makes what durable:
//   TempAnlegen(…, sichern = true), DirektSchreiben, Fortschreiben, Ersetzen, Kopieren
//       the file's bytes (Ersetzen and Kopieren flush their temporary file first);
//   OrdnerSichern(folder)   that folder's entries;
//   AllesSichern            everything.
// Appending lines (Anhaengen) flushes nothing. Paths outside the working directory are
// passed on and not followed.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Weiterleitung.h"

namespace gem {

class FluechtigesDateisystem : public Weiterleitung {
  public:
    enum class Verlust {
        // Every completed step stays: what a crash of the process alone does.
        Keiner,
        // The worst case of a power cut: every entry not synced in its folder and every
        // byte not flushed is lost; a file whose bytes never were flushed is empty.
        Ungesichertes,
        // Entries stay as they are now (a file system that orders its metadata), but the
        // bytes not flushed are lost.
        NurInhalte,
    };
    friend void PrintTo(Verlust v, std::ostream* os) {
        *os << (v == Verlust::Keiner ? "Keiner"
                : v == Verlust::Ungesichertes ? "Ungesichertes"
                                              : "NurInhalte");
    }

    explicit FluechtigesDateisystem(Dateisystem& innen)
        : Weiterleitung(innen), FInnen(innen), FBasis(innen.Arbeitsverzeichnis()) {
        Festhalten();
    }

    // Takes everything below the working directory as it is now as durable.
    void Festhalten() {
        FKnoten.assign(1, Knoten{true, {}, {}, {}});
        Einlesen(0, std::filesystem::path(FBasis), "");
    }

    // Puts on the disk what a power cut now would leave, by `verlust`.
    void Stromausfall(Verlust verlust) {
        if (verlust == Verlust::Keiner) return;
        std::vector<std::pair<std::string, std::optional<std::string>>> bleibt;
        Sammeln(0, "", verlust == Verlust::NurInhalte, bleibt);
        const std::filesystem::path basis(FBasis);
        for (const auto& e : std::filesystem::directory_iterator(basis))
            std::filesystem::remove_all(e.path());
        for (const auto& [name, inhalt] : bleibt) {
            if (!inhalt) {
                std::filesystem::create_directories(basis / name);
                continue;
            }
            std::filesystem::create_directories((basis / name).parent_path());
            FInnen.DirektSchreiben(name, *inhalt);
        }
        Festhalten();
    }

    void Ersetzen(const std::string& n, std::string_view b) override {
        FInnen.Ersetzen(n, b);
        Neu(n, std::string(b));
    }
    std::unique_ptr<AnhangDatei> Anhaengen(const std::string& n) override {
        auto anhang = FInnen.Anhaengen(n);
        if (!Finden(n)) Neu(n, std::string());
        return anhang;
    }
    bool Umbenennen(const std::string& a, const std::string& n) override {
        if (!FInnen.Umbenennen(a, n)) return false;
        Verschieben(a, n);
        return true;
    }
    bool Loeschen(const std::string& n) override {
        if (!FInnen.Loeschen(n)) return false;
        if (const auto ort = Ort(n)) FKnoten[ort->first].Aktuell.erase(ort->second);
        return true;
    }
    bool VerzeichnisAnlegen(const std::string& n) override {
        const bool ok = FInnen.VerzeichnisAnlegen(n);
        if (ok) OrdnerAnlegen(n);
        return ok;
    }
    void Kopieren(const std::string& v, const std::string& n) override {
        FInnen.Kopieren(v, n);
        Neu(n, FInnen.Lesen(n).value_or(std::string()));
    }
    std::string TempAnlegen(const std::string& z, std::string_view b, bool s) override {
        std::string temp = FInnen.TempAnlegen(z, b, s);
        Neu(temp, s ? std::string(b) : std::string());
        return temp;
    }
    void DirektSchreiben(const std::string& n, std::string_view b) override {
        FInnen.DirektSchreiben(n, b);
        Geschrieben(n, std::string(b));
    }
    void Einsetzen(const std::string& t, const std::string& z) override {
        FInnen.Einsetzen(t, z);
        Verschieben(t, z);
    }
    void Fortschreiben(const std::string& n, std::uint64_t l, std::string_view b) override {
        FInnen.Fortschreiben(n, l, b);
        Geschrieben(n, FInnen.Lesen(n).value_or(std::string()));
    }
    void OrdnerSichern(const std::string& v) override {
        FInnen.OrdnerSichern(v);
        if (const auto k = Finden(v.empty() ? "." : v))
            FKnoten[*k].Dauerhaft = FKnoten[*k].Aktuell;
    }
    void AllesSichern() override {
        FInnen.AllesSichern();
        Sichern(0, "");
    }

  private:
    struct Knoten {
        bool Ordner = false;
        std::string Inhalt;  // a file's bytes as last flushed
        std::map<std::string, std::size_t> Aktuell, Dauerhaft;  // a folder's entries
    };

    void Einlesen(std::size_t ordner, const std::filesystem::path& pfad, const std::string& name) {
        for (const auto& e : std::filesystem::directory_iterator(pfad)) {
            const std::string teil = e.path().filename().string();
            const std::string kind = name.empty() ? teil : name + "/" + teil;
            const std::size_t k = FKnoten.size();
            if (e.is_directory()) {
                FKnoten.push_back(Knoten{true, {}, {}, {}});
                Einlesen(k, e.path(), kind);
            } else {
                FKnoten.push_back(Knoten{false, FInnen.Lesen(kind).value_or(std::string()), {}, {}});
            }
            FKnoten[ordner].Aktuell[teil] = k;
            FKnoten[ordner].Dauerhaft[teil] = k;
        }
    }

    // The files (with their bytes) and folders (nullopt) a cut would leave.
    void Sammeln(std::size_t ordner, const std::string& name, bool aktuell,
                 std::vector<std::pair<std::string, std::optional<std::string>>>& aus) const {
        const Knoten& o = FKnoten[ordner];
        for (const auto& [teil, k] : aktuell ? o.Aktuell : o.Dauerhaft) {
            const std::string kind = name.empty() ? teil : name + "/" + teil;
            if (FKnoten[k].Ordner) {
                aus.emplace_back(kind, std::nullopt);
                Sammeln(k, kind, aktuell, aus);
            } else {
                aus.emplace_back(kind, FKnoten[k].Inhalt);
            }
        }
    }

    void Sichern(std::size_t ordner, const std::string& name) {
        Knoten& o = FKnoten[ordner];
        o.Dauerhaft = o.Aktuell;
        for (const auto& [teil, k] : o.Aktuell) {
            const std::string kind = name.empty() ? teil : name + "/" + teil;
            if (FKnoten[k].Ordner)
                Sichern(k, kind);
            else
                FKnoten[k].Inhalt = FInnen.Lesen(kind).value_or(std::string());
        }
    }

    // The name relative to the working directory split into its parts; nullopt for a path
    // outside it.
    std::optional<std::vector<std::string>> Teile(const std::string& name) const {
        std::string_view n = name;
        if (!n.empty() && n.front() == '/') {
            if (n.substr(0, FBasis.size()) != FBasis ||
                (n.size() > FBasis.size() && n[FBasis.size()] != '/'))
                return std::nullopt;
            n.remove_prefix(FBasis.size());
        }
        std::vector<std::string> teile;
        while (!n.empty()) {
            const std::size_t p = n.find('/');
            const std::string_view teil = n.substr(0, p);
            if (!teil.empty() && teil != ".") teile.emplace_back(teil);
            if (p == std::string_view::npos) break;
            n.remove_prefix(p + 1);
        }
        return teile;
    }

    // The folder node holding `name` and its last part.
    std::optional<std::pair<std::size_t, std::string>> Ort(const std::string& name) const {
        const auto teile = Teile(name);
        if (!teile || teile->empty()) return std::nullopt;
        std::size_t k = 0;
        for (std::size_t i = 0; i + 1 < teile->size(); ++i) {
            const auto it = FKnoten[k].Aktuell.find((*teile)[i]);
            if (it == FKnoten[k].Aktuell.end() || !FKnoten[it->second].Ordner) return std::nullopt;
            k = it->second;
        }
        return std::make_pair(k, teile->back());
    }

    std::optional<std::size_t> Finden(const std::string& name) const {
        const auto teile = Teile(name);
        if (teile && teile->empty()) return 0;
        const auto ort = Ort(name);
        if (!ort) return std::nullopt;
        const auto& eintraege = FKnoten[ort->first].Aktuell;
        const auto it = eintraege.find(ort->second);
        if (it == eintraege.end()) return std::nullopt;
        return it->second;
    }

    // A new file (a new node) under `name`, with the bytes that are flushed.
    void Neu(const std::string& name, std::string gesichert) {
        const auto ort = Ort(name);
        if (!ort) return;
        FKnoten[ort->first].Aktuell[ort->second] = FKnoten.size();
        FKnoten.push_back(Knoten{false, std::move(gesichert), {}, {}});
    }

    // The file was written in place (or made) and flushed.
    void Geschrieben(const std::string& name, std::string gesichert) {
        if (const auto k = Finden(name))
            FKnoten[*k].Inhalt = std::move(gesichert);
        else
            Neu(name, std::move(gesichert));
    }

    void Verschieben(const std::string& von, const std::string& nach) {
        const auto alt = Ort(von);
        const auto neu = Ort(nach);
        if (!alt || !neu) return;
        auto& quelle = FKnoten[alt->first].Aktuell;
        const auto it = quelle.find(alt->second);
        if (it == quelle.end()) return;
        const std::size_t k = it->second;
        quelle.erase(it);
        FKnoten[neu->first].Aktuell[neu->second] = k;
    }

    void OrdnerAnlegen(const std::string& name) {
        const auto teile = Teile(name);
        if (!teile) return;
        std::size_t k = 0;
        for (const std::string& teil : *teile) {
            auto& eintraege = FKnoten[k].Aktuell;
            const auto it = eintraege.find(teil);
            if (it != eintraege.end()) {
                k = it->second;
                continue;
            }
            const std::size_t neu = FKnoten.size();
            FKnoten.push_back(Knoten{true, {}, {}, {}});
            FKnoten[k].Aktuell[teil] = neu;
            k = neu;
        }
    }

    Dateisystem& FInnen;
    std::string FBasis;
    std::vector<Knoten> FKnoten;  // [0] is the working directory
};

}  // namespace gem
