#include "platform/Transaktion.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "platform/Sperre.h"

namespace gem {

struct CommitSchritt {
    char Art = 'R';  // R: temporary file over target, D: delete target, J: journal lines
    std::string Ziel;
    std::string Temp;
    std::uint64_t Laenge = 0;  // J: the journal's length before; R: the new content's size
    std::string Bytes;
    std::optional<std::uint64_t> Summe;  // R: checksum of the new content (version 2)
};

namespace {

// --- The commit record ----------------------------------------------------------------------
//
// "Gemeinhort-Commit 2\n", then one line per step: a letter, then its fields, each written
// as "<length>:<bytes> " so that names and journal lines may hold any byte; last
// "Pruefsumme <16 hex digits>\n" over everything before it (FNV-1a, 64 bit). A record
// whose checksum does not match was torn by the crash and counts as never written.
//
// A rename step carries the size and checksum of the new content, so that a repair that
// finds the temporary file gone can tell a target that has it (renamed before the crash)
// from one that does not (the record must not be carried out then). Records of version 1
// lack them; they are still read.

const std::string KopfAlt = "Gemeinhort-Commit 1\n";
const std::string Kopf = "Gemeinhort-Commit 2\n";
const std::string SummenKopf = "Pruefsumme ";

using Schritt = CommitSchritt;

std::uint64_t Pruefsumme(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string Hex(std::uint64_t wert) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(wert));
    return text;
}

void Feld(std::string& aus, std::string_view wert) {
    aus += std::to_string(wert.size());
    aus += ':';
    aus += wert;
    aus += ' ';
}

std::string Kodieren(const std::vector<Schritt>& plan) {
    std::string aus = Kopf;
    for (const Schritt& s : plan) {
        aus += s.Art;
        aus += ' ';
        Feld(aus, s.Ziel);
        if (s.Art == 'R') {
            Feld(aus, s.Temp);
            Feld(aus, std::to_string(s.Laenge));
            Feld(aus, Hex(s.Summe.value_or(0)));
        }
        if (s.Art == 'J') {
            Feld(aus, std::to_string(s.Laenge));
            Feld(aus, s.Bytes);
        }
        aus += '\n';
    }
    return aus + SummenKopf + Hex(Pruefsumme(aus)) + "\n";
}

struct Leser {
    std::string_view Rest;
    bool FeldLesen(std::string& wert) {
        const size_t doppelpunkt = Rest.find(':');
        if (doppelpunkt == std::string_view::npos || doppelpunkt == 0 || doppelpunkt > 12)
            return false;
        std::uint64_t n = 0;
        for (const char c : Rest.substr(0, doppelpunkt)) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        Rest.remove_prefix(doppelpunkt + 1);
        if (n + 1 > Rest.size() || Rest[n] != ' ') return false;
        wert.assign(Rest.substr(0, n));
        Rest.remove_prefix(n + 1);
        return true;
    }
};

// A field that must be a number: decimal digits only (at most 19, so it fits), or in
// base 16 exactly 16 hex digits.
std::optional<std::uint64_t> Zahl(const std::string& text, bool hex) {
    if (text.empty() || text.size() > (hex ? 16u : 19u) || (hex && text.size() != 16))
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        int ziffer = -1;
        if (c >= '0' && c <= '9') ziffer = c - '0';
        if (hex && c >= 'a' && c <= 'f') ziffer = c - 'a' + 10;
        if (ziffer < 0) return std::nullopt;
        n = n * (hex ? 16 : 10) + static_cast<std::uint64_t>(ziffer);
    }
    return n;
}

class RecordFehler : public DateiFehler {
  public:
    using DateiFehler::DateiFehler;
};

[[noreturn]] void Unlesbar(const std::string& grund) {
    throw RecordFehler("Die Datei „" + CommitDatei +
                       "“ (ein unterbrochener Schreibvorgang) ist nicht lesbar: " + grund +
                       " Sie wurde nicht ausgeführt; alle Dateien sind unverändert. Bitte die "
                       "Datei prüfen und entfernen.");
}

