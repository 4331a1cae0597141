// The contract dialog on a real engine in a temporary working directory; its questions are
// answered through the dialog seam.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "FensterUmgebung.h"
#include "ui/DemokratForm.h"

using namespace gem;
using gem::test::FensterUmgebung;

namespace {

// toPlainText joins the lines with a plain newline on every platform, so expected texts can be
// written with "\n".
QString Zeilen(const QPlainTextEdit* m) {
    return m->toPlainText();
}

}  // namespace

// Every test builds its own environment first and the dialog after it, so the dialog is destroyed
// while the program object still exists. Most tests call FormActivate themselves to fill the
// fields, which keeps them independent of the window system's focus; aktivierungFuelltNeu covers
// real activation.
class DemokratFormTest : public QObject {
    Q_OBJECT

  private slots:
    void ohnePaktAlleZeilenFreiMitVorgaben() {
        FensterUmgebung u;
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        QCOMPARE(d.LabMon->text(), QString("Startmonat"));
        QCOMPARE(d.EdMon->text(), QString("200606"));
        QCOMPARE(d.LbSoz->text(), QString::fromUtf8("Sozialanteil (0 bis 1)"));
        QCOMPARE(d.Edit1->text(), QString("180,00"));
        QCOMPARE(d.EdSoz->text(), QString("0,50"));
        // Without a pact all eight inputs are open, the start month and the social share included;
        // ergaenzungMitPakt checks that those two are locked later. The object name in the failure
        // text tells which input was wrong.
        for (QLineEdit* e :
             {d.EdMon, d.Edit1, d.Edit2, d.Edit3, d.EdSoz, d.Edit4, d.Edit5, d.Edit6})
            QVERIFY2(!e->isReadOnly(), qPrintable(e->objectName()));
        QCOMPARE(
            Zeilen(d.MemAdresse),
            QString("Name=;\nLand=;\nPLZ=;\nStadt=;\nStraße=;\nNo.=;\nTel.=;\nFax.=;\neMail=;"));
    }

