// The main window on a real engine in a temporary working directory: pages, status panel,
// keys, every booking action and the address page. Questions are answered and file dialogs
// chosen through the dialog seam; launches are only recorded.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "FensterUmgebung.h"
#include "common/FehlerDateisystem.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "foundations/RollMemIniFile.h"
#include "platform/TextFormen.h"
#include "platform/Transaktion.h"
#include "ui/DemokratForm.h"
#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/InfoForm.h"
#include "ui/Zahlform.h"

using namespace gem;
using gem::test::FensterUmgebung;

namespace {

// The window around the shared test surroundings, shown and active as for a user.
struct Hauptfenster {
    // The info window is built after the main window because it takes a pointer to it, and it is
    // registered with the program before anything is shown. Activating the window matters to the
    // tests: without it Qt gives no control the keyboard focus, and the checks on focusWidget
    // would find nothing.
    explicit Hauptfenster(FensterUmgebung& u) : U(u) {
        F = std::make_unique<TGemBuchungForm>(u.Prog);
        Info = std::make_unique<TInfoForm>(u.Prog, F.get());
        u.Prog.SetInfoForm(Info.get());
        F->show();
        QApplication::setActiveWindow(F.get());
        Aktiv = QTest::qWaitForWindowActive(F.get());
    }
    // Takes down in the reverse order: the program first forgets its pointer to the info window,
    // then that window goes, then the main window it was built with. The surroundings are held by
    // reference, so a test has to declare its FensterUmgebung before its Hauptfenster.
    ~Hauptfenster() {
        U.Prog.SetInfoForm(nullptr);
        Info.reset();
        F.reset();
    }
    TGemBuchungForm* operator->() { return F.get(); }

    // A real key press of the window: it reaches the focused control through the window, as
    // a key from the keyboard does.
    void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        // The event is sent to the native window handle and not to a widget, so Qt itself picks
        // the receiver and shortcuts get their chance first. A test must therefore put the focus
        // where the key is meant to arrive.
        QTest::keyClick(F->windowHandle(), taste, mod);
    }

    // Chooses a page as the user does, with its selector button.
    void Seite(QWidget* seite) {
        // A selector button is found by the object name of its page plus "_Reiter"; renaming a
        // page object without its button breaks this lookup. The QVERIFY leaves this helper when
        // it fails, not the calling test, which is marked as failed all the same.
        auto* knopf = F->PageControl1->findChild<QAbstractButton*>(seite->objectName() + "_Reiter");
        QVERIFY(knopf);
        QTest::mouseClick(knopf, Qt::LeftButton);
    }

    FensterUmgebung& U;
    std::unique_ptr<TGemBuchungForm> F;
    std::unique_ptr<TInfoForm> Info;
    // Holds whether the window became active within Qt's waiting time. The first window test
    // checks it, so that a display without window activation shows up there under its real cause.
    bool Aktiv = false;
};

// A pact on disk made by an engine of its own, so the window starts on it as after a restart.
void PaktAufPlatte(FensterUmgebung& u) {
    // StandardPakt leaves the engine it made inside the program. Releasing it here makes the
    // window start from the files alone.
    u.StandardPakt();
    u.Prog.EngineFreigeben();
}

// A pact whose first month (June 2006) is closed, so invoices are taken in July.
void PaktImZweitenMonat(FensterUmgebung& u, const std::vector<std::string>& teilhaber) {
    // Builds the state most booking tests start from: the given partners have each paid 180 € for
    // June, June is closed, and the clock stands at 10.07.2006. With an empty list the pact would
    // still move on to July, but without partners.
    u.StandardPakt();
    TGemeinhort& g = *u.Prog.Gemeinhort;
    std::string meldung;
    for (const auto& t : teilhaber)
        g.Einzahlung(t, g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), meldung);
    // The second argument lets the close go ahead, and a false result stands for success. The
    // clock moves on after the close, so the June bookings and the close carry 19.06.2006 and
    // whatever the window books later carries 10.07.2006.
    QVERIFY(!g.Monatsabschluss("200606", true, u.Zeit.Heute()));
    u.Zeit.Setzen(DatumZeit{2006, 7, 10, 9, 0, 0});
    u.Prog.EngineFreigeben();
}

bool Existiert(FensterUmgebung& u, const std::string& name) {
    return u.Fs.Existiert(name);
}

// A script that founds a pact and closes its first month; its full path.
std::string KleinesSkript(FensterUmgebung& u) {
    // The lines run in order: the pact must exist before the deposit, and the date line gives the
    // deposit its day. After the last line June 2006 is closed, so a successful run is recognised
    // by 200607 as the open month.
    TextdateiSchreiben(u.Fs, "klein.aut",
                       {"NeuPakt,test.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300",
                        "Datum,15.06.2006", "Einzahlg,Mueller_Hans,180", "Monatsab,200606"});
    return u.Verz / "klein.aut";
}

std::vector<std::string> Zeilen(FensterUmgebung& u, const std::string& name) {
    // A missing file reads as no lines at all. A search for an expected line then fails as it
    // should, but a check that some line is absent also passes, so such a test should make sure by
    // other means that the booking path was reached.
    return TextdateiLesen(u.Fs, name).value_or(std::vector<std::string>{});
}

QString Text(QLabel* l) {
    return l->text();
}

// A script that creates a pact and books and closes `monate` months from June 2006 on, as
// the ten-year example does; returns its full path.
std::string ZehnjahresSkript(FensterUmgebung& u, int monate) {
    std::vector<std::string> zeilen = {"NeuPakt,test.01,01.06.2006,180,0.5,2,0.207,0.65,3000,-300"};
    for (int i = 0; i < monate; ++i) {
        // The 5 shifts the count so that month 0 is June. For i = 7 the sum is 12, giving year
        // 2006 + 1 and month 0 + 1, January 2007; for i = 23 it is 28, giving May 2008.
        const int jahr = 2006 + (5 + i) / 12, monat = (5 + i) % 12 + 1;
        char datum[16], schluessel[8];
        // Day 28 exists in every month, so no month needs a date of its own. The date takes 10
        // characters and the key 6, each plus the closing zero, which fits the buffers of 16 and 8
        // as long as the year has four digits.
        std::snprintf(datum, sizeof datum, "28.%02d.%04d", monat, jahr);
        std::snprintf(schluessel, sizeof schluessel, "%04d%02d", jahr, monat);
        zeilen.push_back(std::string("Datum,") + datum);
        // Both partners pay the full contribution each month before the close line.
        zeilen.push_back("Einzahlg,Mueller_Hans,180");
        zeilen.push_back("Einzahlg,Schmidt_Anna,180");
        zeilen.push_back(std::string("Monatsab,") + schluessel);
    }
    TextdateiSchreiben(u.Fs, "zehn.aut", zeilen);
    return u.Verz / "zehn.aut";
}

}  // namespace

// Most tests follow one path: build FensterUmgebung, put a pact and partners on disk, release the
// engine, open Hauptfenster, then queue dialog answers and act through clicks or keys. The result
// is read from three places that must agree: the controls, the engine in u.Prog.Gemeinhort and the
// files. The dialogs keep questions, plain messages and error messages in separate lists, so a
// test can also prove that nothing was asked or said. Answers and chosen files have to be queued
// before the click, as the dialogs reply at once.
class GemBuchungFormTest : public QObject {
    Q_OBJECT

  private slots:
    // After a booking failed past its commit point the window went on booking; now it says
    // so, offers the repair, and books again once the repair has run.
    void spaeterFehlerBietetDieReparaturAn() {
        test::TempVerzeichnis verz;
        PosixDateisystem posix(verz.Pfad());
        // The surroundings are built by hand here because the failing layer has to sit between the
        // program and the disk. The starter and the checks use the plain file system underneath
        // and so see what really lies on disk.
        FehlerDateisystem fehler(posix);
        int einsetzen = 0;
        // Both tries of the commit to put Berta's file in place fail; the repair's succeeds.
        fehler.FehlerWenn([&](const std::string& op, const std::string& name) {
            // The counter stands last in the condition and therefore rises just for the matching
            // operation on Berta's file. Calls 1 and 2 fail and call 3, made by the repair, goes
            // through; moving the increment forward would count other files too.
            return op == "Einsetzen" && name == "T_Berta.gem" && ++einsetzen <= 2;
        });
        FesteUhr zeit(DatumZeit{2006, 6, 19, 14, 5, 9});
        test::AufzeichnenderStarter start(posix);
        test::TestDialoge dlg;
        Programm prog(fehler, zeit, start, dlg, "/opt/gemeinhort/");
        TGemeinhort& g = prog.EngineErzeugen();
        std::string m;
        g.PaktAnlegen("core B.01", m, zeit.Heute(), 1800000, 5000, 20000, 0.207, 0.65, 30000000,
                      -3000000);
        // This one answer is for the question about the repair, not for the booking. Sicher turns
        // the exception from the booking into an error message and returns false.
        dlg.Antworten = {false};
        QVERIFY(!dlg.Sicher([&] { g.Einzahlung("Berta", "200606", 1800000, zeit.Heute(), m); }));
        QCOMPARE(dlg.Fehlermeldungen.size(), std::size_t{1});
        QVERIFY(dlg.Fehlermeldungen.back().find("festgeschrieben") != std::string::npos);
        QCOMPARE(dlg.Fragen.size(), std::size_t{1});
        QVERIFY(dlg.Fragen.back().Text.find("Jetzt reparieren?") != std::string::npos);
        QVERIFY(g.ReparaturNoetig());

        // Declined: the next booking is refused; offered again and accepted, the repair runs.
        g.Einzahlung("Carla", "200606", 1800000, zeit.Heute(), m);
        // The refusal arrives as message text and not as an exception, and it comes before a file
        // for Carla is made. Otherwise the half-finished booking of Berta would get a second one
        // on top.
        QVERIFY(m.find("Reparatur") != std::string::npos);
        QVERIFY(!posix.Existiert("T_Carla.gem"));
        dlg.Antworten = {true};
        prog.ReparaturAnbieten();
        QCOMPARE(dlg.Fragen.size(), std::size_t{2});
        QVERIFY(!g.ReparaturNoetig());
        QVERIFY(dlg.Nachrichten.back().find("zu Ende geführt") != std::string::npos);
        QVERIFY(posix.Existiert("T_Berta.gem"));
        g.Einzahlung("Carla", "200606", 1800000, zeit.Heute(), m);
        // The same variable held the refusal text before, so an empty string also shows that a
        // successful booking clears the message.
        QCOMPARE(m, std::string());
        // From here on the reference g no longer refers to a living engine.
        prog.EngineFreigeben();
    }

