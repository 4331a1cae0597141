// The year's window: opened from the overview, it shows the chosen year's report and writes
// the report, the audit list and the yearly statements where the user says, and nothing
// when he cancels.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include "ui/FensterUmgebung.h"
#include "ui/JahresberichtForm.h"
#include "ui/Programm.h"
#include "ui/UebersichtForm.h"

using namespace gem;

class JahresberichtFormTest : public QObject {
    Q_OBJECT

    // June and July 2006 closed, August open.
    static void ZweiMonate(test::FensterUmgebung& u) {
        // Mueller_Hans pays in both months and Schulz_Anna only in June, yet both must get a
        // yearly statement later. June is closed before anything is booked for July.
        u.StandardPakt();
        TGemeinhort& g = u.Prog.EngineErzeugen();
        std::string m;
        g.Einzahlung("Mueller_Hans", "200606", GeldAusEuro(180), u.Zeit.Heute(), m);
        g.Einzahlung("Schulz_Anna", "200606", GeldAusEuro(180), u.Zeit.Heute(), m);
        QVERIFY(!g.Monatsabschluss("200606", true, u.Zeit.Heute()));
        g.Einzahlung("Mueller_Hans", "200607", GeldAusEuro(180), u.Zeit.Heute(), m);
        g.Rechnung("Mueller_Hans", "200607", GeldAusEuro(50), u.Zeit.Heute(), m);
        QVERIFY(!g.Monatsabschluss("200607", true, u.Zeit.Heute()));
    }

    // Looks only at the five signature bytes; a file that is missing, cannot be opened or is
    // shorter gives false.
    static bool IstPdf(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    }

  private slots:
    void AusDerUebersichtMitAllenDokumenten() {
        test::FensterUmgebung u;
        ZweiMonate(u);
        TUebersichtForm uebersicht(u.Prog);
        // Button and form are looked up by object name, so these strings must match the names set
        // in the windows. The form is found as a descendant of the overview once the button has
        // been clicked.
        auto* knopf = uebersicht.findChild<QPushButton*>("BtnJahresbericht");
        QVERIFY(knopf);
        knopf->click();
        auto* f = uebersicht.findChild<TJahresberichtForm*>("JahresberichtForm");
        QVERIFY(f);
        QVERIFY(f->isVisible());
        // Both closed months lie in 2006, so the year is offered once.
        QCOMPARE(f->CBJahr->count(), 1);
        QCOMPARE(f->CBJahr->currentText(), QString("2006"));
        QVERIFY(f->TxtBericht->toPlainText().contains("Kassenbericht 2006"));
        QVERIFY(f->LabHinweis->text().contains("2 abgeschlossene Monate, 1 noch offen"));

        const QString verz = QString::fromStdString(u.Verz.Pfad());
        // The answers of the save dialog, used up in the order of the clicks: report, CSV list,
        // PDF list, and an empty path that stands for cancelling the second click on BtnPdf. The
        // folder dialog has its own queue, so BtnAuszuege takes none of these.
        u.Dlg.Speicherziele = {(verz + "/bericht.pdf").toStdString(),
                               (verz + "/liste.csv").toStdString(),
                               (verz + "/liste.pdf").toStdString(), ""};
        u.Dlg.Ordner = {(verz + "/auszuege").toStdString()};
        f->BtnPdf->click();
        f->BtnPrueflisteCsv->click();
        f->BtnPrueflistePdf->click();
        f->BtnAuszuege->click();
        QVERIFY(IstPdf(verz + "/bericht.pdf"));
        QVERIFY(IstPdf(verz + "/liste.pdf"));
        QCOMPARE(QDir(verz + "/auszuege").entryList(QDir::Files),
                 QStringList({"Jahreskontoauszug_2006_Mueller_Hans.pdf",
                              "Jahreskontoauszug_2006_Schulz_Anna.pdf"}));
        QFile csv(verz + "/liste.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The CSV starts with the UTF-8 byte order mark, directly followed by the column names.
        QVERIFY(csv.readLine().startsWith("\xEF\xBB\xBFMonat;Tag;Art;Teilhaber;Betrag"));
        // One message for each of the four documents; the cancelled click below must leave this
        // count at 4.
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(4));
        QVERIFY(u.Dlg.Vorschlaege.front().ends_with("/Kassenbericht_2006.pdf"));

        // Cancelled: nothing written, nothing said.
        f->BtnPdf->click();
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(4));
        // A folder that cannot be made: said so, with how many were written.
        QFile sperre(verz + "/datei");
        // A plain file now holds the name "datei", so no folder can be created beneath it and the
        // call returns -1.
        QVERIFY(sperre.open(QIODevice::WriteOnly));
        QCOMPARE(f->JahreskontoauszuegeAlsPdf(verz + "/datei/unter"), -1);
        QVERIFY(QString::fromStdString(u.Dlg.Nachrichten.back()).contains("kann nicht angelegt"));
        // A file that is no bank statement is refused with its name; the list stays as it was.
        QVERIFY(!f->KontoauszugHinzufuegen(verz + "/liste.csv"));
        // The refusal arrives as an error message, while the folder failure above was an ordinary
        // message.
        QVERIFY(QString::fromStdString(u.Dlg.Fehlermeldungen.back()).contains("liste.csv"));
        QVERIFY(!f->LabHinweis->text().contains("Kontoauszug"));
    }

    // With a pact but no closed month the year list stays empty and the buttons are disabled.
    void OhneAbgeschlossenenMonat() {
        test::FensterUmgebung u;
        u.StandardPakt();
        TJahresberichtForm f(u.Prog);
        f.show();
        QCOMPARE(f.CBJahr->count(), 0);
        QVERIFY(!f.BtnPdf->isEnabled());
        QVERIFY(!f.BtnAuszuege->isEnabled());
        QVERIFY(f.LabHinweis->text().contains("Noch kein Monat abgeschlossen"));
        // This state is explained in the hint label and does not raise an error dialog.
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
    }
};

QTEST_MAIN(JahresberichtFormTest)
#include "JahresberichtFormTest.moc"
