// Program entry: gemeinhort [ARBEITSVERZEICHNIS | SKRIPT.aut]. All data live in the working
// directory (the current folder unless one is given); the windows do the rest. A booking
// script, as the desktop hands it over when one is opened, opens the folder it lies in and
// is offered for replay there: its StoreSim line moves the pact's files beside it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "GemVersion.h"
#include "platform/Dateisystem.h"
#include "platform/Programmdaten.h"
#include "platform/Sperre.h"
#include "platform/Starter.h"
#include "platform/Transaktion.h"
#include "platform/Uhr.h"
#include "ui/DemokratForm.h"
#include "ui/Dialoge.h"
#include "ui/Dokumente.h"
#include "ui/FensterStarter.h"
#include "ui/GemBuchungForm.h"
#include "ui/InfoForm.h"
#include "ui/Programm.h"

namespace {

bool HatAnzeige() {
    const char* plattform = std::getenv("QT_QPA_PLATFORM");
    if (plattform && *plattform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int Abbruch(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, gem::AnwendungsTitel, text);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string erstes = argc > 1 ? argv[1] : "";
    if (erstes == "--version") {
        std::printf("gemeinhort %s\n", gem::ProgrammVersion);
        return 0;
    }
    if (erstes == "--help" || erstes == "-h") {
        std::printf(
            "Aufruf: gemeinhort [--menue] [ARBEITSVERZEICHNIS | SKRIPT.aut]\n"
            "Öffnet das Buchungsfenster im Arbeitsverzeichnis (Standard: das aktuelle\n"
            "Verzeichnis, mit --menue wie beim Start aus dem Menü ~/Gemeinhort, das bei Bedarf\n"
            "angelegt wird). Ein Autobuchungsskript öffnet das Verzeichnis, in dem es liegt,\n"
            "und wird nach einer Rückfrage abgespielt. Ohne Fenster: gemeinhort-cli --help.\n");
        // Where the button "Dokumentation / Hilfe" looks, so a missing help can be found out.
        const std::string hilfe = gem::ProgrammOrdnerErmitteln() + gem::HilfeDokument;
        std::printf("Hilfe: %s%s\n", hilfe.c_str(),
                    std::filesystem::exists(hilfe) ? "" : " (fehlt)");
        return 0;
    }
    // Without a display Qt would abort with a message of its own that helps nobody.
    if (!HatAnzeige()) {
        // Named by their real folder: a build tree's build/bin/ or the installed /usr/bin/.
        const std::string ordner = gem::LaufenderProgrammOrdner();
        std::fprintf(stderr,
                     "Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt). Ohne Fenster "
                     "arbeitet %s/gemeinhort-cli; das Fenster startet auch mit "
                     "„xvfb-run -a %s/gemeinhort“.\n",
                     ordner.c_str(), ordner.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    // Not the display name: that would be appended to every window caption.
    QApplication::setApplicationName(gem::AnwendungsTitel);
    // The toolkit's own texts (file dialog, standard buttons) in German like everything else,
    // whatever the machine's locale; without the translation they stay English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator uebersetzung;
    if (uebersetzung.load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&uebersetzung);

    // The menu starts us in the home folder, where a pact's files do not belong: as run.sh,
    // it opens ~/Gemeinhort instead.
    const bool menue = argc > 1 && std::string(argv[1]) == "--menue";
    const int angabe1 = menue ? 2 : 1;
    QString standard = QDir::currentPath();
    if (menue && argc <= angabe1) {
        standard = QDir::home().filePath(QStringLiteral("Gemeinhort"));
        QDir().mkpath(standard);
    }
    QString ordner =
        QDir(argc > angabe1 ? QString::fromLocal8Bit(argv[angabe1]) : standard).absolutePath();
    QString skript;
    const QFileInfo datei(ordner);
    if (datei.isFile() && datei.suffix().compare(QStringLiteral("aut"), Qt::CaseInsensitive) == 0) {
        skript = datei.absoluteFilePath();
        ordner = datei.absolutePath();
    }
    if (!QDir(ordner).exists())
        return Abbruch(QString("Das Arbeitsverzeichnis „%1“ gibt es nicht.").arg(ordner));
    QDir::setCurrent(ordner);

    // A second program on the same files would overwrite what this one writes; the kernel
    // lets go of the lock however this process ends.
    std::optional<gem::Verzeichnissperre> sperre;
    try {
        sperre.emplace(ordner.toStdString());
    } catch (const gem::SperrFehler& e) {
        return Abbruch(QString::fromStdString(e.what()));
    }

    gem::PosixDateisystem fs(ordner.toStdString());
    // A commit that a crash or a power cut interrupted is completed (or, before its commit
    // point, removed) before the window reads anything.
    try {
        const std::string repariert = gem::Reparieren(fs);
        if (!repariert.empty())
            QMessageBox::information(nullptr, gem::AnwendungsTitel,
                                     QString::fromStdString(repariert));
    } catch (const std::exception& e) {
        return Abbruch(QString::fromStdString(
            std::string("Die Dateien im Arbeitsverzeichnis konnten nicht in Ordnung gebracht "
                        "werden: ") +
            e.what()));
    }
    gem::SystemUhr uhr;
    gem::QtDialoge dialoge;
    gem::FensterStarter starter(fs, dialoge);
    gem::Programm programm(fs, uhr, starter, dialoge, gem::ProgrammOrdnerErmitteln());
    programm.SicherungEinschalten();

    int ergebnis = 0;
    {
        gem::TGemBuchungForm hauptfenster(programm);
        programm.HauptFenster = &hauptfenster;
        gem::TDemokratForm demokrat(programm, &hauptfenster);
        programm.DemokratForm = &demokrat;
        gem::TInfoForm info(programm, &hauptfenster);
        programm.SetInfoForm(&info);
        hauptfenster.show();
        hauptfenster.activateWindow();  // keyboard focus at once, also without a window manager
        // Asked once the window is on screen, so the question has its window behind it.
        if (!skript.isEmpty())
            QTimer::singleShot(0, &hauptfenster, [&hauptfenster, skript] {
                hauptfenster.SkriptAnbieten(skript.toStdString());
            });
        ergebnis = app.exec();
        programm.SetInfoForm(nullptr);
        programm.DemokratForm = nullptr;
        programm.HauptFenster = nullptr;
    }
    // The main window's close has done this already; a close by other means has not.
    try {
        programm.Doku.LauncherLoeschen();
        programm.EngineFreigeben();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return ergebnis;
}
