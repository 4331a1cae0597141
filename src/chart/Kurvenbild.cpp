// Kurvenbild: shows the course of a pact from the files in a folder.
//   Kurvenbild [ORDNER]               window
//   Kurvenbild --png DATEI [ORDNER]   charts written to a PNG, no window needed
//   Kurvenbild --csv [ORDNER]         monthly history as CSV on standard output
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "GemVersion.h"
#include "chart/KurvenFenster.h"
#include "chart/Verlauf.h"
#include "platform/Dateisystem.h"
#include "platform/Transaktion.h"

namespace {

// Goes to standard output for --help and is appended to the error texts for an unknown option or a
// surplus argument.
constexpr const char* kHilfe =
    "Aufruf:\n"
    "  Kurvenbild [ORDNER]               zeigt den Verlauf des Paktes in ORDNER\n"
    "  Kurvenbild --png DATEI [ORDNER]   schreibt die Kurven als PNG-Bild nach DATEI\n"
    "  Kurvenbild --csv [ORDNER]         gibt den Monatsverlauf als CSV aus (Semikolon,\n"
    "                                    Dezimalkomma), zum Öffnen in einer Tabellenkalkulation\n"
    "  Kurvenbild --version              zeigt die Version\n"
    "ORDNER ist das Arbeits- oder Simulationsverzeichnis des Paktes (Standard: das aktuelle\n"
    "Verzeichnis). Gelesen werden \"A_Gemeinhort.gem\" und \"A_Anwaltshonorare.gem\".\n";

// Returns the exit code, so main can report and stop in one statement: `return Fehler(...)`.
// Standard error keeps the text out of a redirected CSV.
int Fehler(const std::string& text) {
    std::cerr << "Kurvenbild: " << text << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string png;
    bool csv = false;
    std::string ordner = ".";
    bool ordnerGesetzt = false;
    // Arguments take effect from left to right: --help or --version ends the program before later
    // arguments are looked at, while an unknown option in front of them is refused first.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHilfe;
            return 0;
        } else if (arg == "--version") {
            std::cout << "Kurvenbild " << gem::ProgrammVersion << "\n";
            return 0;
        } else if (arg == "--png") {
            if (i + 1 >= argc) return Fehler("nach --png fehlt der Name der Bilddatei.");
            // Moving i on consumes the file name, so the next round does not take it for the
            // folder.
            png = argv[++i];
        } else if (arg == "--csv") {
            csv = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Fehler("unbekannte Option \"" + arg + "\".\n" + kHilfe);
        } else if (!ordnerGesetzt) {
            ordner = arg;
            // The default "." looks like a typed ".", so a flag of its own detects a second
            // folder.
            ordnerGesetzt = true;
        } else {
            return Fehler("zu viele Angaben.\n" + std::string(kHilfe));
        }
    }
    if (!QDir(QString::fromStdString(ordner)).exists())
        return Fehler("der Ordner \"" + ordner + "\" existiert nicht.");

    gem::Verlauf verlauf;
    try {
        gem::PosixDateisystem fs(ordner);
        // The chart only reads: an interrupted commit is left to the next writer, and the
        // user learns that the curves may not show its last change.
        const std::string offen = gem::ReparaturAusstehend(fs);
        if (!offen.empty()) std::cerr << "Hinweis: " << offen << "\n";
        verlauf = gem::VerlaufLesen(fs);
    } catch (const std::exception& e) {
        return Fehler(e.what());
    }
    for (const std::string& hinweis : verlauf.Hinweise) std::cerr << "Hinweis: " << hinweis << "\n";

    // Handled before any QApplication exists, so the table needs no display; it also wins when
    // --png is given too. Without a closed month just the header row comes out.
    if (csv) {
        std::cout << gem::VerlaufAlsCsv(verlauf);
        return 0;
    }
    // Must run before QApplication is constructed, because Qt chooses its platform plugin there. A
    // value the user has set is kept.
    if (!png.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kurvenbild"));
    KurvenFenster fenster(verlauf, QDir(QString::fromStdString(ordner)).absolutePath());
    if (!png.empty()) {
        // Stops before drawing, so no picture file is written for a pact without closed months;
        // the window has no such check here.
        if (!fenster.HatKurven())
            return Fehler("in \"" + ordner +
                          "\" gibt es noch keinen abgeschlossenen Monat, also keine Kurven.");
        QPixmap bild = fenster.Bild();
        // The format is fixed to PNG, whatever ending the file name has.
        if (bild.isNull() || !bild.save(QString::fromStdString(png), "PNG"))
            return Fehler("das Bild \"" + png + "\" konnte nicht geschrieben werden.");
        return 0;
    }
    fenster.show();
    // Blocks in the event loop until the application quits; its result becomes the exit code.
    return app.exec();
}
