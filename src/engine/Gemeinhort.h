// The booking engine: the one object through which the windows, the command line and the
// replay reach the pact. It owns the master file for the whole run, the cash file and the
// journal of the open booking month, and at most one partner file while an operation works
// on it; every business operation is a member.
//
// Invariants:
// - A month is open exactly while FKasse is set; FLog then journals the same month.
// - FTeilhaber is set only inside one operation (or between TeilhaberOeffnen and
//   TeilhaberSchliessen). Every operation that opens a partner file leaves FTeilhaber empty
//   when it returns, also when it ends with an error, so no later call can reach a released
//   partner file.
// - The master file and the cash file are written by the operation that changes them; the
//   engine's release never writes them back.
// - Every operation that changes files is one transaction (Vorgang): all its files and
//   journal lines reach the disk in one commit, or none of them. An operation that fails
//   takes its changes back and loads the master file, the open month and its journal again,
//   so the objects in memory never tell more than the files.
// - A partner name that could leave the working directory (IstSichererName) never names a
//   file: it counts as no partner.
//
// The operations are spread over several source files by topic; the file names follow the
// topics (month, pact, partners, bookings, payouts, close, transfers, exit, replay).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bank/Abgleich.h"
#include "bank/Bankauszug.h"
#include "files/SepaNachricht.h"
#include "foundations/Geld.h"
#include "platform/Dateisystem.h"
#include "platform/DatumZeit.h"
#include "platform/Starter.h"
#include "platform/Transaktion.h"
#include "platform/Uhr.h"

namespace gem {

class TGemeinhortDaten;
class TKasse;
class TTeilhaber;
class TBuchungslog;

// Kinds of bookings that BuchungenVerwerfen removes; combine with |. The bit value 1 is
// not used.
using Buchungsarten = unsigned;
constexpr Buchungsarten BaAuszahlungen = 2;
constexpr Buchungsarten BaRechnungen = 4;
constexpr Buchungsarten BaEinzahlungen = 8;
constexpr Buchungsarten BaAlle = BaAuszahlungen | BaRechnungen | BaEinzahlungen;

// Progress of a replay, shown by whoever drives it (info window, command line). The engine
// calls ZeigInfo after every month close of a script and Verbergen when the replay ends,
// also when it ends with an error.
class Fortschritt {
  public:
    virtual ~Fortschritt() = default;
    // monat: key of the month just closed; zeile: script line number (1-based);
    // zeilenGesamt: number of lines of the script.
    virtual void ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) = 0;
    virtual void Verbergen() = 0;
    // Asked before every script line, on the replay's own thread (which may not be the one
    // that shows the progress): true ends the replay there, between two lines, as if the
    // script ended; every line before has taken effect.
    virtual bool AnhaltenGewuenscht() { return false; }
    // A script line that the replay skipped without booking it: its number (1-based), its
    // text as a message shows it, and the reason as a German sentence. The files stay as
    // they are; this only lets the user see what did not happen. Called on the replay's own
    // thread, as AnhaltenGewuenscht.
    virtual void ZeileUebersprungen(int zeile, const std::string& zeilentext,
                                    const std::string& grund) {
        (void)zeile, (void)zeilentext, (void)grund;
    }
};

// A replay that stopped at a script line: the line's number (1-based) and text travel with
// the error, so the caller can tell the user where the script needs mending. what() is the
// whole German message, naming the script, the line and the cause.
class AutobuchungsFehler : public std::runtime_error {
  public:
    AutobuchungsFehler(const std::string& skript, int zeile, const std::string& zeilentext,
                       const std::string& ursache);
    int Zeile() const { return FZeile; }
    const std::string& Zeilentext() const { return FZeilentext; }
    const std::string& Ursache() const { return FUrsache; }

  private:
    int FZeile;
    std::string FZeilentext;
    std::string FUrsache;
};

