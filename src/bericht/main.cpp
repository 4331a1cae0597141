// gemeinhort-bericht [--dir VERZEICHNIS] [--heute TT.MM.JJJJ] ART ZEITRAUM ZIEL
// ART: jahresbericht | pruefliste (ZIEL a PDF file) | jahreskontoauszuege (ZIEL a folder).
// Started by gemeinhort-cli for "--pdf"; a German message on standard error and exit
// code 1 when nothing could be written, 2 for a wrong call.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "GemVersion.h"
#include "engine/Jahresbericht.h"
#include "platform/Dateisystem.h"
#include "platform/TextFormen.h"
#include "platform/Uhr.h"
#include "ui/JahresberichtDruck.h"

namespace {

// The toolkit's own notes (no runtime folder, fonts) are no concern of someone who asked for
// a PDF; the program's messages go to standard error itself.
void StilleMeldungen(QtMsgType typ, const QMessageLogContext&, const QString& text) {
    if (typ == QtCriticalMsg || typ == QtFatalMsg) std::cerr << text.toStdString() << "\n";
}

const char* const Aufruf =
    "Aufruf: gemeinhort-bericht [--dir VERZEICHNIS] [--heute TT.MM.JJJJ] ART ZEITRAUM ZIEL\n"
    "  ART jahresbericht oder pruefliste: ZIEL ist die PDF-Datei; nach ZIEL der Prüfliste\n"
    "      Kontoauszüge (camt, MT940), deren nie gebuchte Zahlungen sie nennt;\n"
    "  ART jahreskontoauszuege: ZIEL ist der Ordner für je ein PDF je Teilhaber.\n"
    "  ZEITRAUM: ein Jahr (2007) oder Monate (200607-200706).\n";

int Fehler(const std::string& text, int code = 1) {
    std::cerr << "gemeinhort-bericht: " << text << "\n";
    if (code == 2) std::cerr << Aufruf;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string verzeichnis = ".";
    std::optional<gem::DatumZeit> heute;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << Aufruf;
            return 0;
        }
        if (args[i] == "--version") {
            std::cout << "gemeinhort-bericht " << gem::ProgrammVersion << "\n";
            return 0;
        }
        if ((args[i] == "--dir" || args[i] == "--heute") && i + 1 >= args.size())
            return Fehler("Nach " + args[i] + " fehlt der Wert.", 2);
        if (args[i] == "--dir") {
            verzeichnis = args[++i];
        } else if (args[i] == "--heute") {
            heute = gem::LiesDatum(args[++i]);
            if (!heute) return Fehler("„" + args[i] + "“ ist kein Datum (TT.MM.JJJJ).", 2);
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() < 3) return Fehler("Es fehlen Angaben.", 2);
    // The audit list compares with bank statements given after its file.
    if (rest.size() > 3 && rest[0] != "pruefliste") return Fehler("Zu viele Angaben.", 2);
    const std::string art = rest[0];
    const auto zeitraum = gem::ZeitraumLesen(rest[1]);
    if (!zeitraum)
        return Fehler("„" + rest[1] + "“ ist kein Jahr und kein Zeitraum von Monaten.", 2);
    if (art != "jahresbericht" && art != "pruefliste" && art != "jahreskontoauszuege")
        return Fehler("Unbekannte Art „" + art + "“.", 2);

    // Writing PDFs needs no screen: without one the toolkit draws offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(StilleMeldungen);
    QApplication app(argc, argv);
    try {
        gem::PosixDateisystem fs(verzeichnis);
        std::unique_ptr<gem::Uhr> uhr;
        if (heute)
            uhr = std::make_unique<gem::FesteUhr>(*heute);
        else
            uhr = std::make_unique<gem::SystemUhr>();
        const std::string tag = gem::DatumText(uhr->Heute());
        gem::TJahresbericht bericht(fs, *uhr);
        const QString ziel = QString::fromStdString(rest[2]);
        QString fehler;
        if (art == "pruefliste") {
            std::vector<gem::TBankauszug> auszuege;
            for (std::size_t i = 3; i < rest.size(); ++i)
                auszuege.push_back(gem::KontoauszugDateiLesen(rest[i]));
            gem::Druckdokument d = gem::PrueflisteDokument(
                bericht.Liste(zeitraum->first, zeitraum->second, auszuege), tag);
            if (!gem::AlsPdf(d, ziel, fehler)) return Fehler(fehler.toStdString());
        } else if (art == "jahresbericht") {
            gem::Druckdokument d = gem::JahresberichtDokument(
                bericht.Bericht(zeitraum->first, zeitraum->second), fs, tag);
            if (!gem::AlsPdf(d, ziel, fehler)) return Fehler(fehler.toStdString());
        } else {
            const gem::Jahresbericht b = bericht.Bericht(zeitraum->first, zeitraum->second);
            gem::JahreskontoauszuegeSchreiben(b, tag, ziel, fehler);
            if (!fehler.isEmpty()) return Fehler(fehler.toStdString());
        }
    } catch (const std::exception& e) {
        return Fehler(e.what());
    }
    return 0;
}
