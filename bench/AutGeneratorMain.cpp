// gem-aut-generator: writes an auto-booking script (Windows-1252, CR LF) for the benchmark
// or as an example simulation.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "AutGenerator.h"
#include "platform/Dateisystem.h"

namespace {

// Goes to standard output for --help and to standard error after a wrong call. The defaults are
// copied from AutParameter by hand, so change them in both places.
const char* const Hilfe =
    "Aufruf: gem-aut-generator [Optionen] AUSGABE.aut\n"
    "  --teilhaber P     Zahl der Teilhaber (Standard 200)\n"
    "  --monate M        Zahl der Monate (Standard 120)\n"
    "  --rechnungen Q    Anteil der Teilhaber mit einer Rechnung je Monat, 0 bis 1 (0.3)\n"
    "  --aussetzer A     Anteil ausgelassener Einzahlungen, 0 bis 1 (0)\n"
    "  --vertrag N       alle N Monate ein Ergänzungsvertrag (0: keiner)\n"
    "  --kaeufer C       Käufermodell am Anfang (0 oder 2)\n"
    "  --wechsel         Käufermodell jedes Jahr wechseln\n"
    "  --kommentare      erklärende Kommentarzeilen schreiben\n"
    "  --startwert S     Startwert des Zufallsgenerators (1)\n";

}  // namespace

// Returns 0 when the script is written or help was asked for, 1 when writing fails and 2 for wrong
// arguments. An option given twice keeps its last value.
int main(int argc, char** argv) {
    gem::bench::AutParameter p;
    std::string ausgabe;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves the loop's `i` past it, so call it once per option.
        // `arg` is a copy and still names the option in the error messages afterwards.
        auto wert = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "Nach " << arg << " fehlt der Wert.\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // The number conversions throw on text that is no number or out of range; catching inside
        // the loop lets the message name the option.
        try {
            if (arg == "--teilhaber")
                p.Teilhaber = std::stoi(wert());
            else if (arg == "--monate")
                p.Monate = std::stoi(wert());
            else if (arg == "--rechnungen")
                p.Rechnungsanteil = std::stod(wert());
            else if (arg == "--aussetzer")
                p.Aussetzer = std::stod(wert());
            else if (arg == "--vertrag")
                p.VertragAlle = std::stoi(wert());
            else if (arg == "--kaeufer")
                p.Kaeufer = std::stoi(wert());
            else if (arg == "--wechsel")
                p.Kaeuferwechsel = true;
            else if (arg == "--kommentare")
                p.Kommentare = true;
            else if (arg == "--startwert")
                p.Startwert = static_cast<unsigned>(std::stoul(wert()));
            else if (arg == "--help") {
                std::cout << Hilfe;
                return 0;
            } else if (ausgabe.empty() && arg[0] != '-')
                ausgabe = arg;
            else {
                // Reached by unknown options and also by a second output name, as just one file is
                // written.
                std::cerr << "Unbekanntes Argument „" << arg << "“.\n" << Hilfe;
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << "Ungültiger Wert für " << arg << ".\n";
            return 2;
        }
    }
    // Also catches an empty output name, which the loop accepts without complaint.
    if (ausgabe.empty() || p.Teilhaber < 1 || p.Monate < 1) {
        std::cerr << Hilfe;
        return 2;
    }
    try {
        // Made absolute first because a bare name such as "test.aut" has an empty parent path,
        // while the file system object below is given the folder and the file name separately.
        const std::filesystem::path pfad = std::filesystem::absolute(ausgabe);
        gem::PosixDateisystem fs(pfad.parent_path().string());
        gem::TextdateiSchreiben(fs, pfad.filename().string(), gem::bench::AutSkriptErzeugen(p));
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