    // --- Start, pages and status panel ------------------------------------------------------

    void startOhnePaktNurSeiteNeuAuto() {
        // Without a pact the window has one useful page. The test covers the three ways this
        // shows: disabled buttons, placeholder texts in place of figures, and a page choice that
        // springs back.
        FensterUmgebung u;
        Hauptfenster f(u);
        QVERIFY(f.Aktiv);
        QCOMPARE(f->windowTitle(), QString("Gemeinhort Buchungsprogramm "));
        // Later tests compare with AktiveSeite in the same way; it yields the page widget, not an
        // index, so they do not depend on the order of the pages.
        QCOMPARE(f->AktiveSeite(), f->TabShAuto);
        QVERIFY(f->BtnNeu->isEnabled());
        QVERIFY(!f->BtnVertrag->isEnabled());
        // Asked "Den Monat  verwerfen?" without a pact: nothing to discard or close.
        QVERIFY(!f->BtnKillMonth->isEnabled());
        QVERIFY(!f->Button2->isEnabled());
        QCOMPARE(f->EdBuchMonat->text(), QString());
        // No month open: the engine's missing-value markers used to be shown as figures
        // («-2147483648», «-2.147.483.600,00 €»); a dash stands there now.
        QCOMPARE(Text(f->LabEinBuchungen), QString::fromUtf8("–"));
        QCOMPARE(Text(f->LabAusBuchungen), QString::fromUtf8("–"));
        QCOMPARE(Text(f->LabKassenbestand), QString::fromUtf8("–"));
        // With no pact to read from, the share and the contribution still show starting values, 50
        // percent and 180.
        QCOMPARE(Text(f->LabSozialant), QString("50,00"));
        QCOMPARE(f->EdEinBetrag->text(), QString("180"));
        // Until first set.
        for (QLabel* l :
             {f->LabAbsSoz, f->LabAbsEigen, f->LabSozialanteilAbs, f->LabEigenanteilAbs})
            QCOMPARE(Text(l), QString("---"));
        // No internal names: the memos are empty and say what they are for.
        for (QPlainTextEdit* m : {f->MemAdresse, f->MemVertreter, f->MemRechnung}) {
            QCOMPARE(m->toPlainText(), QString());
            QVERIFY(!m->placeholderText().contains("Mem"));
        }
        QVERIFY(!f->CBAusTeilhaber->isEnabled() && !f->EdAusBetrag->isEnabled() &&
                !f->BtnAuszahlung->isEnabled());
        QVERIFY(f->EdBuchMonat->isReadOnly() && f->EdEinBetrag->isReadOnly());

        // Whatever page is chosen, the window returns to "Neu / Auto".
        f.Seite(f->TabShEinzahlungen);
        QCOMPARE(f->AktiveSeite(), f->TabShAuto);
        f.Seite(f->TabShSetup);
        QCOMPARE(f->AktiveSeite(), f->TabShAuto);
        // Starting and looking writes nothing.
        QVERIFY(u.Fs.Auflisten("", "*").empty());
    }