// std::nullopt for a record torn by a crash (wrong head or checksum): it never took effect.
// A record whose checksum holds but whose content is not what this program writes was put
// there by someone else: RecordFehler.
std::optional<std::vector<Schritt>> Dekodieren(std::string_view roh) {
    const size_t summenStelle = roh.rfind(SummenKopf);
    const bool alt = roh.substr(0, KopfAlt.size()) == KopfAlt;
    if ((!alt && roh.substr(0, Kopf.size()) != Kopf) || summenStelle == std::string_view::npos)
        return std::nullopt;
    const std::string_view summe = roh.substr(summenStelle + SummenKopf.size());
    if (summe != Hex(Pruefsumme(roh.substr(0, summenStelle))) + "\n") return std::nullopt;

    std::vector<Schritt> plan;
    Leser l{roh.substr(Kopf.size(), summenStelle - Kopf.size())};
    const std::string kaputt = "Ein Eintrag ist beschädigt.";
    while (!l.Rest.empty()) {
        Schritt s;
        if (l.Rest.size() < 2 || l.Rest[1] != ' ') Unlesbar(kaputt);
        s.Art = l.Rest[0];
        l.Rest.remove_prefix(2);
        if (s.Art != 'R' && s.Art != 'D' && s.Art != 'J') Unlesbar(kaputt);
        if (!l.FeldLesen(s.Ziel)) Unlesbar(kaputt);
        if (s.Art == 'R' && !l.FeldLesen(s.Temp)) Unlesbar(kaputt);
        if (s.Art == 'R' && !alt) {
            std::string groesse, pruef;
            if (!l.FeldLesen(groesse) || !l.FeldLesen(pruef)) Unlesbar(kaputt);
            const auto g = Zahl(groesse, false);
            s.Summe = Zahl(pruef, true);
            if (!g || !s.Summe) Unlesbar("Eine Größe oder Prüfsumme ist keine Zahl.");
            s.Laenge = *g;
        }
        if (s.Art == 'J') {
            std::string laenge;
            if (!l.FeldLesen(laenge) || !l.FeldLesen(s.Bytes)) Unlesbar(kaputt);
            const auto n = Zahl(laenge, false);
            if (!n) Unlesbar("Die Länge eines Journals („" + laenge + "“) ist keine Zahl.");
            s.Laenge = *n;
        }
        if (l.Rest.empty() || l.Rest[0] != '\n') Unlesbar(kaputt);
        l.Rest.remove_prefix(1);
        plan.push_back(std::move(s));
    }
    return plan;
}

std::string OrdnerVon(const std::string& name) {
    const size_t p = name.find_last_of('/');
    if (p == std::string::npos) return "";
    return p == 0 ? "/" : name.substr(0, p);
}

std::string LetzterTeil(const std::string& name) {
    const size_t p = name.find_last_of('/');
    return p == std::string::npos ? name : name.substr(p + 1);
}

// A name inside the working directory: relative, without "." or ".." or empty parts. A
// record is a file anyone who can write the folder can plant; it must never make a repair
// delete or overwrite a file elsewhere.
bool ImArbeitsverzeichnis(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::string_view rest = name;
    for (;;) {
        const size_t p = rest.find('/');
        const std::string_view teil = rest.substr(0, p);
        if (teil.empty() || teil == "." || teil == "..") return false;
        if (p == std::string_view::npos) return true;
        rest.remove_prefix(p + 1);
    }
}

// Raises RecordFehler, before anything is done, for a step that would reach outside the
// working directory or rename anything but one of the program's temporary files.
void PlanPruefen(const std::vector<Schritt>& plan) {
    for (const Schritt& s : plan) {
        if (!ImArbeitsverzeichnis(s.Ziel) || s.Ziel == CommitDatei)
            throw RecordFehler("Die Datei „" + CommitDatei + "“ nennt „" + s.Ziel +
                               "“, eine Datei außerhalb des Arbeitsverzeichnisses oder keine "
                               "Datei des Programms. Sie wurde nicht ausgeführt; alle Dateien "
                               "sind unverändert. Bitte die Datei prüfen und entfernen.");
        if (s.Art == 'R' &&
            (!ImArbeitsverzeichnis(s.Temp) || OrdnerVon(s.Temp) != OrdnerVon(s.Ziel) ||
             !IstTempName(LetzterTeil(s.Temp))))
            throw RecordFehler("Die Datei „" + CommitDatei + "“ nennt „" + s.Temp +
                               "“ als temporäre Datei; das ist keine temporäre Datei des "
                               "Programms neben „" +
                               s.Ziel +
                               "“. Sie wurde nicht ausgeführt; alle Dateien sind unverändert. "
                               "Bitte die Datei prüfen und entfernen.");
    }
}

// True when `ziel` holds the content a rename step brings (its size and checksum).
bool HatNeuenInhalt(const Dateisystem& fs, const Schritt& s) {
    if (!s.Summe) return true;  // a record of version 1 cannot tell; it trusted the rename
    const auto groesse = fs.Groesse(s.Ziel);
    if (!groesse || *groesse != s.Laenge) return false;
    const auto inhalt = fs.Lesen(s.Ziel);
    return inhalt && Pruefsumme(*inhalt) == *s.Summe;
}

