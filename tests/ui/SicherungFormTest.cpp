// The main window's backups: the folder chosen once, "Sicherung jetzt…" into it, the books
// brought back into an empty folder and, after a question, over books that are there, and
// a failed automatic backup shown without failing the close.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "FensterUmgebung.h"
#include "common/Buecherstand.h"
#include "engine/Sicherung.h"
#include "ui/GemBuchungForm.h"

using namespace gem;
using gem::test::FensterUmgebung;
using gem::test::TempVerzeichnis;
namespace stdfs = std::filesystem;

namespace {

using Stand = test::Buecher;

Stand Buecher(const std::string& ordner) {
    return test::Buecherstand(ordner);
}

// The window reads restored books as at a program start, which journals the opening of the
// open month once more: the journal of July is the restored one with that line added.
void WieZurueckgespielt(Stand ist, Stand soll) {
    // Both snapshots come in by value, so the journal can be erased here without touching the
    // caller's copies; every other file must then match exactly.
    const std::string juli = "A_Kassendaten200607.buc";
    // Looking up a missing name with [] would insert an empty text, and two empty texts compare
    // equal, so both sides must have the file first.
    QVERIFY(ist.count(juli) && soll.count(juli));
    QCOMPARE(ist[juli].substr(0, soll[juli].size()), soll[juli]);
    ist.erase(juli);
    soll.erase(juli);
    QCOMPARE(ist, soll);
}

// June closed with two partners, July open.
void JuliOffen(FensterUmgebung& u) {
    u.StandardPakt();
    TGemeinhort& g = *u.Prog.Gemeinhort;
    std::string meldung;
    for (const char* t : {"Anna_Muster", "Bernd_Beispiel"})
        g.Einzahlung(t, g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), meldung);
    // The close returns something false on success. It also moves the booking month on, so from
    // here GetBuchungsmonat gives 200607.
    QVERIFY(!g.Monatsabschluss("200606", true, u.Zeit.Heute()));
    // Backups made from now on carry this time in their names, as 20060710-090000.
    u.Zeit.Setzen(DatumZeit{2006, 7, 10, 9, 0, 0});
}

// The first error shown, for a failing check's message (QVERIFY2 builds it either way).
const char* Erste(const std::vector<std::string>& meldungen) {
    // The pointer belongs to the first string of the list and holds only until that list changes.
    // An empty list must not reach front().
    return meldungen.empty() ? "" : meldungen.front().c_str();
}

