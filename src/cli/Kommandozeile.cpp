#include "cli/Kommandozeile.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/Festkomma.h"
#include "platform/Sperre.h"
#include "platform/Starter.h"
#include "platform/Transaktion.h"
#include "platform/TextFormen.h"
#include "platform/Uhr.h"

namespace gem {

namespace {

const char* const Hilfe =
    "Aufruf:\n"
    "  gemeinhort-cli [--dir VERZEICHNIS] [--heute TT.MM.JJJJ] replay SKRIPT\n"
    "  gemeinhort-cli [--dir VERZEICHNIS] status\n"
    "  gemeinhort-cli --help\n"
    "\n"
    "Befehle:\n"
    "  replay SKRIPT  Spielt das Autobuchungsskript SKRIPT (Windows-1252, meist *.aut) mit\n"
    "                 allen Satzarten ab: NeuPakt, Vertrag, Datum, Kaeufer, Einzahlg,\n"
    "                 Rechnung, Monatsab und StoreSim. Jeder abgeschlossene Monat wird\n"
    "                 gemeldet; am Terminal in einer mitlaufenden Zeile mit Monat, Zahl der\n"
    "                 Monate und Fortschritt im Skript. Ein relativer SKRIPT-Pfad gilt ab dem\n"
    "                 aktuellen Verzeichnis, nicht ab --dir.\n"
    "                 StoreSim verschiebt alle Dateien *.gem und *.buc des\n"
    "                 Arbeitsverzeichnisses in den Ordner SKRIPT ohne Endung (ohne Endung:\n"
    "                 SKRIPT_sim), legt eine Kopie des Skripts dazu und startet dort das\n"
    "                 Kurvenprogramm. Ein Skript mit StoreSim daher zuerst in ein eigenes,\n"
    "                 leeres Arbeitsverzeichnis kopieren und dort abspielen.\n"
    "  status         Zeigt Buchungsmonat, Eingangs- und Ausgangsbuchungen, Kassenbestand\n"
    "                 und Sozialanteil (als Anteil: 0,50 sind 50 %) des Pakts im\n"
    "                 Arbeitsverzeichnis.\n"
    "\n"
    "Optionen:\n"
    "  --dir VERZEICHNIS   Arbeitsverzeichnis mit den Daten des Pakts (Standard: das\n"
    "                      aktuelle Verzeichnis). Für replay wird es angelegt, wenn es fehlt.\n"
    "  --heute TT.MM.JJJJ  Nimmt dieses Datum (0:00 Uhr) als heute und jetzt, so dass zwei\n"
    "                      Läufe desselben Skripts gleiche Dateien erzeugen.\n"
    "  --help              Zeigt diese Hilfe.\n"
    "\n"
    "Rückgabewert: 0, wenn alles ausgeführt wurde; 1 bei einem Fehler (die Meldung nennt\n"
    "bei replay die Skriptzeile mit Nummer und Text, an der abgebrochen wurde; alle Zeilen\n"
    "davor sind ausgeführt); 2 bei einem falschen Aufruf.\n";

struct Aufruf {
    std::string Verzeichnis = ".";
    std::optional<DatumZeit> Heute;
    std::string Befehl;
    std::string Skript;
    bool Hilfe = false;
};

class AufrufFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Aufruf AufrufLesen(const std::vector<std::string>& argumente) {
    Aufruf a;
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        const std::string& arg = argumente[i];
        auto wert = [&]() -> const std::string& {
            if (i + 1 >= argumente.size()) throw AufrufFehler("Nach " + arg + " fehlt der Wert.");
            return argumente[++i];
        };
        if (arg == "--help" || arg == "-h") {
            a.Hilfe = true;
        } else if (arg == "--dir") {
            a.Verzeichnis = wert();
        } else if (arg == "--heute") {
            const std::string& text = wert();
            a.Heute = LiesDatum(text);
            if (!a.Heute)
                throw AufrufFehler("„" + text +
                                   "“ ist kein gültiges Datum für --heute (erwartet "
                                   "wird TT.MM.JJJJ).");
        } else if (a.Befehl.empty() && (arg == "replay" || arg == "status")) {
            a.Befehl = arg;
        } else if (a.Befehl == "replay" && a.Skript.empty() && !arg.empty() && arg[0] != '-') {
            a.Skript = arg;
        } else {
            throw AufrufFehler("Unbekanntes Argument „" + arg + "“.");
        }
    }
    if (a.Hilfe) return a;
    if (a.Befehl.empty()) throw AufrufFehler("Es fehlt der Befehl (replay oder status).");
    if (a.Befehl == "replay" && a.Skript.empty())
        throw AufrufFehler("Nach replay fehlt das Skript.");
    return a;
}

}  // namespace

std::string StatusKasseText(Geld bestand) {
    return StatusWaehrungText(static_cast<long double>(bestand) / GeldProEuro);
}

// Four significant digits, two decimals, whichever cuts first: as the status panel shows it.
std::string StatusAnteilText(double anteil) {
    return FestkommaText(anteil, 4, 2);
}

namespace {

// Progress of a replay: on a terminal one line, rewritten after each closed month; in a
// pipe or file one line per month, so a log keeps them all.
class CliFortschritt : public Fortschritt {
  public:
    CliFortschritt(std::ostream& aus, bool terminal) : FAus(aus), FTerminal(terminal) {}