    // Fixes captions, order and layout of the page selectors together. The order matters beyond
    // looks, because the help anchors and the switching by keys count the pages in this sequence.
    void seitenInReihenfolgeMitTiteln() {
        FensterUmgebung u;
        Hauptfenster f(u);
        const std::pair<QWidget*, const char*> seiten[] = {
            {f->TabShTeilhaber, "Teilhaber"},
            {f->TabShEinzahlungen, "Einzahlungen"},
            {f->TabShRechnungen, "Rechnungen"},
            {f->TabShAuszahlungen, "Auszahlungen"},
            {f->TabShMonatsabschluss, "Monatsabschluß"},
            {f->TabShAustritt, "Austritt"},
            {f->TabShAuto, "Neu / Auto"},
            {f->TabShSetup, "Setup / Info"}};
        QList<QAbstractButton*> knoepfe;
        // The search also returns the ordinary buttons lying on the pages; the name ending
        // separates the selectors from them. The selectors come back in the order of the object
        // tree, which the loop below takes as the page order.
        for (auto* k : f->PageControl1->findChildren<QAbstractButton*>())
            if (k->objectName().endsWith("_Reiter")) knoepfe << k;
        QCOMPARE(knoepfe.size(), qsizetype(8));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(knoepfe[i]->text(), QString::fromUtf8(seiten[i].second));
            QCOMPARE(knoepfe[i]->objectName(), seiten[i].first->objectName() + "_Reiter");
            // Equal widths, wrapping onto two rows.
            QVERIFY(qAbs(knoepfe[i]->width() - knoepfe[0]->width()) <= 1);
            QVERIFY(knoepfe[i]->width() >= 146);
        }
        // The fifth selector lying lower than the fourth shows that the first row ends after at
        // most four buttons at the starting size.
        QVERIFY(knoepfe[4]->y() > knoepfe[3]->y());
    }

    // Maximised, every control kept its size and the window stayed mostly empty.
    void seitenUndMemosWachsenMitDemFenster() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f.Seite(f->TabShTeilhaber);
        QWidget* wachsen[] = {f->MemAdresse, f->MemVertreter, f->CBTeilhaber, f->PageControl1,
                              f->Panel4};
        std::vector<QSize> vorher;
        // The sizes are taken while the partner page is showing, and the indexes are used again
        // below: entries 0 and 1 have to stay the two memos, because their heights are added up.
        for (QWidget* w : wachsen) vorher.push_back(w->size());
        const int reiter =
            f->PageControl1->findChild<QAbstractButton*>("TabShTeilhaber_Reiter")->width();
        // With the menu bar the window starts taller, so it is stretched further to show the
        // memos taking the added height.
        f->resize(1200, 800);
        // The new size arrives through the event loop, so the test waits for it before measuring.
        // A plain comparison could still see the old size.
        QTRY_COMPARE(f->size(), QSize(1200, 800));
        for (size_t i = 0; i < vorher.size(); ++i)
            QVERIFY2(wachsen[i]->width() > vorher[i].width() + 100,
                     qPrintable(wachsen[i]->objectName()));
        // The two memos share the added height, so their sum is tested and not each alone. That
        // leaves the layout free to divide the space between them.
        QVERIFY(f->MemAdresse->height() + f->MemVertreter->height() >
                vorher[0].height() + vorher[1].height() + 200);
        QVERIFY(f->PageControl1->findChild<QAbstractButton*>("TabShTeilhaber_Reiter")->width() >
                reiter + 100);
        // The invoice and deposit pages are chosen before they are measured, because a hidden page
        // may still have the geometry it had before the resize.
        f.Seite(f->TabShRechnungen);
        QVERIFY(f->MemRechnung->width() > 600);
        QVERIFY(f->CBRechTeilhaber->width() > 300);
        f.Seite(f->TabShEinzahlungen);
        QVERIFY(f->CBEinTeilhaber->width() > 400);
    }

    // A file named T_ plus the partner's name is enough to appear in the boxes; this one has a
    // bare section header and no data. It must be written before the window is built, since the
    // boxes are filled at that point.
    void startMitPaktOeffnetMonatUndFokusInEinzahlung() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        // Partner files on disk fill every partner box once, at creation.
        TextdateiSchreiben(u.Fs, "T_Anna_Muster.gem", {"[Kopf]"});
        Hauptfenster f(u);
        // With a pact the window opens on deposits, whereas without one it opens on "Neu / Auto".
        QCOMPARE(f->AktiveSeite(), f->TabShEinzahlungen);
        QCOMPARE(QApplication::focusWidget(), f->CBEinTeilhaber);
        QCOMPARE(f->EdBuchMonat->text(), QString("200606"));
        QCOMPARE(Text(f->LabEinBuchungen), QString("0"));
        QCOMPARE(Text(f->LabKassenbestand), QString::fromUtf8("0,00 €"));
        // Under labels that read "%": the percentage, not the fraction «0,50».
        QCOMPARE(Text(f->LabSozialant), QString("50,00"));
        QCOMPARE(Text(f->LabSozialanteil), QString("50,00"));
        QCOMPARE(Text(f->LabEigenanteil), QString("50,00"));
        QVERIFY(!f->BtnNeu->isEnabled());
        QVERIFY(f->BtnVertrag->isEnabled());
        for (QComboBox* cb : {f->CBTeilhaber, f->CBEinTeilhaber, f->CBRechTeilhaber,
                              f->CBAusTeilhaber, f->CBTeilAustritt}) {
            // The one name is offered but not chosen: the text stays empty, so a first key press
            // or Return cannot book on a partner the user did not pick.
            QCOMPARE(cb->count(), 1);
            QCOMPARE(cb->itemText(0), QString("Anna_Muster"));
            QCOMPARE(cb->currentText(), QString());
        }
        // Each page with a partner box puts the focus there.
        f.Seite(f->TabShRechnungen);
        QCOMPARE(QApplication::focusWidget(), f->CBRechTeilhaber);
        f.Seite(f->TabShAustritt);
        QCOMPARE(QApplication::focusWidget(), f->CBTeilAustritt);
        f.Seite(f->TabShTeilhaber);
        QCOMPARE(QApplication::focusWidget(), f->CBTeilhaber);
    }

    // Tab from the shown page's last control stopped at a page selector before it reached
    // the status panel. Now: page, status panel, the selectors (one stop), page again.
    void tabReihenfolgeSeiteStatusReiter() {
        // Rather than tabbing through everything, the test sets the focus on the last control of
        // each group and checks where one Tab leads. A control added at the end of a page or of
        // the panel therefore changes the starting points used here.
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f->BtnTeilListeOffen->setFocus(Qt::TabFocusReason);
        f.Taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->EdBuchMonat);
        f->BtnHelp->setFocus(Qt::TabFocusReason);
        f.Taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->BtnUebersicht);
        f.Taste(Qt::Key_Tab);
        // The name ending is tested instead of one certain button, because the focus may land on
        // whichever selector stands for the group. The next Tab must leave the group again, which
        // is what makes it a single stop.
        QVERIFY(QApplication::focusWidget()->objectName().endsWith("_Reiter"));
        f.Taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->CBEinTeilhaber);
        f.Seite(f->TabShTeilhaber);
        f->Button1->setFocus(Qt::TabFocusReason);
        f.Taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->MemAdresse);
        // Tab leaves a memo instead of typing a tab into the address.
        f->MemVertreter->setFocus(Qt::TabFocusReason);
        // The second memo is the last control of the partner page, so Tab leads out of it to the
        // month field, the first stop in the status panel.
        f.Taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->EdBuchMonat);
        QVERIFY(!f->MemVertreter->toPlainText().contains('\t'));
    }

    // Amounts are whole numbers of 1/10000 euro. At 8 significant digits 12345678900, which is
    // 1234567.89 €, is rounded to 1234567.9 and shown as 1.234.567,90 €.
    void anzeigeFormen_data() {
        QTest::addColumn<qlonglong>("geld");
        QTest::addColumn<QString>("text");
        QTest::newRow("Millionen, 8 Stellen")
            << 12345678900LL << QString::fromUtf8("1.234.567,90 €");
        QTest::newRow("Tausend") << 12345000LL << QString::fromUtf8("1.234,50 €");
        QTest::newRow("negativ") << -125000LL << QString::fromUtf8("-12,50 €");
        QTest::newRow("null") << 0LL << QString::fromUtf8("0,00 €");
        // The half at the eighth digit went down with the binary value (just below the half).
        QTest::newRow("Hälfte an der 8. Stelle")
            << 1234567850LL << QString::fromUtf8("123.456,79 €");
        QTest::newRow("Hälfte über 8 Stellen")
            << 123456785000LL << QString::fromUtf8("12.345.679,00 €");
        QTest::newRow("Marke: kein Monat offen") << qlonglong(FehltGeld) << QString::fromUtf8("–");
    }
    void anzeigeFormen() {
        QFETCH(qlonglong, geld);
        QFETCH(QString, text);
        QCOMPARE(ui::KassenText(geld), text);
    }

    // A fraction is shown times 100 with two decimals and is not capped: 1.02 gives 102,00. The
    // markers for a missing share and a missing count both become the dash, while a real 0 stays a
    // figure.
    void prozentFormen() {
        QCOMPARE(ui::ProzentText(0.5), QString("50,00"));
        QCOMPARE(ui::ProzentText(0.775), QString("77,50"));
        QCOMPARE(ui::ProzentText(1.02), QString("102,00"));
        QCOMPARE(ui::ProzentText(0.0), QString("0,00"));
        QCOMPARE(ui::ProzentText(FehltWert), QString::fromUtf8("–"));
        QCOMPARE(ui::AnzahlText(FehltInt), QString::fromUtf8("–"));
        QCOMPARE(ui::AnzahlText(12), QString("12"));
    }

    void beitragInZahlform() {
        FensterUmgebung u;
        std::string m;
        // The contribution 305000 is 30.50 €. Until a partner is chosen, the field shows it in the
        // short number form, with neither the closing zero nor the euro sign.
        u.Prog.EngineErzeugen().PaktAnlegen("core B.01", m, u.Zeit.Heute(), 305000, 5000, 20000,
                                            0.207, 0.65, 30000000, -3000000);
        u.Prog.EngineFreigeben();
        Hauptfenster f(u);
        QCOMPARE(f->EdEinBetrag->text(), QString("30,5"));
    }

    // The value -1 marks texts that must be refused, so no row can use it as a real amount.
    // "1,23456" is 12345.6 units and is rounded to 12346. A point counts as a thousands separator
    // when three digits follow, so "1.234,56" reads and "12.5" does not.
    void betragLesen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("geld");  // -1: does not read
        QTest::newRow("ganz") << "100" << 1000000LL;
        QTest::newRow("Komma") << "12,5" << 125000LL;
        QTest::newRow("Blanks") << " 7 " << 70000LL;
        QTest::newRow("negativ") << "-3,25" << -32500LL;
        QTest::newRow("auf 1/10000") << "1,23456" << 12346LL;
        QTest::newRow("Tausenderpunkt") << "1.234,56" << 12345600LL;
        QTest::newRow("Euro-Zeichen") << QString::fromUtf8("12,50 €") << 125000LL;
        QTest::newRow("Punkt") << "12.5" << -1LL;
        QTest::newRow("Buchstaben") << "abc" << -1LL;
        QTest::newRow("leer") << "" << -1LL;
        // The text is a valid number, but 1E20 euros would be 1E24 units, more than a 64-bit
        // integer holds, so it has to be refused and not wrapped round.
        QTest::newRow("zu groß") << "1E20" << -1LL;
    }
    void betragLesen() {
        QFETCH(QString, text);
        QFETCH(qlonglong, geld);
        const auto g = GeldAusText(text.toStdString());
        if (geld == -1)
            QVERIFY(!g);
        else
            QCOMPARE(qlonglong(g.value_or(-99)), geld);
    }

    // --- Keys and closing --------------------------------------------------------------------

    // Pages switch with the keys that switch tabs everywhere; "Datei" opens another working
    // folder by starting the program again there.
    void seitenPerTasteUndDateiMenue() {
        // Starts on page 1 and moves with the keys alone, so both directions and the wrap at both
        // ends are covered: back from page 0 leads to page 7, and forward from there to page 0.
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        QCOMPARE(f->AktiveSeite(), f->TabShEinzahlungen);
        f.Taste(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f->AktiveSeite(), f->TabShRechnungen);
        // Changing the page by key sets the focus as a click on the selector does.
        QCOMPARE(QApplication::focusWidget(), f->CBRechTeilhaber);
        f.Taste(Qt::Key_PageUp, Qt::ControlModifier);
        f.Taste(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(f->AktiveSeite(), f->TabShTeilhaber);
        f.Taste(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(f->AktiveSeite(), f->TabShSetup);
        f.Taste(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f->AktiveSeite(), f->TabShTeilhaber);

        QVERIFY(f->MenuDatei && f->MenuZuletzt);
        // An empty string is what the folder dialog returns on cancel; the window must then stay
        // open.
        u.Dlg.Ordner = {""};  // cancelled: nothing happens
        f->VerzeichnisOeffnenClick();
        QVERIFY(f->isVisible());
        const std::string anderer = u.Verz / "anderer";
        u.Dlg.Ordner = {anderer};
        f->VerzeichnisOeffnenClick();
        QVERIFY(!f->isVisible());
        // The window does not change folders itself. It closes and leaves the path in the program
        // context, where the code that ran the window can pick it up for the next start.
        QCOMPARE(u.Prog.NaechstesVerzeichnis, anderer);
    }

    void ctrlQSchliesstVonJederSeite() {
        // Closing ends the window and its engine, so each page needs surroundings of its own. The
        // shortcut must work with the focus on the page's own control, whichever that is.
        for (int seite = 0; seite < 8; ++seite) {
            FensterUmgebung u;
            PaktAufPlatte(u);
            Hauptfenster f(u);
            QWidget* seiten[] = {f->TabShTeilhaber,
                                 f->TabShEinzahlungen,
                                 f->TabShRechnungen,
                                 f->TabShAuszahlungen,
                                 f->TabShMonatsabschluss,
                                 f->TabShAustritt,
                                 f->TabShAuto,
                                 f->TabShSetup};
            f.Seite(seiten[seite]);
            // Written after the window has opened, the batch file stands for one left by an
            // earlier launch. Its absence afterwards shows that closing by key takes the same
            // clean-up path as the button, including the release of the engine.
            TextdateiSchreiben(u.Fs, "B7654F.BAT", {"start x"});
            f.Taste(Qt::Key_Q, Qt::ControlModifier);
            QVERIFY2(!f->isVisible(), qPrintable(QString::number(seite)));
            QVERIFY(!Existiert(u, "B7654F.BAT"));
            QVERIFY(!u.Prog.Gemeinhort);
        }
    }

    // The counterpart to the shortcut: without Ctrl the letter has to reach the partner box that
    // holds the focus at the start, or names with a q could not be typed.
    void qOhneCtrlIstEinGewoehnlichesZeichen() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f.Taste(Qt::Key_Q);
        QVERIFY(f->isVisible());
        QCOMPARE(f->CBEinTeilhaber->currentText(), QString("q"));
    }

    void schliessenGibtEngineFreiUndSchliesstJournal() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        TextdateiSchreiben(u.Fs, "B7654F.BAT", {"start x"});
        // Closes through the button instead of the key. The journal of the open month must be
        // there afterwards, although nothing was booked in this run.
        QTest::mouseClick(f->Button3, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QVERIFY(!u.Prog.Gemeinhort);
        QVERIFY(!Existiert(u, "B7654F.BAT"));
        QVERIFY(Existiert(u, "A_Kassendaten200606.buc"));
    }

    // --- Deposits ------------------------------------------------------------------------------

    void einzahlungMitReturnImTeilhaberfeld() {
        // Takes one unknown partner through the whole deposit: question, file, empty box, status
        // panel, status line and partner boxes. The amount field is left alone, so the
        // contribution of 180 € is booked.
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        QCOMPARE(QApplication::focusWidget(), f->CBEinTeilhaber);
        f->CBEinTeilhaber->setEditText(QString::fromUtf8("Müller Hans"));
        u.Dlg.Antworten = {true};
        f.Taste(Qt::Key_Return);

        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(u.Dlg.Fragen[0].Text, std::string("Diesen Teilhaber aufnehmen?"));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("unbekannter Teilhaber"));
        QVERIFY2(u.Dlg.Nachrichten.empty(), "a booked deposit says nothing");
        // In the file name "ü" becomes "ue" and the blank an underscore, while the boxes and the
        // status line keep the name as typed.
        QVERIFY(Existiert(u, "T_Mueller_Hans.gem"));
        QCOMPARE(f->CBEinTeilhaber->currentText(), QString());
        // An emptied box that still holds the focus lets the next deposit be entered without
        // touching the mouse.
        QCOMPARE(QApplication::focusWidget(), f->CBEinTeilhaber);
        QCOMPARE(Text(f->LabEinBuchungen), QString("1"));
        QCOMPARE(Text(f->LabKassenbestand), QString::fromUtf8("180,00 €"));
        // One Return, one booking: the key passes the window once, not once per parent.
        QCOMPARE(u.Prog.Gemeinhort->GetEingangsbuchungen(), 1);
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Müller Hans als Teilhaber aufgenommen, Einzahlung 180,00 € "
                                   "gebucht"));
        // The new partner could not be picked before the next start; every box has him now,
        // under the name as typed.
        for (QComboBox* cb : {f->CBTeilhaber, f->CBEinTeilhaber, f->CBRechTeilhaber,
                              f->CBAusTeilhaber, f->CBTeilAustritt})
            QVERIFY2(cb->findText(QString::fromUtf8("Müller Hans")) >= 0,
                     qPrintable(cb->objectName()));

        // The same partner again: the engine refuses and its text is shown unchanged.
        f->CBEinTeilhaber->setEditText("Mueller_Hans");
        QTest::mouseClick(f->BtnEinzahlen, Qt::LeftButton);
        // The count is still 1: the file form of the name leads to the partner just taken in, so
        // the window does not ask about a new one, and the refusal comes from the engine.
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(
            u.Dlg.Nachrichten,
            std::vector<std::string>{
                "Für diesen Tag / Monat existiert eine Buchung. Bitte die Korrektur benutzen"});
        QCOMPARE(Text(f->LabEinBuchungen), QString("1"));
        QCOMPARE(f->Statuszeile->currentMessage(), QString());  // nothing booked, nothing confirmed
    }

    // Follows one July deposit through its life: booked above the contribution, corrected down,
    // cancelled. After each step the credit, the booking list or the cash must show that the step
    // before has been fully replaced.
    void einzahlungUeberDenBeitragKorrigierenUndStornieren() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        Hauptfenster f(u);
        f.Seite(f->TabShEinzahlungen);
        // Choosing the partner offers what is due.
        f->CBEinTeilhaber->setEditText("Anna_Muster");
        QCOMPARE(f->EdEinBetrag->text(), QString::fromUtf8("180,00 €"));
        // Of the 720 €, 180 € cover the July contribution and 540 € become credit, which is the
        // 5400000 compared below. The window asks because the amount exceeds what is due; in the
        // earlier test the exact contribution was booked without such a question.
        f->EdEinBetrag->setText("720");
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f->BtnEinzahlen, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(u.Dlg.Fragen[0].Text,
                 std::string("180,00 € Beitrag, 540,00 € werden als Guthaben geführt. "
                             "Einzahlung von 720,00 € buchen?"));
        QVERIFY(u.Dlg.Nachrichten.empty());
        QCOMPARE(u.Prog.Gemeinhort->GetGuthaben("Anna_Muster"), Geld(5400000));

        // The booking is listed; the amount field holds the new amount.
        f->CBEinTeilhaber->setEditText("Anna_Muster");
        QCOMPARE(f->LstEinBuchungen->count(), 1);
        QCOMPARE(f->EdEinBetrag->text(), QString());  // nothing due any more
        // No row is selected by the test, so the correction has to work on the single listed
        // booking. It goes back to exactly the contribution, and the credit of 540 € disappears.
        f->EdEinBetrag->setText("180");
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f->BtnEinKorrigieren, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.back().Text,
                 std::string("Die Einzahlung von Anna_Muster vom 10.07.2006 über 720,00 € auf "
                             "180,00 € korrigieren?"));
        QVERIFY(u.Dlg.Nachrichten.empty());
        QCOMPARE(u.Prog.Gemeinhort->GetGuthaben("Anna_Muster"), Geld(0));
        // June left 180.00 less the fee of 0.50, that is 179.50 €, and the corrected July deposit
        // adds 180.00, which makes 359.50 €. Had the correction been added to the old booking, the
        // cash would be higher.
        QCOMPARE(Text(f->LabKassenbestand), QString::fromUtf8("359,50 €"));

        // Cancelled after a No, then a Yes.
        u.Dlg.Antworten = {false};
        // The partner is not chosen again after the correction, so the list must still show the
        // booking for this click to have something to cancel.
        QTest::mouseClick(f->BtnEinStornieren, Qt::LeftButton);
        QCOMPARE(f->LstEinBuchungen->count(), 1);
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f->BtnEinStornieren, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.back().Text,
                 std::string("Die Einzahlung von Anna_Muster vom 10.07.2006 über 180,00 € "
                             "stornieren?"));
        QCOMPARE(f->LstEinBuchungen->count(), 0);
        QCOMPARE(Text(f->LabEinBuchungen), QString("0"));
        QVERIFY(u.Dlg.Nachrichten.empty());
    }

    // Books an invoice of 50 €, then changes it to 80 €. The booking clears the partner box, so
    // the partner is entered a second time to get the list of his invoices before the correction.
    void rechnungKorrigieren() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        Hauptfenster f(u);
        f.Seite(f->TabShRechnungen);
        f->CBRechTeilhaber->setEditText("Anna_Muster");
        f->EdRechBetrag->setText("50");
        QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
        f->CBRechTeilhaber->setEditText("Anna_Muster");
        QCOMPARE(f->LstRechBuchungen->count(), 1);
        f->EdRechBetrag->setText("80");
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f->BtnRechKorrigieren, Qt::LeftButton);
        QVERIFY(u.Dlg.Nachrichten.empty());
        // The last entry of the month must carry the corrected amount; 800000 units are 80 €.
        QCOMPARE(u.Prog.Gemeinhort->Monatsbuchungen("Anna_Muster").back().Betrag, Geld(800000));
    }

    // Four kinds of refusal with the reason each must give. The column "gefragt" separates names
    // turned down before the question from the one the user turns down himself.
    void einzahlungAbgelehnt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("gefragt");
        QTest::addColumn<QString>("grund");
        QTest::newRow("leer") << "" << false << QString::fromUtf8("Teilhaber wählen");
        // "Köb" has three characters but takes four bytes in UTF-8, so the row also shows that the
        // minimum length is counted in characters.
        QTest::newRow("drei Zeichen")
            << QString::fromUtf8("Köb") << false << QString::fromUtf8("mindestens 4 Zeichen");
        QTest::newRow("neu, Nein") << "Anna Muster" << true << QString("nicht aufgenommen");
        // Used to vanish without a word: the files cannot hold the letter.
        QTest::newRow("ş") << QString::fromUtf8("Yilmaz Ayşe") << false
                           << QString::fromUtf8("\"ş\"");
    }
    void einzahlungAbgelehnt() {
        QFETCH(QString, name);
        QFETCH(bool, gefragt);
        QFETCH(QString, grund);
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f->CBEinTeilhaber->setEditText(name);
        // The answer is queued for all rows, though a single row gets as far as asking; the number
        // of questions proves that the others leave it unused.
        u.Dlg.Antworten = {false};
        QTest::mouseClick(f->BtnEinzahlen, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(gefragt ? 1 : 0));
        QCOMPARE(u.Dlg.Nachrichten.size(), std::size_t(1));
        // Every refusal gives its reason.
        QVERIFY2(u.Dlg.Nachrichten[0].rfind("Buchung war nicht möglich: ", 0) == 0 &&
                     u.Dlg.Nachrichten[0].find(grund.toStdString()) != std::string::npos,
                 u.Dlg.Nachrichten[0].c_str());
        // A refused deposit empties the box, unlike a refused invoice, which keeps the name. No
        // partner file may be left behind in either the refused or the declined case.
        QCOMPARE(f->CBEinTeilhaber->currentText(), QString());
        QCOMPARE(Text(f->LabEinBuchungen), QString("0"));
        QVERIFY(u.Fs.Auflisten("", "T_*.gem").empty());
    }

    void vervollstaendigterNameBuchtAufDenTeilhaberDerListe() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        {
            std::string m;
            TGemeinhort& g = u.Prog.EngineErzeugen();
            // Starten has to come before a partner is opened, and opening an unknown name creates
            // his file. The partner is closed and the engine released again before the window
            // makes its own.
            g.Starten();
            QVERIFY(g.TeilhaberOeffnen("Anna_Muster"));
            g.TeilhaberSchliessen();
            u.Prog.EngineFreigeben();
        }
        Hauptfenster f(u);
        // Completion keeps the typed letter case; the booking still goes to «Anna_Muster»
        // instead of asking to take in a second «anna_Muster».
        QTest::keyClicks(f->CBEinTeilhaber, "ann");
        QCOMPARE(f->CBEinTeilhaber->currentText().toLower(), QString("anna_muster"));
        f.Taste(Qt::Key_Return);
        QVERIFY(u.Dlg.Fragen.empty());
        QVERIFY(u.Dlg.Nachrichten.empty());
        // Exactly one partner file proves that no second one was made; on a file system that
        // respects case a different spelling would have given another file.
        QCOMPARE(u.Fs.Auflisten("", "T_*.gem"), std::vector<std::string>{"T_Anna_Muster.gem"});
        QCOMPARE(Text(f->LabEinBuchungen), QString("1"));
    }

    // "Schulz Anna" as entered asked to take in the existing "Schulz_Anna" again.
    void nameWieEingegebenFindetDenTeilhaber() {
        // A name is matched without regard to case, and a blank counts as an underscore. Both the
        // deposit and the invoice page have to follow this rule, so each gets a different spelling
        // of the same partner.
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Schulz_Anna"});
        Hauptfenster f(u);
        f->CBEinTeilhaber->setEditText("Schulz Anna");
        // The window opens on deposits with the focus in the partner box, so Return books without
        // choosing a page first.
        f.Taste(Qt::Key_Return);
        QVERIFY(u.Dlg.Fragen.empty());
        QVERIFY(u.Dlg.Nachrichten.empty());
        QCOMPARE(Text(f->LabEinBuchungen), QString("1"));
        f.Seite(f->TabShRechnungen);
        f->CBRechTeilhaber->setEditText(QString::fromUtf8("schulz anna"));
        f->EdRechBetrag->setText("40");
        QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
        QVERIFY(u.Dlg.Nachrichten.empty());
        QCOMPARE(u.Fs.Auflisten("", "T_*.gem"), std::vector<std::string>{"T_Schulz_Anna.gem"});
        // The journal must hold the stored spelling and not the typed one, for its lines are what
        // tie a booking to its partner.
        const auto journal = Zeilen(u, "A_Kassendaten200607.buc");
        QVERIFY(std::find(journal.begin(), journal.end(), "Rechnung,Schulz_Anna,40") !=
                journal.end());
    }

    void returnBuchtNurAufSeiteEinzahlungen() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        TextdateiSchreiben(u.Fs, "T_Anna_Muster.gem", {"[Kopf]"});
        Hauptfenster f(u);
        f.Seite(f->TabShAustritt);
        // The deposit box is filled as well, although its page is hidden. If Return were tied to
        // deposits for the whole window, this name would be booked and the count at the end would
        // be 1.
        f->CBEinTeilhaber->setEditText("Anna_Muster");
        f->CBTeilAustritt->setEditText("Anna_Muster");
        u.Dlg.Antworten = {false};
        f.Taste(Qt::Key_Return);
        // Return on "Austritt" asks about the exit, as its button's caption promises; No keeps
        // the partner. No deposit is booked from another page.
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("Austritt"));
        QVERIFY(Existiert(u, "T_Anna_Muster.gem"));
        QCOMPARE(u.Prog.Gemeinhort->GetEingangsbuchungen(), 0);
    }

    // --- Invoices ------------------------------------------------------------------------------

    void rechnungFuerUnbekanntenTeilhaber() {
        // An invoice for an unknown name ends with a message, whereas a deposit would offer to
        // take the partner in. The amount is kept too, so that correcting the name is enough to
        // try again.
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        Hauptfenster f(u);
        f.Seite(f->TabShRechnungen);
        f->CBRechTeilhaber->setEditText("Niemand_da");
        f->EdRechBetrag->setText("100");
        QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
        QCOMPARE(u.Dlg.Nachrichten, std::vector<std::string>{"Dieser Teilhaber existiert nicht."});
        QVERIFY(u.Dlg.Fragen.empty());
        QVERIFY(!Existiert(u, "T_Niemand_da.gem"));
        QCOMPARE(f->EdRechBetrag->text(), QString("100"));
        // The name stays to be mended.
        QCOMPARE(f->CBRechTeilhaber->currentText(), QString("Niemand_da"));
        QCOMPARE(Text(f->LabAusBuchungen), QString("0"));
    }

    // An amount that did not read, or that would book nothing or a rounded figure, booked
    // nothing and said nothing.
    void rechnungOhneBetragNenntDasFeld() {
        // Five ways to have no bookable amount: letters, nothing, a decimal point, zero, and
        // 0,00001, which is a tenth of the smallest unit and would round to zero. Each runs in a
        // fresh window so that one message is counted per text.
        for (const char* text : {"zwölf", "", "12.50", "0", "0,00001"}) {
            FensterUmgebung u;
            PaktImZweitenMonat(u, {"Anna_Muster"});
            Hauptfenster f(u);
            f.Seite(f->TabShRechnungen);
            f->CBRechTeilhaber->setEditText("Anna_Muster");
            f->EdRechBetrag->setText(QString::fromUtf8(text));
            QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
            // These refusals come as error messages that name the field, while refusals by the
            // booking rules come as plain messages.
            QCOMPARE(u.Dlg.Fehlermeldungen.size(), std::size_t(1));
            QVERIFY2(u.Dlg.Fehlermeldungen[0].rfind("Im Feld „Betrag“ steht", 0) == 0,
                     u.Dlg.Fehlermeldungen[0].c_str());
            // The partner stays chosen; the wrong amount is selected to be typed over.
            QCOMPARE(f->CBRechTeilhaber->currentText(), QString("Anna_Muster"));
            QCOMPARE(f->EdRechBetrag->text(), QString::fromUtf8(text));
            QCOMPARE(f->EdRechBetrag->selectedText(), QString::fromUtf8(text));
            const auto journal = Zeilen(u, "A_Kassendaten200607.buc");
            // Both the journal and the status line are checked, so neither a silent booking nor a
            // false confirmation can slip through.
            QVERIFY(std::none_of(journal.begin(), journal.end(), [](const std::string& z) {
                return z.find("Rechnung") != std::string::npos;
            }));
            QCOMPARE(f->Statuszeile->currentMessage(), QString());
        }
    }

    // A negative invoice was booked and lowered the partner's payout debt.
    void negativeRechnungMitMeldung() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        Hauptfenster f(u);
        f.Seite(f->TabShRechnungen);
        f->CBRechTeilhaber->setEditText("Anna_Muster");
        // Unlike the texts above, -500 reads as a number and gets past the field. It is turned
        // down by a rule about invoices, so the reason arrives as a plain message and the list of
        // errors stays empty.
        f->EdRechBetrag->setText("-500");
        QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
        QCOMPARE(int(u.Dlg.Nachrichten.size()), 1);
        QVERIFY2(u.Dlg.Nachrichten[0].find("Der Rechnungsbetrag darf nicht negativ sein") == 0,
                 u.Dlg.Nachrichten[0].c_str());
        QCOMPARE(Text(f->LabAusBuchungen), QString("0"));
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
    }

    void rechnungImErstenMonatZeigtMeldung() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        // The partner file exists, so the refusal can be put down to the month and not to an
        // unknown name.
        TextdateiSchreiben(u.Fs, "T_Anna_Muster.gem", {"[Kopf]"});
        Hauptfenster f(u);
        f.Seite(f->TabShRechnungen);
        f->CBRechTeilhaber->setEditText("Anna_Muster");
        f->EdRechBetrag->setText("50");
        QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
        QCOMPARE(u.Dlg.Nachrichten,
                 std::vector<std::string>{"Im ersten Monat erfolgen keine Rechnungsbuchungen."});
    }

    // Covers the split shown beside the amount and then the booking of that same amount, as both
    // must read the field alike. The pact's external share is 0.5 until the booking changes it.
    void rechnungGebuchtUndLiveAufteilung() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        Hauptfenster f(u);
        f.Seite(f->TabShRechnungen);
        // The split follows every change of the amount at the external share 0.5.
        QTest::keyClicks(f->EdRechBetrag, "100");
        QCOMPARE(Text(f->LabAbsSoz), QString("50"));
        QCOMPARE(Text(f->LabAbsEigen), QString("50"));
        f->EdRechBetrag->setText("0");
        QCOMPARE(Text(f->LabAbsSoz), QString("0"));
        QCOMPARE(Text(f->LabAbsEigen), QString("0"));
        f->EdRechBetrag->setText("-20");
        QCOMPARE(Text(f->LabAbsSoz), QString("0"));
        QCOMPARE(Text(f->LabAbsEigen), QString("0"));
        // Half of 99.99 is 49.995: the social part loses the half cent and the own part gains it,
        // so 49,99 and 50 still add up to the full amount.
        f->EdRechBetrag->setText("99,99");
        f->EdRechBetrag->clear();  // what stood last stays
        QCOMPARE(Text(f->LabAbsSoz), QString("49,99"));
        QCOMPARE(Text(f->LabAbsEigen), QString("50"));

        // "12.50" showed the split of 12 typed before, then was refused: the split reads as
        // the booking does.
        f->EdRechBetrag->setText("12");
        f->EdRechBetrag->setText("12.50");
        QCOMPARE(Text(f->LabAbsSoz), ui::KeinWert);
        QCOMPARE(Text(f->LabAbsEigen), ui::KeinWert);

        // The German thousands form was read as 1 € in the split and booked nothing.
        f->EdRechBetrag->setText("1.234,56");
        QCOMPARE(Text(f->LabAbsSoz), QString("617,28"));
        QCOMPARE(Text(f->LabAbsEigen), QString("617,28"));

        f->CBRechTeilhaber->setEditText("Anna_Muster");
        QTest::mouseClick(f->BtnRechnung, Qt::LeftButton);
        QVERIFY(u.Dlg.Nachrichten.empty());
        QCOMPARE(u.Dlg.Fehlermeldungen, std::vector<std::string>{});
        // Only the partner box is emptied by the booking; the amount stays, which is why the split
        // beside it has to be worked out again afterwards.
        QCOMPARE(f->CBRechTeilhaber->currentText(), QString());
        const auto journal = Zeilen(u, "A_Kassendaten200607.buc");
        // The journal writes the amount without the thousands point, as 1234,56, while the status
        // line shows it grouped with the euro sign.
        QVERIFY(std::find(journal.begin(), journal.end(), "Rechnung,Anna_Muster,1234,56") !=
                journal.end());
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Rechnung 1.234,56 € für Anna_Muster gebucht"));
        // The invoice outran last month's balance and lowered the share; the split beside the
        // amount, still standing in the field, stayed at the old share.
        TGemeinhort& g = *u.Prog.Gemeinhort;
        const double neu = g.GetExtSozialanteil();
        QVERIFY(neu < 0.5);
        // The expected figures are worked out from the share the engine holds now, with its own
        // two functions for the social and the own part. The test thus follows the new share
        // without fixing its value; 12345600 is 1234.56 €.
        const Geld s = AnteilAlsGeld(neu);
        QCOMPARE(Text(f->LabAbsSoz),
                 QString::fromStdString(ZahlText(EuroAusGeld(Sozialbetrag(12345600, s)))));
        QCOMPARE(Text(f->LabAbsEigen),
                 QString::fromStdString(ZahlText(EuroAusGeld(Eigenbetrag(12345600, s)))));
    }

    // --- Payouts, close, exit, discard -------------------------------------------------------

    void auszahlenUndAuszahlungenVerwerfen() {
        // Two partners have paid June; Anna also pays July and hands in an invoice of 100 €, so
        // the payout run has something to pay. These bookings are made on an engine that is
        // released before the window opens.
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster", "Bernd_Beispiel"});
        {
            TGemeinhort& g = u.Prog.EngineErzeugen();
            g.Starten();
            std::string m;
            g.Einzahlung("Anna_Muster", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
            g.Rechnung("Anna_Muster", g.GetBuchungsmonat(), 1000000, u.Zeit.Heute(), m);
            u.Prog.EngineFreigeben();
        }
        Hauptfenster f(u);
        // The cash before the run is kept to show later that discarding restores exactly this
        // amount.
        const Geld vorher = u.Prog.Gemeinhort->GetKassenbestand();
        f.Seite(f->TabShAuszahlungen);
        QTest::mouseClick(f->BtnAuszahlungen, Qt::LeftButton);
        const Geld nachher = u.Prog.Gemeinhort->GetKassenbestand();
        QVERIFY(nachher < vorher);
        QCOMPARE(Text(f->LabKassenbestand), ui::KassenText(nachher));
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Alle Rechnungen des Monats 200607 ausgezahlt"));
        // Discarding a month's payouts asks first; No keeps them.
        u.Dlg.Antworten = {false, true};
        QTest::mouseClick(f->BtnAuszWeg, Qt::LeftButton);
        QCOMPARE(u.Prog.Gemeinhort->GetKassenbestand(), nachher);
        QTest::mouseClick(f->BtnAuszWeg, Qt::LeftButton);
        QCOMPARE(u.Prog.Gemeinhort->GetKassenbestand(), vorher);
        QCOMPARE(Text(f->LabKassenbestand), ui::KassenText(vorher));
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(2));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("alle Auszahlungen des Monats verwerfen"));
        QVERIFY(u.Dlg.Fragen[0].Text.find("200607") != std::string::npos);
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Auszahlungen des Monats 200607 verworfen"));
        QVERIFY(u.Dlg.Nachrichten.empty() && u.Dlg.Fehlermeldungen.empty());
    }

    // A payout run that could not book every partner said nothing.
    void auszahlungenDieScheiternWerdenGemeldet() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        {
            TGemeinhort& g = u.Prog.EngineErzeugen();
            g.Starten();
            std::string m;
            g.Rechnung("Anna_Muster", g.GetBuchungsmonat(), 1000000, u.Zeit.Heute(), m);
            u.Prog.EngineFreigeben();
        }
        Hauptfenster f(u);
        const std::string kasse = u.Verz / "A_Kassendaten200607.gem";
        // Taking away the write permission after the window has opened makes the booking of the
        // payout fail while the files can still be read. Setting the permissions replaces the old
        // ones, so the write bits are gone.
        std::filesystem::permissions(kasse, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
        f.Seite(f->TabShAuszahlungen);
        QTest::mouseClick(f->BtnAuszahlungen, Qt::LeftButton);
        // Adds the owner's write permission back to the others instead of replacing them, before
        // the checks, so that a failed check does not leave the file locked.
        std::filesystem::permissions(kasse, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        // A partial failure is summed up in one plain message; it must not also appear as an
        // error.
        QCOMPARE(int(u.Dlg.Nachrichten.size()), 1);
        QVERIFY(u.Dlg.Nachrichten[0].find("Nicht alle Auszahlungen") == 0);
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
    }

    // Each row gives the answers, the number of questions they lead to and the month open
    // afterwards. A No at either question has to leave June open; it takes both to move on to
    // July.
    void monatsabschlussFragen_data() {
        QTest::addColumn<QList<bool>>("antworten");
        QTest::addColumn<int>("fragen");
        QTest::addColumn<QString>("monat");
        QTest::newRow("Nein zur ersten") << QList<bool>{false} << 1 << "200606";
        QTest::newRow("Nein zur zweiten") << QList<bool>{true, false} << 2 << "200606";
        QTest::newRow("Ja zu beiden") << QList<bool>{true, true} << 2 << "200607";
    }
    void monatsabschlussFragen() {
        QFETCH(QList<bool>, antworten);
        QFETCH(int, fragen);
        QFETCH(QString, monat);
        FensterUmgebung u;
        PaktAufPlatte(u);
        // The bare partner file is what sets off the second question. With no partner in arrears
        // the close would need the first answer alone.
        TextdateiSchreiben(u.Fs, "T_Anna_Muster.gem", {"[Kopf]"});  // paid nothing yet
        Hauptfenster f(u);
        for (bool a : antworten) u.Dlg.Antworten.push_back(a);
        f.Seite(f->TabShMonatsabschluss);
        QTest::mouseClick(f->Button2, Qt::LeftButton);
        QCOMPARE(int(u.Dlg.Fragen.size()), fragen);
        QCOMPARE(u.Dlg.Fragen[0].Text, std::string("Diesen Monat abschließen?"));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("Monatsabschluß"));
        // The second question is looked at just when the row expects it, for after a No to the
        // first there is no entry at index 1.
        if (fragen > 1) {
            QCOMPARE(u.Dlg.Fragen[1].Text,
                     std::string(
                         "Es haben noch nicht alle Teilhaber eingezahlt, trotzdem abschließen?"));
            QCOMPARE(u.Dlg.Fragen[1].Titel, std::string("Monatsabschluß"));
        }
        // The month field and the status line are checked together: a close that was called off
        // must neither change the month nor claim that it happened.
        QCOMPARE(f->EdBuchMonat->text(), monat);
        QCOMPARE(f->Statuszeile->currentMessage(),
                 monat == "200607"
                     ? QString::fromUtf8(
                           "Monat 200606 abgeschlossen, gebucht wird jetzt im Monat 200607")
                     : QString());
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
    }

    // The exit acted at once, without a question, although nothing takes it back.
    void austrittFragtMitDemGuthaben() {
        FensterUmgebung u;
        // Bernd paid 180 € and June's close took the fee of 0.50 €, which gives the 179,50 € named
        // in the question.
        PaktImZweitenMonat(u, {"Anna_Muster", "Bernd_Beispiel"});
        Hauptfenster f(u);
        f.Seite(f->TabShAustritt);
        f->CBTeilAustritt->setEditText("Bernd_Beispiel");
        u.Dlg.Antworten = {false};
        QTest::mouseClick(f->BtnTeilAustritt, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("Austritt"));
        QVERIFY2(u.Dlg.Fragen[0].Text.find("Bernd_Beispiel") != std::string::npos &&
                     u.Dlg.Fragen[0].Text.find("179,50 €") != std::string::npos,
                 u.Dlg.Fragen[0].Text.c_str());
        // After No the active file must still be there. The name is entered again below, so the
        // test does not depend on whether the box keeps it.
        QVERIFY(Existiert(u, "T_Bernd_Beispiel.gem"));

        f->CBTeilAustritt->setEditText("Bernd_Beispiel");
        u.Dlg.Antworten = {true};
        QTest::mouseClick(f->BtnTeilAustritt, Qt::LeftButton);
        QVERIFY(!Existiert(u, "T_Bernd_Beispiel.gem"));
        // The partner's file is not deleted by the exit; it lives on with the prefix X_ and so
        // drops out of the T_ names that the boxes are filled from.
        QVERIFY(Existiert(u, "X_Bernd_Beispiel.gem"));
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Austritt von Bernd_Beispiel gebucht, Auszahlung 179,50 €"));
        // The partner has left the boxes, and the payout the cash box.
        QCOMPARE(f->CBTeilAustritt->findText("Bernd_Beispiel"), -1);
        QCOMPARE(f->CBTeilAustritt->currentText(), QString());
        QCOMPARE(Text(f->LabKassenbestand), ui::KassenText(u.Prog.Gemeinhort->GetKassenbestand()));

        // A name without a partner file: said so, no question.
        f->CBTeilAustritt->setEditText("Niemand_da");
        QTest::mouseClick(f->BtnTeilAustritt, Qt::LeftButton);
        // The count stays at 2 from the earlier clicks, so the unknown name is turned down before
        // a question is put.
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(2));
        QCOMPARE(u.Dlg.Nachrichten, std::vector<std::string>{"Dieser Teilhaber existiert nicht."});
    }

    // A partner who owes the pact was told "Das Guthaben von -173,27 € wird ausgezahlt".
    void austrittFragtNachDerSchuld() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        {
            TRollMemIniFile ini(u.Fs, "T_Anna_Muster.gem");
            // The debt is written straight into the partner file as the capital share of the
            // closed June. It has to be in the file before the window builds its engine.
            ini.WriteFloat("Kapitalanteil", "200606", -173.27);
            ini.Freigeben();
        }
        Hauptfenster f(u);
        f.Seite(f->TabShAustritt);
        f->CBTeilAustritt->setEditText("Anna Muster");
        u.Dlg.Antworten = {false};
        QTest::mouseClick(f->BtnTeilAustritt, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        const std::string& frage = u.Dlg.Fragen[0].Text;
        // A debt is worded as owed with a positive amount, so the text must contain 173,27 € and
        // must not contain the minus sign in front of it.
        QVERIFY2(frage.find("schuldet dem Pakt 173,27 €") != std::string::npos &&
                     frage.find("nicht rückgängig") != std::string::npos &&
                     frage.find("-173") == std::string::npos,
                 frage.c_str());
        QVERIFY(Existiert(u, "T_Anna_Muster.gem"));
    }

    void letztenMonatVerwerfenNurNachFrage() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster"});
        Hauptfenster f(u);
        QCOMPARE(f->EdBuchMonat->text(), QString("200607"));
        f.Seite(f->TabShAuto);
        // The first click is answered with No and must leave July open; the second with Yes goes
        // back one month, so the already closed June is open for bookings again.
        u.Dlg.Antworten = {false, true};
        QTest::mouseClick(f->BtnKillMonth, Qt::LeftButton);
        QCOMPARE(f->EdBuchMonat->text(), QString("200607"));
        QTest::mouseClick(f->BtnKillMonth, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(2));
        QCOMPARE(u.Dlg.Fragen[0].Titel, std::string("letzten Monat verwerfen"));
        QVERIFY(u.Dlg.Fragen[0].Text.find("200607") != std::string::npos);
        QCOMPARE(f->EdBuchMonat->text(), QString("200606"));
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Monat 200607 verworfen, gebucht wird jetzt im Monat 200606"));
    }

    // Runs the check of the books twice, on sound files and on a damaged one. It may report but
    // not mend: the damaged file must be the same, byte for byte, after the second run.
    void buecherPruefen() {
        FensterUmgebung u;
        PaktImZweitenMonat(u, {"Anna_Muster", "Bernd_Beispiel"});
        Hauptfenster f(u);
        f.Seite(f->TabShSetup);
        QTest::mouseClick(f->BtnBuecherPruefen, Qt::LeftButton);
        QCOMPARE(u.Dlg.Nachrichten, std::vector<std::string>{"Die Bücher sind in Ordnung."});
        {
            TRollMemIniFile t(u.Fs, "T_Bernd_Beispiel.gem");
            // The text 1E23 is a number, but no amount of that size fits into 64 bits at 1/10000
            // euro. The block closes the file before the check reads it.
            t.WriteString("Kopfdaten", "SummeEinz", "1E23");
            t.Freigeben();
        }
        const auto vorher = u.Fs.Lesen("T_Bernd_Beispiel.gem");
        QTest::mouseClick(f->BtnBuecherPruefen, Qt::LeftButton);
        // The list still holds the message of the first run, so the finding is the second entry.
        QCOMPARE(int(u.Dlg.Nachrichten.size()), 2);
        QVERIFY2(u.Dlg.Nachrichten[1].find("Die Prüfung der Bücher ergab 1 Befund:") == 0 &&
                     u.Dlg.Nachrichten[1].find("„SummeEinz“") != std::string::npos,
                 u.Dlg.Nachrichten[1].c_str());
        QCOMPARE(u.Fs.Lesen("T_Bernd_Beispiel.gem"), vorher);
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
    }

    // --- Replay, contract dialog, lists ------------------------------------------------------

    void autobuchungUeberDateidialog() {
        // The first click finds no file queued in the dialogs, which counts as a cancelled choice.
        // The filter is recorded even then, so it can be checked before a script has run.
        FensterUmgebung u;
        Hauptfenster f(u);
        const std::string skript = KleinesSkript(u);
        // Cancelled first: nothing but a refresh.
        QTest::mouseClick(f->BtnAuto, Qt::LeftButton);
        QCOMPARE(u.Dlg.Filter, std::vector<std::string>{"auto|*.aut"});
        QVERIFY(!Existiert(u, "A_Gemeinhort.gem"));

        u.Dlg.Dateien = {skript};
        QTest::mouseClick(f->BtnAuto, Qt::LeftButton);
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
        // The checks can follow the click directly because it returns when the replay has ended.
        // One closed month is counted, and the progress window has been hidden again.
        QCOMPARE(f->EdBuchMonat->text(), QString("200607"));
        QCOMPARE(f.Info->Anzahl(), 1);
        QVERIFY(!f.Info->isVisible());
        // The script founded a pact, so a second one can no longer be created.
        QVERIFY(!f->BtnNeu->isEnabled());
    }

    // A script opened from the desktop books nothing until the user says yes.
    void skriptVomDesktopNurNachFrage() {
        FensterUmgebung u;
        Hauptfenster f(u);
        const std::string skript = KleinesSkript(u);
        // The path is handed in directly, without the file dialog. After No not even the pact file
        // may exist; the same offer with Yes runs the script to its end.
        u.Dlg.Antworten = {false, true};
        f->SkriptAnbieten(skript);
        QCOMPARE(u.Dlg.Fragen.size(), std::size_t(1));
        QVERIFY(u.Dlg.Fragen[0].Text.find(skript) != std::string::npos);
        QVERIFY(!Existiert(u, "A_Gemeinhort.gem"));

        f->SkriptAnbieten(skript);
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
        QCOMPARE(f->EdBuchMonat->text(), QString("200607"));
    }

    // The replay held the event loop for its whole run, so its progress window was never
    // painted. It runs on a worker thread now: every closed month reaches the window while
    // the loop turns, and the window's controls take no input meanwhile.
    void autobuchungZeigtFortschrittWaehrendDieSchleifeLaeuft() {
        FensterUmgebung u;
        Hauptfenster f(u);
        const int monate = 24;
        u.Dlg.Dateien = {ZehnjahresSkript(u, monate)};
        // The state of both windows is copied at the moment a step is shown. After the run the
        // progress window is hidden and the controls are free again, so nothing of this could be
        // checked later.
        struct Schritt {
            QString monat, label1, label3;
            bool sichtbar, gesperrt;
        };
        std::vector<Schritt> schritte;
        connect(f.Info.get(), &TInfoForm::SchrittGezeigt, this, [&](const QString& m, int) {
            schritte.push_back({m, f.Info->Label1->text(), f.Info->Label3->text(),
                                f.Info->isVisible(), !f->PageControl1->isEnabled()});
        });
        int takteImLauf = 0;
        QTimer takt;
        connect(&takt, &QTimer::timeout, this, [&] {
            // A timer of zero interval fires whenever the event loop has nothing else to do.
            // Counting its ticks while the pages are disabled proves that the loop kept turning
            // during the replay and not merely before or after it.
            if (!f->PageControl1->isEnabled()) ++takteImLauf;
        });
        takt.start(0);
        QTest::mouseClick(f->BtnAuto, Qt::LeftButton);
        takt.stop();

        QVERIFY2(takteImLauf > 0, "die Ereignisschleife stand während der Autobuchung");
        // One signal per closed month, none dropped or merged: the label has to name the month of
        // the signal and the counter has to run from 1 to 24.
        QCOMPARE(int(schritte.size()), monate);
        for (int i = 0; i < monate; ++i) {
            QCOMPARE(schritte[i].label1, schritte[i].monat);
            QCOMPARE(schritte[i].label3, QString::number(i + 1));
            QVERIFY(schritte[i].sichtbar);
            QVERIFY(schritte[i].gesperrt);
        }
        QCOMPARE(schritte.front().monat, QString("200606"));
        QVERIFY(!f.Info->isVisible());
        QVERIFY(f->PageControl1->isEnabled() && f->Panel4->isEnabled());
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
        // Twenty-four months from June 2006 end with May 2008, so June 2008 is open.
        QCOMPARE(f->EdBuchMonat->text(), QString("200806"));
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Autobuchung „zehn.aut“ beendet, 24 Monate abgeschlossen"));
    }

    // The stop button ends the replay between two lines; closing the main window meanwhile
    // stops it too and closes once the worker has let go of the engine.
    void autobuchungAnhaltenUndSchliessen() {
        // Both ways of ending early share one set-up. The script is long, 120 months, so that the
        // request made at the first step arrives well before the end.
        for (const bool schliessen : {false, true}) {
            FensterUmgebung u;
            Hauptfenster f(u);
            const int monate = 120;
            u.Dlg.Dateien = {ZehnjahresSkript(u, monate)};
            connect(f.Info.get(), &TInfoForm::SchrittGezeigt, this, [&](const QString&, int n) {
                // The request is made once, at the first closed month; without this line a further
                // step shown before the worker stops would repeat the click or the close.
                if (n != 1) return;
                if (schliessen)
                    f->close();
                else
                    QTest::mouseClick(f.Info->BtnAnhalten, Qt::LeftButton);
            });
            QTest::mouseClick(f->BtnAuto, Qt::LeftButton);
            // How far the replay got depends on timing, so the test asks for fewer than all months
            // and not for an exact number. Stopping is a normal end and must not show up as an
            // error.
            QVERIFY2(f.Info->Anzahl() < monate, qPrintable(QString::number(f.Info->Anzahl())));
            QVERIFY(u.Dlg.Fehlermeldungen.empty());
            if (schliessen) {
                // The close was requested while the worker still used the engine. By the time the
                // click returns, the window must be hidden and the engine gone; in the other case
                // the window must be usable again.
                QVERIFY(!f->isVisible());
                QVERIFY(!u.Prog.Gemeinhort);  // released with the window
            } else {
                QVERIFY(f->isVisible());
                QVERIFY(f->Statuszeile->currentMessage().contains("angehalten"));
                QVERIFY(!f.Info->isVisible());
                QVERIFY(f->PageControl1->isEnabled());
            }
        }
    }

    void paktAnlegenUeberDenDialog() {
        FensterUmgebung u;
        Hauptfenster f(u);
        // The dialog lives in this method and is made known to the program by a bare pointer,
        // which the last line clears before the dialog goes out of scope. Being declared after the
        // main window, it is also destroyed before it.
        TDemokratForm d(u.Prog, f.F.get());
        u.Prog.DemokratForm = &d;
        QTest::mouseClick(f->BtnNeu, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The fields are filled when the dialog becomes active, which may happen an event later,
        // so the value is waited for.
        QTRY_COMPARE(d.Edit1->text(), QString("180,00"));  // filled on activation
        QVERIFY(f->isVisible());  // not modal: the main window stays usable
        // The Yes answers the question the dialog may put before it creates the pact.
        u.Dlg.Antworten = {true};
        QTest::mouseClick(d.BtnDataOK, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(Existiert(u, "A_Gemeinhort.gem"));
        // The dialog hands the focus back; the main window's activation refreshes it.
        QTRY_COMPARE(f->EdBuchMonat->text(), QString("200606"));
        QVERIFY(!f->BtnNeu->isEnabled() && f->BtnVertrag->isEnabled());
        u.Prog.DemokratForm = nullptr;
    }

    // Anna has paid the full 180 € and Bernd 90 €, so the full list and the list of open
    // contributions differ by exactly one partner.
    void teilhaberlistenWerdenGeschriebenUndGeoeffnet() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        {
            TGemeinhort& g = u.Prog.EngineErzeugen();
            g.Starten();
            std::string m;
            g.Einzahlung("Anna_Muster", g.GetBuchungsmonat(), 1800000, u.Zeit.Heute(), m);
            g.Einzahlung("Bernd_Beispiel", g.GetBuchungsmonat(), 900000, u.Zeit.Heute(), m);
            u.Prog.EngineFreigeben();
        }
        Hauptfenster f(u);
        QTest::mouseClick(f->BtnTeilListe, Qt::LeftButton);
        auto alle = Zeilen(u, "TeilhaberListe.txt");
        // Both lists have three lines besides the partners: with two partners that makes 5, with
        // one it makes 4. The first partner stands at index 2.
        QCOMPARE(alle.size(), std::size_t(5));
        QCOMPARE(alle[0], std::string("Liste aller Teilhaber / Beitrag. Datum: 19.06.2006"));
        QCOMPARE(u.Start.Laeufe.size(), std::size_t(1));
        QCOMPARE(u.Start.Laeufe[0].Datei, std::string("B7654F.BAT"));
        QCOMPARE(u.Start.Laeufe[0].Zeilen, std::vector<std::string>{"start TeilhaberListe.txt"});

        f.Seite(f->TabShTeilhaber);
        // Both kinds of list use the same file name, so a list that was appended instead of
        // rewritten would show up in the line count. The three clicks each start the viewer once,
        // hence the three launches at the end.
        QTest::mouseClick(f->BtnTeilListeOffen, Qt::LeftButton);  // twice: overwritten
        f.Seite(f->TabShEinzahlungen);
        QTest::mouseClick(f->BtnTeilListeOffen, Qt::LeftButton);
        const auto offen = Zeilen(u, "TeilhaberListe.txt");
        QCOMPARE(offen.size(), std::size_t(4));
        QCOMPARE(offen[0],
                 std::string("Liste der Teilhaber mit zu kleinem Beitrag. Datum: 19.06.2006"));
        QVERIFY(offen[2].rfind("Bernd_Beispiel", 0) == 0);
        QCOMPARE(u.Start.Laeufe.size(), std::size_t(3));
    }

    void fehlerDerEngineWirdGezeigtUndFensterBleibtBenutzbar() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        // A list file that cannot be written: the error is shown, nothing is opened.
        std::filesystem::create_directory(u.Verz / "TeilhaberListe.txt");
        // A directory under the list's name cannot be replaced by a file, so the writing fails.
        // The launch has to come after the writing, or the viewer would be started on something
        // that is no list.
        QTest::mouseClick(f->BtnTeilListe, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fehlermeldungen.size(), std::size_t(1));
        QVERIFY(u.Start.Laeufe.empty());
        // Still usable.
        f->CBEinTeilhaber->setFocus();
        f->CBEinTeilhaber->setEditText("Anna_Muster");
        // Anna is unknown here, so the deposit needs a Yes; its success shows that the error
        // before has left the engine and the window working.
        u.Dlg.Antworten = {true};
        f.Taste(Qt::Key_Return);
        QCOMPARE(Text(f->LabEinBuchungen), QString("1"));
    }

    void hilfeOeffnetDenAnkerDerGewaehltenSeite() {
        gem::test::TempVerzeichnis programm;
        std::ofstream(programm / "GemeinhortDoku.html") << "<html></html>";
        FensterUmgebung u(programm.Pfad() + "/");
        PaktAufPlatte(u);
        Hauptfenster f(u);
        const std::pair<QWidget*, std::string> faelle[] = {{f->TabShAuto, "Seite_Neu__Auto"},
                                                           {f->TabShSetup, "Inhalt"},
                                                           {f->TabShTeilhaber, "Seite_Teilhaber"}};
        for (const auto& [seite, anker] : faelle) {
            f.Seite(seite);
            // The anchor has to follow the page showing at the time of the click. The pages chosen
            // include one without a section of its own, which leads to the contents.
            QTest::mouseClick(f->BtnHelp, Qt::LeftButton);
            QCOMPARE(u.Start.Laeufe.back().Zeilen,
                     std::vector<std::string>{"start C:\\mozilla\\mozilla.exe file:///" +
                                              programm.Pfad() + "/GemeinhortDoku.html#" + anker});
        }
        QCOMPARE(u.Start.Laeufe.size(), std::size_t(3));
    }

    // --- Address page ----------------------------------------------------------------------

    void adresseLadenMitZusatzfeldUndSpeichern() {
        // The address is stored field by field but edited as text, one "key=value;" per line. The
        // test goes both ways and adds a field that the fixed list does not know.
        FensterUmgebung u;
        PaktAufPlatte(u);
        {
            TGemeinhort& g = u.Prog.EngineErzeugen();
            g.Starten();
            QVERIFY(g.TeilhaberOeffnen("Anna_Muster"));
            QVERIFY(g.SetAdressfeld("Stadt", "Berlin", "20060601"));
            QVERIFY(g.SetAdressfeld("Geburtstag", "1.1.1970", "20060601"));
            g.TeilhaberSchliessen();
            u.Prog.EngineFreigeben();
        }
        Hauptfenster f(u);
        f.Seite(f->TabShTeilhaber);
        f->CBTeilhaber->setEditText("Anna_Muster");
        // Loading hangs on the partner box losing the focus; choosing the page has put the focus
        // there, so moving it to the button is enough.
        f->BtnSpeichern->setFocus(Qt::TabFocusReason);  // leaving the box loads
        const QString geladen = f->MemAdresse->toPlainText();
        // Fields with a fixed place appear even when empty, and "Geburtstag", which has none,
        // follows after them instead of being dropped.
        QCOMPARE(geladen, QString::fromUtf8("Name=;\nLand=;\nPLZ=;\nStadt=Berlin;\nStraße=;\nNo.=;"
                                            "\nTel.=;\nFax.=;\neMail=;\nAkten=;\n"
                                            "IBAN=;\nBIC=;\nKontoinhaber=;\nMandatsreferenz=;\n"
                                            "Mandatsdatum=;\nGeburtstag=1.1.1970;"));
        QCOMPARE(
            f->MemVertreter->toPlainText(),
            QString::fromUtf8("Name=;\nLand=;\nPLZ=;\nStadt=;\nStraße=;\nNo.=;\nTel.=;\neMail=;"));

        // Emptied value keeps the stored one; a value over a line break becomes one line; a
        // line without "=" is ignored.
        f->MemAdresse->setPlainText(QString::fromUtf8(
            "Name= Anna  Muster ;\nStadt=;\nStraße=Am\nHang;\nohne Gleich\nGeburtstag=2.2.1970;"));
        QTest::mouseClick(f->BtnSpeichern, Qt::LeftButton);
        TGemeinhort& g = *u.Prog.Gemeinhort;
        QVERIFY(g.TeilhaberOeffnen("Anna_Muster"));
        // Blanks around a value are cut off, but the two inside "Anna  Muster" stay. The break in
        // "Am" and "Hang" turns into a single blank.
        QCOMPARE(g.GetAdressfeld("Name"), std::string("Anna  Muster"));
        QCOMPARE(g.GetAdressfeld("Stadt"), std::string("Berlin"));
        QCOMPARE(g.GetAdressfeld("Straße"), std::string("Am Hang"));
        QCOMPARE(g.GetAdressfeld("Geburtstag"), std::string("2.2.1970"));
        g.TeilhaberSchliessen();
        QVERIFY(u.Dlg.Fehlermeldungen.empty());
    }

    // Here a partner comes into being without a question, simply by leaving the box with a name in
    // it. The deposit page asks first and wants at least four characters.
    void neuerTeilhaberEntstehtBeimVerlassenDerBox() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f.Seite(f->TabShTeilhaber);
        // Leaving an empty box does nothing; "speichern" with it empty neither.
        f->BtnSpeichern->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(f->BtnSpeichern, Qt::LeftButton);
        QCOMPARE(f->MemAdresse->toPlainText(), QString());
        // An empty box must not create a partner file, neither on leaving it nor on saving.
        QVERIFY(u.Fs.Auflisten("", "T_*.gem").empty());

        f->CBTeilhaber->setFocus(Qt::TabFocusReason);
        f->CBTeilhaber->setEditText("Ede");  // no minimum length here
        f->BtnSpeichern->setFocus(Qt::TabFocusReason);
        QVERIFY(Existiert(u, "T_Ede.gem"));
        QVERIFY(f->MemAdresse->toPlainText().startsWith("Name=;\nLand=;"));
        // The new partner could not be picked until the next start; now every box offers
        // him at once, and the page's own box keeps the name.
        QVERIFY(f->CBEinTeilhaber->findText("Ede") >= 0);
        QVERIFY(f->CBRechTeilhaber->findText("Ede") >= 0);
        // Refilling the boxes must not clear this one, for the save that follows takes its partner
        // from here.
        QCOMPARE(f->CBTeilhaber->currentText(), QString("Ede"));

        f->MemAdresse->setPlainText("Name=Ede Neu;");
        QTest::mouseClick(f->BtnSpeichern, Qt::LeftButton);
        // Confirmed under the name as written, which every list now shows.
        QCOMPARE(f->Statuszeile->currentMessage(),
                 QString::fromUtf8("Adresse von Ede Neu gespeichert"));
        QVERIFY(f->CBEinTeilhaber->findText("Ede Neu") >= 0);

        f->MemAdresse->setPlainText("Name=Ede;");
        // The unsaved text in the memo is dropped and replaced by the blank form, and the box is
        // emptied with it, so the next entry cannot be saved onto Ede.
        QTest::mouseClick(f->BtnNeuTeilhaber, Qt::LeftButton);
        QCOMPARE(f->CBTeilhaber->currentText(), QString());
        QVERIFY(f->MemAdresse->toPlainText().startsWith("Name=;\n"));
    }

    // After "IBAN ungültig" a click into the box and back reloaded the saved address: every
    // typed line was lost.
    void abgelehnteAdresseBleibtStehen() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f.Seite(f->TabShTeilhaber);
        f->CBTeilhaber->setFocus(Qt::TabFocusReason);
        f->CBTeilhaber->setEditText("Anna_Muster");
        // Leaving the box creates the partner and loads his blank address; from now on the memo
        // belongs to him, and what is typed next is unsaved text.
        f->MemAdresse->setFocus(Qt::TabFocusReason);
        QVERIFY(Existiert(u, "T_Anna_Muster.gem"));
        const QString getippt = "Name=Anna;\nStadt=Bonn;\nIBAN=DE00 1234;";
        f->MemAdresse->setPlainText(getippt);
        QTest::mouseClick(f->BtnSpeichern, Qt::LeftButton);
        QCOMPARE(u.Dlg.Fehlermeldungen.size(), std::size_t(1));
        // The name in the box has not changed, so leaving it a second time must not load again
        // over the text the user still has to correct.
        f->CBTeilhaber->setFocus(Qt::MouseFocusReason);
        f->MemAdresse->setFocus(Qt::MouseFocusReason);
        QCOMPARE(f->MemAdresse->toPlainText(), getippt);
        // Nothing of the refused page was stored.
        u.Prog.EngineErzeugen();
        QVERIFY(u.Prog.Gemeinhort->TeilhaberOeffnen("Anna_Muster"));
        // The city stands before the faulty IBAN in the memo, so storing line by line would
        // already have kept "Bonn". An empty field shows that the whole page is checked before the
        // first value is written.
        QCOMPARE(u.Prog.Gemeinhort->GetAdressfeld("Stadt"), std::string());
        u.Prog.Gemeinhort->TeilhaberSchliessen();
    }

    void rechnungsformularBeimVerlassenDerBox() {
        FensterUmgebung u;
        PaktAufPlatte(u);
        Hauptfenster f(u);
        f.Seite(f->TabShRechnungen);
        QCOMPARE(QApplication::focusWidget(), f->CBRechTeilhaber);
        // The partner box is left empty here, and the invoice memo still receives its blank form,
        // unlike the address page, where an empty box leaves the memos as they are.
        f->EdRechBetrag->setFocus(Qt::TabFocusReason);
        const QString memo = f->MemRechnung->toPlainText();
        QVERIFY(memo.startsWith("Name=;\n"));
        QVERIFY(memo.endsWith("Bank=;\nBLZ=;\nKTO=;"));
        // Twelve line breaks separate thirteen fields; the last line has no break after it.
        QCOMPARE(memo.count('\n'), 12);
    }
};

QTEST_MAIN(GemBuchungFormTest)
#include "GemBuchungFormTest.moc"