// The first rename step whose temporary file is missing while its target lacks the new
// content; then the commit cannot be completed, and doing the rest would leave a mix of
// before and after. Null when every rename can still be done or was done.
const Schritt* Unvollendbar(const Dateisystem& fs, const std::vector<Schritt>& plan) {
    for (const Schritt& s : plan)
        if (s.Art == 'R' && !fs.Existiert(s.Temp) && !HatNeuenInhalt(fs, s)) return &s;
    return nullptr;
}

// Everything after the commit point. Each step can be done again: a temporary file that is
// gone has been renamed (its target holds the new content), a target that is gone has been
// deleted, and a journal is cut back to its recorded length before its lines are appended.
// `wiederholt` says the steps may have been done in part already; a commit carrying out
// its own plan for the first time knows every temporary file is there.
void Anwenden(Dateisystem& fs, const std::vector<Schritt>& plan, bool wiederholt) {
    if (wiederholt) {
        if (const Schritt* s = Unvollendbar(fs, plan))
            throw RecordFehler(
                "Der unterbrochene Schreibvorgang („" + CommitDatei +
                "“) kann nicht zu Ende geführt werden: die temporäre Datei „" + s->Temp +
                "“ fehlt, und „" + s->Ziel +
                "“ hat nicht den neuen Inhalt. Es wurde nichts verändert; bitte die Dateien "
                "aus einer Sicherung wiederherstellen.");
    }
    std::set<std::string> ordner{""};
    for (const Schritt& s : plan) {
        ordner.insert(OrdnerVon(s.Ziel));
        if (s.Art == 'R') {
            if (!wiederholt || fs.Existiert(s.Temp)) fs.Einsetzen(s.Temp, s.Ziel);
        } else if (s.Art == 'D') {
            if (fs.Existiert(s.Ziel) && !fs.Loeschen(s.Ziel) && fs.Existiert(s.Ziel))
                throw DateiFehler("Die Datei \"" + s.Ziel + "\" konnte nicht gelöscht werden.");
        } else {
            fs.Fortschreiben(s.Ziel, s.Laenge, s.Bytes);
        }
    }
    for (const std::string& o : ordner) fs.OrdnerSichern(o);
}

// Removes the record and makes its removal durable: a record that came back after a power
// cut would cut the journals back to their recorded lengths and drop every line appended
// since.
void RecordEntfernen(Dateisystem& fs) {
    if (!fs.Loeschen(CommitDatei) && fs.Existiert(CommitDatei))
        throw DateiFehler("Die Datei \"" + CommitDatei + "\" konnte nicht gelöscht werden.");
    fs.OrdnerSichern("");
}

// Stray temporary files of the working directory and its folders (the backups).
std::vector<std::string> TempDateien(const Dateisystem& fs) {
    std::vector<std::string> gefunden;
    std::vector<std::string> ordner{""};
    for (const std::string& o : fs.Unterordner("")) ordner.push_back(o);
    for (const std::string& o : ordner)
        for (const std::string& n : fs.Auflisten(o, ".*.tmp"))
            if (IstTempName(n)) gefunden.push_back(o.empty() ? n : o + "/" + n);
    return gefunden;
}

// The lock that keeps readers out while files change, its refusal as a file error: the
// operation fails before its commit point and changes nothing.
Commitsperre Schreibsperre(const std::string& verzeichnis) {
    try {
        return Commitsperre(verzeichnis, Commitsperre::Art::Schreiben);
    } catch (const SperrFehler& e) {
        throw DateiFehler(e.what());
    }
}

std::string Anzahl(std::size_t n, const std::string& eins, const std::string& mehr) {
    return std::to_string(n) + " " + (n == 1 ? eins : mehr);
}

}  // namespace

// --- Appending inside a transaction ---------------------------------------------------------

class TransaktionsAnhang : public AnhangDatei {
  public:
    TransaktionsAnhang(TransaktionsDateisystem& fs, std::string name)
        : FFs(fs), FName(std::move(name)) {}

    void Schreiben(std::string_view bytes) override {
        if (FFs.Tiefe() > 0) {
            FFs.AnhangSchreiben(FFs.Schluessel(FName), bytes);
            return;
        }
        FFs.Pruefen();
        if (!FDirekt) FDirekt = FFs.FInnen.Anhaengen(FName);
        FDirekt->Schreiben(bytes);
    }

