// The window's import of a bank statement: the table shows every payment with what the
// matching proposes, a partner chosen by the user makes a row bookable, "Buchen" books the
// ticked rows once; the main window offers the dialog by button, menu and drop.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <memory>

#include "FensterUmgebung.h"
#include "bank/Bankauszug.h"
#include "ui/GemBuchungForm.h"
#include "ui/KontoauszugForm.h"

using namespace gem;
using gem::test::FensterUmgebung;

namespace {

const std::string IbanAnna = "DE89370400440532013000";

TBankzahlung Gutschrift(const std::string& name, const std::string& iban, long double euro) {
    TBankzahlung z;
    z.Buchungstag = "2006-06-20";
    z.Betrag = GeldAusEuro(euro);
    z.Name = name;
    z.Iban = iban;
    z.Zweck = "Beitrag Juni";
    z.Bankreferenz = name;
    return z;
}

// Anna pays from the account her address names, Bert from one the pact does not know.
void Pakt(FensterUmgebung& u) {
    u.StandardPakt();
    TGemeinhort& g = *u.Prog.Gemeinhort;
    for (const char* name : {"Anna_Alt", "Bert_Berg"}) {
        QVERIFY(g.TeilhaberOeffnen(name));
        QVERIFY(g.SetAdressfeld("Name", name == std::string("Anna_Alt") ? "Anna Alt" : "Bert Berg",
                                "20060619"));
        if (name == std::string("Anna_Alt")) QVERIFY(g.SetAdressfeld("IBAN", IbanAnna, "20060619"));
        g.TeilhaberSchliessen();
    }
}

QString Zelle(TKontoauszugForm& d, int zeile, int spalte) {
    return d.TabZahlungen->item(zeile, spalte)->text();
}

}  // namespace

class KontoauszugFormTest : public QObject {
    Q_OBJECT

  private slots:
    void tabelleZeigtVorschlaegeUndBuchtDieAngehakten() {
        FensterUmgebung u;
        Pakt(u);
        TGemBuchungForm f(u.Prog);
        TKontoauszugForm d(u.Prog, &f);
        TBankauszug a;
        a.Datei = "juni.xml";
        a.Konto = "DE02120300000000202051";
        a.Zahlungen = {Gutschrift("ANNA ALT", IbanAnna, 180),
                       Gutschrift("Unbekannt", "DE02500105170137075030", 180)};
        QVERIFY(d.Zeigen(a));
        QCOMPARE(d.TabZahlungen->rowCount(), 2);
        QCOMPARE(Zelle(d, 0, TKontoauszugForm::SpDatum), QString("20.06.2006"));
        QCOMPARE(Zelle(d, 0, TKontoauszugForm::SpBetrag), QString::fromUtf8("180,00 €"));
        QCOMPARE(Zelle(d, 0, TKontoauszugForm::SpTeilhaber), QString("Anna Alt"));
        QCOMPARE(Zelle(d, 0, TKontoauszugForm::SpArt), QString("Beitrag"));
        QCOMPARE(Zelle(d, 0, TKontoauszugForm::SpStand), QString("neu"));
        QCOMPARE(d.TabZahlungen->item(0, TKontoauszugForm::SpBuchen)->checkState(), Qt::Checked);
        QCOMPARE(Zelle(d, 1, TKontoauszugForm::SpStand), QString("kein Teilhaber"));
        QCOMPARE(d.TabZahlungen->item(1, TKontoauszugForm::SpBuchen)->checkState(), Qt::Unchecked);
        QVERIFY(d.LabSumme->text().contains(QString::fromUtf8("1 Einzahlungen über 180,00 €")));

        // The user names the payer: the amount rule gives the kind, and the row is ticked.
        d.TeilhaberSetzen(1, "Bert_Berg");
        QCOMPARE(Zelle(d, 1, TKontoauszugForm::SpTeilhaber), QString("Bert Berg"));
        QCOMPARE(Zelle(d, 1, TKontoauszugForm::SpArt), QString("Beitrag"));
        QCOMPARE(Zelle(d, 1, TKontoauszugForm::SpStand), QString("neu"));
        QVERIFY(d.LabSumme->text().contains(QString::fromUtf8("2 Einzahlungen über 360,00 €")));
        // "unklar" is no booking: the row is unticked again, then ticked by a kind.
        d.ArtSetzen(1, "unklar");
        QCOMPARE(d.TabZahlungen->item(1, TKontoauszugForm::SpBuchen)->checkState(), Qt::Unchecked);
        d.ArtSetzen(1, "Beitrag");
        QCOMPARE(d.TabZahlungen->item(1, TKontoauszugForm::SpBuchen)->checkState(), Qt::Checked);

        QTest::mouseClick(d.BtnBuchen, Qt::LeftButton);
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));
        QVERIFY(u.Dlg.Nachrichten[0].find("Gebucht: 2 Einzahlungen") != std::string::npos);
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QCOMPARE(g.Faellig("Bert_Berg"), Geld(0));
        QVERIFY(u.Fs.Existiert("A_Bankimport.gem"));
        // Shown again: both known, nothing left to book.
        QCOMPARE(Zelle(d, 0, TKontoauszugForm::SpStand), QString("bereits eingelesen"));
        QCOMPARE(Zelle(d, 1, TKontoauszugForm::SpStand), QString("bereits eingelesen"));
        QVERIFY(!d.BtnBuchen->isEnabled());
    }

    void hauptfensterBietetDenAuszugAn() {
        FensterUmgebung u;
        Pakt(u);
        TGemBuchungForm f(u.Prog);
        QVERIFY(f.acceptDrops());
        QVERIFY(f.MenuDatei->actions().contains(f.ActKontoauszug));
        // Cancelled file dialog: nothing happens.
        u.Dlg.Dateien.push_back("");
        QTest::mouseClick(f.BtnKontoauszug, Qt::LeftButton);
        QCOMPARE(u.Dlg.Filter.size(), std::size_t(1));
        QVERIFY(!f.findChild<TKontoauszugForm*>());

        // A dropped file that is no statement: refused with a message naming it.
        const std::string datei = u.Verz / "kein_auszug.xml";
        std::ofstream(datei) << "kein Auszug";
        QMimeData daten;
        daten.setUrls({QUrl::fromLocalFile(QString::fromStdString(datei))});
        QDragEnterEvent hinein(QPoint(5, 5), Qt::CopyAction, &daten, Qt::LeftButton,
                               Qt::NoModifier);
        QApplication::sendEvent(&f, &hinein);
        QVERIFY(hinein.isAccepted());
        QDropEvent fallen(QPointF(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &fallen);
        QCOMPARE(u.Dlg.Fehlermeldungen.size(), std::size_t(1));
        QVERIFY(u.Dlg.Fehlermeldungen[0].find("kein_auszug.xml") != std::string::npos);
    }
};

QTEST_MAIN(KontoauszugFormTest)
#include "KontoauszugFormTest.moc"
