// Private helpers shared by the engine's source files: the fixed file names, the walk over
// the partner files and the guard that keeps FTeilhaber empty between operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "files/Teilhaber.h"
#include "foundations/Geld.h"

namespace gem {

inline const std::string HauptDatei = "A_Gemeinhort.gem";
inline const std::string SicherungsBatch = "G654J76N.BAT";
inline const std::string TransferBatch = "T633786A.BAT";
inline const std::string TeilhaberMuster = "T_*.gem";
// Partners who left keep their file under "X_" + name.
inline const std::string AusgetretenMuster = "X_*.gem";
inline const std::string TeilhaberListeDatei = "TeilhaberListe.txt";
// A partner name needs this many characters before a deposit may create or book it.
constexpr int MindestNamenslaenge = 4;

inline std::string KassenDatei(const std::string& monat) {
    return "A_Kassendaten" + monat + ".gem";
}
inline std::string JournalDatei(const std::string& monat) {
    return "A_Kassendaten" + monat + ".buc";
}
// The SEPA credit transfers of a close, beside "Transfers.tra".
inline std::string UeberweisungDatei(const std::string& monat) {
    return "Transfers" + monat + ".xml";
}

// A partner's address fields ("Straße", "No.", "PLZ", "Stadt", "Land") in the form of the
// SEPA files; the country as its ISO code, empty when "Land" names none.
SepaAnschrift AnschriftAus(const TTeilhaber& t);

// The partner files of the working directory in the order the listing delivers them.
std::vector<std::string> TeilhaberDateien(const Dateisystem& fs);

// The file of a partner name as it exists on disk. The pact's files come from a platform
// whose file names ignore letter case, so "mueller_hans" must find "T_Mueller_Hans.gem"
// rather than start a second account for the same person; when no file matches, the plain
// TeilhaberDatei(name).
std::string TeilhaberDateiSuchen(const Dateisystem& fs, const std::string& name);

// A money value as Euros in the number form of the files and the journal («180», «12,5»).
std::string BetragText(Geld betrag);

// The findings of a damage check (files' BuchungswertePruefen) as one message, followed by
// `folge`, which says what was not done; empty without findings.
std::string Befundmeldung(const std::vector<std::string>& befunde, const std::string& folge);
// A file whose values a booking would compute with is damaged. A DateiFehler, so every
// caller that reports file errors reports it; an operation that turns file errors into a
// plain failure lets this one through, since its message names what to mend.
class BeschaedigtFehler : public DateiFehler {
  public:
    using DateiFehler::DateiFehler;
};

// Raises BeschaedigtFehler with that message when there are findings: a value that is
// missing or beyond any amount must not be carried into a booking.
void BefundeAblehnen(const std::vector<std::string>& befunde, const std::string& folge);

// Number of characters (not bytes) of a UTF-8 text.
int Zeichenzahl(const std::string& utf8);

// Opens a partner file into FTeilhaber for the length of one operation. Freigeben() releases
// it with write-back and lets a failed write reach the caller; when the operation ends by an
// error instead, the destructor still releases it (write-back attempted, its own failure
// swallowed so the first error is the one reported). Either way FTeilhaber is empty
// afterwards, so no later call can reach a released object. A partner file still held from
// TeilhaberOeffnen is closed first (TeilhaberSchliessen), so its address changes and their
// journal lines are not lost and go to the disk together.
class TeilhaberWache {
  public:
    TeilhaberWache(TGemeinhort& g, const std::string& datei);
    ~TeilhaberWache();
    TeilhaberWache(const TeilhaberWache&) = delete;
    TeilhaberWache& operator=(const TeilhaberWache&) = delete;

    TTeilhaber& operator*() const { return *FG.FTeilhaber; }
    TTeilhaber* operator->() const { return FG.FTeilhaber.get(); }

    void Freigeben();
    // For a step that only read the document: one kept from an earlier step of the close
    // still holds exactly what its file holds, so it goes back without being written out
    // and confirmed again. Otherwise as Freigeben().
    void FreigebenGelesen();

    // Releases whatever FTeilhaber holds, with write-back; FTeilhaber is empty afterwards,
    // also when the write fails (then the error is raised).
    static void Loslassen(TGemeinhort& g);

  private:
    TGemeinhort& FG;
    bool FAusVorrat = false;
};

// One engine operation as one transaction. Opened at the start of an operation (inside the
// transaction of an enclosing operation or replay month, if there is one); Festschreiben
// commits. Ended without Festschreiben, also by an error, it takes back every change made
// since it opened and loads the engine's documents, open month and journal again from what
// is then pending or on disk. When the outermost one has committed, the actions queued
// with NachCommit run (side effects that must see the committed files).
class Vorgang {
  public:
    explicit Vorgang(TGemeinhort& g);
    ~Vorgang();
    Vorgang(const Vorgang&) = delete;
    Vorgang& operator=(const Vorgang&) = delete;

    // Throws DateiFehler when the commit fails; everything is then taken back and loaded
    // again, unless the error is a NachCommitFehler (the change stands).
    void Festschreiben();
    void NachCommit(std::function<void()> aktion);

  private:
    void Zurueck() noexcept;

    TGemeinhort& FG;
    std::string FKasse;
    std::string FJournal;
    bool FAeusserster;
    bool FFertig = false;
};

// For the length of a month-end close or of a replay, a partner document released by
// TeilhaberWache is written back (when its bytes differ from the file) and kept, and the
// next step that opens the same file takes it instead of reading and parsing the file
// again: the close walks every partner file about seven times, a replay opens each of them
// every month. Only documents whose write-back succeeded are kept, and one is taken only
// while it still holds exactly what its file holds (by the file's fingerprint), so a file
// changed by any other way is read again. A commit carries the documents it wrote over
// (their files' new fingerprints); an undo drops them all. Keepers nest: the outermost one
// drops the documents, without write-back, when it ends.
class TeilhaberVorrat {
  public:
    explicit TeilhaberVorrat(TGemeinhort& g);
    ~TeilhaberVorrat();
    TeilhaberVorrat(const TeilhaberVorrat&) = delete;
    TeilhaberVorrat& operator=(const TeilhaberVorrat&) = delete;

    static void Leeren(TGemeinhort& g);
    // The kept documents that still hold their files, taken before a commit, for Uebernehmen.
    static std::vector<std::string> Gueltige(const TGemeinhort& g);
    // After a commit: the documents named keep their files' new fingerprints, the others are
    // dropped.
    static void Uebernehmen(TGemeinhort& g, const std::vector<std::string>& gueltig);

  private:
    TGemeinhort& FG;
};

}  // namespace gem
