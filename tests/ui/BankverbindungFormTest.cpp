// The window's bank work: the dialog "Bankverbindung", the bank lines of the address page
// with their IBAN check, the close's hint about its bank file and the direct-debit button.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "FensterUmgebung.h"
#include "ui/BankverbindungForm.h"
#include "ui/GemBuchungForm.h"

using namespace gem;
using gem::test::FensterUmgebung;

namespace {

// Owns one main window for the length of a test. It keeps using the program object inside the
// FensterUmgebung, so the environment has to be declared before it; locals are destroyed in
// reverse order, and the window then goes first.
struct Fenster {
    explicit Fenster(FensterUmgebung& u) : F(std::make_unique<TGemBuchungForm>(u.Prog)) {
        F->show();
    }
    TGemBuchungForm* operator->() { return F.get(); }
    std::unique_ptr<TGemBuchungForm> F;
};

// Has to run before the Fenster is built. Engine references taken earlier are not used after the
// release; the tests fetch u.Prog.Gemeinhort anew once the window exists.
void PaktAufPlatte(FensterUmgebung& u) {
    u.StandardPakt();
    u.Prog.EngineFreigeben();
}

// The lookup goes by Qt object name, not by member, so a renamed input has to be renamed in these
// tests too. An unknown name yields null.
QLineEdit* Feld(TBankverbindungForm* d, const char* name) {
    return d->findChild<QLineEdit*>(name);
}

// Matches a fragment in any one message, so the wording around it and the order of messages may
// change. An empty list gives false.
bool Enthaelt(const std::vector<std::string>& texte, const std::string& teil) {
    for (const std::string& t : texte)
        if (t.find(teil) != std::string::npos) return true;
    return false;
}

}  // namespace

class BankverbindungFormTest : public QObject {
    Q_OBJECT

