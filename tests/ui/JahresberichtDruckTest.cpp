// The year's documents render: report, audit list and yearly statements become PDF files
// that start as PDFs and have the pages their content needs, through the functions the
// window calls and through gemeinhort-bericht as the command line starts it.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

#include "engine/Jahresbericht.h"
#include "platform/Programmaufruf.h"
#include "ui/FensterUmgebung.h"
#include "ui/JahresberichtDruck.h"
#include "ui/Programm.h"

using namespace gem;

namespace {

// Pages of a PDF as Qt writes it: one "/Type /Page" object per page.
int Seiten(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray inhalt = f.readAll();
    if (!inhalt.startsWith("%PDF-")) return -1;
    return static_cast<int>(
        QString::fromLatin1(inhalt).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

}  // namespace

class JahresberichtDruckTest : public QObject {
    Q_OBJECT

    // Two partners, June and July 2006 closed, an invoice paid out in July.
    void ZweiMonate(test::FensterUmgebung& u) {
        u.StandardPakt();
        TGemeinhort& g = u.Prog.EngineErzeugen();
        std::string m;
        g.Einzahlung("Mueller_Hans", "200606", GeldAusEuro(180), u.Zeit.Heute(), m);
        g.Einzahlung("Schulz_Anna", "200606", GeldAusEuro(180), u.Zeit.Heute(), m);
        u.Zeit.Setzen(DatumZeit::Datum(2006, 6, 30));
        QVERIFY(!g.Monatsabschluss("200606", true, u.Zeit.Heute()));
        u.Zeit.Setzen(DatumZeit::Datum(2006, 7, 5));
        g.Einzahlung("Mueller_Hans", "200607", GeldAusEuro(180), u.Zeit.Heute(), m);
        g.Rechnung("Mueller_Hans", "200607", GeldAusEuro(99.99), u.Zeit.Heute(), m);
        QCOMPARE(QString::fromStdString(m), QString());
        u.Zeit.Setzen(DatumZeit::Datum(2006, 7, 31));
        QVERIFY(!g.Monatsabschluss("200607", true, u.Zeit.Heute()));
    }

  private slots:
    void DokumenteWerdenPdf() {
        test::FensterUmgebung u;
        ZweiMonate(u);
        TJahresbericht j(u.Fs, u.Zeit);
        const Jahresbericht b = j.Bericht("200601", "200612");
        const QString verz = QString::fromStdString(u.Verz.Pfad());
        QString fehler;

        Druckdokument bericht = JahresberichtDokument(b, u.Fs, "15.01.2007");
        QVERIFY(bericht.Kopf.contains("Kassenbericht 2006"));
        QVERIFY(bericht.Dokument->toPlainText().contains("Kassenprüfer/in"));
        QVERIFY(AlsPdf(bericht, verz + "/bericht.pdf", fehler));
        // The figures and the table on the first page, curve and signatures on the second.
        QCOMPARE(Seiten(verz + "/bericht.pdf"), 2);

        Druckdokument liste = PrueflisteDokument(j.Liste("200601", "200612"), "15.01.2007");
        QVERIFY(liste.Dokument->toPlainText().contains("A_Kassendaten200607.buc, Zeile"));
        QVERIFY(AlsPdf(liste, verz + "/liste.pdf", fehler));
        QCOMPARE(Seiten(verz + "/liste.pdf"), 1);

        QCOMPARE(JahreskontoauszuegeSchreiben(b, "15.01.2007", verz + "/auszuege", fehler), 2);
        QVERIFY(fehler.isEmpty());
        for (const char* name :
             {"Jahreskontoauszug_2006_Mueller_Hans.pdf", "Jahreskontoauszug_2006_Schulz_Anna.pdf"})
            QCOMPARE(Seiten(verz + "/auszuege/" + name), 1);

        // A file that cannot be written is said so, by name.
        QVERIFY(!AlsPdf(bericht, verz + "/fehlt/bericht.pdf", fehler));
        QVERIFY(fehler.contains("fehlt/bericht.pdf"));
    }

    void BerichtProgrammWieDieKommandozeileEsStartet() {
        test::FensterUmgebung u;
        ZweiMonate(u);
        const std::string verz = u.Verz.Pfad();
        std::string fehler;
        QCOMPARE(ProgrammAusfuehren(GEM_BERICHT,
                                    {"--dir", verz, "--heute", "15.01.2007", "jahresbericht",
                                     "2006", verz + "/mit blank; und \"quote\".pdf"},
                                    fehler),
                 0);
        QCOMPARE(Seiten(QString::fromStdString(verz + "/mit blank; und \"quote\".pdf")), 2);
        QCOMPARE(ProgrammAusfuehren(
                     GEM_BERICHT,
                     {"--dir", verz, "jahreskontoauszuege", "200601-200612", verz + "/neu/ordner"},
                     fehler),
                 0);
        QCOMPARE(QDir(QString::fromStdString(verz + "/neu/ordner")).entryList(QDir::Files).size(),
                 2);
        // A year without a closed month, a wrong call: an exit code, nothing written.
        QCOMPARE(ProgrammAusfuehren(GEM_BERICHT,
                                    {"--dir", verz, "pruefliste", "2030", verz + "/x.pdf"}, fehler),
                 1);
        QCOMPARE(ProgrammAusfuehren(GEM_BERICHT,
                                    {"--dir", verz, "pruefliste", "20x0", verz + "/x.pdf"}, fehler),
                 2);
        QVERIFY(!QFile::exists(QString::fromStdString(verz + "/x.pdf")));
    }
};

QTEST_MAIN(JahresberichtDruckTest)
#include "JahresberichtDruckTest.moc"