  private:
    TransaktionsDateisystem& FFs;
    std::string FName;
    std::unique_ptr<AnhangDatei> FDirekt;
};

// --- TransaktionsDateisystem ----------------------------------------------------------------

TransaktionsDateisystem::TransaktionsDateisystem(Dateisystem& innen)
    : FInnen(innen), FBasis(innen.Arbeitsverzeichnis()) {}

TransaktionsDateisystem::~TransaktionsDateisystem() = default;

std::string TransaktionsDateisystem::Schluessel(const std::string& name) const {
    // One key per file, however the caller spells it: the batch steps name files by their
    // full path, the engine by their bare name.
    std::string_view n = name;
    while (n.substr(0, 2) == "./") n.remove_prefix(2);
    if (!FBasis.empty() && n.size() > FBasis.size() && n.substr(0, FBasis.size()) == FBasis &&
        n[FBasis.size()] == '/')
        n.remove_prefix(FBasis.size() + 1);
    return std::string(n);
}

const TransaktionsDateisystem::Aenderung* TransaktionsDateisystem::Finden(
    const std::string& schluessel) const {
    if (FAenderungen.empty()) return nullptr;
    const auto it = FAenderungen.find(schluessel);
    return it == FAenderungen.end() ? nullptr : &it->second;
}

void TransaktionsDateisystem::Vergessen() const {
    FMerk = Merkliste{};
}

namespace {

// The answer for `schluessel`, asked once while a transaction is open (`offen`).
template <typename Merk, typename Schluessel, typename Frage>
typename Merk::mapped_type Gemerkt(Merk& merk, bool offen, const Schluessel& schluessel,
                                   Frage frage) {
    if (!offen) return frage();
    const auto it = merk.find(schluessel);
    if (it != merk.end()) return it->second;
    typename Merk::mapped_type wert = frage();
    merk.emplace(schluessel, wert);
    return wert;
}

}  // namespace

void TransaktionsDateisystem::Beginnen() {
    Pruefen();
    if (FEbenen.empty()) Vergessen();
    FEbenen.push_back(Ebene{FRueckgaben.size(), {}});
}

void TransaktionsDateisystem::Zuruecknehmen() {
    if (FEbenen.empty()) return;
    if (FEbenen.size() == 1) {
        FAenderungen.clear();
        FRueckgaben.clear();
        FEbenen.clear();
        Vergessen();
        return;
    }
    const std::size_t anfang = FEbenen.back().Anfang;
    for (std::size_t i = FRueckgaben.size(); i > anfang; --i) {
        Rueckgabe& r = FRueckgaben[i - 1];
        if (r.Kuerzen) {
            Aenderung& a = FAenderungen.at(r.Name);
            if (a.Daten.use_count() > 1)
                a.Daten = std::make_shared<std::string>(a.Daten->substr(0, *r.Kuerzen));
            else
                a.Daten->resize(*r.Kuerzen);
            a.Version = r.Vorher->Version;
        } else if (r.Vorher) {
            FAenderungen[r.Name] = std::move(*r.Vorher);
        } else {
            FAenderungen.erase(r.Name);
        }
    }
    FRueckgaben.resize(anfang);
    FEbenen.pop_back();
    BestandGeaendert();
}

void TransaktionsDateisystem::Festschreiben() {
    if (FEbenen.empty()) return;
    if (FEbenen.size() > 1) {
        // The outer transaction now answers for these changes: where it has no record of a
        // file yet, the inner one's becomes its own.
        Ebene innen = std::move(FEbenen.back());
        FEbenen.pop_back();
        if (FEbenen.size() == 1) {
            FRueckgaben.clear();
        } else {
            for (auto& [name, index] : innen.Beruehrt) FEbenen.back().Beruehrt.emplace(name, index);
        }
        return;
    }
    FEbenen.clear();
    FRueckgaben.clear();
    Vergessen();
    Commit();
}

