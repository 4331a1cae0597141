// The main window as a window: its "Datei" menu with the working folders, what it keeps
// between runs (size, position, last page, recent folders) and the keys that switch pages.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/Programm.h"

namespace gem {

using ui::Q;
using ui::S;

namespace {

// With six folders stored, opening a seventh drops the one opened longest ago; opening one that is
// already stored only moves it to the front.
constexpr int HoechstensZuletzt = 6;

// QSettings can be neither copied nor moved. Returning the temporary directly builds the object in
// the caller's variable; a named local returned from here would not compile. The functions of this
// file reach their stored values through this one place, so they read and write the same store.
QSettings Einstellungen() {
    return QSettings(QStringLiteral("Gemeinhort"), QStringLiteral("Gemeinhort"));
}

}  // namespace

QStringList ZuletztGeoeffnet() {
    return Einstellungen().value("Zuletzt").toStringList();
}

void ZuletztMerken(const QString& ordner) {
    QSettings s = Einstellungen();
    QStringList liste = s.value("Zuletzt").toStringList();
    // Entries are compared as plain text, so a folder moves to the front instead of appearing
    // twice only if callers pass it in the same spelling each time.
    liste.removeAll(ordner);
    liste.prepend(ordner);
    while (liste.size() > HoechstensZuletzt) liste.removeLast();
    s.setValue("Zuletzt", liste);
}

void TGemBuchungForm::MenueAufbauen(QVBoxLayout* haupt) {
    MenuLeiste = new QMenuBar(this);
    MenuLeiste->setObjectName("MenuLeiste");
    MenuDatei = MenuLeiste->addMenu(QString::fromUtf8("&Datei"));
    MenuDatei->setObjectName("MenuDatei");
    QAction* oeffnen = MenuDatei->addAction(QString::fromUtf8("Arbeitsverzeichnis öffnen…"));
    oeffnen->setObjectName("ActVerzeichnisOeffnen");
    oeffnen->setShortcut(QKeySequence::Open);
    connect(oeffnen, &QAction::triggered, this, &TGemBuchungForm::VerzeichnisOeffnenClick);
    MenuZuletzt = MenuDatei->addMenu(QString::fromUtf8("Zuletzt geöffnet"));
    MenuZuletzt->setObjectName("MenuZuletzt");
    // The submenu is filled afresh whenever it is about to show, so folders opened or deleted in
    // the meantime are taken into account. clear() also deletes the menu's old actions, and their
    // connections go with them.
    connect(MenuZuletzt, &QMenu::aboutToShow, this, [this] {
        MenuZuletzt->clear();
        const QString jetzt = QDir(Q(FP.Fs.Arbeitsverzeichnis())).absolutePath();
        for (const QString& ordner : FP.EinstellungenMerken ? ZuletztGeoeffnet() : QStringList()) {
            if (ordner == jetzt || !QDir(ordner).exists()) continue;
            // The folder is captured by value, because the loop variable is gone by the time the
            // entry is clicked.
            connect(MenuZuletzt->addAction(ordner), &QAction::triggered, this,
                    [this, ordner] { VerzeichnisWechseln(ordner); });
        }
        if (MenuZuletzt->isEmpty())
            MenuZuletzt->addAction(QString::fromUtf8("(keine weiteren)"))->setEnabled(false);
    });
    QAction* reparieren = MenuDatei->addAction(QString::fromUtf8("Reparieren"));
    reparieren->setObjectName("ActReparieren");
    connect(reparieren, &QAction::triggered, this, [this] {
        Dlg().Sicher([&] { FP.Reparieren(); });
        Anzeige();
    });
    MenuDatei->addSeparator();
    ActKontoauszug = MenuDatei->addAction(QString::fromUtf8("Kontoauszug einlesen…"));
    ActKontoauszug->setObjectName("ActKontoauszug");
    connect(ActKontoauszug, &QAction::triggered, this, &TGemBuchungForm::BtnKontoauszugClick);
    MenuDatei->addSeparator();
    QAction* ende = MenuDatei->addAction(QString::fromUtf8("Programmende"));
    ende->setObjectName("ActProgrammende");
    // Ctrl+Q is the window's own key already (FormKeyDown); shown here, not bound twice.
    ende->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // In the default context this shortcut would be active throughout the window and clash with
    // the window's own handling of the key. The widget context keeps it to the focus of the widget
    // that holds the action.
    ende->setShortcutContext(Qt::WidgetShortcut);
    connect(ende, &QAction::triggered, this, &TGemBuchungForm::BtnCloseClick);
    haupt->setMenuBar(MenuLeiste);
}

void TGemBuchungForm::VerzeichnisOeffnenClick() {
    Dlg().Sicher([&] {
        const std::string ordner = Dlg().OrdnerWaehlen("Arbeitsverzeichnis öffnen", FP.Fs.Arbeitsverzeichnis());
        if (!ordner.empty()) VerzeichnisWechseln(Q(ordner));
    });
}

// Both sides are made absolute before they are compared, so "." counts as the current folder and
// does not restart anything. Symbolic links are not resolved: another path to the same folder
// counts as a change.
void TGemBuchungForm::VerzeichnisWechseln(const QString& ordner) {
    if (FAutobuchungLaeuft) return;
    if (QDir(ordner).absolutePath() == QDir(Q(FP.Fs.Arbeitsverzeichnis())).absolutePath()) return;
    // The program starts again in the folder: every window, the engine and the lock belong
    // to one working folder.
    FP.NaechstesVerzeichnis = S(QDir(ordner).absolutePath());
    // The next folder has to be stored before this call, so that whatever runs on closing already
    // finds it.
    close();
}

void TGemBuchungForm::LageWiederherstellen() {
    if (!FP.EinstellungenMerken) return;
    QSettings s = Einstellungen();
    const QByteArray lage = s.value("Fenster/Lage").toByteArray();
    if (!lage.isEmpty()) restoreGeometry(lage);
    // -1 stands for "nothing stored". The range check also rejects an index from a window that had
    // more pages. The page is kept by position, so rearranging the pages changes what a stored
    // number opens.
    const int seite = s.value("Fenster/Seite", -1).toInt();
    if (seite >= 0 && seite < FSeiten->count()) {
        SeiteWaehlen(FSeiten->widget(seite));
        // Without a pact only "Neu / Auto" may show.
        PageControl1Change();
    }
}

void TGemBuchungForm::LageMerken() {
    if (!FP.EinstellungenMerken) return;
    QSettings s = Einstellungen();
    s.setValue("Fenster/Lage", saveGeometry());
    s.setValue("Fenster/Seite", FSeiten->currentIndex());
}

void TGemBuchungForm::SeiteWeiter(int schritt) {
    const int n = FSeiten->count();
    // In C++ the remainder of a negative number is negative, hence the added n. With 5 pages,
    // going back from page 0 gives -1 % 5 = -1, then -1 + 5 = 4, the last page; going on from page
    // 4 gives 5 % 5 = 0. There must be at least one page, or this divides by zero.
    SeiteWaehlen(FSeiten->widget(((FSeiten->currentIndex() + schritt) % n + n) % n));
    PageControl1Change();
}

}  // namespace gem