    // Confirming the question writes the contract values and the trustee together, then closes the
    // dialog.
    void jaLegtPaktAnMitTreuhaender() {
        FensterUmgebung u;
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        d.Edit1->setText("200");
        d.EdSoz->setText("0,5");
        d.Edit5->setText(QString::fromUtf8("3.500,50 €"));  // the German thousands form is taken
        // The spaces around the postcode are trimmed before storing, and the empty country reads
        // back as an empty string.
        d.MemAdresse->setPlainText("Name=Anna Wächter;\nLand=;\nPLZ= 12345 ;\nStadt=;");
        // The answer must be queued before the click, because the question is asked and answered
        // while the click is being handled.
        u.Dlg.Antworten = {true};
        QTest::mouseClick(d.BtnDataOK, Qt::LeftButton);

        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(u.Dlg.Fragen[0].Text, std::string("Diese Startdaten eintragen?"));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("neuen Pakt anlegen"));
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
        QVERIFY(!d.isVisible());
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QVERIFY(g.PaktExistiert());
        QCOMPARE(g.GetBeitrag(), Geld(2000000));
        // Money counts ten-thousandths of a euro: 3.500,50 € is 3500.5 times 10000, so 35005000.
        // The dot was read as a thousands separator and the comma as the decimal sign.
        QCOMPARE(g.GetGrundsicherung(), Geld(35005000));
        QCOMPARE(g.GetExtSozialanteil(), 0.5);
        QCOMPARE(g.GetAnwalt("Name"), std::string("Anna Wächter"));
        QCOMPARE(g.GetAnwalt("PLZ"), std::string("12345"));
        QCOMPARE(g.GetAnwalt("Land"), std::string());
    }

    // Answering no discards the input and still closes the dialog, unlike a refused value, which
    // leaves it open.
    void neinSchreibtNichtsUndSchliesst() {
        FensterUmgebung u;
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        d.MemAdresse->setPlainText("Name=Anna;");
        u.Dlg.Antworten = {false};
        // Ctrl+W is sent to an input field and must act like the OK button, even though the field
        // has key handling of its own.
        QTest::keyClick(d.Edit1, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QVERIFY(!d.isVisible());
        QVERIFY(!u.Prog.Gemeinhort->PaktExistiert());
        QVERIFY(!u.Fs.Existiert("A_Gemeinhort.gem"));
    }

    void escapeSchliesstOhneFrage() {
        FensterUmgebung u;
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        // The key goes to the memo with Shift held, so the dialog has to react although a child
        // widget receives the event.
        QTest::keyClick(d.MemAdresse, Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(!d.isVisible());
        QVERIFY(u.Dlg.Fragen.empty());
        QVERIFY(!u.Fs.Existiert("A_Gemeinhort.gem"));
    }

    // With a pact present the same dialog records an amendment: the start month and social share
    // are locked, the other values can be changed.
    void ergaenzungMitPakt() {
        FensterUmgebung u;
        u.StandardPakt(0.6543);
        u.Prog.Gemeinhort->SetAnwalt("Name", "Anna", "20060601");
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        QVERIFY(d.EdMon->isReadOnly());
        QVERIFY(d.EdSoz->isReadOnly());
        QVERIFY(!d.Edit1->isReadOnly());
        // The stored 0.6543 is shown with two decimals. Saving writes back what is shown, so the
        // damping becomes 0.65 below although nobody edited it.
        QCOMPARE(d.Edit4->text(), QString("0,65"));
        QCOMPARE(d.Edit2->text(), QString("0,50"));
        QCOMPARE(d.Edit6->text(), QString("-300,00"));

        d.Edit1->setText("190");
        // An emptied value does not clear the stored one.
        QString memo = d.MemAdresse->toPlainText();
        QVERIFY(memo.startsWith("Name=Anna;"));
        d.MemAdresse->setPlainText(memo.replace("Name=Anna;", "Name=;"));
        // Taken before saving, because the locked social share must come out of the amendment
        // unchanged.
        const double extVorher = u.Prog.Gemeinhort->GetExtSozialanteil();
        u.Dlg.Antworten = {true};
        QTest::keyClick(d.Edit1, Qt::Key_W, Qt::ControlModifier);

        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(u.Dlg.Fragen[0].Text, std::string("Ergänzungsvertrag eintragen?"));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("Ergänzungsvertrag"));
        QVERIFY(!d.isVisible());
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QCOMPARE(g.GetBeitrag(), Geld(1900000));
        QCOMPARE(g.GetDaempfung(), 0.65);
        QCOMPARE(g.GetExtSozialanteil(), extVorher);
        QCOMPARE(g.GetAnwalt("Name"), std::string("Anna"));
    }

    // Trustee fields outside the template come after it; a value typed over a line break is
    // stored as one line.
    void treuhaenderMemo() {
        FensterUmgebung u;
        u.StandardPakt();
        TGemeinhort& g = *u.Prog.Gemeinhort;
        g.SetAnwalt("Stadt", "Bonn", "20060601");
        g.SetAnwalt("Konto", "DE12 3456", "20060601");
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        const QStringList zeilen = d.MemAdresse->toPlainText().split('\n');
        // Nine template lines plus the extra account field give ten, so the account sits at index
        // 9.
        QCOMPARE(zeilen.size(), 10);
        QCOMPARE(zeilen[3], QString("Stadt=Bonn;"));
        QCOMPARE(zeilen[9], QString("Konto=DE12 3456;"));

        // An entry runs up to its semicolon, not to the end of the line: the break between the two
        // words becomes a space. The empty account leaves the stored one in place.
        d.MemAdresse->setPlainText("Name=Anna\nMaria;\nKonto=;");
        u.Dlg.Antworten = {true};
        d.BtnDataOKClick();
        QCOMPARE(g.GetAnwalt("Name"), std::string("Anna Maria"));
        QCOMPARE(g.GetAnwalt("Konto"), std::string("DE12 3456"));
    }

    // Values that cannot be meant, or are no numbers, are refused before the question and
    // nothing is written; the dialog stays open for a correction.
    void abgelehnteEingaben_data() {
        // The column names must match the QFETCH names in abgelehnteEingaben. The third column
        // holds the start of the expected message, so a row can stop before the wording that may
        // change.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("leer") << "Edit5"
                              << ""
                              << "„“ ist keine gültige Zahl (Feld „Grundsicherung in €“).";
        // A dot before two digits is refused rather than read as a decimal point, while "3.500,50
        // €" is accepted in jaLegtPaktAnMitTreuhaender.
        QTest::newRow("Punkt") << "Edit1"
                               << "180.50"
                               << "„180.50“ ist keine gültige Zahl (Feld „Monatsbeitrag in €“).";
        // Someone thinking in percent would type 77,5 for 0,775; the range 0 to 1 catches it.
        QTest::newRow("Prozent statt Anteil") << "EdSoz"
                                              << "77,5"
                                              << "Der Sozialanteil muss";
        QTest::newRow("Dämpfung über 1") << "Edit4"
                                         << "65"
                                         << "Die Dämpfung muss";
        QTest::newRow("Dämpfung negativ") << "Edit4"
                                          << "-0,1"
                                          << "Die Dämpfung muss";
        QTest::newRow("Beitrag negativ") << "Edit1"
                                         << "-1"
                                         << "Der Beitrag darf nicht";
        QTest::newRow("Honorar negativ") << "Edit3"
                                         << "-0,5"
                                         << "Das Honorar je Rechnungsbuchung";
        // The exponent form does parse as a number, so this row reaches the size limit instead of
        // the "keine gültige Zahl" message.
        QTest::newRow("zu groß")
            << "Edit6"
            << "1E300"
            << "Der Wert für die Grenze der virtuellen Summe (LimitVirtSumme) ist zu groß";
        // Beyond what a pact can hold, and a negative reserve, were taken.
        QTest::newRow("über einer Milliarde")
            << "Edit1"
            << "1000000000,01"
            << "Der Wert für den Monatsbeitrag (Beitrag) ist zu groß";
        // The sign check belongs to single fields: Edit6 normally holds a negative amount, -300,00
        // in ergaenzungMitPakt, so a general ban on negative values would break it.
        QTest::newRow("Grundsicherung negativ")
            << "Edit5"
            << "-1"
            << "Der Wert für die Grundsicherung (Grundsicherung) darf nicht negativ";
    }
    void abgelehnteEingaben() {
        QFETCH(QString, feld);
        QFETCH(QString, text);
        QFETCH(QString, meldung);
        FensterUmgebung u;
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        // Just this one field is changed and the others keep their valid defaults, so the single
        // message must come from it.
        d.findChild<QLineEdit*>(feld)->setText(text);
        // A yes is waiting on purpose: if the question were asked after all, the pact would be
        // written and the checks below would fail.
        u.Dlg.Antworten = {true};
        d.BtnDataOKClick();
        QVERIFY(u.Dlg.Fragen.empty());
        // A refusal may arrive as an error or as a plain message depending on the value, so both
        // lists are joined before counting. Exactly one message is expected.
        std::vector<std::string> alle = u.Dlg.Fehlermeldungen;
        alle.insert(alle.end(), u.Dlg.Nachrichten.begin(), u.Dlg.Nachrichten.end());
        QCOMPARE(alle.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(alle[0]).startsWith(meldung), alle[0].c_str());
        QVERIFY(d.isVisible());
        // The rejected text stays in the field, so the user can correct it instead of typing it
        // again.
        QCOMPARE(d.findChild<QLineEdit*>(feld)->text(), text);
        QVERIFY(!u.Fs.Existiert("A_Gemeinhort.gem"));
    }

    // A trustee value the pact file cannot hold used to fail after the pact was written, and
    // a second try then recorded an amendment instead.
    void treuhaenderZeichenOhneDateiform() {
        FensterUmgebung u;
        TDemokratForm d(u.Prog);
        d.show();
        d.FormActivate();
        d.MemAdresse->setPlainText(QString::fromUtf8("Name=Anna \u2713;\nLand=;"));
        u.Dlg.Antworten = {true};
        d.BtnDataOKClick();
        // No question means that the trustee text is checked before anything is confirmed or
        // written. The message names the field concerned.
        QVERIFY(u.Dlg.Fragen.empty());
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));
        QVERIFY2(u.Dlg.Nachrichten[0].find("„Name“") != std::string::npos,
                 u.Dlg.Nachrichten[0].c_str());
        QVERIFY(d.isVisible());
        QVERIFY(!u.Fs.Existiert("A_Gemeinhort.gem"));
    }

    // Coming back from another window of the program refills every field; coming back from
    // the dialog's own message window keeps what was typed.
    void aktivierungFuelltNeu() {
        FensterUmgebung u;
        QWidget haupt;
        haupt.resize(200, 100);
        // The program now points to a local widget. The pointer is cleared at the end because
        // haupt is destroyed before u.
        u.Prog.HauptFenster = &haupt;
        haupt.show();
        // The dialog is a child of haupt but lives on the stack. Being declared later, it is
        // destroyed first and leaves its parent; in the other order haupt would delete it. The
        // message window further down depends on the same order.
        TDemokratForm d(u.Prog, &haupt);
        d.show();
        d.activateWindow();
        // Window activation arrives asynchronously, so the check polls until it holds or times
        // out. Without this wait the field could be read before it was filled.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&d));
        QCOMPARE(d.Edit1->text(), QString("180,00"));

        d.Edit1->setText("999");
        // Leaving for the main window and returning counts as a fresh start: the typed 999 gives
        // way to 180,00.
        haupt.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &haupt);
        d.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&d));
        QCOMPARE(d.Edit1->text(), QString("180,00"));

        d.Edit1->setText("999");
        // This window is a child of the dialog, as its own messages would be. That relation
        // decides that the return keeps 999 rather than refilling.
        QWidget meldung(&d, Qt::Dialog);
        meldung.show();
        meldung.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &meldung);
        meldung.close();
        d.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&d));
        QCOMPARE(d.Edit1->text(), QString("999"));

        // Closing hands the focus back to the main window.
        d.close();
        QTRY_COMPARE(QApplication::activeWindow(), &haupt);
        u.Prog.HauptFenster = nullptr;
    }
};

QTEST_MAIN(DemokratFormTest)
#include "DemokratFormTest.moc"
