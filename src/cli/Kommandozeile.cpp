/*
 * Turns a list of words into one run of a command and an exit code. AufrufLesen checks the words
 * against the table in Befehle, which holds help, options, argument range, the need to write and
 * the function to call. Kommandozeile then settles the directory, takes the writers' lock or gives
 * a reader a view that writes nothing, and passes file system, clock and streams to the function
 * in a Kontext. Functions refuse by throwing, and the handlers at the end choose message and code.
 * Locks come before the books are read, and a reader's output follows the release of its lock.
 */
#include "cli/Kommandozeile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "GemVersion.h"
#include "cli/Kommandozeile_internal.h"
#include "engine/Buchpruefung.h"
#include "engine/Gemeinhort.h"
#include "engine/Sicherung.h"
#include "platform/Dateisystem.h"
#include "platform/Festkomma.h"
#include "platform/Lesesicht.h"
#include "platform/Programmdaten.h"
#include "platform/Sperre.h"
#include "platform/Starter.h"
#include "platform/TextFormen.h"
#include "platform/Transaktion.h"
#include "platform/Uhr.h"

namespace gem {

// The amount is converted before the division, so the part below one Euro is kept.
std::string StatusKasseText(Geld bestand) {
    return StatusWaehrungText(static_cast<long double>(bestand) / GeldProEuro);
}

// Four significant digits, two decimals, whichever cuts first: as the status panel shows it.
std::string StatusAnteilText(double anteil) {
    return FestkommaText(anteil, 4, 2);
}

namespace cli {

// Shared by the general help and the help of each command. An option that AufrufLesen accepts
// before the command word belongs in this text.
const char* const Optionen =
    "Optionen vor oder nach dem Befehl:\n"
    "  --dir VERZEICHNIS   Arbeitsverzeichnis mit den Daten des Pakts (Standard: das\n"
    "                      aktuelle Verzeichnis). Für replay wird es angelegt, wenn es fehlt.\n"
    "  --heute TT.MM.JJJJ  Nimmt dieses Datum (0:00 Uhr) als heute und jetzt, so dass zwei\n"
    "                      Läufe gleiche Dateien erzeugen.\n"
    "  --help              Zeigt die Hilfe, nach einem Befehl die Hilfe zu diesem Befehl.\n"
    "  --version           Zeigt die Version des Programms.\n"
    "  --                  Alles danach sind Angaben, auch was mit „-“ beginnt.\n";

// These three codes are CliErfolg, CliFehler and CliAufruf as Kommandozeile returns them; scripts
// depend on them, so text and code must change together.
const char* const Rueckgabe =
    "Rückgabewert: 0, wenn alles ausgeführt wurde; 1, wenn die Arbeit abgelehnt wurde oder\n"
    "fehlschlug (die Meldung steht auf der Standardfehlerausgabe); 2 bei einem falschen\n"
    "Aufruf.\n";

namespace {

// Progress of a replay: on a terminal one line, rewritten after each closed month; in a
// pipe or file one line per month, so a log keeps them all.
class CliFortschritt : public Fortschritt {
  public:
    // Keeps references to both streams, so they must outlive the object. The caller decides
    // whether the output counts as a terminal; it is not tested here.
    CliFortschritt(std::ostream& aus, std::ostream& fehler, bool terminal)
        : FAus(aus), FFehler(fehler), FTerminal(terminal) {}

    void ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) override {
        ++FMonate;
        if (FTerminal) {
            const long long prozent =
                zeilenGesamt > 0 ? static_cast<long long>(zeile) * 100 / zeilenGesamt : 100;
            // The carriage return goes back to the start of the same line, and the trailing blanks
            // cover what a longer earlier text left behind. Without a line break the text would
            // stay in the buffer, hence the flush.
            FAus << "\rMonat " << monat << " abgeschlossen, " << FMonate << " Monate, Zeile "
                 << zeile << " von " << zeilenGesamt << " (" << prozent << " %)   " << std::flush;
            FZeileOffen = true;
        } else {
            FAus << "Monat " << monat << " abgeschlossen (" << FMonate << ", Zeile " << zeile
                 << " von " << zeilenGesamt << ")\n";
        }
    }
    // Ends a progress line that is still open, so the next output starts on a fresh line. With
    // nothing open, as in a pipe or on a second call, it prints nothing.
    void Verbergen() override {
        if (FZeileOffen) FAus << "\n" << std::flush;
        FZeileOffen = false;
    }
    // One warning per skipped line on standard error, so a user sees what did not happen.
    void ZeileUebersprungen(int zeile, const std::string& zeilentext,
                            const std::string& grund) override {
        // The progress line is closed and flushed first. Both streams often end on the same
        // terminal, and otherwise the warning would be glued to the progress text or overtake it.
        Verbergen();
        FAus << std::flush;
        FFehler << "Warnung: Zeile " << zeile << " übersprungen («" << zeilentext << "»): " << grund
                << "\n";
        ++FUebersprungen;
    }
    int Monate() const { return FMonate; }
    int Uebersprungene() const { return FUebersprungen; }