// Makes the automatic backups of the books. The front end hands one to the engine; an
// engine without one (a test, a preview, a replay's own engine) makes none.
class Sicherungsdienst {
  public:
    virtual ~Sicherungsdienst() = default;
    // Backs up the books as they are on disk now; `anlass` says why, as a backup lists it
    // ("nach dem Abschluss 200606"). Never throws: a backup that fails is reported by the
    // service and never fails the operation that asked for it.
    virtual void AutomatischSichern(const std::string& anlass) noexcept = 0;
};

// Splits one script line (raw Windows-1252 bytes, without its line end) into its fields,
// each returned as UTF-8: leading blanks and control characters are skipped, "..." quotes a
// field (two quotes inside stand for one), other fields end at a comma or a blank, and a
// comma at the very end adds an empty last field.
std::vector<std::string> SkriptzeileTrennen(std::string_view zeile);

class TGemeinhort {
  public:
    // Reads "A_Gemeinhort.gem" when it exists; writes nothing and opens no month. The caller
    // calls Starten afterwards when PaktExistiert.
    TGemeinhort(Dateisystem& fs, const Uhr& uhr, Starter& starter);
    // Releases as Freigeben does when that was not called; errors are swallowed there.
    ~TGemeinhort();
    TGemeinhort(const TGemeinhort&) = delete;
    TGemeinhort& operator=(const TGemeinhort&) = delete;

    // Deletes the batch files "G654J76N.BAT" and "T633786A.BAT" and closes the journal. The
    // master file and the cash file are not written back. Afterwards only destruction.
    void Freigeben();

    // A trial run, for a preview: from here until the engine is destroyed nothing it does
    // reaches the disk. Every operation commits into one transaction that is never
    // committed and is dropped with the engine, so what an operation leaves to run after
    // its commit never runs. Returns the files as the engine now sees them, its changes
    // included, to read the outcome from. Called before Starten; the launcher is the
    // caller's, so a preview hands in one that starts nothing.
    Dateisystem& Probelauf();

    void SetFortschritt(Fortschritt* fortschritt) { FFortschritt = fortschritt; }

    // True after an operation failed past its commit point (NachCommitFehler): its change
    // stands, but not all of it reached the files, and nothing more is booked until
    // Reparieren has run.
    bool ReparaturNoetig() const { return FTx->ReparaturNoetig(); }
    // Completes an interrupted commit (see gem::Reparieren) and loads the open month again
    // as the files then hold it. Returns what was repaired, empty when nothing was due.
    // Throws DateiFehler when the repair fails; further bookings stay refused then.
    std::string Reparieren();

    // --- Status queries -------------------------------------------------------------------
    bool PaktExistiert() const;
    bool IstAngelegt() const;
    bool KasseOffen() const;
    std::string GetBuchungsmonat() const;
    Geld GetBeitrag() const;
    Geld GetHonorarEingangsbuchung() const;
    Geld GetHonorarRechnungsbuchung() const;
    Geld GetGrundsicherung() const;
    Geld GetLimitVirtSumme() const;
    double GetIntSozialanteil() const;
    double GetExtSozialanteil() const;
    double GetDaempfung() const;
    // FehltGeld / FehltInt while no month is open.
    Geld GetKassenbestand() const;
    std::int32_t GetEingangsbuchungen() const;
    std::int32_t GetAusgangsbuchungen() const;
    // The open month's invoice bookings (FehltInt while no month is open).
    std::int32_t GetRechnungsbuchungen() const;

    // --- Opening a booking month ----------------------------------------------------------
    void Starten();
    // Loads the cash file of the booking month as it is, for looking only: no journal, no
    // opening, nothing written, so a status query leaves every file as it was. No month is
    // open afterwards when the cash file does not exist.
    void MonatAnsehen();