void TransaktionsDateisystem::Merken(const std::string& schluessel, bool nurAnhang) {
    if (FEbenen.size() < 2) return;
    Ebene& ebene = FEbenen.back();
    const auto jetzt = FAenderungen.find(schluessel);
    const auto schon = ebene.Beruehrt.find(schluessel);
    if (schon != ebene.Beruehrt.end()) {
        Rueckgabe& r = FRueckgaben[schon->second];
        if (!nurAnhang && r.Kuerzen) {
            // Lines were appended first, now the file changes otherwise: keep its state
            // before as a whole.
            Aenderung vorher = *r.Vorher;
            vorher.Daten = std::make_shared<std::string>(jetzt->second.Daten->substr(0, *r.Kuerzen));
            r.Vorher = std::move(vorher);
            r.Kuerzen.reset();
        }
        return;
    }
    Rueckgabe r{schluessel, std::nullopt, std::nullopt};
    if (jetzt != FAenderungen.end()) {
        r.Vorher = jetzt->second;
        if (nurAnhang && jetzt->second.Art_ != Art::Geloescht) {
            r.Kuerzen = jetzt->second.Daten->size();
            r.Vorher->Daten.reset();
        }
    }
    ebene.Beruehrt.emplace(schluessel, FRueckgaben.size());
    FRueckgaben.push_back(std::move(r));
}

void TransaktionsDateisystem::Setzen(const std::string& schluessel, Art art,
                                     std::shared_ptr<std::string> daten) {
    Merken(schluessel, false);
    const auto [it, neu] = FAenderungen.try_emplace(schluessel);
    Aenderung& a = it->second;
    if (neu || (a.Art_ == Art::Geloescht) != (art == Art::Geloescht)) BestandGeaendert();
    a.Art_ = art;
    a.Daten = std::move(daten);
    a.Version = ++FVersion;
}

void TransaktionsDateisystem::AnhangSchreiben(const std::string& schluessel,
                                              std::string_view bytes) {
    Merken(schluessel, true);
    auto it = FAenderungen.find(schluessel);
    if (it == FAenderungen.end() || it->second.Art_ == Art::Geloescht) BestandGeaendert();
    if (it == FAenderungen.end()) {
        it = FAenderungen.emplace(schluessel, Aenderung{Art::Anhang,
                                                        std::make_shared<std::string>(), 0})
                 .first;
    } else if (it->second.Art_ == Art::Geloescht) {
        it->second = Aenderung{Art::Inhalt, std::make_shared<std::string>(), 0};
    } else if (it->second.Daten.use_count() > 1) {
        // Shared with the undo record of an outer transaction, which must keep its bytes.
        it->second.Daten = std::make_shared<std::string>(*it->second.Daten);
    }
    it->second.Daten->append(bytes);
    it->second.Version = ++FVersion;
}

bool TransaktionsDateisystem::Existiert(const std::string& name) const {
    const std::string schluessel = Schluessel(name);
    if (const Aenderung* a = Finden(schluessel)) return a->Art_ != Art::Geloescht;
    return Gemerkt(FMerk.Existiert, Tiefe() > 0, schluessel,
                   [&] { return FInnen.Existiert(name); });
}

bool TransaktionsDateisystem::IstVerzeichnis(const std::string& name) const {
    const std::string schluessel = Schluessel(name);
    if (const Aenderung* a = Finden(schluessel))
        if (a->Art_ != Art::Geloescht) return false;
    return Gemerkt(FMerk.IstVerzeichnis, Tiefe() > 0, schluessel,
                   [&] { return FInnen.IstVerzeichnis(name); });
}

std::optional<std::string> TransaktionsDateisystem::Lesen(const std::string& name) const {
    const Aenderung* a = Finden(Schluessel(name));
    if (a == nullptr) return FInnen.Lesen(name);
    switch (a->Art_) {
        case Art::Geloescht:
            return std::nullopt;
        case Art::Inhalt:
            return *a->Daten;
        case Art::Anhang:
            break;
    }
    std::string inhalt = FInnen.Lesen(name).value_or(std::string());
    return inhalt + *a->Daten;
}

std::optional<std::string> TransaktionsDateisystem::Stand(const std::string& name) const {
    const std::string schluessel = Schluessel(name);
    const Aenderung* a = Finden(schluessel);
    if (a == nullptr)
        return Gemerkt(FMerk.Stand, Tiefe() > 0, schluessel, [&] { return FInnen.Stand(name); });
    if (a->Art_ == Art::Geloescht) return std::nullopt;
    // Every pending write has a version of its own, so a document sees whether the bytes it
    // last read or wrote are still the pending ones without comparing them.
    return "T" + std::to_string(a->Version);
}

std::optional<std::uint64_t> TransaktionsDateisystem::Groesse(const std::string& name) const {
    const std::string schluessel = Schluessel(name);
    if (Finden(schluessel) == nullptr)
        return Gemerkt(FMerk.Groesse, Tiefe() > 0, schluessel,
                       [&] { return FInnen.Groesse(name); });
    const auto inhalt = Lesen(name);
    if (!inhalt) return std::nullopt;
    return inhalt->size();
}