  private:
    std::ostream& FAus;
    std::ostream& FFehler;
    bool FTerminal;
    // True while the cursor stands behind a progress text without a line break. Only the terminal
    // branch of ZeigInfo sets it, and Verbergen clears it.
    bool FZeileOffen = false;
    int FMonate = 0;
    int FUebersprungen = 0;
};

// Plays the script in the first argument. Kommandozeile has already checked that it can be read,
// made its path absolute and taken the writers' lock. Skipped lines are counted and reported but
// leave the exit code at 0; an exception from the engine passes through to the caller.
int Replay(Kontext& k) {
    // Declared before the engine that is given it, so it is destroyed after the engine.
    NativerStarter starter(k.Fs);
    TGemeinhort engine(k.Fs, k.Zeit, starter);
    // A directory without a pact is allowed, because the script itself can found one with NeuPakt;
    // there is nothing to open then.
    if (engine.PaktExistiert()) engine.Starten();
    CliFortschritt fortschritt(k.Aus, k.Fehler, k.Terminal);
    // The engine is handed the address of a local object, so the pointer is taken back once the
    // script has been played.
    engine.SetFortschritt(&fortschritt);
    engine.Autobuchung(k.Argumente.at(0), 31);
    engine.SetFortschritt(nullptr);
    engine.Freigeben();
    // Both numbers come from the progress object, which was told of them during the run. The part
    // about skipped lines is left out when there are none.
    k.Aus << "Autobuchung beendet: " << fortschritt.Monate() << " Monate abgeschlossen";
    if (fortschritt.Uebersprungene() > 0)
        k.Aus << ", " << fortschritt.Uebersprungene() << " Zeilen übersprungen (siehe Warnungen)";
    k.Aus << ".\n";
    return CliErfolg;
}

// Prints the state of the open month. A directory without a pact is an answer and not an error, so
// it gives a sentence and exit code 0.
int Status(Kontext& k) {
    NativerStarter starter(k.Fs);
    TGemeinhort engine(k.Fs, k.Zeit, starter);
    if (!engine.PaktExistiert()) {
        k.Aus << "Im Arbeitsverzeichnis „" << k.Fs.Arbeitsverzeichnis()
              << "“ ist kein Pakt angelegt.\n";
        return CliErfolg;
    }
    // Looking must not change the pact: opening the month would journal an opening record at
    // every call and could initialise a cash file.
    engine.MonatAnsehen();
    k.Aus << "Buchungsmonat:     " << engine.GetBuchungsmonat() << "\n"
          << "Eingangsbuchungen: " << engine.GetEingangsbuchungen() << "\n"
          << "Ausgangsbuchungen: " << engine.GetAusgangsbuchungen() << "\n"
          << "Kasse:             " << StatusKasseText(engine.GetKassenbestand()) << "\n"
          // A percentage where the label says "%", as the window shows it.
          << "Sozialanteil:      " << FestkommaText(engine.GetExtSozialanteil() * 100.0, 6, 2)
          << " %\n";
    engine.Freigeben();
    return CliErfolg;
}

}  // namespace

// Reads only; one line per finding, exit 1 when there is any.
int Pruefen(Kontext& k) {
    // The check runs on k.Fs, which for this command is the reader's view. An unfinished commit
    // that can be shown as done is therefore seen that way, and the notice about it comes
    // separately from Kommandozeile. Findings go to standard output because they are the result
    // asked for.
    const std::vector<std::string> befunde = BuecherPruefen(k.Fs);
    for (const std::string& b : befunde) k.Aus << b << "\n";
    if (befunde.empty()) {
        k.Aus << "Die Bücher sind in Ordnung.\n";
        return CliErfolg;
    }
    // One finding gives "1 Befund.", two give "2 Befunde."; zero has returned above.
    k.Aus << befunde.size() << (befunde.size() == 1 ? " Befund.\n" : " Befunde.\n");
    return CliFehler;
}

namespace {

// Held by every command that writes, for its whole run: the one way a command of this
// program gets to write a working directory. The lock comes first, so no second writer (the
// window, another command) writes beside it; then an interrupted commit is repaired, and
// what was repaired is told on standard error.
class Schreibzugriff {
  public:
    // The member is initialised before the body runs, so the lock is already held when Reparieren
    // touches files. If the repair throws, the finished member is destroyed again and no
    // half-built access remains.
    Schreibzugriff(Dateisystem& fs, std::ostream& fehler) : FSperre(fs.Arbeitsverzeichnis()) {
        const std::string repariert = Reparieren(fs);
        if (!repariert.empty()) fehler << "Hinweis: " << repariert << "\n";
    }

  private:
    // Held for as long as this object lives, with no other way to give it up early.
    Verzeichnissperre FSperre;
};

// The caller must keep the returned object until the command is over, since access ends with it.
std::unique_ptr<Schreibzugriff> SchreibzugriffOeffnen(Dateisystem& fs, std::ostream& fehler) {
    return std::make_unique<Schreibzugriff>(fs, fehler);
}

// Compares the whole name, case included, with no abbreviations. The pointer leads into the static
// table of Befehle and so stays valid; an unknown name gives a null pointer.
const Befehl* BefehlSuchen(const std::string& name) {
    for (const Befehl& b : Befehle())
        if (name == b.Name) return &b;
    return nullptr;
}

void GesamtHilfe(std::ostream& aus) {
    aus << "Aufruf:\n  gemeinhort-cli [--dir VERZEICHNIS] [--heute TT.MM.JJJJ] BEFEHL "
           "[ARGUMENTE]\n  gemeinhort-cli [BEFEHL] --help\n\nBefehle:\n";
    // Width is counted in bytes, which matches columns on the screen because the usage texts in
    // the table are plain ASCII. An umlaut there would shift its row.
    std::size_t breite = 0;
    for (const Befehl& b : Befehle()) breite = std::max(breite, std::string(b.Aufruf).size());
    for (const Befehl& b : Befehle()) {
        const std::string aufruf = b.Aufruf;
        // The longest usage text sets the column and two blanks separate it from the description.
        // As breite is the maximum, the subtraction cannot go below zero. With a longest text of
        // 54 bytes, "status" is followed by 54 - 6 + 2 = 50 blanks.
        aus << "  " << aufruf << std::string(breite - aufruf.size() + 2, ' ') << b.Kurz << "\n";
    }
    aus << "\n" << Optionen << "\n" << Rueckgabe;
    // The example scripts are mentioned only where they are found. The folder name is appended
    // directly to the result, which therefore has to end with a separator.
    const std::string beispiele = ProgrammdatenSuchen(LaufenderProgrammOrdner(), "examples");
    if (!beispiele.empty())
        aus << "\nBeispielskripte: " << beispiele
            << "examples/\n(ein Skript mit StoreSim zuerst in ein eigenes, leeres "
               "Arbeitsverzeichnis kopieren)\n";
}

// Combines the command's own text with the options and exit codes that hold for all commands.
void BefehlHilfe(const Befehl& b, std::ostream& aus) {
    aus << "Aufruf: gemeinhort-cli [--dir VERZEICHNIS] [--heute TT.MM.JJJJ] " << b.Aufruf
        << "\n\n"
        << b.Hilfe << "\n"
        << Optionen << "\n"
        << Rueckgabe;
}

// A replay script read from standard input, kept in a file of its own in the system's
// temporary folder for the length of the command.
class SkriptVonEingabe {
  public:
    // Creates the folder and copies the whole input into it before the replay begins. mkdtemp
    // replaces the six X in the given text itself, so it needs a writable string, and the name it
    // picks is new, so two replays at once do not share a folder.
    explicit SkriptVonEingabe(std::istream& ein) {
        std::string muster =
            (std::filesystem::temp_directory_path() / "gemeinhort-XXXXXX").string();
        if (!mkdtemp(muster.data()))
            throw DateiFehler(
                "Für das Skript von der Standardeingabe lässt sich kein temporärer Ordner "
                "anlegen.");
        FOrdner = muster;
        FPfad = FOrdner + "/Standardeingabe.aut";
        // Binary mode keeps the bytes as they came, which matters because scripts are in
        // Windows-1252 and not in UTF-8.
        std::ofstream aus(FPfad, std::ios::binary);
        // Copying a stream buffer that delivers no characters marks the output stream as failed,
        // so empty input ends in the exception below and not in a replay of nothing.
        aus << ein.rdbuf();
        // Flushing here brings a write error, such as a full disk, to light before the replay
        // reads a script that is cut short.
        if (!aus.flush())
            throw DateiFehler("Das Skript von der Standardeingabe lässt sich nicht in „" + FPfad +
                              "“ ablegen.");
    }
    // Uses the variants with an error code, so the destructor does not throw. The script goes
    // first, because remove deletes a folder only when it is empty.
    ~SkriptVonEingabe() {
        std::error_code ec;
        std::filesystem::remove(FPfad, ec);
        // A simulation stored beside the script (StoreSim) stays; then so does the folder.
        std::filesystem::remove(FOrdner, ec);
    }
    // A copy would delete the folder while the other object still needs it.
    SkriptVonEingabe(const SkriptVonEingabe&) = delete;
    SkriptVonEingabe& operator=(const SkriptVonEingabe&) = delete;
    const std::string& Pfad() const { return FPfad; }

