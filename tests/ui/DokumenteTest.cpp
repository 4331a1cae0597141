// The document launcher: the one-line batch file and what reaches the starter.
#include <QtTest>
#include <fstream>

#include "FensterUmgebung.h"
#include "common/FehlerDateisystem.h"
#include "ui/Dokumente.h"

using namespace gem;
using gem::test::FensterUmgebung;

// Drives the document launcher against a real temporary directory and a starter that records
// launches instead of running them, so the command on disk can be compared with the command handed
// over. The first tests check help commands and anchors as plain text. The later ones launch
// through the program's own launcher, or through one built in the test with another program folder
// or a failing file system. A refused or failed launch must leave the starter's list empty.
class DokumenteTest : public QObject {
    Q_OBJECT

  private slots:
    // Pages 0 to 6 have an anchor of their own; page 7 and the out-of-range -1 both fall back to
    // the contents anchor, so a call without a chosen page still yields a usable link.
    void hilfeBefehlJeSeite_data() {
        QTest::addColumn<int>("seite");
        QTest::addColumn<QString>("anker");
        QTest::newRow("Teilhaber") << 0 << "Seite_Teilhaber";
        QTest::newRow("Einzahlungen") << 1 << "Seite_Einzahlungen";
        QTest::newRow("Rechnungen") << 2 << "Seite_Rechnungen";
        QTest::newRow("Auszahlungen") << 3 << "Seite_Auszahlungen";
        QTest::newRow("Monatsabschluß") << 4 << "Seite_Monatsabschluss";
        QTest::newRow("Austritt") << 5 << "Seite_Austritt";
        QTest::newRow("Neu / Auto") << 6 << "Seite_Neu__Auto";
        QTest::newRow("Setup / Info") << 7 << "Inhalt";
        QTest::newRow("keine Seite") << -1 << "Inhalt";
    }
    void hilfeBefehlJeSeite() {
        QFETCH(int, seite);
        QFETCH(QString, anker);
        FensterUmgebung u("/opt/kasse/");
        QCOMPARE(QString::fromStdString(u.Prog.Doku.HilfeBefehl(seite)),
                 "start C:\\mozilla\\mozilla.exe file:////opt/kasse/GemeinhortDoku.html#" + anker);
    }

    // Every anchor the help button can open exists in the shipped help document.
    void hilfeHatJedenAnker() {
        std::ifstream f(GEM_HILFE);
        const std::string html((std::istreambuf_iterator<char>(f)), {});
        // A file that cannot be opened reads as an empty string, so this tells a wrong path apart
        // from a missing anchor.
        QVERIFY(!html.empty());
        for (int seite = 0; seite < 8; ++seite) {
            const std::string id = "id=\"" + Dokumente::HilfeAnker(seite) + "\"";
            QVERIFY2(html.find(id) != std::string::npos, id.c_str());
        }
    }

    void hilfeAusDemProgrammordner() {
        FensterUmgebung u;
        u.Fs.VerzeichnisAnlegen("bin");
        { std::ofstream(u.Verz / "bin/GemeinhortDoku.html") << "<html></html>"; }
        // The launcher inside u.Prog was given /opt/gemeinhort/ as its folder, so the test builds
        // a second one on the same file system, starter and dialogs that finds the help file just
        // written.
        Dokumente doku(u.Fs, u.Start, u.Dlg, u.Verz / "bin/");
        doku.HilfeStarten(0);
        QCOMPARE(u.Start.Laeufe.size(), std::size_t(1));
        QCOMPARE(u.Start.Laeufe[0].Datei, std::string("B7654F.BAT"));
        QCOMPARE(
            u.Start.Laeufe[0].Zeilen,
            std::vector<std::string>{"start C:\\mozilla\\mozilla.exe file:///" + u.Verz.Pfad() +
                                     "/bin/GemeinhortDoku.html#Seite_Teilhaber"});
        QVERIFY(u.Dlg.Nachrichten.empty());
    }

    // Two launches leave only the second command, as one line ended by CR LF.
    void nurDerLetzteBefehl() {
        FensterUmgebung u;
        { std::ofstream(u.Verz / "Startvertrag.html") << "x"; }
        { std::ofstream(u.Verz / "Ergaenzungsvertrag.html") << "x"; }
        u.Prog.Doku.DokumentStarten("Startvertrag.html");
        u.Prog.Doku.DokumentStarten("Ergaenzungsvertrag.html");
        QCOMPARE(u.Start.Laeufe.size(), std::size_t(2));
        // The recorded lines of the first launch survive although the batch file itself has been
        // replaced by the second.
        QCOMPARE(u.Start.Laeufe[0].Zeilen, std::vector<std::string>{"start Startvertrag.html"});
        QCOMPARE(*u.Fs.Lesen("B7654F.BAT"), std::string("start Ergaenzungsvertrag.html\r\n"));

        u.Prog.Doku.MailStarten();
        QCOMPARE(*u.Fs.Lesen("B7654F.BAT"), std::string("start ") + MacherMail + "\r\n");

        u.Prog.Doku.LauncherLoeschen();
        QVERIFY(!u.Fs.Existiert("B7654F.BAT"));
        u.Prog.Doku.LauncherLoeschen();  // a missing file is no error
    }

    // A hidden launch of a missing document would fail without a word; the user is told.
    void fehlendesDokumentGibtMeldung() {
        FensterUmgebung u;
        u.Prog.Doku.DokumentStarten("Startvertrag.html");
        u.Prog.Doku.HilfeStarten(1);
        QVERIFY(u.Start.Laeufe.empty());
        QVERIFY(!u.Fs.Existiert("B7654F.BAT"));
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(2));
        QVERIFY(u.Dlg.Nachrichten[0].find("„Startvertrag.html“") != std::string::npos);
        QVERIFY(u.Dlg.Nachrichten[1].find("„GemeinhortDoku.html“") != std::string::npos);
    }

    void schreibfehlerStartetNichts() {
        FensterUmgebung u;
        FehlerDateisystem fehler(u.Fs);
        // The failure hits the replacing of the batch file, which has to come before the launch:
        // an exception there leaves nothing recorded.
        fehler.FehlerBei("Ersetzen", "B7654F.BAT");
        Dokumente doku(fehler, u.Start, u.Dlg, "/opt/kasse/");
        QVERIFY_THROWS_EXCEPTION(DateiFehler, doku.Starten("start TeilhaberListe.txt"));
        QVERIFY(u.Start.Laeufe.empty());
    }
};

QTEST_MAIN(DokumenteTest)
#include "DokumenteTest.moc"
