// Program entry: gemeinhort [ARBEITSVERZEICHNIS]. All data live in the working directory
// (the current folder unless one is given); the windows do the rest.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"
#include "ui/DemokratForm.h"
#include "ui/Dialoge.h"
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
    // Without a display Qt would abort with a message of its own that helps nobody.
    if (!HatAnzeige()) {
        std::fprintf(stderr,
                     "Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt). Ohne Fenster "
                     "arbeitet build/bin/gemeinhort-cli; das Fenster startet auch mit "
                     "„xvfb-run -a build/bin/gemeinhort“.\n");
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

    const QString ordner =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()).absolutePath();
    if (!QDir(ordner).exists())
        return Abbruch(QString("Das Arbeitsverzeichnis „%1“ gibt es nicht.").arg(ordner));
    QDir::setCurrent(ordner);

    // A second copy on the same files would overwrite what the first one writes.
    QLockFile sperre(QDir(ordner).filePath(".gemeinhort.lock"));
    sperre.setStaleLockTime(0);
    if (!sperre.tryLock(0)) {
        if (sperre.error() == QLockFile::LockFailedError)
            return Abbruch(QString("Gemeinhort läuft bereits im Arbeitsverzeichnis „%1“. Ein "
                                   "zweites Programm würde dessen Dateien überschreiben; bitte "
                                   "das laufende Programm verwenden.")
                               .arg(ordner));
        return Abbruch(
            QString("Im Arbeitsverzeichnis „%1“ kann nicht geschrieben werden.").arg(ordner));
    }

    gem::PosixDateisystem fs(ordner.toStdString());
    gem::SystemUhr uhr;
    gem::QtDialoge dialoge;
    gem::FensterStarter starter(fs, dialoge);
    gem::Programm programm(fs, uhr, starter, dialoge, gem::ProgrammOrdnerErmitteln());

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
