// The replay's progress window, on its own and driven by real replays of small scripts.
#include <QLabel>
#include <QProgressBar>
#include <QtTest>
#include <fstream>

#include "FensterUmgebung.h"
#include "ui/InfoForm.h"

using namespace gem;
using gem::test::FensterUmgebung;

namespace {

// Writes the lines as a replay script into the test's own directory and returns its path. Binary
// mode keeps each "\r\n" as written on every platform, and the stream closes on return, so the
// replay reads a complete file.
std::string Skript(const FensterUmgebung& u, const std::string& name,
                   const std::vector<std::string>& zeilen) {
    const std::string pfad = u.Verz / name;
    std::ofstream f(pfad, std::ios::binary);
    for (const auto& z : zeilen) f << z << "\r\n";
    return pfad;
}

}  // namespace

class InfoFormTest : public QObject {
    Q_OBJECT

  private slots:
    void zeigInfoZaehltUndZeigt() {
        FensterUmgebung u;
        TInfoForm info(u.Prog);
        QVERIFY(!info.isVisible());
        QCOMPARE(info.windowTitle(), QString("automatische Buchung"));
        QCOMPARE(info.Label2->text(), QString("Buchungsmonat"));

        info.ZeigInfo("200606");
        QVERIFY(info.isVisible());
        QCOMPARE(info.Label1->text(), QString("200606"));
        QCOMPARE(info.Label3->text(), QString("1"));
        // Label3 counts the calls, so it goes from 1 to 2 here, while the 7 goes to the progress
        // bar.
        info.ZeigInfo("200607", 7, 10);
        QCOMPARE(info.Label3->text(), QString("2"));
        QCOMPARE(info.Fortschrittsbalken->value(), 7);

        info.Verbergen();
        QVERIFY(!info.isVisible());
        // Hiding leaves the labels alone: the last month shown can still be read, which the replay
        // test below relies on.
        QCOMPARE(info.Label1->text(), QString("200607"));
    }

    // The count is never reset: a second replay goes on where the first one stopped, and a
    // script without a month close never shows the window.
    void zaehltUeberZweiReplays() {
        FensterUmgebung u;
        TInfoForm info(u.Prog);
        u.Prog.SetInfoForm(&info);
        TGemeinhort& g = u.Prog.EngineErzeugen();

        g.Autobuchung(Skript(u, "ohne.aut",
                             {"NeuPakt,test.01,01.06.2006,180,0.5,2,0.207,0.65,"
                              "3000,-300",
                              "Datum,15.06.2006", "Einzahlg,Mueller_Hans,180"}),
                      31);
        // Bookings and date lines alone do not count; only a Monatsab line does.
        QCOMPARE(info.Anzahl(), 0);
        QVERIFY(!info.isVisible());

        g.Autobuchung(
            Skript(u, "zwei.aut",
                   {"Datum,30.06.2006", "Monatsab,200606", "Datum,31.07.2006", "Monatsab,200607"}),
            31);
        QCOMPARE(info.Anzahl(), 2);
        QCOMPARE(info.Label1->text(), QString("200607"));
        // The replay has hidden the window again by the time Autobuchung returns.
        QVERIFY(!info.isVisible());

        g.Autobuchung(Skript(u, "drei.aut",
                             {"Datum,31.08.2006", "Monatsab,200608", "Datum,30.09.2006",
                              "Monatsab,200609", "Datum,31.10.2006", "Monatsab,200610"}),
                      31);
        // Three more closes on top of the two before: 2 + 3 = 5.
        QCOMPARE(info.Anzahl(), 5);
        QCOMPARE(info.Label3->text(), QString("5"));
        QCOMPARE(info.Label1->text(), QString("200610"));
        // The form is destroyed before u, so the program must let go of its pointer first.
        u.Prog.SetInfoForm(nullptr);
    }
};

QTEST_MAIN(InfoFormTest)
#include "InfoFormTest.moc"
