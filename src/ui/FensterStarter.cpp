#include "ui/FensterStarter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "platform/Codec.h"
#include "ui/Dialoge.h"
#include "ui/TextForm.h"

namespace gem {

namespace {

// The trimmed standard output of a helper program, empty when it fails or hangs. No shell is
// involved: the arguments reach the program as they are.
QString Ausgabe(const QString& programm, const QStringList& argumente) {
    if (QStandardPaths::findExecutable(programm).isEmpty()) return {};
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool LaeuftImTerminal(const QString& desktopDatei) {
    QFile f(desktopDatei);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool eintrag = false;
    while (!f.atEnd()) {
        const QString zeile = QString::fromUtf8(f.readLine()).trimmed();
        if (zeile.startsWith('[')) {
            eintrag = zeile == QStringLiteral("[Desktop Entry]");
        } else if (eintrag && zeile.startsWith(QStringLiteral("Terminal="))) {
            return zeile.mid(9).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
        }
    }
    return false;
}

}  // namespace

bool IstTextliste(const std::string& pfad) {
    if (pfad.size() < 4) return false;
    const std::string endung = pfad.substr(pfad.size() - 4);
    return GleichOhneFall(endung, ".txt") || GleichOhneFall(endung, ".tra");
}

FensterStarter::FensterStarter(Dateisystem& fs, Dialoge& dialoge)
    : NativerStarter(fs), FDialoge(dialoge) {}

FensterStarter::~FensterStarter() = default;

bool FensterStarter::DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis) {
    // Addresses and other documents go to the desktop as always; so does a list that
    // the desktop can open.
    if (!IstTextliste(ziel) || ziel.find("://") != std::string::npos || !FFs.Existiert(ziel))
        return NativerStarter::DokumentOeffnen(ziel, verzeichnis);
    if (HatOeffner(ziel) && NativerStarter::DokumentOeffnen(ziel, verzeichnis)) return true;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, ziel] { TextZeigen(ziel); }, Qt::QueuedConnection);
    } else {
        TextZeigen(ziel);
    }
    return true;
}

bool FensterStarter::HatOeffner(const std::string& pfad) {
    // A name beginning with "-" would reach the helper as an option.
    const QString datei = QString::fromStdString(pfad.front() == '-' ? "./" + pfad : pfad);
    const QString typ = Ausgabe(QStringLiteral("xdg-mime"), {"query", "filetype", datei});
    if (typ.isEmpty()) return false;
    const QString anwendung =
        Ausgabe(QStringLiteral("xdg-mime"), {"query", "default", typ}).section(';', 0, 0);
    if (anwendung.isEmpty()) return false;
    const QString eintrag = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, anwendung);
    return !eintrag.isEmpty() && !LaeuftImTerminal(eintrag);
}

void FensterStarter::TextZeigen(const std::string& pfad) {
    FDialoge.Sicher([&] {
        if (!FTextfenster) FTextfenster = std::make_unique<TTextForm>(FFs, FDialoge);
        FTextfenster->Zeigen(pfad);
    });
}

}  // namespace gem
