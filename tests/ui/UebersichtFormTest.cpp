// The overview window on a real engine: the partner table sorts and filters, the month's
// bookings are listed, the close preview comes up before the close's questions, and a
// statement becomes a PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "FensterUmgebung.h"
#include "ui/Dialoge.h"
#include "ui/GemBuchungForm.h"
#include "ui/UebersichtForm.h"

using namespace gem;
using gem::test::FensterUmgebung;

namespace {

// June 2006: Hans, Anna and Karl pay (Karl 100 of 180); closed. July: Hans and Anna pay,
// Hans hands in an invoice of 120.
void KleinerPakt(FensterUmgebung& u) {
    u.StandardPakt();
    TGemeinhort& g = *u.Prog.Gemeinhort;
    std::string m;
    g.Einzahlung("Mueller_Hans", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
    g.Einzahlung("Schulz_Anna", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
    // Amounts are in ten-thousandths of a euro: 1000000 is 100,00 €. Of the 1800000 due, 800000
    // stay open, which the table later shows as 80,00 €.
    g.Einzahlung("Weber_Karl", g.GetBuchungsmonat(), 1000000, u.Zeit.Heute(), m);
    // From here GetBuchungsmonat returns 200607, so the same calls below book into July. Karl gets
    // no July payment, which makes him the one partner still missing in that month.
    QVERIFY(!g.Monatsabschluss("200606", true, u.Zeit.Heute()));
    u.Zeit.Setzen(DatumZeit::Datum(2006, 7, 5));
    g.Einzahlung("Mueller_Hans", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
    g.Einzahlung("Schulz_Anna", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
    g.Rechnung("Mueller_Hans", g.GetBuchungsmonat(), 1200000, u.Zeit.Heute(), m);
}

QStringList Namen(const TUebersichtForm& f) {
    QStringList namen;
    // This is the model the view shows, after filter and sorting, so the names come in the order
    // and number the user sees.
    const auto* m = f.TabTeilhaber->model();
    for (int r = 0; r < m->rowCount(); ++r) namen << m->index(r, 0).data().toString();
    return namen;
}

}  // namespace

class UebersichtFormTest : public QObject {
    Q_OBJECT

  private slots:
    // Escape closes the overview as it closes a dialog.
    void escapeSchliesst() {
        FensterUmgebung u;
        u.StandardPakt();
        TUebersichtForm f(u.Prog);
        f.show();
        // The key press is sent only once the window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    void teilhaberSortierenUndFiltern() {
        FensterUmgebung u;
        KleinerPakt(u);
        TUebersichtForm f(u.Prog);
        f.show();
        QCOMPARE(Namen(f), QStringList({"Mueller_Hans", "Schulz_Anna", "Weber_Karl"}));
        QVERIFY(f.LabTeilhaberSumme->text().contains("3 Teilhaber im Monat 200607, 1 noch nicht"));

        f.CBNichtEingezahlt->setChecked(true);
        QCOMPARE(Namen(f), QStringList({"Weber_Karl"}));
        // The checkbox is cleared before the search is tried, so that each filter is tested alone.
        // The small "schu" finding Schulz_Anna shows that the search ignores case.
        f.CBNichtEingezahlt->setChecked(false);
        f.EdSuche->setText("schu");
        QCOMPARE(Namen(f), QStringList({"Schulz_Anna"}));
        // With the search text left in, only Anna's row would remain and the sorting below would
        // have nothing to order.
        f.EdSuche->clear();

        // Amounts sort by value: "offen (Vormonate)" is 80 for Karl only.
        f.TabTeilhaber->sortByColumn(4, Qt::DescendingOrder);
        QCOMPARE(Namen(f).first(), QString("Weber_Karl"));
        QCOMPARE(f.TabTeilhaber->model()->index(0, 4).data().toString(),
                 QString::fromUtf8("80,00 €"));
        f.TabTeilhaber->sortByColumn(5, Qt::DescendingOrder);  // invoices
        QCOMPARE(Namen(f).first(), QString("Mueller_Hans"));

        QCOMPARE(f.TabBuchungen->rowCount(), 3);
        // June has three bookings too, so the row count alone would not tell the months apart. The
        // invoice in the last row exists only in July.
        QCOMPARE(f.TabBuchungen->item(2, 1)->text(), QString("Rechnung"));
        QCOMPARE(f.TabBuchungen->item(2, 3)->text(), QString::fromUtf8("120,00 €"));
    }

    void vorschauVorDenFragenDesAbschlusses() {
        FensterUmgebung u;
        KleinerPakt(u);
        TGemBuchungForm haupt(u.Prog);
        haupt.show();
        // One answer is enough, because a No to the first question ends the close. The single
        // entry in Fragen confirms that nothing further was asked.
        u.Dlg.Antworten = {false};  // "Diesen Monat abschließen?" - No
        QTest::mouseClick(haupt.Button2, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        // The main window creates the overview itself and as its own child, so the test has to
        // find it there; tab 2 holds the preview.
        auto* f = haupt.findChild<TUebersichtForm*>();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->Reiter->currentIndex(), 2);
        const QString text = f->TxtVorschau->toPlainText();
        QVERIFY2(text.contains("Nicht voll eingezahlt (1)"), qPrintable(text));
        QVERIFY(text.contains("Weber_Karl"));
        QVERIFY(text.contains("Auszahlungen (1)"));
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
        // Nothing closed: the preview only looked.
        QCOMPARE(u.Prog.Gemeinhort->GetBuchungsmonat(), std::string("200607"));
        QVERIFY(!u.Fs.Existiert("A_Kassendaten200608.gem"));

        // A refresh with the books unchanged keeps the preview; a booking takes it down.
        haupt.Anzeige();
        QVERIFY(f->TxtVorschau->toPlainText().contains("Auszahlungen (1)"));
        std::string m;
        TGemeinhort& g = *u.Prog.Gemeinhort;
        // Booked directly on the engine, past both windows, so it is the next Anzeige that has to
        // notice the change. The old preview then gives way to a notice and is not recalculated.
        g.Einzahlung("Weber_Karl", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
        haupt.Anzeige();
        QVERIFY(f->TxtVorschau->toPlainText().startsWith("Seit dieser Vorschau wurde gebucht."));
    }

    // The close's questions open beside the preview, on whichever side has room.
    void frageNebenDemFenster() {
        // The expected points follow from QRect, whose right edge is left + width - 1. For the
        // first window that is 799, and 12 more gives x = 811; on the left it is 500 - 12 - 400 =
        // 88. The vertical centre 299 less half the question's height, 75, gives y = 224.
        const QRect frei(0, 0, 1280, 800);
        const QSize frage(400, 150);
        const struct {
            QRect fenster;
            bool passt;
            QPoint lage;
        } faelle[] = {
            {QRect(0, 0, 800, 600), true, QPoint(811, 224)},      // right of it
            {QRect(500, 0, 700, 600), true, QPoint(88, 224)},     // left of it
            {QRect(100, 0, 1000, 600), false, QPoint()},          // no room: centred as usual
            {QRect(0, -100, 800, 200), true, QPoint(811, 0)},     // kept on the screen
            {QRect(0, 700, 800, 300), true, QPoint(811, 650)},
        };
        for (const auto& f : faelle) {
            QPoint lage;
            // In the last two cases centring would leave the screen: y would be -75 and 774, and
            // is held at 0 and at 800 - 150 = 650. The third window leaves 100 pixels on the left
            // and 180 on the right, too few for a question 400 wide.
            QCOMPARE(FragePlatzDaneben(f.fenster, frage, frei, lage), f.passt);
            if (f.passt) {
                QCOMPARE(lage, f.lage);
                // Checked apart from the exact point: the question must not cover any of the
                // preview.
                QVERIFY(!QRect(lage, frage).intersects(f.fenster));
            }
        }
    }

    void kontoauszugAlsPdf() {
        FensterUmgebung u;
        KleinerPakt(u);
        TUebersichtForm f(u.Prog);
        f.show();
        f.KontoauszugZeigen("Mueller_Hans");
        QCOMPARE(f.Reiter->currentIndex(), 3);
        QVERIFY(f.TxtKonto->toPlainText().contains("Kontoauszug Mueller_Hans"));
        QVERIFY(f.BtnKontoPdf->isEnabled());

        const QString pfad = QString::fromStdString(u.Verz / "auszug.pdf");
        // Takes the place of the save dialog: it gets the suggested name and returns the path to
        // write. It holds pfad by reference, so it may be called only while this test function
        // runs.
        f.PdfDateiWaehlen = [&](const QString& vorschlag) {
            EXPECT_VORSCHLAG(vorschlag);
            return pfad;
        };
        QTest::mouseClick(f.BtnKontoPdf, Qt::LeftButton);
        QFile pdf(pfad);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // Saved, and said so.
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));
        QVERIFY(u.Dlg.Nachrichten[0].find("als PDF gespeichert") != std::string::npos);
        // Emptied so that the count below covers the failed attempt alone.
        u.Dlg.Nachrichten.clear();

        // The folder "fehlt" does not exist and is not created for the copy: the call returns
        // false and the user gets exactly one message.
        QVERIFY(!f.KontoauszugAlsPdf(QString::fromStdString(u.Verz / "fehlt/auszug.pdf")));
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));

        // An unknown name must switch the button off again after Hans's statement had enabled it,
        // so there is no empty statement to save.
        f.KontoauszugZeigen("Niemand");
        QVERIFY(!f.BtnKontoPdf->isEnabled());
    }

  private:
    // QVERIFY leaves its function with a plain return, which would not compile in the lambda above
    // because that returns a QString. The check therefore sits in a void function.
    static void EXPECT_VORSCHLAG(const QString& vorschlag) {
        QVERIFY(vorschlag.endsWith("Kontoauszug_Mueller_Hans.pdf"));
    }
};

// Supplies main with an application object for the widgets. The class is declared in a .cpp file,
// so the moc output has to be included after it.
QTEST_MAIN(UebersichtFormTest)
#include "UebersichtFormTest.moc"