void TransaktionsDateisystem::Ersetzen(const std::string& name, std::string_view bytes) {
    if (FEbenen.empty()) {
        Pruefen();
        FInnen.Ersetzen(name, bytes);
        return;
    }
    Setzen(Schluessel(name), Art::Inhalt, std::make_shared<std::string>(bytes));
}

std::unique_ptr<AnhangDatei> TransaktionsDateisystem::Anhaengen(const std::string& name) {
    return std::make_unique<TransaktionsAnhang>(*this, name);
}

bool TransaktionsDateisystem::Umbenennen(const std::string& alt, const std::string& neu) {
    if (FEbenen.empty()) return !FReparaturNoetig && FInnen.Umbenennen(alt, neu);
    // A folder cannot be held in memory; renaming one is no part of an operation.
    if (!Existiert(alt) || Existiert(neu) || IstVerzeichnis(alt) || IstVerzeichnis(neu))
        return false;
    std::optional<std::string> inhalt = Lesen(alt);
    if (!inhalt) return false;
    Setzen(Schluessel(neu), Art::Inhalt, std::make_shared<std::string>(std::move(*inhalt)));
    Setzen(Schluessel(alt), Art::Geloescht, nullptr);
    return true;
}

bool TransaktionsDateisystem::Loeschen(const std::string& name) {
    if (FEbenen.empty()) return !FReparaturNoetig && FInnen.Loeschen(name);
    if (!Existiert(name) || IstVerzeichnis(name)) return false;
    Setzen(Schluessel(name), Art::Geloescht, nullptr);
    return true;
}

bool TransaktionsDateisystem::VerzeichnisAnlegen(const std::string& name) {
    // An empty folder changes no data; it is made at once.
    Vergessen();
    return FInnen.VerzeichnisAnlegen(name);
}

void TransaktionsDateisystem::Kopieren(const std::string& von, const std::string& nach) {
    if (FEbenen.empty()) {
        Pruefen();
        FInnen.Kopieren(von, nach);
        return;
    }
    std::optional<std::string> inhalt = Lesen(von);
    if (!inhalt)
        throw DateiFehler("Die Datei \"" + von +
                          "\" kann nicht kopiert werden, weil sie nicht existiert.");
    Setzen(Schluessel(nach), Art::Inhalt, std::make_shared<std::string>(std::move(*inhalt)));
}

std::vector<std::string> TransaktionsDateisystem::Auflisten(const std::string& verzeichnis,
                                                            const std::string& muster) const {
    const auto schluessel = std::make_pair(Schluessel(verzeichnis), muster);
    return Gemerkt(FMerk.Gemischt, Tiefe() > 0, schluessel,
                   [&] { return GemischtAuflisten(verzeichnis, muster, schluessel); });
}

std::vector<std::string> TransaktionsDateisystem::GemischtAuflisten(
    const std::string& verzeichnis, const std::string& muster,
    const std::pair<std::string, std::string>& schluessel) const {
    std::vector<std::string> namen = Gemerkt(FMerk.Listen, Tiefe() > 0, schluessel, [&] {
        return FInnen.Auflisten(verzeichnis, muster);
    });
    if (FAenderungen.empty()) return namen;
    const std::string ordner = Schluessel(verzeichnis == "." ? "" : verzeichnis);
    const std::string ordnerKey = ordner == FBasis ? "" : ordner;
    // A replayed month holds hundreds of pending files, and the close lists the partner
    // files often: look names up rather than search the list for each.
    const std::unordered_set<std::string> aufDisk(namen.begin(), namen.end());
    std::unordered_set<std::string> weg;
    bool geaendert = false;
    for (const auto& [schluessel, a] : FAenderungen) {
        if (OrdnerVon(schluessel) != ordnerKey) continue;
        std::string name = LetzterTeil(schluessel);
        if (!PasstZuMuster(name, muster)) continue;
        const bool da = aufDisk.count(name) > 0;
        if (a.Art_ == Art::Geloescht) {
            if (da) weg.insert(std::move(name));
        } else if (!da) {
            namen.push_back(std::move(name));
            geaendert = true;
        }
    }
    if (!weg.empty())
        namen.erase(std::remove_if(namen.begin(), namen.end(),
                                   [&](const std::string& n) { return weg.count(n) > 0; }),
                    namen.end());
    if (geaendert) NamenSortieren(namen);
    return namen;
}

std::vector<std::string> TransaktionsDateisystem::Unterordner(const std::string& verzeichnis) const {
    return Gemerkt(FMerk.Ordner, Tiefe() > 0, Schluessel(verzeichnis),
                   [&] { return FInnen.Unterordner(verzeichnis); });
}