  private:
    std::string FOrdner;
    std::string FPfad;
};

// The outcome of reading the command line, before anything on the disk has been looked at. The
// defaults stand for options that were not given: the current directory and the real clock.
struct Aufruf {
    std::string Verzeichnis = ".";
    std::optional<DatumZeit> Heute;
    // Points into the static table and stays null until the command word has been read. After
    // AufrufLesen it can be null only for a call with --help or --version.
    const Befehl* B = nullptr;
    std::vector<std::string> Argumente;
    std::set<std::string> Schalter;
    // Options with a value, keyed by their name with the dashes, such as "--pdf". Options without
    // a value are in Schalter.
    std::map<std::string, std::string> Werte;
    bool Hilfe = false;
    bool Version = false;
};

// Reads the words from left to right; the first one that is neither an option nor the value of one
// is the command, and it decides which options may follow. The command is also stored in befehl,
// because the returned Aufruf is lost when an exception is thrown and the caller still wants to
// name the command in its message.
Aufruf AufrufLesen(const std::vector<std::string>& argumente, const Befehl*& befehl) {
    Aufruf a;
    // After "--" every word is an argument, also one that begins with "-" (a value such as
    // "Stadt=-" or a name).
    bool nurArgumente = false;
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        const std::string& arg = argumente[i];
        if (nurArgumente && a.B) {
            a.Argumente.push_back(arg);
            continue;
        }
        // Takes effect after the command. Before it, "--" falls through to the test for unknown
        // options and is refused.
        if (arg == "--" && a.B) {
            nurArgumente = true;
            continue;
        }
        // Takes the following word as the value and moves i onto it, so the loop does not read it
        // again. In "--dir /daten status" i goes from 0 to 1 and the loop continues with "status".
        // The word is taken even if it begins with a dash; if none is left, the call is refused.
        auto wert = [&]() -> const std::string& {
            if (i + 1 >= argumente.size()) throw AufrufFehler("Nach " + arg + " fehlt der Wert.");
            return argumente[++i];
        };
        // These options are accepted on either side of the command, so no command can use their
        // names for itself.
        if (arg == "--help" || arg == "-h") {
            a.Hilfe = true;
        } else if (arg == "--version") {
            a.Version = true;
        } else if (arg == "--dir") {
            a.Verzeichnis = wert();
        } else if (arg == "--heute") {
            const std::string& text = wert();
            // The date is checked while reading, so a wrong one is refused before any directory is
            // opened.
            a.Heute = LiesDatum(text);
            if (!a.Heute)
                throw AufrufFehler("„" + text +
                                   "“ ist kein gültiges Datum für --heute (erwartet "
                                   "wird TT.MM.JJJJ).");
        } else if (!a.B) {
            // A word with a dash in this place is reported as an option and not as an unknown
            // command. An empty word fails in the search below.
            if (!arg.empty() && arg[0] == '-') throw AufrufFehler("Unbekannte Option „" + arg + "“.");
            a.B = befehl = BefehlSuchen(arg);
            if (!a.B) throw AufrufFehler("Unbekannter Befehl „" + arg + "“.");
        } else if (arg.size() > 1 && arg[0] == '-') {
            const auto& erlaubt = a.B->Schalter;
            // An option with a value is listed with it ("--pdf DATEI") and given as
            // "--pdf DATEI" or "--pdf=DATEI".
            const auto gleich = arg.find('=');
            // Cuts at the first equals sign: "--pdf=a=b.pdf" has the name "--pdf" and the value
            // "a=b.pdf". Without a sign, find gives npos and the whole word is the name.
            const std::string name = arg.substr(0, gleich);
            // The blank after the name makes the comparison exact up to the end of the name:
            // "--pdf" matches "--pdf DATEI" while "--pd" does not, and an option without a value,
            // such as "--csv", is not found here.
            const auto mitWert = std::find_if(erlaubt.begin(), erlaubt.end(), [&](const std::string& e) {
                return e.rfind(name + " ", 0) == 0;
            });
            if (mitWert != erlaubt.end()) {
                // An option given twice keeps the later value.
                a.Werte[name] = gleich == std::string::npos ? wert() : arg.substr(gleich + 1);
                if (a.Werte[name].empty())
                    throw AufrufFehler("Nach " + name + " fehlt der Wert.");
                continue;
            }
            // The whole word is compared, so "--csv=x" is refused: an option without a value does
            // not accept one.
            if (std::find(erlaubt.begin(), erlaubt.end(), arg) == erlaubt.end())
                throw AufrufFehler("Unbekannte Option „" + arg + "“ für " + a.B->Name + ".");
            a.Schalter.insert(arg);
        } else {
            a.Argumente.push_back(arg);
        }
    }
    // Leaves before the arguments are counted, so "kontoauszug --help" works without a name. An
    // unknown option has thrown before this and is reported even beside --help.
    if (a.Hilfe || a.Version) return a;
    if (!a.B) throw AufrufFehler("Es fehlt der Befehl.");
    if (a.Argumente.size() < a.B->MinArgumente)
        throw AufrufFehler(std::string("Für ") + a.B->Name + " fehlen Angaben.");
    // The word at index MaxArgumente is the first one too many and is named in the message.
    // Commands with SIZE_MAX accept any number, as no list can be longer.
    if (a.Argumente.size() > a.B->MaxArgumente)
        throw AufrufFehler("Zu viele Angaben für " + std::string(a.B->Name) + ": „" +
                           a.Argumente[a.B->MaxArgumente] + "“.");
    // Both options are allowed singly by the table, so their conflict has to be caught here.
    if (a.Schalter.count("--csv") && a.Schalter.count("--json"))
        throw AufrufFehler("--csv und --json schließen einander aus.");
    return a;
}

}  // namespace

