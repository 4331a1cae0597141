/*
 * Decides for each document whether the desktop or one of the program's own windows shows it.
 * DokumentOeffnen sorts the target into local HTML help, existing text list or anything else, and
 * asks HatOeffner whether the desktop has a windowed program for the first two. If not, the help
 * or text window is created on first use and kept for later calls. A transfers list is not shown
 * as it stands: its month is read from the title line and a payment list is composed from the
 * books. Windows are touched on the application's thread only, so calls from other threads are
 * queued there.
 */
#include "ui/FensterStarter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "foundations/Geld.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"
#include "ui/Dialoge.h"
#include "ui/HilfeForm.h"
#include "ui/TextForm.h"

namespace gem {

namespace {

// The trimmed standard output of a helper program, empty when it fails or hangs. No shell is
// involved: the arguments reach the program as they are.
QString Ausgabe(const QString& programm, const QStringList& argumente) {
    if (QStandardPaths::findExecutable(programm).isEmpty()) return {};
    QProcess p;
    p.start(programm, argumente);
    // The calling thread waits here for up to five seconds. After a kill the process is waited for
    // once more, so that the QProcess is not destroyed while its program still runs.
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
            // Only the main group counts: a desktop file may hold further groups, such as those
            // for its actions, whose keys must not decide. The first "Terminal=" line inside it
            // settles the answer; a file without one, or one that cannot be opened, counts as not
            // running in a terminal.
            eintrag = zeile == QStringLiteral("[Desktop Entry]");
        } else if (eintrag && zeile.startsWith(QStringLiteral("Terminal="))) {
            return zeile.mid(9).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
        }
    }
    return false;
}

// An IBAN in groups of four, as banks print it and people read it aloud.
std::string IbanGruppiert(const std::string& iban) {
    std::string aus;
    // The blank goes before the characters 4, 8, 12 and so on, so none trails at the end:
    // "DE001234" becomes "DE00 1234".
    for (std::size_t i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0) aus += ' ';
        aus += iban[i];
    }
    return aus;
}

}  // namespace

bool IstTextliste(const std::string& pfad) {
    // For a shorter path the subtraction below would wrap around and substr would throw.
    if (pfad.size() < 4) return false;
    const std::string endung = pfad.substr(pfad.size() - 4);
    return GleichOhneFall(endung, ".txt") || GleichOhneFall(endung, ".tra");
}

FensterStarter::FensterStarter(Dateisystem& fs, Dialoge& dialoge)
    : NativerStarter(fs), FDialoge(dialoge) {}

// Defined here because destroying the two unique_ptr members needs the complete window classes,
// which the header only declares.
FensterStarter::~FensterStarter() = default;

bool FensterStarter::DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis) {
    // The help: in the desktop's browser when there is one, else in the program's own window
    // (before, nothing happened at all).
    const QUrl adresse(QString::fromStdString(ziel));
    if (adresse.isLocalFile() && adresse.toLocalFile().endsWith(".html", Qt::CaseInsensitive)) {
        const std::string pfad = adresse.toLocalFile().toStdString();
        // Both conditions must hold: if the desktop names a browser but the launch fails, the own
        // help window still opens.
        if (HatOeffner(pfad) && NativerStarter::DokumentOeffnen(ziel, verzeichnis)) return true;
        const QString anker = adresse.fragment();
        // Path and anchor are captured by value, since the queued call may run after this method
        // has returned. The true below therefore means that the help was taken over, not that it
        // is already visible.
        auto zeigen = [this, pfad, anker] {
            FDialoge.Sicher([&] {
                if (!FHilfefenster) FHilfefenster = std::make_unique<THilfeForm>();
                if (!FHilfefenster->Zeigen(QString::fromStdString(pfad), anker))
                    FDialoge.Nachricht("Die Hilfe „" + pfad + "“ kann nicht gelesen werden.");
            });
        };
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            QMetaObject::invokeMethod(QCoreApplication::instance(), zeigen, Qt::QueuedConnection);
        else
            zeigen();
        return true;
    }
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
    // The answer may list several desktop files parted by semicolons; the first one is taken. If
    // no such file is found in the application folders, the list goes to the program's own window.
    const QString anwendung =
        Ausgabe(QStringLiteral("xdg-mime"), {"query", "default", typ}).section(';', 0, 0);
    if (anwendung.isEmpty()) return false;
    const QString eintrag = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, anwendung);
    return !eintrag.isEmpty() && !LaeuftImTerminal(eintrag);
}

