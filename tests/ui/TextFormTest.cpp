// On Linux nothing opened "Transfers.tra" or "TeilhaberListe.txt", so the user never saw the
// transfers list after a close. Where the desktop has no program for a list, the program
// shows it itself, read-only, with printing and a PDF copy; the batch files stay as they are.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <memory>

#include "common/TempVerzeichnis.h"
#include "common/TestDialoge.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"
#include "ui/Dialoge.h"
#include "ui/FensterStarter.h"
#include "ui/GemBuchungForm.h"
#include "ui/HilfeForm.h"
#include "ui/InfoForm.h"
#include "ui/Programm.h"
#include "ui/TextForm.h"

using namespace gem;

namespace {

// The window program's launcher, with the desktop's answers chosen by the test and the
// programs it would start only recorded.
class TestStarter : public FensterStarter {
  public:
    using FensterStarter::FensterStarter;
    bool ProgrammStarten(const std::string& programm, const std::vector<std::string>& argumente,
                         const std::string&) override {
        Gestartet.push_back(programm + (argumente.empty() ? "" : " " + argumente[0]));
        return true;
    }
    std::vector<std::string> Gestartet;
    bool Oeffner = false;

  protected:
    bool HatOeffner(const std::string&) override { return Oeffner; }
};

struct Umgebung {
    Umgebung()
        : Fs(Verz.Pfad()),
          Zeit(DatumZeit{2006, 6, 19, 14, 5, 9}),
          Start(Fs, Dlg),
          Prog(Fs, Zeit, Start, Dlg, "/opt/gemeinhort/") {}

    // A pact with one partner who has paid, on disk, as after a restart.
    void PaktMitEinzahlung() {
        std::string m;
        TGemeinhort& g = Prog.EngineErzeugen();
        g.PaktAnlegen("core B.01", m, Zeit.Heute(), 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                      -3000000);
        g.Einzahlung("Anna_Muster", g.GetBuchungsmonat(), 1800000, Zeit.Heute(), m);
        Prog.EngineFreigeben();
    }

    test::TempVerzeichnis Verz;
    PosixDateisystem Fs;
    FesteUhr Zeit;
    test::TestDialoge Dlg;
    TestStarter Start;
    Programm Prog;
};

}  // namespace

class TextFormTest : public QObject {
    Q_OBJECT