namespace {

// Automatic backups of a command: where they went on standard output, a failure as a
// warning on standard error (the command itself has succeeded).
class CliSicherungsMelder : public SicherungsMelder {
  public:
    // Keeps a reference to the Kontext, which must therefore outlive this object.
    explicit CliSicherungsMelder(Kontext& k) : FK(k) {}
    void Gesichert(const std::string& archiv) override {
        FK.Aus << "Sicherung: " << archiv << "\n";
    }
    void Fehlgeschlagen(const std::string& meldung) override {
        // Brings the command's own output out first, so the warning appears after the result it
        // refers to.
        FK.Aus << std::flush;
        FK.Fehler << "Warnung: " << meldung << "\n";
    }

  private:
    Kontext& FK;
};

}  // namespace

// Notes the document instead of opening it and reports success, so the engine carries on. The
// command can read the names from Dokumente afterwards and print them.
bool CliStarter::DokumentOeffnen(const std::string& ziel, const std::string&) {
    Dokumente.push_back(ziel);
    return true;
}

// Prepares the engine for a command and looks at the open month without opening it for booking;
// that is left to Oeffnen. A command can thus check its input against current figures and refuse
// before the month is opened.
Buchhaltung::Buchhaltung(Kontext& k)
    : Start(k.Fs), Engine(std::make_unique<TGemeinhort>(k.Fs, k.Zeit, Start)), Fehler(k.Fehler) {
    // The engine is given a plain pointer to the backup, and the backup one to its reporter, so
    // both are kept as members. Without the setting the engine gets no backup.
    if (k.AutomatischSichern) {
        Melder = std::make_unique<CliSicherungsMelder>(k);
        Sicherung = std::make_unique<TSicherung>(k.Fs, k.Zeit, Melder.get());
        Engine->SetSicherung(Sicherung.get());
    }
    if (Engine->PaktExistiert()) Engine->MonatAnsehen();
}

// Opens the month for booking. Later calls return at once, so a command may call it wherever it
// first needs to write. Without a pact nothing is opened, yet the call counts as done.
void Buchhaltung::Oeffnen() {
    if (Geoeffnet) return;
    Geoeffnet = true;
    if (Engine->PaktExistiert()) Engine->Starten();
}

// Does not call Schliessen. A command that succeeds has to do so itself; when an exception ends
// it, the members are destroyed without the warnings being printed.
Buchhaltung::~Buchhaltung() = default;

// The regular end of a command that used the engine.
void Buchhaltung::Schliessen() {
    Engine->Freigeben();
    // The command has happened; a step after its commit that failed is a warning.
    for (const std::string& h : Engine->NachCommitHinweiseNehmen())
        Fehler << "Warnung: Nach dem Festschreiben ist ein Schritt fehlgeschlagen: " << h << "\n";
}

// Reads an amount in Euro and converts it to the money type; text that is no number gives an empty
// result. The prefix gem:: selects the function of the same name outside cli, without which this
// one would call itself.
std::optional<Geld> LiesBetrag(const std::string& text) {
    const auto zahl = gem::LiesBetrag(text);
    // Beyond 900 billion Euro the money type would overflow.
    if (!zahl || !(*zahl > -9.0e14 && *zahl < 9.0e14)) return std::nullopt;
    return GeldAusEuro(*zahl);
}

}  // namespace cli

// The usual entry: passes everything on with a factory for the real file system.
int Kommandozeile(const std::vector<std::string>& argumente, std::ostream& aus,
                  std::ostream& fehler, bool terminal, bool automatischSichern) {
    return Kommandozeile(argumente, aus, fehler, terminal, automatischSichern,
                         [](const std::string& verzeichnis) {
                             return std::make_unique<PosixDateisystem>(verzeichnis);
                         });
}