void FensterStarter::TextZeigen(const std::string& pfad) {
    FDialoge.Sicher([&] {
        if (!FTextfenster) FTextfenster = std::make_unique<TTextForm>(FFs, FDialoge);
        // "Transfers.tra" only lists amounts: the treasurer is shown whom to pay instead.
        const std::filesystem::path datei(pfad);
        const std::string monat = TransfersMonat(FFs, pfad);
        if (!monat.empty()) {
            const SystemUhr uhr;
            const Zahlungsliste liste = TUebersicht(FFs, uhr).Zahlungen(monat);
            // The third argument is a path beside the transfers file: "/kasse/Transfers.tra" with
            // month 202503 gives "/kasse/Zahlungsliste202503".
            FTextfenster->TextZeigen(
                QString::fromUtf8("Zahlungsliste %1").arg(QString::fromStdString(monat)),
                ZahlungslisteText(liste),
                (datei.parent_path() / ("Zahlungsliste" + monat)).string());
            return;
        }
        FTextfenster->Zeigen(pfad);
    });
}

std::string TransfersMonat(const Dateisystem& fs, const std::string& pfad) {
    if (!GleichOhneFall(std::filesystem::path(pfad).filename().string(), "Transfers.tra"))
        return {};
    // The title is expected in the second line. "Transfers des Monats 202503" gives "202503"; an
    // unreadable file, a missing title or fewer than six digits gives an empty string, and
    // TextZeigen then shows the file itself.
    const auto zeilen = TextdateiLesen(fs, pfad);
    const std::string anfang = "Transfers des Monats ";
    if (!zeilen || zeilen->size() < 2 || (*zeilen)[1].rfind(anfang, 0) != 0) return {};
    const std::string monat = (*zeilen)[1].substr(anfang.size(), 6);
    const bool ziffern = monat.size() == 6 && std::all_of(monat.begin(), monat.end(), [](char c) {
                             return c >= '0' && c <= '9';
                         });
    return ziffern ? monat : std::string();
}

QStringList ZahlungslisteText(const Zahlungsliste& liste) {
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    const auto euro = [&](Geld g) {
        return q(WaehrungText(static_cast<long double>(g) / GeldProEuro));
    };
    QStringList z;
    // The month comes as year and month without a separator: "202503" is printed as "03/2025".
    const QString monat = q(liste.Monat.substr(4, 2) + "/" + liste.Monat.substr(0, 4));
    z << QString::fromUtf8("Zahlungsliste – Pakt „%1“ – Monat %2").arg(q(liste.Pakt), monat);
    z << QString();
    if (liste.Zahlungen.empty())
        z << QString::fromUtf8("In diesem Monat ist nichts zu überweisen.");
    int nr = 0;
    for (const Zahlung& p : liste.Zahlungen) {
        z << QString::fromUtf8("%1. %2").arg(++nr).arg(q(p.Empfaenger));
        // A missing holder or IBAN is spelled out rather than left blank, so the treasurer sees
        // that it has to be supplied by hand.
        z << QString::fromUtf8("   Kontoinhaber:     %1")
                 .arg(p.Inhaber.empty() ? QString::fromUtf8("– (nicht hinterlegt)") : q(p.Inhaber));
        z << QString::fromUtf8("   IBAN:             %1")
                 .arg(p.Iban.empty() ? QString::fromUtf8("– (nicht hinterlegt, von Hand eintragen)")
                                     : q(IbanGruppiert(p.Iban)));
        z << QString::fromUtf8("   Betrag:           %1").arg(euro(p.Betrag));
        z << QString::fromUtf8("   Verwendungszweck: %1").arg(q(p.Zweck));
        if (!p.Ausgefuehrt.empty())
            z << QString::fromUtf8("   Ausgeführt:       am %1 (laut Kontoauszug)")
                     .arg(q(p.Ausgefuehrt));
        z << QString();
    }
    // The singular is used for exactly one transfer; an empty list ends with "0 Überweisungen".
    z << QString::fromUtf8("Summe: %1 (%2 %3)")
             .arg(euro(liste.Summe))
             .arg(liste.Zahlungen.size())
             .arg(liste.Zahlungen.size() == 1 ? QString::fromUtf8("Überweisung")
                                              : QString::fromUtf8("Überweisungen"));
    return z;
}

}  // namespace gem