  private slots:
    // A wrong IBAN next to a valid holder name must store neither value; the corrected input is
    // then saved, closes the dialog and is shown again.
    void dialogPrueftUndSpeichertAllesOderNichts() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Fenster f(u);
        QTest::mouseClick(f->BtnBankverbindung, Qt::LeftButton);
        auto* d = f->findChild<TBankverbindungForm*>();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->Felder.size(), std::size_t(7));
        Feld(d, "EdKontoinhaber")->setText(QString::fromUtf8("Gemeinhort Köln"));
        // The valid number ends in 00. Raising the last account digit by one adds 10^6, which is
        // 27 modulo 97, so the check remainder becomes 28 instead of the required 1.
        Feld(d, "EdIBAN")->setText("DE89 3704 0044 0532 0130 01");
        QTest::mouseClick(d->BtnBankSpeichern, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fehlermeldungen.size(), std::size_t(1));
        QVERIFY(Enthaelt(u.Dlg.Fehlermeldungen, "Prüfziffern stimmen nicht"));
        QVERIFY(d->isVisible());
        // The holder name was acceptable by itself, so a missing file proves that no part of the
        // input was written.
        QVERIFY(!u.Fs.Existiert("A_Bankverbindung.gem"));

        // Lower case and spaces are accepted on input; the stored form is upper case without
        // spaces, which the engine check below relies on.
        Feld(d, "EdIBAN")->setText("de89 3704 0044 0532 0130 00");
        Feld(d, "EdGlaeubigerID")->setText("DE98ZZZ09999999999");
        QTest::mouseClick(d->BtnBankSpeichern, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QCOMPARE(g.GetBankverbindung("IBAN"), std::string("DE89370400440532013000"));
        QCOMPARE(g.GetBankverbindung("Kontoinhaber"), std::string("Gemeinhort Köln"));

        // Shown again, it holds what is stored.
        QTest::mouseClick(f->BtnBankverbindung, Qt::LeftButton);
        // Reads through the pointer found at the first opening, so saving may hide the dialog but
        // not delete it. The text differs from what was typed, which shows that the field was
        // refilled.
        QCOMPARE(Feld(d, "EdIBAN")->text(), QString("DE89370400440532013000"));
        QCOMPARE(Feld(d, "EdGlaeubigerID")->text(), QString("DE98ZZZ09999999999"));
    }

    void adresseMitFalscherIbanWirdGanzAbgelehnt() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Fenster f(u);
        f->CBTeilhaber->setEditText("Anna_Muster");
        // Called directly in place of a real focus change; it fills the address box for the name
        // just typed, including the three bank lines.
        f->CBTeilhaberExit();
        QVERIFY(f->MemAdresse->toPlainText().contains("Akten=;\nIBAN=;\nBIC=;\nKontoinhaber=;"));
        f->MemAdresse->setPlainText("Name=Anna;\nIBAN=DE02120300000000202052;");
        f->BtnSpeichernClick();
        QVERIFY(Enthaelt(u.Dlg.Fehlermeldungen, "Die IBAN „DE02120300000000202052“ ist ungültig"));
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QVERIFY(g.TeilhaberOeffnen("Anna_Muster"));
        // The name in the same input was fine, yet it stays empty: one bad IBAN rejects the whole
        // address.
        QCOMPARE(g.GetAdressfeld("Name"), std::string());
        QCOMPARE(g.GetAdressfeld("IBAN"), std::string());
        g.TeilhaberSchliessen();

        f->MemAdresse->setPlainText("Name=Anna;\nIBAN=de02 1203 0000 0000 2020 51;");
        f->BtnSpeichernClick();
        QVERIFY(g.TeilhaberOeffnen("Anna_Muster"));
        QCOMPARE(g.GetAdressfeld("IBAN"), std::string("DE02120300000000202051"));
        QCOMPARE(g.GetAdressfeld("Name"), std::string("Anna"));
        g.TeilhaberSchliessen();
    }

    // The first engine prepares a paid month and is released; the window then closes that month,
    // and direct debits are tried without and with the creditor identifier.
    void abschlussNenntFehlendeBankverbindungUndLastschriftKnopf() {
        FensterUmgebung u;
        u.StandardPakt();
        TGemeinhort& vorher = *u.Prog.Gemeinhort;
        std::string meldung;
        // Amounts count ten-thousandths of a euro: 1800000 is 180,00 €.
        vorher.Einzahlung("Anna_Muster", "200606", 1800000, u.Zeit.Heute(), meldung);
        vorher.SetBankverbindung({{"IBAN", "DE89370400440532013000"}});
        u.Prog.EngineFreigeben();
        Fenster f(u);
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f->Button2, Qt::LeftButton);
        QCOMPARE(u.Prog.Gemeinhort->GetBuchungsmonat(), std::string("200607"));
        // The one transfer is the trustee's fee, and his account is not known.
        QVERIFY(Enthaelt(u.Dlg.Nachrichten, "Anwalt (Honorare 0,50 €, keine IBAN)"));

        // Direct debits need the creditor identifier.
        QTest::mouseClick(f->BtnLastschriften, Qt::LeftButton);
        QVERIFY(Enthaelt(u.Dlg.Fehlermeldungen, "Gläubiger-ID"));
        u.Prog.Gemeinhort->SetBankverbindung({{"Gläubiger-ID", "DE98ZZZ09999999999"}});
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QVERIFY(g.TeilhaberOeffnen("Anna_Muster"));
        // The IBAN, the mandate reference and its date are set while the participant is open, and
        // the participant is closed again before the button is pressed.
        QVERIFY(g.SetAdressfeld("IBAN", "DE02120300000000202051", "20060619"));
        QVERIFY(g.SetAdressfeld("Mandatsreferenz", "GH-1", "20060619"));
        QVERIFY(g.SetAdressfeld("Mandatsdatum", "01.06.2006", "20060619"));
        g.TeilhaberSchliessen();
        QTest::mouseClick(f->BtnLastschriften, Qt::LeftButton);
        QVERIFY(Enthaelt(u.Dlg.Nachrichten,
                         "„Lastschriften200607.xml“ ist geschrieben: 1 Lastschrift über 180,00 €"));
        // The message alone would not prove the export, so the file is looked up too. Its name
        // carries the new month 200607, not the closed 200606.
        QVERIFY(u.Fs.Existiert("Lastschriften200607.xml"));
    }
};

// Supplies main() with a QApplication. The class with Q_OBJECT lives in this source file, so its
// generated moc code has to be included below it.
QTEST_MAIN(BankverbindungFormTest)
#include "BankverbindungFormTest.moc"