// Runs one command from the words to the exit code. Usage errors give 2, refused or failed work
// gives 1, and exceptions derived from std::exception are turned into messages here. The factory
// is called after the directory is known to exist.
int Kommandozeile(const std::vector<std::string>& argumente, std::ostream& aus,
                  std::ostream& fehler, bool terminal, bool automatischSichern,
                  const DateisystemFabrik& dateisystem) {
    using namespace cli;
    // Lives outside the try block so that the handler can tell whether a command was recognised
    // before the error.
    const Befehl* befehl = nullptr;
    Aufruf a;
    try {
        a = AufrufLesen(argumente, befehl);
    } catch (const AufrufFehler& e) {
        fehler << "gemeinhort-cli: " << e.what() << "\n";
        if (befehl)
            fehler << "Aufruf: gemeinhort-cli [OPTIONEN] " << befehl->Aufruf
                   << "\nHilfe: gemeinhort-cli " << befehl->Name
                   << " --help (alle Befehle: gemeinhort-cli --help)\n";
        else
            fehler << "Hilfe: gemeinhort-cli --help\n";
        return CliAufruf;
    }
    // Version is tested before help, so a call with both prints the version. Neither looks at the
    // working directory.
    if (a.Version) {
        aus << "gemeinhort-cli " << ProgrammVersion << "\n";
        return CliErfolg;
    }
    if (a.Hilfe) {
        if (a.B)
            BefehlHilfe(*a.B, aus);
        else
            GesamtHilfe(aus);
        return CliErfolg;
    }
    // Declared outside the try block, because the handlers below print what a reader had written
    // before it failed.
    std::ostringstream puffer;
    try {
        namespace stdfs = std::filesystem;
        std::error_code ec;
        stdfs::path verzeichnis = stdfs::absolute(a.Verzeichnis, ec).lexically_normal();
        // Removes a trailing separator. "/daten/pakt/" has no file name, so its parent
        // "/daten/pakt" is used; the default "." ends in the same form after normalising. The root
        // "/" has no relative part and stays as it is.
        if (verzeichnis.has_relative_path() && !verzeichnis.has_filename())
            verzeichnis = verzeichnis.parent_path();
        if (ec) throw DateiFehler("Das Arbeitsverzeichnis „" + a.Verzeichnis + "“ ist ungültig.");
        const bool replay = std::string(a.B->Name) == "replay";
        // A restore brings the books into a folder that a lost disk may have taken along.
        const bool anlegen = replay || std::string(a.B->Name) == "wiederherstellen";

        // Lives to the end of the try block, so the temporary script is there for the whole replay
        // and is removed afterwards, also when the replay throws.
        std::optional<SkriptVonEingabe> eingabe;
        if (replay && a.Argumente.at(0) == "-") {
            // "-" is standard input, as for other tools: the script is kept in a temporary
            // file for the replay, which reads its script by path.
            eingabe.emplace(std::cin);
            a.Argumente[0] = eingabe->Pfad();
        }
        if (replay) {
            // Nothing is created for a script that cannot be read.
            std::string& skript = a.Argumente.at(0);
            // A relative script path is resolved from the current directory, not from --dir.
            skript = stdfs::absolute(skript, ec).string();
            // Opening the file for a moment shows whether it may be read; being a regular file
            // does not tell that.
            if (ec || !stdfs::is_regular_file(skript) || !std::ifstream(skript))
                throw DateiFehler("Das Autobuchungsskript „" + skript +
                                  "“ existiert nicht oder kann nicht gelesen werden.");
        }
        // Only replay and wiederherstellen create a missing directory, with its parents. For other
        // commands a mistyped --dir is an error and leaves no empty folder behind.
        if (anlegen && !stdfs::is_directory(verzeichnis)) {
            stdfs::create_directories(verzeichnis, ec);
            if (ec)
                throw DateiFehler("Das Arbeitsverzeichnis „" + verzeichnis.string() +
                                  "“ kann nicht angelegt werden.");
        } else if (!stdfs::is_directory(verzeichnis)) {
            throw DateiFehler("Das Arbeitsverzeichnis „" + verzeichnis.string() +
                              "“ existiert nicht.");
        }

        // Owns the file system for the whole run. The locks and views below are declared after it
        // and are therefore destroyed before it.
        const std::unique_ptr<Dateisystem> eigenes = dateisystem(verzeichnis.string());
        Dateisystem& fs = *eigenes;
        std::unique_ptr<Schreibzugriff> zugriff;
        std::optional<Commitsperre> lesesperre;
        std::optional<Lesesicht> sicht;
        std::optional<TransaktionsDateisystem> einblendung;
        // "bankverbindung" without fields and "bankimport" without --buchen only show: they
        // must not keep the window out.
        const std::string name = a.B->Name;
        // Decides against the writers' lock, while lesend decides for the reader's view, and the
        // two can differ. A bankimport without --buchen is nurAnsehen but not lesend: it gets
        // neither lock nor view, and its output is not buffered.
        const bool nurAnsehen = (name == "bankverbindung" && a.Argumente.empty()) ||
                                (name == "bankimport" && !a.Schalter.count("--buchen"));
        // Those that only look see the books through a view that writes nothing; a backup
        // takes the writers' lock itself, and a bank import keeps its own files.
        const bool lesend = (!a.B->Schreibt && name != "sicherung") ||
                            (name == "bankverbindung" && a.Argumente.empty());
        // Repairing an interrupted commit belongs to this branch, since it happens while the lock
        // is being taken.
        if (a.B->Schreibt && !nurAnsehen) {
            zugriff = SchreibzugriffOeffnen(fs, fehler);
        } else {
            // A reader sees the books between two commits, never amid one; and it writes
            // nothing, not even a repair, nor deletes what a writer left (its batch files).
            if (lesend) {
                // The read lock is taken before the view is built, so the commit files examined
                // next cannot change underneath.
                lesesperre.emplace(fs.Arbeitsverzeichnis(), Commitsperre::Art::Lesen);
                sicht.emplace(fs);
                // A commit that an interrupted writer left is shown done, as the next
                // writer's repair will make it.
                einblendung.emplace(*sicht);
                // The overlay needs a transaction to hold the changes of the unfinished commit. It
                // is begun but not committed here, so they stay in the overlay and the files on
                // disk remain as they are.
                einblendung->Beginnen();
                (void)CommitEinblenden(*einblendung);
            }
            // Asks fs and not the view, in which the unfinished commit already looks complete.
            // Commands without lock and view get this notice too.
            const std::string offen = ReparaturAusstehend(fs);
            if (!offen.empty()) fehler << "Hinweis: " << offen << "\n";
        }
        // With --heute every question for the time during the run gets the same answer; otherwise
        // the system clock is used.
        std::unique_ptr<Uhr> uhr;
        if (a.Heute)
            uhr = std::make_unique<FesteUhr>(*a.Heute);
        else
            uhr = std::make_unique<SystemUhr>();
        // A reader's output waits until it has let go of the books, so a reader stopped by a
        // full pipe ("| less") never keeps a writer waiting.
        Kontext k{einblendung ? static_cast<Dateisystem&>(*einblendung) : fs,
                  *uhr,
                  lesend ? static_cast<std::ostream&>(puffer) : aus,
                  fehler,
                  terminal,
                  a.Argumente,
                  a.Schalter};
        // These two are not in the initialiser above and have to be set before the command runs.
        k.Werte = a.Werte;
        k.AutomatischSichern = automatischSichern;
        try {
            // The lock is released before the buffer is printed. For other commands no read lock
            // was taken and the buffer is empty, so the next two lines change nothing.
            const int ergebnis = a.B->Ausfuehren(k);
            lesesperre.reset();
            aus << puffer.str();
            return ergebnis;
        } catch (const NachCommitFehler& e) {
            // Past its commit point the command has happened: reporting it as failed would
            // have it done twice by a retry. What failed afterwards is a warning, and the
            // lock is still held, so the files are completed at once where they can be.
            aus << std::flush;
            fehler << "Warnung: " << e.what() << "\n";
            try {
                // Calls Reparieren directly, because building another Schreibzugriff would ask for
                // the lock that is held already. If this fails as well, the command still counts
                // as done and the next writer tries again.
                const std::string repariert = Reparieren(fs);
                if (!repariert.empty()) fehler << "Hinweis: " << repariert << "\n";
            } catch (const std::exception& f) {
                fehler << "Warnung: Die Reparatur gelingt noch nicht: " << f.what() << "\n";
            }
            aus << "Ausgeführt (siehe Warnung).\n";
            return CliErfolg;
        }
    } catch (const AufrufFehler& e) {
        // Reached when the command itself finds the call wrong, such as a year that Zeitraum
        // cannot read; this gives 2 and not 1. The locks were released when the try block was
        // left, so printing the buffer keeps no writer waiting.
        aus << puffer.str() << std::flush;
        fehler << "gemeinhort-cli: " << e.what() << "\nAufruf: gemeinhort-cli [OPTIONEN] "
               << a.B->Aufruf << "\n";
        return CliAufruf;
    } catch (const std::exception& e) {
        // Work that was refused and work that failed both end here. What the command had already
        // printed comes first, then the reason.
        aus << puffer.str() << std::flush;
        fehler << "Fehler: " << e.what() << "\n";
        return CliFehler;
    }
}