    void ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) override {
        ++FMonate;
        if (FTerminal) {
            const long long prozent =
                zeilenGesamt > 0 ? static_cast<long long>(zeile) * 100 / zeilenGesamt : 100;
            FAus << "\rMonat " << monat << " abgeschlossen, " << FMonate << " Monate, Zeile "
                 << zeile << " von " << zeilenGesamt << " (" << prozent << " %)   " << std::flush;
            FZeileOffen = true;
        } else {
            FAus << "Monat " << monat << " abgeschlossen (" << FMonate << ", Zeile " << zeile
                 << " von " << zeilenGesamt << ")\n";
        }
    }
    void Verbergen() override {
        if (FZeileOffen) FAus << "\n" << std::flush;
        FZeileOffen = false;
    }
    int Monate() const { return FMonate; }

  private:
    std::ostream& FAus;
    bool FTerminal;
    bool FZeileOffen = false;
    int FMonate = 0;
};

// Every command that writes opens the working directory here: the lock first, so no other
// program writes meanwhile, then the repair of an interrupted commit.
Verzeichnissperre SchreibendOeffnen(Dateisystem& fs, std::ostream& fehler) {
    Verzeichnissperre sperre(fs.Arbeitsverzeichnis());
    const std::string repariert = Reparieren(fs);
    if (!repariert.empty()) fehler << "Hinweis: " << repariert << "\n";
    return sperre;
}

int Replay(const Aufruf& a, Dateisystem& fs, const Uhr& uhr, std::ostream& aus,
           std::ostream& fehler, bool terminal) {
    const Verzeichnissperre sperre = SchreibendOeffnen(fs, fehler);
    NativerStarter starter(fs);
    TGemeinhort engine(fs, uhr, starter);
    if (engine.PaktExistiert()) engine.Starten();
    CliFortschritt fortschritt(aus, terminal);
    engine.SetFortschritt(&fortschritt);
    engine.Autobuchung(a.Skript, 31);
    engine.SetFortschritt(nullptr);
    engine.Freigeben();
    aus << "Autobuchung beendet: " << fortschritt.Monate() << " Monate abgeschlossen.\n";
    return CliErfolg;
}

int Status(Dateisystem& fs, const Uhr& uhr, std::ostream& aus, std::ostream& fehler) {
    // Looking writes nothing, not even a repair; it tells that one is due.
    const std::string offen = ReparaturAusstehend(fs);
    if (!offen.empty()) fehler << "Hinweis: " << offen << "\n";
    NativerStarter starter(fs);
    TGemeinhort engine(fs, uhr, starter);
    if (!engine.PaktExistiert()) {
        aus << "Im Arbeitsverzeichnis „" << fs.Arbeitsverzeichnis()
            << "“ ist kein Pakt angelegt.\n";
        return CliErfolg;
    }
    // Looking must not change the pact: opening the month would journal an opening record at
    // every call and could initialise a cash file.
    engine.MonatAnsehen();
    aus << "Buchungsmonat:     " << engine.GetBuchungsmonat() << "\n"
        << "Eingangsbuchungen: " << engine.GetEingangsbuchungen() << "\n"
        << "Ausgangsbuchungen: " << engine.GetAusgangsbuchungen() << "\n"
        << "Kasse:             " << StatusKasseText(engine.GetKassenbestand()) << "\n"
        << "Sozialanteil %:    " << StatusAnteilText(engine.GetExtSozialanteil()) << "\n";
    engine.Freigeben();
    return CliErfolg;
}

}  // namespace

int Kommandozeile(const std::vector<std::string>& argumente, std::ostream& aus,
                  std::ostream& fehler, bool terminal) {
    Aufruf a;
    try {
        a = AufrufLesen(argumente);
    } catch (const AufrufFehler& e) {
        fehler << "gemeinhort-cli: " << e.what() << "\nHilfe: gemeinhort-cli --help\n";
        return CliAufruf;
    }
    if (a.Hilfe) {
        aus << Hilfe;
        return CliErfolg;
    }
    try {
        namespace stdfs = std::filesystem;
        std::error_code ec;
        const stdfs::path verzeichnis = stdfs::absolute(a.Verzeichnis, ec);
        if (ec) throw DateiFehler("Das Arbeitsverzeichnis „" + a.Verzeichnis + "“ ist ungültig.");

        if (a.Befehl == "replay") {
            // Nothing is created for a script that cannot be read.
            a.Skript = stdfs::absolute(a.Skript, ec).string();
            if (ec || !stdfs::is_regular_file(a.Skript) || !std::ifstream(a.Skript))
                throw DateiFehler("Das Autobuchungsskript „" + a.Skript +
                                  "“ existiert nicht oder kann nicht gelesen werden.");
            if (!stdfs::is_directory(verzeichnis)) {
                stdfs::create_directories(verzeichnis, ec);
                if (ec)
                    throw DateiFehler("Das Arbeitsverzeichnis „" + verzeichnis.string() +
                                      "“ kann nicht angelegt werden.");
            }
        } else if (!stdfs::is_directory(verzeichnis)) {
            throw DateiFehler("Das Arbeitsverzeichnis „" + verzeichnis.string() +
                              "“ existiert nicht.");
        }

        PosixDateisystem fs(verzeichnis.string());
        std::unique_ptr<Uhr> uhr;
        if (a.Heute)
            uhr = std::make_unique<FesteUhr>(*a.Heute);
        else
            uhr = std::make_unique<SystemUhr>();

        if (a.Befehl == "replay") return Replay(a, fs, *uhr, aus, fehler, terminal);
        return Status(fs, *uhr, aus, fehler);
    } catch (const std::exception& e) {
        aus << std::flush;
        fehler << "Fehler: " << e.what() << "\n";
        return CliFehler;
    }
}

}  // namespace gem