void TransaktionsDateisystem::Commit() {
    std::map<std::string, Aenderung> aenderungen = std::move(FAenderungen);
    FAenderungen.clear();
    if (aenderungen.empty()) return;
    Pruefen();

    // Many files are flushed with one call for the whole file system rather than one each.
    std::size_t dateien = 0;
    for (const auto& [name, a] : aenderungen) dateien += a.Art_ != Art::Geloescht ? 1 : 0;
    const bool einzeln = dateien <= 8;

    std::vector<Schritt> plan;
    std::vector<std::string> temps;
    std::set<std::string> tempOrdner;
    bool record = false;
    // Held from the record written to the record removed: readers wait meanwhile.
    std::optional<Commitsperre> sperre;
    try {
        for (const auto& [name, a] : aenderungen) {
            if (!ImArbeitsverzeichnis(name))
                throw DateiFehler("Die Datei \"" + name +
                                  "\" liegt außerhalb des Arbeitsverzeichnisses und kann nicht "
                                  "mit den Büchern zusammen geschrieben werden.");
            Schritt s;
            s.Ziel = name;
            std::optional<std::uint64_t> laenge;
            if (a.Art_ == Art::Anhang) laenge = FInnen.Groesse(name);
            if (a.Art_ == Art::Geloescht) {
                if (!FInnen.Existiert(name)) continue;
                s.Art = 'D';
            } else if (a.Art_ == Art::Anhang && laenge) {
                // Space for the lines is taken now: after the commit point nothing may run
                // out of it.
                FInnen.Reservieren(name, *laenge, a.Daten->size());
                s.Art = 'J';
                s.Laenge = *laenge;
                s.Bytes = *a.Daten;
            } else {
                s.Art = 'R';
                s.Laenge = a.Daten->size();
                s.Summe = Pruefsumme(*a.Daten);
                s.Temp = FInnen.TempAnlegen(name, *a.Daten, einzeln);
                temps.push_back(s.Temp);
                tempOrdner.insert(OrdnerVon(name));
            }
            plan.push_back(std::move(s));
        }
        if (plan.empty()) return;
        // Every temporary file's entry is on the disk before the record names it: a record
        // that survives a power cut must find all of them (or their targets renamed).
        if (!einzeln)
            FInnen.AllesSichern();
        else
            for (const std::string& o : tempOrdner) FInnen.OrdnerSichern(o);
        sperre = Schreibsperre(FBasis);
        record = true;
        FInnen.DirektSchreiben(CommitDatei, Kodieren(plan));
        FInnen.OrdnerSichern("");
    } catch (...) {
        auto still = [](auto&& schritt) {
            try {
                schritt();
            } catch (const std::exception&) {
            }
        };
        if (record && !RecordLoswerden(plan)) {
            // The record stays on the disk and is whole: the next start would carry it
            // forward, so the commit stands and is done now.
            Nachher(plan);
            return;
        }
        // Before the commit point: the record is gone first, so that a temporary file is
        // never missing while a record names it.
        for (const std::string& t : temps) still([&] { (void)FInnen.Loeschen(t); });
        throw;
    }
    Nachher(plan);
}

bool TransaktionsDateisystem::RecordLoswerden(const std::vector<Schritt>& plan) {
    try {
        if (FInnen.Loeschen(CommitDatei) || !FInnen.Existiert(CommitDatei)) {
            // The record may already be on the disk (its folder was flushed before a later
            // step failed): its removal must be as well, or a power cut brings the commit
            // back and the next start carries out what was reported as failed.
            try {
                FInnen.OrdnerSichern("");
            } catch (const std::exception&) {
                // Not durable; but then neither was the record, which was written last.
            }
            return true;
        }
        const auto roh = FInnen.Lesen(CommitDatei);
        return !roh || roh != Kodieren(plan);
    } catch (const std::exception&) {
        // What stays on the disk is unknown; take it as the whole record, which is what
        // the next start would find at worst.
        return false;
    }
}

