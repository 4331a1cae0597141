// All or nothing for a change of several files. TransaktionsDateisystem wraps the real file
// system: while a transaction is open, every write (replace, journal line, rename, delete,
// copy) is kept in memory, every read sees it (read your writes), and Festschreiben puts
// all of it on the disk at once:
//
//   1. each changed file's new content goes into a temporary file beside it ("….tmp"),
//      flushed; space for the journal lines is reserved in the journals; every folder
//      holding a temporary file is flushed, so each temporary file the record names is
//      on the disk before the record;
//   2. the commit record ".gemeinhort.commit" in the working directory, with a checksum,
//      names every target with its temporary file and the new content's size and checksum,
//      every file to delete and the lines for each journal with the journal's length
//      before; it and its folder are flushed. This is the commit point;
//   3. the temporary files are renamed over their targets, the journal lines appended, the
//      folders flushed, the record deleted and its folder flushed again (a record that
//      came back after a power cut would cut the journals back).
//
// A failure before the commit point removes the temporary files: nothing has changed, and
// undoing needs no free space. After the commit point a crash leaves the record, and
// Reparieren, run by the next writer before anything else, carries the commit forward; it
// takes a missing temporary file as renamed only when its target holds the new content.
// A failure after the commit point in a running program is sticky: nothing more is
// written until the repair has run (ReparaturNoetig).
//
// Transactions nest: an inner one that ends without Festschreiben takes back only its own
// changes; an inner Festschreiben hands its changes to the outer one, and only the
// outermost writes. Without an open transaction every write goes straight through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

// Name of the commit record in the working directory.
inline const std::string CommitDatei = ".gemeinhort.commit";

// A commit that failed after its commit point: the change stands, and the repair
// completes what did not reach the files.
class NachCommitFehler : public DateiFehler {
  public:
    using DateiFehler::DateiFehler;
};

// Raised by every write after a NachCommitFehler until the repair has run: a new commit
// would write its record over the unfinished one, and its repair would then take the first
// commit's new content for stray temporary files.
class ReparaturNoetigFehler : public DateiFehler {
  public:
    using DateiFehler::DateiFehler;
};

struct CommitSchritt;

class TransaktionsDateisystem : public Dateisystem {
  public:
    explicit TransaktionsDateisystem(Dateisystem& innen);
    // Whatever is still pending is dropped.
    ~TransaktionsDateisystem() override;
    TransaktionsDateisystem(const TransaktionsDateisystem&) = delete;
    TransaktionsDateisystem& operator=(const TransaktionsDateisystem&) = delete;

    // Opens a transaction, inside the open one if there is one.
    void Beginnen();
    // Closes the innermost transaction keeping its changes; the outermost one writes them
    // (see above). Throws DateiFehler when that fails before the commit point (the
    // transaction is closed with all its changes dropped), NachCommitFehler after it.
    void Festschreiben();
    // Closes the innermost transaction and drops the changes made in it.
    void Zuruecknehmen();
    int Tiefe() const { return static_cast<int>(FEbenen.size()); }

    // True after a commit failed past its commit point (NachCommitFehler): no transaction
    // begins and nothing is written until Reparieren has succeeded.
    bool ReparaturNoetig() const { return FReparaturNoetig; }
    // Runs the repair of the file system below (gem::Reparieren) and, when it succeeds,
    // lets writes through again. Only with no transaction open.
    [[nodiscard]] std::string Reparieren();

    std::string Arbeitsverzeichnis() const override { return FInnen.Arbeitsverzeichnis(); }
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
    std::optional<std::uint64_t> Groesse(const std::string& name) const override;

    // The commit steps belong to the file system below; a transaction passes them on.
    std::string TempAnlegen(const std::string& ziel, std::string_view bytes,
                            bool sichern) override {
        Vergessen();
        return FInnen.TempAnlegen(ziel, bytes, sichern);
    }
    void DirektSchreiben(const std::string& name, std::string_view bytes) override {
        Vergessen();
        FInnen.DirektSchreiben(name, bytes);
    }
    void Reservieren(const std::string& name, std::uint64_t ab, std::uint64_t anzahl) override {
        Vergessen();
        FInnen.Reservieren(name, ab, anzahl);
    }
    void Einsetzen(const std::string& temp, const std::string& ziel) override {
        Vergessen();
        FInnen.Einsetzen(temp, ziel);
    }
    void Fortschreiben(const std::string& name, std::uint64_t laenge,
                       std::string_view bytes) override {
        Vergessen();
        FInnen.Fortschreiben(name, laenge, bytes);
    }
    void OrdnerSichern(const std::string& verzeichnis) override {
        FInnen.OrdnerSichern(verzeichnis);
    }
    void AllesSichern() override { FInnen.AllesSichern(); }

  private:
    friend class TransaktionsAnhang;