    // --- Pact creation and contract amendments --------------------------------------------
    void PaktAnlegen(const std::string& programm, std::string& meldung, const DatumZeit& start,
                     Geld beitrag, Geld honorarEingang, Geld honorarRechnung,
                     double intSozialanteil, double daempfung, Geld grundsicherung,
                     Geld limitVirtSumme);
    // daempfung: money-typed fraction (× 10000, already rounded by the caller). Throws
    // DateiFehler when the master file cannot take the amendment; nothing changes then.
    void VertragErgaenzen(const std::string& programm, const DatumZeit& datum, Geld beitrag,
                          Geld honorarEingang, Geld honorarRechnung, Geld daempfung,
                          Geld grundsicherung, Geld limitVirtSumme);
    std::vector<std::string> AnwaltFelder() const;
    std::string GetAnwalt(const std::string& feld) const;
    void SetAnwalt(const std::string& feld, const std::string& wert, const std::string& tag);

    // --- Partner registry and lists -------------------------------------------------------
    bool TeilhaberExistiert(const std::string& name) const;
    // The partner a user means by a typed name: its file name as typed (letter case ignored),
    // else as the name normalises ("Müller Jürgen" finds "Mueller_Juergen"), else the name as
    // written that a partner keeps in his address field "Name". Returns the partner's name as
    // his file carries it; empty when no active partner, or more than one, fits. The replay
    // keeps its own rule (TeilhaberExistiert).
    std::optional<std::string> TeilhaberFinden(const std::string& eingabe) const;
    // A partner as the lists show him: the name his file carries and the name as written
    // (his address field "Name", else the file's name).
    struct TeilhaberEintrag {
        std::string Name;
        std::string Anzeige;
    };
    std::vector<TeilhaberEintrag> TeilhaberVerzeichnis() const;
    std::string Anzeigename(const std::string& name) const;
    // Why a typed name cannot become a new partner, as a German sentence; empty when it can.
    // The deposit's minimum length is the deposit's own rule and not checked here.
    static std::string NeuerNameFehler(const std::string& eingabe);
    // After a partner was taken in under a typed name that his file cannot carry as written
    // ("Müller Jürgen" in "T_Mueller_Juergen.gem"): keeps that spelling in his address field
    // "Name", unless the field holds a name already. False when nothing needed keeping.
    bool NameAlsGeschriebenMerken(const std::string& name, const std::string& geschrieben);
    // Opens (creating when new) the partner file of the normalised name until
    // TeilhaberSchliessen. False only for a name that cannot name a file.
    [[nodiscard]] bool TeilhaberOeffnen(const std::string& name);
    std::vector<std::string> GetAdresse() const;
    std::string GetAdressfeld(const std::string& feld) const;
    [[nodiscard]] bool SetAdressfeld(const std::string& feld, const std::string& wert,
                                     const std::string& tag);
    // False when no partner was held.
    bool TeilhaberSchliessen();
    // Appends the partner names; the list is not emptied first.
    void TeilhaberListe(std::vector<std::string>& liste) const;
    // Writes "TeilhaberListe.txt" whole: heading, empty line, the lines of all partners
    // (nurOffene false) or of the open ones, empty line. Returns the file name.
    std::string TeilhaberListeDateiSchreiben(bool nurOffene);

    // --- Deposits -------------------------------------------------------------------------
    void Einzahlung(const std::string& name, const std::string& monat, Geld betrag,
                    const DatumZeit& datum, std::string& meldung);