  private slots:
    void transfersNachDemAbschlussImEigenenFenster() {
        Umgebung u;
        u.PaktMitEinzahlung();
        TGemBuchungForm f(u.Prog);
        f.show();
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QCOMPARE(f.EdBuchMonat->text(), QString("200607"));
        // The pact has no bank account: the close says it wrote no bank file, and nothing else.
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));
        QVERIFY(u.Dlg.Nachrichten[0].find("wurde nicht geschrieben") != std::string::npos);
        u.Dlg.Nachrichten.clear();

        // The batch file is written as always; only its "start" finds no program.
        QCOMPARE(TextdateiLesen(u.Fs, "T633786A.BAT").value_or(std::vector<std::string>{}),
                 std::vector<std::string>{"start Transfers.tra"});
        TTextForm* t = u.Start.Textfenster();
        QVERIFY(t);
        QVERIFY(t->isVisible());
        // Not the bare amounts of "Transfers.tra" but whom to pay, and the sum.
        QCOMPARE(t->windowTitle(), QString::fromUtf8("Zahlungsliste 200606 – Gemeinhort"));
        QVERIFY(t->MemText->isReadOnly());
        const QString text = t->MemText->toPlainText();
        QVERIFY2(text.startsWith(QString::fromUtf8("Zahlungsliste – Pakt „")) &&
                     text.contains("Monat 06/2006") && text.contains("Summe: "),
                 qPrintable(text));
        QCOMPARE(t->BtnDrucken->text(), QString::fromUtf8("Drucken…"));
        QCOMPARE(t->BtnPdf->text(), QString::fromUtf8("Als PDF speichern…"));
        QVERIFY(u.Start.Gestartet.empty());
        QVERIFY(u.Dlg.Fehlermeldungen.empty());

        // A PDF copy where the user chooses; the suggestion lies beside the list.
        const std::string pdf = u.Verz / "Ueberweisungen.pdf";
        u.Dlg.Speicherziele = {pdf};
        QTest::mouseClick(t->BtnPdf, Qt::LeftButton);
        QCOMPARE(u.Dlg.Vorschlaege, std::vector<std::string>{u.Verz / "Zahlungsliste200606.pdf"});
        std::ifstream datei(pdf, std::ios::binary);
        std::string kopf(4, '\0');
        datei.read(kopf.data(), 4);
        QCOMPARE(kopf, std::string("%PDF"));
        // Saved, and said so.
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));
        QVERIFY(u.Dlg.Nachrichten[0].find("als PDF gespeichert") != std::string::npos);
    }

    // Without a browser "Dokumentation / Hilfe" did nothing at all.
    void hilfeOhneBrowserImEigenenFenster() {
        Umgebung u;
        const std::string datei = u.Verz / "Hilfe Test.html";
        std::ofstream(datei)
            << "<html><body><h1 id=\"Inhalt\">Hilfe</h1>"
               "<h2 id=\"Seite_Austritt\"><a name=\"Seite_Austritt\"></a>Austritt</h2>"
               "<p>Der Austritt fragt vorher.</p></body></html>";
        QVERIFY(u.Start.DokumentOeffnen(
            "file://" + QUrl::fromLocalFile(QString::fromStdString(datei)).path().toStdString() +
                "#Seite_Austritt",
            ""));
        QVERIFY(u.Start.Gestartet.empty());
        THilfeForm* h = u.Start.Hilfefenster();
        QVERIFY(h && h->isVisible());
        QVERIFY(h->TxtHilfe->toPlainText().contains("Der Austritt fragt vorher."));
        QCOMPARE(h->TxtHilfe->source().fragment(), QString("Seite_Austritt"));

        // With a browser the desktop opens it, as before.
        u.Start.Oeffner = true;
        QVERIFY(u.Start.DokumentOeffnen("file://" + datei, ""));
        QCOMPARE(u.Start.Gestartet.size(), std::size_t(1));
    }

    void zahlungslisteNenntEmpfaengerKontoUndSumme() {
        Zahlungsliste l;
        l.Pakt = "Solidarpakt Bonn";
        l.Monat = "200606";
        l.Zahlungen = {
            {"Müller Jürgen", "Mueller_Juergen", "Auszahlung", "Jürgen Müller",
             "DE02120300000000202051", 12345600, "Gemeinhort Auszahlung 200606 Mueller_Juergen",
             "21.06.2006"},
            {"Dr. Meier", "", "Honorare", "", "", 5000, "Gemeinhort Honorare 200606", ""}};
        l.Summe = 12350600;
        const QStringList z = ZahlungslisteText(l);
        QCOMPARE(z[0],
                 QString::fromUtf8("Zahlungsliste – Pakt „Solidarpakt Bonn“ – Monat 06/2006"));
        QCOMPARE(z[2], QString::fromUtf8("1. Müller Jürgen"));
        QCOMPARE(z[3], QString::fromUtf8("   Kontoinhaber:     Jürgen Müller"));
        QCOMPARE(z[4], QString::fromUtf8("   IBAN:             DE02 1203 0000 0000 2020 51"));
        QCOMPARE(z[5], QString::fromUtf8("   Betrag:           1.234,56 €"));
        // What a bank statement has shown executed says so; the rest says nothing.
        QCOMPARE(z[7], QString::fromUtf8("   Ausgeführt:       am 21.06.2006 (laut Kontoauszug)"));
        QVERIFY(z[11].contains(QString::fromUtf8("nicht hinterlegt")));
        QCOMPARE(z.filter(QString::fromUtf8("Ausgeführt")).size(), 1);
        QCOMPARE(z.last(), QString::fromUtf8("Summe: 1.235,06 € (2 Überweisungen)"));
    }

    void teilhaberlisteErsetztDenGezeigtenText() {
        Umgebung u;
        u.PaktMitEinzahlung();
        TGemBuchungForm f(u.Prog);
        f.show();
        QTest::mouseClick(f.BtnTeilListe, Qt::LeftButton);
        TTextForm* t = u.Start.Textfenster();
        QVERIFY(t && t->isVisible());
        QVERIFY(t->MemText->toPlainText().startsWith("Liste aller Teilhaber / Beitrag."));
        QVERIFY(t->MemText->toPlainText().contains("Anna_Muster"));
        QTest::mouseClick(f.BtnTeilListeOffen, Qt::LeftButton);
        QCOMPARE(u.Start.Textfenster(), t);  // one window, its text replaced
        QVERIFY(t->MemText->toPlainText().startsWith("Liste der Teilhaber mit zu kleinem"));
    }

    // Where the desktop has a program for the list, it opens there as before.
    void mitOeffnerOeffnetDerDesktop() {
        Umgebung u;
        u.PaktMitEinzahlung();
        u.Start.Oeffner = true;
        TGemBuchungForm f(u.Prog);
        f.show();
        QTest::mouseClick(f.BtnTeilListe, Qt::LeftButton);
        QCOMPARE(u.Start.Gestartet,
                 std::vector<std::string>{"xdg-open " + (u.Verz / "TeilhaberListe.txt")});
        QVERIFY(!u.Start.Textfenster());
    }

    void nurTextlistenKommenInsFenster() {
        QVERIFY(IstTextliste("/a/Transfers.tra"));
        QVERIFY(IstTextliste("TeilhaberListe.TXT"));
        QVERIFY(!IstTextliste("Startvertrag.html"));
        QVERIFY(!IstTextliste("tra"));
    }
};

QTEST_MAIN(TextFormTest)
#include "TextFormTest.moc"