namespace cli {

// The one list of commands, used for finding, checking, running and describing them; its order is
// the order in the help. The numbers in an entry are the least and the most arguments. The flag
// after them says whether the command writes, and a false one normally gives it a view that writes
// nothing.
const std::vector<Befehl>& Befehle() {
    // Built on the first call and kept to the end of the program. An option that takes a value is
    // written with a blank and a placeholder, as in "--pdf DATEI", and AufrufLesen recognises it
    // by that blank. The entry sicherung says false although it makes files, because it is
    // excluded from the reader's view by name in Kommandozeile, as are the two bank commands in
    // some forms; renaming one of these means changing the comparison there.
    static const std::vector<Befehl> befehle = {
        {"status", "status", "Buchungsmonat, Buchungszahlen, Kasse und Sozialanteil",
         "Zeigt Buchungsmonat, Eingangs- und Ausgangsbuchungen, Kassenbestand und\n"
         "Sozialanteil (als Anteil: 0,50 sind 50 %) des Pakts im Arbeitsverzeichnis.\n",
         {}, 0, 0, false, Status},
        {"teilhaber", "teilhaber [--offen] [--csv|--json]",
         "Teilhaber mit Einzahlung, Beitrag, Offen, Rechnungen, Auszahlungen des Monats",
         "Zeigt alle aktiven Teilhaber für den offenen Buchungsmonat: eingezahlt, Beitrag,\n"
         "was zum Beitrag fehlt, die offene Summe aus früheren Monaten, Rechnungen,\n"
         "Auszahlungen und Eigenanteile des Monats sowie den letzten Kapitalanteil mit\n"
         "seinem Monat.\n"
         "  --offen  nur die Teilhaber, die noch nicht eingezahlt haben (Einzahlungen des\n"
         "           Monats unter dem Beitrag; so zählt auch der Monatsabschluss)\n"
         "  --csv    als CSV (Semikolon, Dezimalkomma, Beträge genau)\n"
         "  --json   als JSON (Dezimalpunkt, Beträge genau in Euro)\n",
         {"--offen", "--csv", "--json"}, 0, 0, false, TeilhaberAnsicht},
        {"monat", "monat [--csv|--json]", "Buchungen des offenen Monats nach Tagen",
         "Zeigt Kassenstand und Summen des offenen Buchungsmonats und seine Buchungen\n"
         "(Einzahlungen, Rechnungen, Auszahlungen mit Eigenanteil) nach Tagen, wie die\n"
         "Kassendatei sie verzeichnet.\n"
         "  --csv    als CSV (Semikolon, Dezimalkomma)\n"
         "  --json   als JSON\n",
         {"--csv", "--json"}, 0, 0, false, MonatAnsicht},
        {"kontoauszug", "kontoauszug NAME [--csv|--json]",
         "Verlauf eines Teilhabers Monat für Monat",
         "Zeigt den Kontoauszug des Teilhabers NAME: Summen, Anschrift und Monat für Monat\n"
         "Einzahlungen, Rechnungen, Eigenanteile, Auszahlungen, Kapitalanteil und\n"
         "Adressänderungen. Auch für ausgetretene Teilhaber.\n"
         "  --csv    als CSV (Semikolon, Dezimalkomma)\n"
         "  --json   als JSON\n",
         {"--csv", "--json"}, 1, 1, false, KontoauszugAnsicht},
        {"jahresbericht", "jahresbericht JAHR [--csv|--json] [--pdf DATEI]",
         "Kassenbericht eines Jahres für Mitgliederversammlung und Kassenprüfer",
         "Zeigt den Kassenbericht des Jahres JAHR (etwa 2007) aus den abgeschlossenen Monaten:\n"
         "Anfangs- und Schlussbestand der Kasse, Beiträge, Nachzahlungen, Guthaben,\n"
         "Rechnungen, Auszahlungen mit Sozial- und Eigenanteil, Honorare, Austritts-\n"
         "zahlungen, offene Beiträge am Jahresende, Teilhaber zu Beginn und am Ende, Ein- und\n"
         "Austritte und eine Zeile je Monat mit denselben Zahlen; die Monate ergeben auf den\n"
         "Cent das Jahr. Statt JAHR geht auch ein Zeitraum von Monaten: 200607-200706.\n"
         "Ein noch offener Monat des Jahres wird genannt, aber nicht mitgezählt.\n"
         "  --csv        als CSV (Semikolon, Dezimalkomma)\n"
         "  --json       als JSON\n"
         "  --pdf DATEI  schreibt den Bericht als PDF (mit Kurve des Sozialanteils und\n"
         "               Unterschriftszeilen) mit dem Programm gemeinhort-bericht\n",
         {"--csv", "--json", "--pdf DATEI"}, 1, 1, false, JahresberichtAnsicht},
        {"pruefliste", "pruefliste JAHR [KONTOAUSZUG...] [--csv] [--pdf DATEI]",
         "jede Buchung eines Jahres mit laufendem Kassenbestand, für die Kassenprüfung",
         "Zeigt die Prüfliste des Jahres JAHR (oder eines Zeitraums 200607-200706): jede\n"
         "Buchung der abgeschlossenen Monate in zeitlicher Folge mit Tag, Art, Teilhaber,\n"
         "Betrag, Eigenanteil, Wirkung auf die Kasse, laufendem Kassenbestand und der Zeile\n"
         "des Journals, in der sie steht; je Monat eine Summenzeile. Korrekturen stehen mit\n"
         "ihrem ursprünglichen Betrag, Stornos mit der stornierten Buchung. Erreichen die\n"
         "Buchungen eines Monats nicht den Bestand seiner Kassendatei, sagt die Liste es.\n"
         "Wurden Kontoauszüge eingelesen, nennt jede Buchung die Bankzahlung, aus der sie\n"
         "kam (Tag, Betrag, Schlüssel in A_Bankimport.gem). Mit KONTOAUSZUG-Dateien (camt\n"
         "oder MT940) nennt die Liste zudem jede Zahlung dieser Auszüge im Zeitraum, die nie\n"
         "gebucht wurde.\n"
         "  --csv        als CSV für eine Tabellenkalkulation (Semikolon, Dezimalkomma, UTF-8)\n"
         "  --pdf DATEI  schreibt die Liste als PDF mit dem Programm gemeinhort-bericht\n",
         {"--csv", "--pdf DATEI"}, 1, SIZE_MAX, false, PrueflisteAnsicht},
        {"jahreskontoauszuege", "jahreskontoauszuege JAHR [ORDNER] [--csv|--json]",
         "das Jahr jedes Teilhabers; mit ORDNER je Teilhaber ein PDF",
         "Zeigt für jeden, der im Jahr JAHR (oder im Zeitraum 200607-200706) Teilhaber war,\n"
         "Einzahlungen, Nachzahlungen, Rechnungen, Auszahlungen, Eigenanteile, offene\n"
         "Beiträge, Guthaben und Kapitalanteil am Jahresende. Mit ORDNER schreibt\n"
         "gemeinhort-bericht dort je Teilhaber einen Jahreskontoauszug als PDF\n"
         "(Jahreskontoauszug_JAHR_NAME.pdf), zum Verteilen oder Versenden; der Ordner wird\n"
         "angelegt, wenn er fehlt.\n"
         "  --csv    als CSV (Semikolon, Dezimalkomma)\n"
         "  --json   als JSON\n",
         {"--csv", "--json"}, 1, 2, false, JahreskontoauszuegeAnsicht},
        {"vorschau", "vorschau [--csv|--json]",
         "was ein Monatsabschluss jetzt täte, ohne etwas zu schreiben",
         "Zeigt, was der Abschluss des offenen Monats jetzt täte: Honorare, die Teilhaber,\n"
         "die nicht voll eingezahlt haben, mit dem Betrag, der in ihre offene Summe geht,\n"
         "jede Auszahlung mit Sozial- und Eigenanteil, den Kassenbestand danach, die\n"
         "Kapitalanteile und den neu berechneten Sozialanteil. Es wird nichts geschrieben;\n"
         "die Zahlen sind die des echten Abschlusses (er läuft auf einer Kopie im Speicher).\n"
         "  --csv    als CSV: jede Tabelle mit ihrem Titel, durch Leerzeilen getrennt\n"
         "  --json   als JSON\n",
         {"--csv", "--json"}, 0, 0, false, VorschauAnsicht},
        {"einzahlen", "einzahlen NAME [BETRAG] [--neu]",
         "bucht die Einzahlung eines Teilhabers (Standard: der Beitrag)",
         "Bucht die Einzahlung des Teilhabers NAME in den offenen Monat, ohne BETRAG was am\n"
         "Monatsbeitrag noch fehlt, wie der Knopf „Einzahlen“. Der Name braucht mindestens\n"
         "4 Zeichen. BETRAG deutsch geschrieben: 180, 12,50 oder 1.234,50. Ein Betrag über\n"
         "den Beitrag gleicht erst die offene Summe aus (Nachzahlung); der Rest wird als\n"
         "Guthaben geführt und bei der Eröffnung der folgenden Monate als ihr Beitrag\n"
         "gebucht. Die Ausgabe sagt, wie gebucht wurde.\n"
         "  --neu    einen Teilhaber ohne Datei aufnehmen (das Fenster fragt „Diesen\n"
         "           Teilhaber aufnehmen?“); ohne --neu wird er abgelehnt\n",
         {"--neu"}, 1, 2, true, Einzahlen},
        {"korrektur", "korrektur NAME ART [TAG] NEUER_BETRAG",
         "korrigiert eine Einzahlung oder Rechnung des offenen Monats",
         "Korrigiert eine Buchung des Teilhabers NAME im offenen Monat auf NEUER_BETRAG.\n"
         "ART ist einzahlung oder rechnung. TAG (TT.MM.JJJJ, der Buchungstag) braucht es nur,\n"
         "wenn der Teilhaber mehrere solche Buchungen im Monat hat; an einem Tag mit\n"
         "mehreren steht statt des Tages die Nummer der Buchung, die die Meldung nennt.\n"
         "Danach sind Teilhaberdatei und Kassendatei, als wäre gleich richtig gebucht\n"
         "worden; das Journal behält die alte Zeile und bekommt eine Zeile „Korrektur,…“.\n"
         "Abgeschlossene Monate werden nicht korrigiert; eine schon ausgezahlte Rechnung\n"
         "erst nach „auszahlungen-verwerfen“.\n",
         {}, 3, 4, true, Korrigieren},
        {"storno", "storno NAME ART [TAG]",
         "storniert eine Einzahlung oder Rechnung des offenen Monats",
         "Storniert eine Buchung des Teilhabers NAME im offenen Monat, als wäre sie nie\n"
         "gebucht worden (ohne Honorar); ART und TAG wie bei korrektur. Das Journal behält\n"
         "die alte Zeile und bekommt eine Zeile „Storno,…“.\n",
         {}, 2, 3, true, Stornieren},
        {"rechnung", "rechnung NAME BETRAG", "bucht eine Rechnung eines Teilhabers",
         "Bucht eine Rechnung des Teilhabers NAME über BETRAG (deutsch geschrieben: 120,50)\n"
         "in den offenen Monat, wie der Knopf „Rechnung buchen“. Im ersten Monat des Pakts\n"
         "werden keine Rechnungen gebucht.\n",
         {}, 2, 2, true, RechnungBuchen},
        {"auszahlen", "auszahlen", "zahlt alle Rechnungen des Monats aus",
         "Zahlt alle Rechnungen des offenen Monats aus, wie der Knopf „alle Rechnungen des\n"
         "Monats auszahlen“.\n",
         {}, 0, 0, true, Auszahlen},
        {"auszahlungen-verwerfen", "auszahlungen-verwerfen",
         "verwirft alle Auszahlungen des Monats",
         "Verwirft alle Auszahlungen des offenen Monats, wie der Knopf „alle Auszahlungen\n"
         "des Monats verwerfen“. Rechnungen und Einzahlungen bleiben.\n",
         {}, 0, 0, true, AuszahlungenVerwerfen},
        {"abschluss", "abschluss [--trotzdem]", "schließt den offenen Monat ab",
         "Schließt den offenen Monat ab und eröffnet den folgenden, wie der Knopf „Monat\n"
         "abschließen“. Haben noch nicht alle Teilhaber eingezahlt, wird abgelehnt.\n"
         "Die Überweisungsliste wird geschrieben und gesichert, aber nicht geöffnet; ihr\n"
         "Dateiname wird ausgegeben.\n"
         "  --trotzdem  auch abschließen, wenn noch nicht alle eingezahlt haben (die zweite\n"
         "              Frage des Fensters)\n",
         {"--trotzdem"}, 0, 0, true, Abschluss},
        {"austritt", "austritt NAME", "der Teilhaber tritt aus (Endrechnung)",
         "Der Teilhaber NAME tritt aus, wie mit dem Knopf „Endrechnung“: sein Austrittsmonat\n"
         "und der ihm zustehende Betrag werden in seine Datei geschrieben, die dann\n"
         "X_NAME.gem heißt.\n",
         {}, 1, 1, true, Austreten},
        {"verwerfen", "verwerfen", "verwirft den offenen Monat und öffnet den vorigen",
         "Verwirft den offenen Monat und öffnet den vorigen wieder, wie der Knopf „letzten\n"
         "Monat verwerfen“.\n",
         {}, 0, 0, true, Verwerfen},
        {"adresse", "adresse NAME FELD=WERT...", "speichert Adressfelder eines Teilhabers",
         "Speichert Adressfelder des Teilhabers NAME, wie „speichern“ auf der Seite\n"
         "„Teilhaber“: jedes FELD=WERT setzt ein Feld (zum Beispiel Stadt=Bonn\n"
         "\"Straße=Am Markt\"); der bisherige Wert bleibt unter dem Tag der Änderung erhalten.\n"
         "Ein leerer WERT lässt das Feld, wie es ist.\n"
         "  --neu    einen Teilhaber ohne Datei anlegen (das Fenster legt ihn an, sobald der\n"
         "           Name eingetragen ist); ohne --neu wird er abgelehnt\n",
         {"--neu"}, 2, SIZE_MAX, true, Adresse},
        {"vertrag", "vertrag [FELD=WERT...]",
         "legt den Pakt an oder trägt einen Ergänzungsvertrag ein",
         "Ohne Pakt im Arbeitsverzeichnis legt vertrag den Pakt an (Startmonat: der Monat\n"
         "von heute), sonst trägt er einen Ergänzungsvertrag ein, wie der Vertragsdialog.\n"
         "Nicht genannte Felder behalten ihren geltenden Wert. Felder (deutsch geschrieben):\n"
         "  Beitrag=180  HonorarEingangsbuchung=0,5  HonorarRechnungsbuchung=2\n"
         "  Sozialanteil=0,5 (nur beim Anlegen; 0,5 sind 50 %)  Daempfung=0,65\n"
         "  Grundsicherung=3000  LimitVirtSumme=-300\n"
         "  Anwalt.FELD=WERT  Angabe zum Treuhänder, zum Beispiel Anwalt.Name=Meier\n",
         {}, 0, SIZE_MAX, true, Vertrag},
        {"bankverbindung", "bankverbindung [FELD=WERT...]",
         "zeigt oder setzt die Bankverbindung des Pakts und des Anwalts", BankverbindungHilfe,
         {}, 0, SIZE_MAX, true, Bankverbindung},
        {"lastschrift", "lastschrift [MONAT]",
         "schreibt die SEPA-Lastschriften der offenen Beiträge eines Monats", LastschriftHilfe,
         {}, 0, 1, true, Lastschrift},
        {"bankimport", "bankimport DATEI [--buchen] [--csv|--json]",
         "liest einen Kontoauszug (camt, MT940) ein und bucht die Einzahlungen",
         BankimportHilfe, {"--buchen", "--csv", "--json"}, 1, 1, true, Bankimport},
        {"sicherung", "sicherung [ZIEL] [--ordner] [--liste [--csv|--json]]",
         "sichert die Bücher in ein Archiv oder zeigt die Sicherungen", SicherungHilfe,
         {"--ordner", "--liste", "--csv", "--json"}, 0, 1, false, SicherungBefehl},
        {"wiederherstellen", "wiederherstellen ARCHIV [--ersetzen]",
         "spielt eine Sicherung zurück und prüft die Bücher", WiederherstellenHilfe,
         {"--ersetzen"}, 1, 1, true, Wiederherstellen},
        {"replay", "replay SKRIPT", "spielt ein Autobuchungsskript ab",
         "Spielt das Autobuchungsskript SKRIPT (Windows-1252, meist *.aut) mit allen\n"
         "Satzarten ab: NeuPakt, Vertrag, Datum, Kaeufer, Einzahlg, Rechnung, Monatsab und\n"
         "StoreSim. Jeder abgeschlossene Monat wird gemeldet; am Terminal in einer\n"
         "mitlaufenden Zeile mit Monat, Zahl der Monate und Fortschritt im Skript. Eine\n"
         "Zeile, die nicht gebucht wird (zu kurzer Name, kein, ein negativer oder zu großer\n"
         "Betrag, unbekannter Teilhaber, abgelehnte Buchung), meldet eine Warnung mit\n"
         "Zeilennummer, Text und Grund auf der Fehlerausgabe. Ein\n"
         "relativer SKRIPT-Pfad gilt ab dem aktuellen Verzeichnis, nicht ab --dir. Mit\n"
         "SKRIPT „-“ wird das Skript von der Standardeingabe gelesen (etwa aus einer Pipe).\n"
         "StoreSim verschiebt alle Dateien *.gem und *.buc des Arbeitsverzeichnisses in den\n"
         "Ordner SKRIPT ohne Endung (ohne Endung: SKRIPT_sim), legt eine Kopie des Skripts\n"
         "dazu und startet dort das Kurvenprogramm. Ein Skript mit StoreSim daher zuerst in\n"
         "ein eigenes, leeres Arbeitsverzeichnis kopieren und dort abspielen. Bei einem\n"
         "Fehler nennt die Meldung die Skriptzeile mit Nummer und Text; alle Zeilen davor\n"
         "sind ausgeführt.\n",
         {}, 1, 1, true, Replay},
        {"pruefen", "pruefen", "prüft die Bücher, ohne etwas zu ändern",
         "Prüft die Bücher des Arbeitsverzeichnisses und ändert dabei nichts: ob jede\n"
         "Datendatei lesbar ist und aus Abschnitten und Einträgen besteht; ob die Werte, mit\n"
         "denen gebucht wird, da und mögliche Beträge sind; ob Monatsverlauf der Hauptdatei\n"
         "und Kassendateien übereinstimmen und jeder Monat mit dem Schlussbestand des\n"
         "Vormonats beginnt; ob Summen und Zähler jeder Kassendatei und jedes Teilhabers zu\n"
         "ihren Einträgen passen; ob die Kapitalanteile eines abgeschlossenen Monats seinen\n"
         "Bestand ergeben; ob jede Buchung des offenen Monats im Journal steht; ob eine\n"
         "Buchung unvollendet („.gemeinhort.commit“) oder eine temporäre Datei (*.tmp)\n"
         "übrig ist. Jeder Befund steht in einer Zeile und nennt Datei und Schlüssel.\n"
         "Rückgabewert 0, wenn die Bücher in Ordnung sind, 1 bei Befunden.\n",
         {}, 0, 0, false, Pruefen},
    };
    // Returned by reference and not copied, since BefehlSuchen hands out pointers to the entries
    // and Aufruf keeps one for the whole run.
    return befehle;
}

}  // namespace cli

}  // namespace gem