    // --- Payments beyond the contribution -------------------------------------------------
    // Einzahlung above books the way a replay script always has (the whole amount as the
    // month's deposit, refused once the contribution is paid). The calls below take any
    // amount a partner really paid and book it for what it is: first the month's
    // contribution, then the open sum ("SummeOffen") as a back payment, the rest as credit
    // ("Guthaben"), which stays outside the cash box's month figures and is booked as the
    // contribution of each following month when it opens, until it is used up.
    struct Aufteilung {
        Geld Beitrag = 0;      // towards the month's contribution
        Geld Nachzahlung = 0;  // lowers the open sum; paid into the cash box like Beitrag
        Geld Guthaben = 0;     // kept as credit
        Geld Summe() const { return Beitrag + Nachzahlung + Guthaben; }
    };
    // How a payment of `betrag` by `name` would be booked now; changes nothing. A name
    // without a partner file is taken as a new partner.
    Aufteilung EinzahlungAufteilen(const std::string& name, Geld betrag) const;
    // What the partner owes now: the rest of the month's contribution plus the open sum
    // (the contribution for a new partner); 0 when he owes nothing.
    Geld Faellig(const std::string& name) const;
    // The partner's credit; 0 for none or an unknown name.
    Geld GetGuthaben(const std::string& name) const;
    // Books one payment of `betrag` (more than 0) by `name`, split as EinzahlungAufteilen
    // says, in one transaction; creates a new partner as Einzahlung does. Journal lines:
    // "Einzahlg," + name + "," + contribution and back payment (the cash box's deposit),
    // "Nachzahlg," + name + "," + back payment, "Guthaben," + name + "," + credit. `meldung`
    // is empty when booked; otherwise it says why nothing was booked. Returns the split
    // booked (all 0 when nothing was).
    Aufteilung Zahlungseingang(const std::string& name, Geld betrag, const DatumZeit& datum,
                               std::string& meldung);
    // The split in words, for a question before booking and a message after it, such as
    // «180,00 € Beitrag, 80,00 € gleichen die offene Summe aus, 100,00 € werden als
    // Guthaben geführt».
    static std::string AufteilungText(const Aufteilung& a);

    // --- Corrections of the open month ----------------------------------------------------
    // A deposit or an invoice of the open month is corrected (new amount) or cancelled; the
    // partner file and the cash file end as if it had been booked right the first time
    // (a correction of a deposit splits it and the partner's later payments of the month
    // anew), and the journal keeps the original line and adds "Korrektur," + kind + "," +
    // name + "," + old + "," + new or "Storno," + kind + "," + name + "," + old, kind being
    // "Einzahlg" or "Rechnung". A cancelled booking charges no fee, a corrected one counts
    // once. Closed months are not corrected; an invoice already paid out is corrected after
    // "alle Auszahlungen des Monats verwerfen".
    enum class Korrekturart { Einzahlung, Rechnung };
    struct Monatsbuchung {
        Korrekturart Art = Korrekturart::Einzahlung;
        std::uint64_t Nummer = 0;  // the running number in the partner file's month
        std::string Tag;           // booking day in the date form («05.01.2007»)
        Geld Betrag = 0;           // what was paid or invoiced
        Geld Nachzahlung = 0;      // of a deposit: part that lowered the open sum
        Geld Guthaben = 0;         // of a deposit: credit taken in (< 0: drawn from it)
        bool AusGuthaben = false;  // booked from the credit at the month's opening
    };
    // The partner's deposits and invoices of the open month in booking order; empty for an
    // unknown name or without an open month.
    std::vector<Monatsbuchung> Monatsbuchungen(const std::string& name) const;
    // Which booking: its kind, and its day (date form, empty when the partner has only one
    // booking of that kind in the month) or its Nummer from Monatsbuchungen.
    struct Buchungswahl {
        Korrekturart Art = Korrekturart::Einzahlung;
        std::string Tag;
        std::uint64_t Nummer = 0;
    };
    // `meldung` is empty when done; otherwise it says why nothing changed.
    void Korrektur(const std::string& name, const Buchungswahl& wahl, Geld neu,
                   std::string& meldung);
    void Storno(const std::string& name, const Buchungswahl& wahl, std::string& meldung);

    // --- Invoices -------------------------------------------------------------------------
    void Rechnung(const std::string& name, const std::string& monat, Geld betrag,
                  const DatumZeit& datum, std::string& meldung);

    // --- Payouts --------------------------------------------------------------------------
    // False when the run could not be booked; then nothing was paid out.
    [[nodiscard]] bool Auszahlungen(const std::string& monat);
    void BuchungenVerwerfen(const std::string& monat, Buchungsarten arten);

    // --- Month-end close ------------------------------------------------------------------
    // True when it refused because partners have not paid in full and erzwingen is false;
    // a forced close is never refused.
    [[nodiscard]] bool Monatsabschluss(const std::string& monat, bool erzwingen,
                                       const DatumZeit& datum);