void TransaktionsDateisystem::Nachher(const std::vector<Schritt>& plan) {
    // Past the commit point: the change stands, whatever happens from here on.
    try {
        try {
            Anwenden(FInnen, plan, false);
            RecordEntfernen(FInnen);
        } catch (const std::exception& e) {
            try {
                Anwenden(FInnen, plan, true);
                RecordEntfernen(FInnen);
            } catch (const std::exception&) {
                FReparaturNoetig = true;
                throw NachCommitFehler(
                    std::string("Die Änderungen sind festgeschrieben, konnten aber nicht "
                                "vollständig in die Dateien übertragen werden (") +
                    e.what() +
                    "). Bis die Reparatur sie vervollständigt hat (beim nächsten Start "
                    "oder im Fenster über „Datei“ → „Reparieren“), wird nichts Weiteres "
                    "gebucht.");
            }
        }
    } catch (const NachCommitFehler&) {
        throw;
    } catch (...) {
        // Cut off by anything else: the record is still there, and no other commit may
        // write over it.
        FReparaturNoetig = true;
        throw;
    }
}

void TransaktionsDateisystem::Pruefen() const {
    if (FReparaturNoetig)
        throw ReparaturNoetigFehler(
            "Ein Schreibvorgang konnte nach seinem Festschreiben nicht vollständig übertragen "
            "werden. Bis die Reparatur gelaufen ist (Neustart des Programms oder im Fenster "
            "„Datei“ → „Reparieren“), wird nichts mehr geschrieben.");
}

std::string TransaktionsDateisystem::Reparieren() {
    if (!FEbenen.empty())
        throw DateiFehler("Während eines Schreibvorgangs kann nicht repariert werden.");
    Vergessen();
    std::string meldung = gem::Reparieren(FInnen);
    FReparaturNoetig = false;
    return meldung;
}

// --- Repair at start --------------------------------------------------------------------------

std::string Reparieren(Dateisystem& fs) {
    std::string meldung;
    if (const auto roh = fs.Lesen(CommitDatei)) {
        const Commitsperre sperre = Schreibsperre(fs.Arbeitsverzeichnis());
        if (const auto plan = Dekodieren(*roh)) {
            PlanPruefen(*plan);
            Anwenden(fs, *plan, true);
            meldung = "Ein unterbrochener Schreibvorgang wurde zu Ende geführt (" +
                      Anzahl(plan->size(), "Datei", "Dateien") + ").";
        } else {
            meldung = "Ein unvollständiger Schreibvorgang wurde verworfen; die Dateien sind wie "
                      "vor ihm.";
        }
        RecordEntfernen(fs);
    }
    std::size_t entfernt = 0;
    for (const std::string& t : TempDateien(fs))
        if (fs.Loeschen(t)) ++entfernt;
    if (entfernt > 0) {
        if (!meldung.empty()) meldung += " ";
        meldung += Anzahl(entfernt, "übrig gebliebene temporäre Datei wurde",
                          "übrig gebliebene temporäre Dateien wurden") +
                   " entfernt.";
    }
    return meldung;
}

bool CommitEinblenden(TransaktionsDateisystem& tx) {
    const auto roh = tx.Lesen(CommitDatei);
    if (!roh) return false;
    const auto plan = Dekodieren(*roh);
    if (!plan) return false;  // torn: it never took effect
    PlanPruefen(*plan);
    if (Unvollendbar(tx, *plan)) return false;
    for (const Schritt& s : *plan) {
        if (s.Art == 'R') {
            if (const auto neu = tx.Lesen(s.Temp)) {
                tx.Ersetzen(s.Ziel, *neu);
                (void)tx.Loeschen(s.Temp);
            }
        } else if (s.Art == 'D') {
            if (tx.Existiert(s.Ziel)) (void)tx.Loeschen(s.Ziel);
        } else {
            std::string journal = tx.Lesen(s.Ziel).value_or(std::string());
            if (journal.size() > s.Laenge) journal.resize(s.Laenge);
            tx.Ersetzen(s.Ziel, journal + s.Bytes);
        }
    }
    return true;
}

std::string ReparaturAusstehend(const Dateisystem& fs) {
    std::string meldung;
    if (fs.Existiert(CommitDatei))
        meldung = "Im Arbeitsverzeichnis steht ein unterbrochener Schreibvorgang („" +
                  CommitDatei + "“) aus.";
    const std::size_t temps = TempDateien(fs).size();
    if (temps > 0) {
        if (!meldung.empty()) meldung += " ";
        meldung += "Im Arbeitsverzeichnis " +
                   std::string(temps == 1 ? "liegt " : "liegen ") +
                   Anzahl(temps, "übrig gebliebene temporäre Datei",
                          "übrig gebliebene temporäre Dateien") +
                   ".";
    }
    if (!meldung.empty())
        meldung += " Das nächste Programm, das in diesem Verzeichnis schreibt (das Fenster oder "
                   "ein schreibender Befehl), bringt die Dateien in Ordnung.";
    return meldung;
}

}  // namespace gem
