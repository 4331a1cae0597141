// The commands of gemeinhort-cli: one table entry each, with its usage line, its help, the
// options it takes and whether it writes. The dispatcher (Kommandozeile.cpp) reads the
// global options, finds the command, checks its arguments against the entry and runs it;
// views live in Ansichten.cpp, booking actions in Aktionen.cpp.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"
#include "cli/Tabelle.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/DatumZeit.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"

namespace gem {
class TSicherung;
class SicherungsMelder;
}  // namespace gem

namespace gem::cli {

// A wrong command line: the dispatcher prints the message and the command's usage line and
// exits with CliAufruf.
class AufrufFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The work was refused or failed: the message goes to standard error, exit code CliFehler.
class Abgelehnt : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Kontext {
    Dateisystem& Fs;
    const Uhr& Zeit;
    std::ostream& Aus;
    std::ostream& Fehler;
    bool Terminal;
    std::vector<std::string> Argumente;  // positional, after the command name
    std::set<std::string> Schalter;      // the command's options given ("--csv", ...)
    std::map<std::string, std::string> Werte = {};  // options with a value ("--pdf" -> file)
    // The engine of a writing command backs the books up at its turning points.
    bool AutomatischSichern = false;

    bool Hat(const std::string& schalter) const { return Schalter.count(schalter) > 0; }
    const std::string* WertVon(const std::string& option) const {
        const auto it = Werte.find(option);
        return it == Werte.end() ? nullptr : &it->second;
    }
    Ausgabeform Form() const {
        return Hat("--json") ? Ausgabeform::Json : Hat("--csv") ? Ausgabeform::Csv
                                                                : Ausgabeform::Tabelle;
    }
};

struct Befehl {
    const char* Name;
    const char* Aufruf;  // the usage after "gemeinhort-cli [OPTIONEN] "
    const char* Kurz;    // one line for the overview
    const char* Hilfe;   // the command's own help text
    std::vector<std::string> Schalter;
    std::size_t MinArgumente;
    std::size_t MaxArgumente;  // SIZE_MAX: any number
    bool Schreibt;
    int (*Ausfuehren)(Kontext&);
};

const std::vector<Befehl>& Befehle();
// The parts of the help shared by every command: the global options and the exit codes.
extern const char* const Optionen;
extern const char* const Rueckgabe;

// The views.
int TeilhaberAnsicht(Kontext& k);
int MonatAnsicht(Kontext& k);
int KontoauszugAnsicht(Kontext& k);
int VorschauAnsicht(Kontext& k);
// The year: report, audit list and the partners' yearly statements (Jahr.cpp).
int JahresberichtAnsicht(Kontext& k);
int PrueflisteAnsicht(Kontext& k);
int JahreskontoauszuegeAnsicht(Kontext& k);
// The booking actions.
int Einzahlen(Kontext& k);
int Korrigieren(Kontext& k);
int Stornieren(Kontext& k);
int RechnungBuchen(Kontext& k);
int Auszahlen(Kontext& k);
int AuszahlungenVerwerfen(Kontext& k);
int Abschluss(Kontext& k);
int Austreten(Kontext& k);
int Verwerfen(Kontext& k);
int Adresse(Kontext& k);
int Vertrag(Kontext& k);
// The bank files.
int Bankverbindung(Kontext& k);
int Lastschrift(Kontext& k);
extern const char* const BankverbindungHilfe;
extern const char* const LastschriftHilfe;
// Bank statements.
int Bankimport(Kontext& k);
extern const char* const BankimportHilfe;
// The backups, and the check of the books they bring back.
int SicherungBefehl(Kontext& k);
int Wiederherstellen(Kontext& k);
int Pruefen(Kontext& k);
extern const char* const SicherungHilfe;
extern const char* const WiederherstellenHilfe;

// "FELD=WERT" split at the first "="; the value as a stored field value (one line, no
// blanks around it). AufrufFehler when there is no "=" or no field name.
std::pair<std::string, std::string> FeldWert(const std::string& angabe);

// The close's show step would open the transfers list in a desktop program; a command line
// may run where there is none, so the list's file name is printed instead. Backups and the
// other batch steps run as in the window.
class CliStarter : public NativerStarter {
  public:
    explicit CliStarter(Dateisystem& fs) : NativerStarter(fs) {}
    bool DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis) override;
    std::vector<std::string> Dokumente;
};

// The engine of a writing command. It first only looks at the open month (nothing
// written), so a call refused by its checks leaves no trace; Oeffnen opens the month as
// the window does at its start (an opening record in the journal) before the operation.
struct Buchhaltung {
    explicit Buchhaltung(Kontext& k);
    ~Buchhaltung();
    TGemeinhort& operator*() { return *Engine; }
    TGemeinhort* operator->() { return Engine.get(); }
    void Oeffnen();
    // Releases the engine; its errors reach the caller.
    void Schliessen();

    CliStarter Start;
    // Set when the command backs up automatically (Kontext::AutomatischSichern).
    std::unique_ptr<SicherungsMelder> Melder;
    std::unique_ptr<TSicherung> Sicherung;
    std::unique_ptr<TGemeinhort> Engine;
    bool Geoeffnet = false;
    std::ostream& Fehler;
};

// A money amount as a German user types it (the platform's LiesBetrag: «180», «12,50»,
// «1.234,50», optionally with «€»); std::nullopt when it is none or too large for money.
std::optional<Geld> LiesBetrag(const std::string& text);

}  // namespace gem::cli