    // --- Bank details and SEPA files --------------------------------------------------------
    // The fields of the pact's bank details, in the order the window shows them.
    static std::vector<std::string> BankverbindungFelder();
    std::string GetBankverbindung(const std::string& feld) const;
    // Checks every value, then writes "A_Bankverbindung.gem" at once (created by the first
    // value); an empty value removes its field. Throws with a German message for an unknown
    // field or a wrong IBAN, BIC or creditor identifier; nothing changes then.
    void SetBankverbindung(const std::vector<std::pair<std::string, std::string>>& felder);
    // The stored form of an address field's value; throws with a German message for a wrong
    // IBAN, BIC, mandate reference or mandate date (one after `heute` too). SetAdressfeld
    // applies it too; a caller that stores several fields checks them all first, so none is
    // stored when one is wrong.
    static std::string AdressfeldPruefen(const std::string& feld, const std::string& wert,
                                         const DatumZeit& heute);
    // What the last close has to say about its SEPA credit transfer file (not written, or
    // payees left out); empty when the file holds every transfer of "Transfers.tra".
    const std::string& GetBankHinweis() const { return FBankHinweis; }
    // Why the last Auszahlungen() answered false: the file error with its cause.
    const std::string& GetAuszahlungsFehler() const { return FAuszahlungsFehler; }
    // What failed after an operation had committed (a backup copy, a list that did not
    // open): the operation stands, these are warnings. Taking them empties the list.
    std::vector<std::string> NachCommitHinweiseNehmen() { return std::move(FNachCommitHinweise); }
    struct Lastschriftlauf {
        std::string Datei;  // empty when no file was written
        int Anzahl = 0;
        Geld Summe = 0;
        std::string Hinweis;  // partners with a mandate left out, and why
        int Ausgelassen = 0;  // how many of them
    };
    // Writes "Lastschriften" + monat + ".xml" with one direct debit per partner with a mandate
    // whose deposits of the month fall short of the contribution. Throws with a German
    // message when the pact's account or creditor identifier is missing or the month key is
    // wrong.
    Lastschriftlauf Lastschriften(const std::string& monat);

    // --- Bank statements ------------------------------------------------------------------
    // One payment of a statement that the user has confirmed: whose, and as what.
    struct Bankbuchung {
        std::size_t Zahlung = 0;  // index into the statement's payments
        std::string Teilhaber;    // the partner of a deposit or a cancellation
        Zahlungsart Art = Zahlungsart::Unklar;
    };
    struct Bankimportergebnis {
        int Gebucht = 0;      // deposits booked
        Geld Summe = 0;       // their total
        int Storniert = 0;    // deposits cancelled for a returned direct debit
        int Ausgefuehrt = 0;  // own transfers the bank has executed
        int Bekannt = 0;      // confirmed payments left out: imported before
    };
    // Books the confirmed payments of a statement as one operation: each deposit as
    // Zahlungseingang splits it (dated the bank's booking day when that lies in the open
    // month, else today), each cancellation of a returned deposit as Storno, each executed
    // transfer, and the key of every one of them in "A_Bankimport.gem" (Zahlungsschluessel),
    // all with their journal lines in one commit. A payment whose key is known already is
    // left out and counted. `meldung` is empty when booked; otherwise it says why nothing was
    // booked.
    Bankimportergebnis KontoauszugBuchen(const TBankauszug& auszug,
                                         const std::vector<Bankbuchung>& auswahl,
                                         std::string& meldung);

    // --- Partner exit ---------------------------------------------------------------------
    void Austritt(const std::string& name);
    // What Austritt would pay the partner out now (the latest capital share up to the booking
    // month in whole cents, as the bank transfers it; 0 when none); empty when the name has
    // no active partner file. Changes nothing; a share that is no possible amount raises
    // DateiFehler naming file and key.
    std::optional<Geld> Austrittsguthaben(const std::string& name);