bool Enthaelt(const std::string& text, const std::string& teil) {
    return text.find(teil) != std::string::npos;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Each one builds its own folders, clock and
// dialog answers, so no test depends on what another left behind.
class SicherungFormTest : public QObject {
    Q_OBJECT

  private slots:
    void ordnerWaehlenSichernUndInsLeereVerzeichnisZurueckspielen() {
        // Declared outside the inner block, so the archive is still there when the first window
        // and its books are gone.
        TempVerzeichnis ablage;
        const std::string ordner = ablage / "Sicherungen";
        std::string archiv;
        Stand vorher;
        {
            FensterUmgebung u;
            JuliOffen(u);
            // The engine that made the bookings is let go before the window exists, so the window
            // starts from the books on disk.
            u.Prog.EngineFreigeben();
            TGemBuchungForm f(u.Prog);
            f.show();
            u.Dlg.Ordner = {ordner};
            QTest::mouseClick(f.BtnSicherungsordner, Qt::LeftButton);
            QVERIFY2(u.Dlg.Fehlermeldungen.empty(), Erste(u.Dlg.Fehlermeldungen));
            QVERIFY(Enthaelt(u.Dlg.Ordnertitel.at(0), "USB-Stick"));
            QVERIFY(f.LabSicherungsordner->text().contains(QString::fromStdString(ordner)));

            // The second button asks for a folder again, so the answer is queued again. What it
            // suggests must by now be the folder chosen with the first click.
            u.Dlg.Ordner = {ordner};
            QTest::mouseClick(f.BtnSicherungJetzt, Qt::LeftButton);
            QVERIFY2(u.Dlg.Fehlermeldungen.empty(), Erste(u.Dlg.Fehlermeldungen));
            QCOMPARE(u.Dlg.Vorschlaege.back(), ordner);
            archiv = ordner + "/" + stdfs::path(u.Verz.Pfad()).filename().string() +
                     "_20060710-090000.tar.gz";
            QVERIFY(stdfs::exists(archiv));
            QVERIFY(Enthaelt(u.Dlg.Nachrichten.back(), archiv));
            // Taken after the window has opened and made its backup, so anything the opening wrote
            // to the books is part of the comparison.
            vorher = Buecher(u.Verz.Pfad());
        }

        FensterUmgebung leer;
        TGemBuchungForm f(leer.Prog);
        f.show();
        leer.Dlg.Dateien = {archiv};
        QTest::mouseClick(f.BtnSicherungZurueck, Qt::LeftButton);
        QVERIFY2(leer.Dlg.Fehlermeldungen.empty(), Erste(leer.Dlg.Fehlermeldungen));
        QVERIFY(leer.Dlg.Fragen.empty());  // nothing there to replace
        WieZurueckgespielt(Buecher(leer.Verz.Pfad()), vorher);
        QVERIFY(Enthaelt(leer.Dlg.Nachrichten.back(), "Die Bücher sind in Ordnung."));
        // The window works on the books it brought back.
        QCOMPARE(f.EdBuchMonat->text(), QStringLiteral("200607"));
    }

    void zurueckspielenUeberBuecherNurNachFrage() {
        TempVerzeichnis ablage;
        FensterUmgebung u;
        JuliOffen(u);
        TSicherung s(u.Fs, u.Zeit);
        s.OrdnerSetzen(ablage / "Sicherungen");
        u.Prog.EngineFreigeben();
        const Stand juni = Buecher(u.Verz.Pfad());
        const std::string archiv = s.Sichern("von Hand");

        TGemBuchungForm f(u.Prog);
        f.show();
        std::string meldung;
        // Booked after the backup, so the books now differ from the archive. Otherwise a refused
        // restore and an accepted one would look alike.
        u.Prog.Gemeinhort->Einzahlung("Anna_Muster", "200607", 1800000, u.Zeit.Heute(), meldung);
        const Stand juli = Buecher(u.Verz.Pfad());

        u.Dlg.Dateien = {archiv};
        u.Dlg.Antworten = {false};
        QTest::mouseClick(f.BtnSicherungZurueck, Qt::LeftButton);
        QCOMPARE(int(u.Dlg.Fragen.size()), 1);
        QVERIFY(Enthaelt(u.Dlg.Fragen[0].Text, "Buchungsmonat 200607"));
        QCOMPARE(Buecher(u.Verz.Pfad()), juli);

        // The restore first backs up the books it replaces. A day later that backup is stamped
        // 20060711-090000 and cannot be confused with the archive being read.
        u.Zeit.Setzen(DatumZeit{2006, 7, 11, 9, 0, 0});
        u.Dlg.Dateien = {archiv};
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f.BtnSicherungZurueck, Qt::LeftButton);
        QVERIFY2(u.Dlg.Fehlermeldungen.empty(), Erste(u.Dlg.Fehlermeldungen));
        WieZurueckgespielt(Buecher(u.Verz.Pfad()), juni);
        QVERIFY(Enthaelt(u.Dlg.Nachrichten.back(), "Die bisherigen Bücher sind gesichert in"));
        // Anna's July payment was booked after the backup, so the restored month has none.
        QCOMPARE(f.LabEinBuchungen->text(), QStringLiteral("0"));
    }

    void fehlgeschlageneAutomatischeSicherungWirdGemeldet() {
        TempVerzeichnis ablage;
        const std::string keinOrdner = ablage / "Datei";
        // A plain file stands where the folder should be, so no archive can be created in it,
        // whatever rights the test runs with. The temporary stream is closed at the end of this
        // statement.
        std::ofstream(keinOrdner) << "kein Ordner";
        FensterUmgebung u;
        // Switching on the backup and setting its folder both come before JuliOffen, because the
        // close inside that helper is what triggers the automatic backup.
        u.Prog.SicherungEinschalten();
        TSicherung(u.Fs, u.Zeit).OrdnerSetzen(keinOrdner);
        JuliOffen(u);
        // The month has moved on although the backup failed: the failure is a message to the user
        // and does not undo the close.
        QCOMPARE(u.Prog.Gemeinhort->GetBuchungsmonat(), std::string("200607"));
        QCOMPARE(int(u.Dlg.Nachrichten.size()), 1);
        QVERIFY(Enthaelt(u.Dlg.Nachrichten[0],
                         "Die automatische Sicherung nach dem Abschluss "
                         "200606 ist fehlgeschlagen"));
    }
};

QTEST_MAIN(SicherungFormTest)
#include "SicherungFormTest.moc"