    enum class Art { Inhalt, Anhang, Geloescht };
    // The pending state of one file: its whole new content, lines to append to it as it is
    // on disk, or deleted. The bytes are shared with the undo records of inner
    // transactions, so taking a record costs no copy.
    struct Aenderung {
        Art Art_ = Art::Inhalt;
        std::shared_ptr<std::string> Daten;
        std::uint64_t Version = 0;
    };
    // How to take one change of an inner transaction back: the state before, or, for lines
    // appended, the length to cut the pending bytes back to.
    struct Rueckgabe {
        std::string Name;
        std::optional<Aenderung> Vorher;
        std::optional<std::size_t> Kuerzen;
    };
    struct Ebene {
        std::size_t Anfang = 0;
        std::unordered_map<std::string, std::size_t> Beruehrt;
    };

    std::string Schluessel(const std::string& name) const;
    const Aenderung* Finden(const std::string& schluessel) const;
    // Records how to undo a change of `schluessel` in the innermost of nested transactions.
    void Merken(const std::string& schluessel, bool nurAnhang);
    void Setzen(const std::string& schluessel, Art art, std::shared_ptr<std::string> daten);
    void AnhangSchreiben(const std::string& schluessel, std::string_view bytes);
    void Commit();
    // After a failure before the commit point: removes the record when it was written.
    // False when a whole record stays on the disk, so that the commit stands after all.
    bool RecordLoswerden(const std::vector<CommitSchritt>& plan);
    // Everything after the commit point (Transaktion.cpp's header comment, step 3).
    void Nachher(const std::vector<CommitSchritt>& plan);
    // Raises ReparaturNoetigFehler while a repair is due.
    void Pruefen() const;
    // The listing of the file system below with the pending changes merged in.
    std::vector<std::string> GemischtAuflisten(
        const std::string& verzeichnis, const std::string& muster,
        const std::pair<std::string, std::string>& schluessel) const;
    // Drops what was remembered of the file system below.
    void Vergessen() const;

    Dateisystem& FInnen;
    std::string FBasis;
    std::map<std::string, Aenderung> FAenderungen;
    std::vector<Rueckgabe> FRueckgaben;
    std::vector<Ebene> FEbenen;
    std::uint64_t FVersion = 0;
    bool FReparaturNoetig = false;

    // While a transaction is open only its own commit changes the files below (the working
    // directory's lock keeps every other writer out), so what the file system below answered
    // about a file is remembered until the transaction ends: one operation asks for the same
    // files many times, a replayed month for hundreds of them thousands of times.
    struct Merkliste {
        std::unordered_map<std::string, bool> Existiert;
        std::unordered_map<std::string, bool> IstVerzeichnis;
        std::unordered_map<std::string, std::optional<std::string>> Stand;
        std::unordered_map<std::string, std::optional<std::uint64_t>> Groesse;
        std::map<std::pair<std::string, std::string>, std::vector<std::string>> Listen;
        // Folders are made at once, never in a transaction; VerzeichnisAnlegen forgets.
        std::unordered_map<std::string, std::vector<std::string>> Ordner;
        // Listings with the pending changes merged in, valid while no file comes or goes.
        std::map<std::pair<std::string, std::string>, std::vector<std::string>> Gemischt;
    };
    // Drops the merged listings: a file came, went or came back.
    void BestandGeaendert() const { FMerk.Gemischt.clear(); }
    mutable Merkliste FMerk;
};

// One transaction for the length of a scope: taken back when the scope ends without
// Festschreiben, also by an exception.
class Transaktion {
  public:
    explicit Transaktion(TransaktionsDateisystem& fs) : FFs(fs) { FFs.Beginnen(); }
    ~Transaktion() {
        if (!FFertig) FFs.Zuruecknehmen();
    }
    Transaktion(const Transaktion&) = delete;
    Transaktion& operator=(const Transaktion&) = delete;

    void Festschreiben() {
        FFertig = true;
        FFs.Festschreiben();
    }

  private:
    TransaktionsDateisystem& FFs;
    bool FFertig = false;
};

// Run by every writer after taking the working directory's lock and before anything else:
// carries a complete commit record forward (the remaining renames; each journal cut back
// to its recorded length and the lines appended), removes an incomplete record and stray
// temporary files. Returns a German sentence on what was repaired, empty when there was
// nothing to do. Throws DateiFehler when a step fails, and before any step for a record
// that names a file outside the working directory (anyone who can write the folder can
// plant one) or that cannot be completed; the record then stays and nothing is changed.
[[nodiscard]] std::string Reparieren(Dateisystem& fs);

// For those who only read, inside an open transaction of `tx` that is never committed:
// shows the files as the pending commit of an interrupted writer leaves them once
// repaired, so a reader sees the books after that commit rather than a mix. False when
// there is none to show (none, torn, or one the repair could not complete). Throws
// DateiFehler for a record that names files outside the working directory.
bool CommitEinblenden(TransaktionsDateisystem& tx);

// For those who only read: a German sentence saying that a repair is pending (an
// interrupted commit or stray temporary files), empty when there is none. Writes nothing.
[[nodiscard]] std::string ReparaturAusstehend(const Dateisystem& fs);

}  // namespace gem