    // --- Discarding the last month --------------------------------------------------------
    [[nodiscard]] bool MonatVerwerfen(const std::string& monat);

    // --- Auto-booking replay --------------------------------------------------------------
    // auswahl: 1 pact records, 2 deposits, 4 invoices, 16 month closes.
    void Autobuchung(const std::string& pfad, unsigned auswahl);
    // True only while a replay runs.
    bool IstAutomatik() const { return FAutomatik; }

    // --- Automatic backups ----------------------------------------------------------------
    void SetSicherung(Sicherungsdienst* dienst) { FSicherung = dienst; }
    // Has the service back up the books now, when one is set, no replay runs and no
    // operation is open (so the files on disk are the whole, committed books). An operation
    // that changes many bookings at once calls it first, before its own transaction opens;
    // the close, the discard and the exit call it themselves. Never throws.
    void AutomatischSichern(const std::string& anlass) noexcept;

  private:
    // Lets the tests reach the steps below on their own; defined with the tests.
    friend struct GemeinhortTestzugang;

    // --- Steps of operations, not operations of their own ---------------------------------
    void SetBuchungsmonat(const std::string& monat);
    // Stores the internal share and the external share derived from it; on disk at once.
    void SetIntSozialanteil(double anteil);
    void MonatOeffnen(const std::string& monat, const DatumZeit& buchungsdatum);
    Geld TeilhaberEinzahlung(const std::string& datei, const std::string& monat);
    // modus 0: all partners, 1: paid exactly the contribution, 2: paid less.
    std::int32_t TeilhaberZaehlen(int modus);
    // Append one list line per partner (name, dots to column 40, the month's deposits).
    void TeilhaberListeSchreiben(std::vector<std::string>& zeilen);
    void TeilhaberListeOffen(std::vector<std::string>& zeilen);
    [[nodiscard]] bool KasseBucheEinzahlung(const std::string& monat, const std::string& name,
                                            Geld betrag, const DatumZeit& datum);
    [[nodiscard]] bool KasseBucheRechnung(const std::string& monat, const std::string& name,
                                          Geld betrag, const DatumZeit& datum);
    // The replay's field splitting and its "StoreSim" record.
    static void ZeileZerlegen(std::vector<std::string>& felder);
    void SimulationSichern();

    // --- Steps of the month-end close -----------------------------------------------------
    // The transfers list and the archive batches.
    void TransfersErzeugen(const std::string& monat, const DatumZeit& datum);
    void TransfersAnzeigen();
    void Sicherung(const std::string& monat);
    void HonorareAbrechnen(const std::string& monat, const DatumZeit& datum);
    void SummenOffenFortschreiben(const std::string& monat);
    void Kapitalanteile(const std::string& monat);
    void SozialanteilNeuBerechnen(const std::string& monat);
    // Block writers of the transfers list; each appends its lines.
    void TransferHonorare(std::vector<std::string>& zeilen, const std::string& monat);
    void TransferRechnung(std::vector<std::string>& zeilen, const std::string& datei,
                          const std::string& monat);
    void TransferRechnungen(std::vector<std::string>& zeilen, const std::string& monat);
    void TransferAustritt(std::vector<std::string>& zeilen, const std::string& datei);
    // Also lists the partners who left in `monat` (files "X_*.gem"), whose files are
    // renamed at the exit and so no longer match the active-partner pattern.
    void TransferAustritte(std::vector<std::string>& zeilen, const std::string& monat);
    // Throws DateiFehler when the rename fails.
    void DateiUmbenennen(const std::string& alt, const std::string& neu);

    // Holds FTeilhaber for one operation and releases it (written back) when the operation
    // ends, also by an error; see Gemeinhort_internal.h.
    friend class TeilhaberWache;
    // One operation as one transaction; see Gemeinhort_internal.h.
    friend class Vorgang;
    // Keeps the partner documents parsed from one step of a month-end close to the next;
    // see Gemeinhort_internal.h.
    friend class TeilhaberVorrat;

    // Reports a skipped script line to the progress display.
    void Uebersprungen(int zeile, std::string_view roh, const std::string& grund);

    // Einzahlung and Zahlungseingang: aufteilen false books the old way.
    Aufteilung EinzahlungBuchen(const std::string& name, const std::string& monat, Geld betrag,
                                const DatumZeit& datum, std::string& meldung, bool aufteilen);
    // After an invoice or its correction: lowers the share at once when the month's
    // invoices outrun last month's balance.
    void SozialanteilAnRechnungen();
    // At a month's opening by a close: each partner's credit pays the month's contribution.
    void GuthabenEinbuchen(const std::string& monat);
    // Korrektur (neu) and Storno (nothing).
    void BuchungAendern(const std::string& name, const Buchungswahl& wahl, std::optional<Geld> neu,
                        std::string& meldung);

    // The payout run; throws DateiFehler when a payout cannot be booked.
    void AuszahlungenBuchen(const std::string& monat);
    // Appends one line to the open month's journal; nothing while no journal is open.
    void Protokoll(const std::string& zeile);
    // Journals the line of a booking that failed, in a commit of its own; a journal that
    // cannot take it either leaves the failure to the message the caller shows.
    void FehlerProtokollieren(const std::string& zeile);
    // Drops every document in memory and loads the master file, the cash file `kasse` and
    // the journal `journal` (none when empty) again as the files are now.
    void Neuladen(const std::string& kasse, const std::string& journal);

    // One transfer of the transfers list, with the payee's bank details as the partner file
    // holds them (empty for the trustee's fees, whose account is in the bank details file).
    struct Zahlungsposten {
        std::string Art;
        std::string Teilhaber;
        std::string Anzeige;  // the partner as written, for the hints; else his file's name
        Geld Betrag = 0;
        std::string Iban;
        std::string Bic;
        std::string Inhaber;
        SepaAnschrift Anschrift;
    };
    // Writes the lines of one transfer block and notes the transfer for the SEPA file.
    void TransferBlock(std::vector<std::string>& zeilen, const std::string& bezeichnung,
                       const std::string& art, Geld betrag, const TTeilhaber* teilhaber);
    // The SEPA credit transfer file of the transfers just listed; sets FBankHinweis.
    void UeberweisungenSchreiben(const std::string& monat);

    // Every file access of the engine goes through the transaction layer.
    std::unique_ptr<TransaktionsDateisystem> FTx;
    Dateisystem& FFs;
    const Uhr& FUhr;
    Starter& FStarter;
    Fortschritt* FFortschritt = nullptr;
    Sicherungsdienst* FSicherung = nullptr;
    bool FFreigegeben = false;

    std::unique_ptr<TGemeinhortDaten> FDaten;
    std::unique_ptr<TKasse> FKasse;
    std::unique_ptr<TTeilhaber> FTeilhaber;
    // Only while FVorratAktiv (inside a close or a replay): partner documents by file name,
    // each one holding what its file held when it was put here.
    std::unordered_map<std::string, std::unique_ptr<TTeilhaber>> FVorrat;
    bool FVorratAktiv = false;
    // Nested keepers (a close inside a replay) share the outermost one's documents.
    int FVorratTiefe = 0;
    std::unique_ptr<TBuchungslog> FLog;
    // Address lines of the partner held since TeilhaberOeffnen; journaled with his file when
    // it is closed.
    std::vector<std::string> FAdresszeilen;
    // Done once the outermost operation has committed (opening the transfers list).
    std::vector<std::function<void()>> FNachCommit;
    bool FAutomatik = false;
    // Script path of the running replay, for SimulationSichern.
    std::string FSkriptPfad;
    // The transfers of the list being written, and what the close says about its SEPA file.
    std::vector<Zahlungsposten> FZahlungen;
    std::string FBankHinweis;
    std::string FAuszahlungsFehler;
    std::vector<std::string> FNachCommitHinweise;
};

}  // namespace gem
