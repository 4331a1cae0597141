/*
 * Builds the main window, with its pages, page selectors and status panel, and keeps it in step
 * with the engine. The constructor first creates all widgets in Aufbauen; FormCreate then creates
 * the engine, starts it if a pact exists and fills the display. From then on Anzeige carries
 * engine values into labels, buttons and partner boxes, and it runs again whenever the window
 * becomes active. Code reaches the engine through Engine(), which is null while a replay owns it,
 * and the calls that may throw are mostly wrapped in Dlg().Sicher. Keys are caught at the native
 * window and turned into the same handlers that the buttons use. Closing sets FGeschlossen, which
 * shuts off activation and key handling before the engine is released.
 */
#include "ui/GemBuchungForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

#include "GemVersion.h"
#include "platform/TextFormen.h"
#include "ui/Dokumente.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/InfoForm.h"
#include "ui/Programm.h"
#include "ui/UebersichtForm.h"
#include "ui/Zahlform.h"

namespace gem {

using ui::Q;
using ui::S;

namespace {

// Minimum width of a page selector, also used as the measure for other buttons: twice as much
// (292) for closing the month, and 60 more (206) on the page "Neu / Auto".
constexpr int ReiterBreite = 146;
constexpr int ReiterProZeile = 4;

// Returns the widget it was given, so creating, naming and storing fit in one expression. The
// names are more than decoration: SeiteHinzufuegen derives the selector's name from that of the
// page.
template <class T>
T* Benannt(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The dashes stand until Anzeige or a change handler sets a value. The text can be selected with
// the mouse, so that figures can be copied.
QLabel* Wertlabel(const char* name) {
    auto* l = Benannt(new QLabel(QStringLiteral("---")), name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QComboBox* Teilhaberbox(const char* name) {
    auto* cb = Benannt(new QComboBox, name);
    // Making the box editable also gives it a completer, which FormCreate later sets to inline
    // completion.
    cb->setEditable(true);
    // A typed name must never turn into a list entry: the list shows the partner files only.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setMinimumWidth(200);
    return cb;
}

QPlainTextEdit* Memo(const char* name, const char* hinweis) {
    auto* m = Benannt(new QPlainTextEdit, name);
    // Until a partner is chosen the memo says what it is for, not what it is called inside.
    m->setPlaceholderText(QString::fromUtf8(hinweis));
    // Tab leaves the memo as in every other field; a typed tab would end up inside a stored
    // address value.
    m->setTabChangesFocus(true);
    return m;
}

QFrame* Linie() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QLabel* Beschriftung(const QString& text) {
    return new QLabel(text);
}

}  // namespace

TGemBuchungForm::TGemBuchungForm(Programm& programm, QWidget* parent)
    : QWidget(parent), FP(programm) {
    // Entered before FormCreate creates the engine, so that code reached from there can already
    // find the main window. The destructor takes the entry back.
    FP.HauptFenster = this;
    // A statement file dropped on the window is read in.
    setAcceptDrops(true);
    // The order is fixed: FormCreate writes to labels, fields and boxes that exist only after
    // Aufbauen.
    Aufbauen();
    FormCreate();
}

TGemBuchungForm::~TGemBuchungForm() {
    // The entry is cleared only if it still points to this window; another window that has
    // registered since then keeps its place.
    if (FP.HauptFenster == this) FP.HauptFenster = nullptr;
}

// The pointer is borrowed from the program object. It must be fetched anew for each action and
// checked for null, since a replay takes the engine away and closing the window releases it.
TGemeinhort* TGemBuchungForm::Engine() const {
    // During a replay the worker thread has the engine; the window acts as if it had none.
    return FP.EngineBelegt ? nullptr : FP.Gemeinhort.get();
}
DatumZeit TGemBuchungForm::Heute() const {
    return FP.Heute();
}
Dialoge& TGemBuchungForm::Dlg() const {
    return FP.Dlg;
}

// --- Building the window ------------------------------------------------------------------

void TGemBuchungForm::SeiteHinzufuegen(QWidget* seite, const QString& titel) {
    auto* knopf = new QPushButton(titel);
    knopf->setCheckable(true);
    // The selectors share the window's width; 146 pixels each at the start size.
    knopf->setMinimumWidth(ReiterBreite);
    knopf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The selectors can be reached with Tab, but a mouse click does not move the focus to them;
    // PageControl1Change decides where it goes.
    knopf->setFocusPolicy(Qt::TabFocus);
    knopf->setObjectName(seite->objectName() + QStringLiteral("_Reiter"));
    // The index in the page stack also serves as the button's id. The click handler and
    // SeiteWaehlen both rely on the two being equal, so pages and selectors must be added together
    // here and nowhere else.
    const int nr = FSeiten->addWidget(seite);
    FReiter->addButton(knopf, nr);
    // The grid is found as the first item in the layout of PageControl1. Aufbauen must therefore
    // add it before anything else and before the first page is added.
    auto* gitter = static_cast<QGridLayout*>(PageControl1->layout()->itemAt(0)->layout());
    // With four selectors in a row, page 5 (counted from 0) lands in row 1, column 1; the eight
    // pages fill two full rows.
    gitter->addWidget(knopf, nr / ReiterProZeile, nr % ReiterProZeile);
}

void TGemBuchungForm::Aufbauen() {
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(8, 8, 8, 8);
    haupt->setSpacing(8);
    MenueAufbauen(haupt);

    PageControl1 = Benannt(new QWidget, "PageControl1");
    auto* pcLayout = new QVBoxLayout(PageControl1);
    pcLayout->setContentsMargins(0, 0, 0, 0);
    pcLayout->setSpacing(0);
    auto* reiterGitter = new QGridLayout;
    reiterGitter->setSpacing(2);
    // Equal stretch keeps the selector columns equally wide, whatever the length of their
    // captions.
    for (int spalte = 0; spalte < ReiterProZeile; ++spalte)
        reiterGitter->setColumnStretch(spalte, 1);
    pcLayout->addLayout(reiterGitter);
    FSeiten = new QStackedWidget;
    FSeiten->setFrameShape(QFrame::StyledPanel);
    pcLayout->addWidget(FSeiten, 1);
    FReiter = new QButtonGroup(this);
    // Checking one selector unchecks the previous one, so SeiteWaehlen has to check only the new
    // one.
    FReiter->setExclusive(true);

    // The order of these calls sets the page numbers. The help anchors in Dokumente follow the
    // same order, so a page that is moved or inserted needs its anchor moved as well.
    SeiteHinzufuegen(SeiteTeilhaber(), QStringLiteral("Teilhaber"));
    SeiteHinzufuegen(SeiteEinzahlungen(), QStringLiteral("Einzahlungen"));
    SeiteHinzufuegen(SeiteRechnungen(), QStringLiteral("Rechnungen"));
    SeiteHinzufuegen(SeiteAuszahlungen(), QStringLiteral("Auszahlungen"));
    SeiteHinzufuegen(SeiteMonatsabschluss(), QString::fromUtf8("Monatsabschluß"));
    SeiteHinzufuegen(SeiteAustritt(), QStringLiteral("Austritt"));
    SeiteHinzufuegen(SeiteAuto(), QStringLiteral("Neu / Auto"));
    SeiteHinzufuegen(SeiteSetup(), QStringLiteral("Setup / Info"));
    // idClicked comes from a click and not from setChecked. SeiteWaehlen can therefore be called
    // from within PageControl1Change without starting it again.
    connect(FReiter, &QButtonGroup::idClicked, this, [this](int nr) {
        FSeiten->setCurrentIndex(nr);
        PageControl1Change();
    });

    haupt->addWidget(PageControl1, 1);
    haupt->addWidget(Statusleiste());
    Statuszeile = Benannt(new QStatusBar, "Statuszeile");
    Statuszeile->setSizeGripEnabled(false);
    haupt->addWidget(Statuszeile);

    // The selectors close the tab chain, after the status panel: Tab goes from the shown
    // page to the status panel, the selectors and back to the page. Otherwise it stops at a
    // selector between the page's controls and the status panel.
    // The statement button stands beside the deposit's own controls, so Tab reaches it
    // after "Einzahlen" and still leaves the page at its last button.
    setTabOrder(BtnEinzahlen, BtnKontoauszug);
    setTabOrder(BtnHelp, BtnUebersicht);
    setTabOrder(BtnUebersicht, FReiter->button(0));
    // The tab order is chained pairwise, from selector 0 to 1, 1 to 2 and so on. It has to be set
    // after all pages and the status panel exist.
    for (int nr = 1; nr < FSeiten->count(); ++nr)
        setTabOrder(FReiter->button(nr - 1), FReiter->button(nr));

    // Only these two boxes have a handler for leaving the field; eventFilter calls it when they
    // lose the focus.
    CBTeilhaber->installEventFilter(this);
    CBRechTeilhaber->installEventFilter(this);
}

QWidget* TGemBuchungForm::SeiteTeilhaber() {
    TabShTeilhaber = Benannt(new QWidget, "TabShTeilhaber");
    auto* zeile = new QHBoxLayout(TabShTeilhaber);
    auto* links = new QVBoxLayout;
    CBTeilhaber = Teilhaberbox("CBTeilhaber");
    BtnSpeichern = Benannt(new QPushButton(QStringLiteral("speichern")), "BtnSpeichern");
    BtnNeuTeilhaber = Benannt(new QPushButton(QStringLiteral("neuer Eintrag")), "BtnNeuTeilhaber");
    Button1 = Benannt(new QPushButton(QStringLiteral("Teilhaberliste alle")), "Button1");
    links->addWidget(Beschriftung(QStringLiteral("Teilhaber")));
    links->addWidget(CBTeilhaber);
    links->addSpacing(6);
    links->addWidget(BtnSpeichern);
    links->addWidget(BtnNeuTeilhaber);
    links->addStretch(1);
    links->addWidget(Button1);
    // Everything grows with the window: the column of controls a little, the memos most.
    zeile->addLayout(links, 1);

    Splitter1 = Benannt(new QSplitter(Qt::Vertical), "Splitter1");
    MemAdresse = Memo("MemAdresse",
                      "Anschrift und Bankverbindung des Teilhabers: links einen Teilhaber wählen "
                      "oder einen neuen Namen eingeben.");
    MemVertreter = Memo("MemVertreter",
                        "Vertreter des Teilhabers (nur zum Notieren; wird nicht gespeichert).");
    Splitter1->addWidget(MemAdresse);
    Splitter1->addWidget(MemVertreter);
    // Neither memo can be dragged down to nothing, so an address cannot vanish from view by
    // accident.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setSizes({180, 100});
    // Extra height goes to the lower memo alone; the address memo keeps its height until the user
    // moves the divider.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    zeile->addWidget(Splitter1, 2);

    connect(BtnSpeichern, &QPushButton::clicked, this, &TGemBuchungForm::BtnSpeichernClick);
    connect(BtnNeuTeilhaber, &QPushButton::clicked, this, &TGemBuchungForm::BtnNeuTeilhaberClick);
    // This button shares its slot with BtnTeilListe on the deposits page, so a change there
    // affects both pages.
    connect(Button1, &QPushButton::clicked, this, &TGemBuchungForm::BtnTeilListeClick);
    return TabShTeilhaber;
}

namespace {

// The column of a page that lists the chosen partner's bookings of the month, with the
// buttons that correct or cancel the one selected.
QVBoxLayout* Buchungsspalte(QListWidget*& liste, QPushButton*& korrigieren,
                            QPushButton*& stornieren, const std::string& art,
                            const QString& titel) {
    // The three widgets are handed back through the references, which are members of the window,
    // and their names are built from `art`: "Ein" gives "LstEinBuchungen", "BtnEinKorrigieren" and
    // "BtnEinStornieren". The caller must connect the buttons after this call, because the
    // pointers are set only here. The returned layout has no parent until the caller adds it to
    // its own.
    liste = Benannt(new QListWidget, ("Lst" + art + "Buchungen").c_str());
    korrigieren = Benannt(new QPushButton(QString::fromUtf8("Korrigieren…")),
                          ("Btn" + art + "Korrigieren").c_str());
    stornieren = Benannt(new QPushButton(QStringLiteral("Stornieren")),
                         ("Btn" + art + "Stornieren").c_str());
    auto* spalte = new QVBoxLayout;
    spalte->addWidget(Beschriftung(titel));
    spalte->addWidget(liste, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(korrigieren);
    knoepfe->addWidget(stornieren);
    spalte->addLayout(knoepfe);
    return spalte;
}

}  // namespace

QWidget* TGemBuchungForm::SeiteEinzahlungen() {
    TabShEinzahlungen = Benannt(new QWidget, "TabShEinzahlungen");
    auto* zeile = new QHBoxLayout(TabShEinzahlungen);
    auto* links = new QVBoxLayout;
    CBEinTeilhaber = Teilhaberbox("CBEinTeilhaber");
    // The amount is not typed: FormCreate makes the field read-only and Anzeige fills it with the
    // contribution held by the engine.
    EdEinBetrag = Benannt(new QLineEdit, "EdEinBetrag");
    BtnEinzahlen = Benannt(new QPushButton(QStringLiteral("Einzahlen [RETURN]")), "BtnEinzahlen");
    BtnTeilListe = Benannt(new QPushButton(QStringLiteral("Teilhaberliste alle")), "BtnTeilListe");
    BtnTeilListeOffen =
        Benannt(new QPushButton(QStringLiteral("Teilhaberliste offen")), "BtnTeilListeOffen");
    links->addWidget(Beschriftung(QStringLiteral("Teilhaber")));
    links->addWidget(CBEinTeilhaber);
    links->addSpacing(6);
    links->addWidget(Beschriftung(QStringLiteral("Betrag")));
    links->addWidget(EdEinBetrag);
    links->addSpacing(6);
    links->addWidget(BtnEinzahlen);
    links->addSpacing(10);
    // The list takes the spare height of this column, so it grows with the window while the
    // controls above and below keep their size.
    links->addLayout(Buchungsspalte(LstEinBuchungen, BtnEinKorrigieren, BtnEinStornieren, "Ein",
                                    QStringLiteral("Einzahlungen des Monats")),
                     1);
    links->addSpacing(10);
    links->addWidget(BtnTeilListe);
    links->addWidget(BtnTeilListeOffen);
    zeile->addLayout(links, 1);
    auto* rechts = new QVBoxLayout;
    BtnKontoauszug = Benannt(new QPushButton(QString::fromUtf8("Kontoauszug einlesen…")),
                             "BtnKontoauszug");
    BtnKontoauszug->setToolTip(QString::fromUtf8(
        "Einen Kontoauszug der Bank (camt.053 oder MT940) einlesen und die Einzahlungen "
        "daraus buchen. Die Datei kann auch auf das Fenster gezogen werden."));
    rechts->addWidget(Beschriftung(QString::fromUtf8("Einzahlungen vom Kontoauszug der Bank")));
    rechts->addWidget(BtnKontoauszug, 0, Qt::AlignLeft);
    rechts->addStretch(1);
    zeile->addLayout(rechts, 1);
    connect(BtnKontoauszug, &QPushButton::clicked, this, &TGemBuchungForm::BtnKontoauszugClick);

    connect(BtnEinzahlen, &QPushButton::clicked, this, &TGemBuchungForm::BtnEinzahlenClick);
    // This signal also comes while a name is being typed, not only on a choice from the list.
    // Refilling the boxes blocks it, so a refresh does not count as a new partner.
    connect(CBEinTeilhaber, &QComboBox::currentTextChanged, this,
            &TGemBuchungForm::CBEinTeilhaberChange);
    connect(BtnEinKorrigieren, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnEinKorrigierenClick);
    connect(BtnEinStornieren, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnEinStornierenClick);
    connect(BtnTeilListe, &QPushButton::clicked, this, &TGemBuchungForm::BtnTeilListeClick);
    connect(BtnTeilListeOffen, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnTeilListeOffenClick);
    return TabShEinzahlungen;
}

QWidget* TGemBuchungForm::SeiteRechnungen() {
    TabShRechnungen = Benannt(new QWidget, "TabShRechnungen");
    auto* zeile = new QHBoxLayout(TabShRechnungen);
    auto* links = new QVBoxLayout;
    CBRechTeilhaber = Teilhaberbox("CBRechTeilhaber");
    EdRechBetrag = Benannt(new QLineEdit, "EdRechBetrag");
    BtnRechnung = Benannt(new QPushButton(QStringLiteral("Rechnung buchen")), "BtnRechnung");
    LabAbsSoz = Wertlabel("LabAbsSoz");
    // The two labels show how the typed amount divides into social and own share.
    // EdRechBetragChange runs on each change of the amount and again at the end of Anzeige, since
    // the share itself can change.
    LabAbsEigen = Wertlabel("LabAbsEigen");
    links->addWidget(Beschriftung(QStringLiteral("Teilhaber")));
    links->addWidget(CBRechTeilhaber);
    links->addSpacing(6);
    auto* betrag = new QHBoxLayout;
    betrag->addWidget(EdRechBetrag, 1);
    betrag->addWidget(Beschriftung(QStringLiteral("Euro")));
    links->addLayout(betrag);
    links->addWidget(BtnRechnung);
    links->addSpacing(10);
    auto* split = new QGridLayout;
    split->addWidget(Beschriftung(QStringLiteral("Sozialanteil")), 0, 0);
    split->addWidget(LabAbsSoz, 0, 1);
    split->addWidget(Beschriftung(QStringLiteral("Eigenanteil")), 1, 0);
    split->addWidget(LabAbsEigen, 1, 1);
    links->addLayout(split);
    links->addSpacing(10);
    links->addLayout(Buchungsspalte(LstRechBuchungen, BtnRechKorrigieren, BtnRechStornieren,
                                    "Rech", QStringLiteral("Rechnungen des Monats")),
                     1);
    zeile->addLayout(links, 1);
    MemRechnung = Memo("MemRechnung",
                       "Zahlungsempfänger der Rechnung (nur zum Notieren; wird nicht "
                       "gespeichert).");
    zeile->addWidget(MemRechnung, 2);

    connect(BtnRechnung, &QPushButton::clicked, this, &TGemBuchungForm::BtnRechnungClick);
    connect(CBRechTeilhaber, &QComboBox::currentTextChanged, this,
            &TGemBuchungForm::CBRechTeilhaberChange);
    connect(BtnRechKorrigieren, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnRechKorrigierenClick);
    connect(BtnRechStornieren, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnRechStornierenClick);
    connect(EdRechBetrag, &QLineEdit::textChanged, this, &TGemBuchungForm::EdRechBetragChange);
    return TabShRechnungen;
}

QWidget* TGemBuchungForm::SeiteAuszahlungen() {
    TabShAuszahlungen = Benannt(new QWidget, "TabShAuszahlungen");
    auto* spalte = new QVBoxLayout(TabShAuszahlungen);
    // These two labels hold the percentages, which Anzeige sets together with the one in the
    // status panel. The pair ending in "Abs" below belongs to the amount typed on this page.
    LabSozialanteil = Wertlabel("LabSozialanteil");
    LabEigenanteil = Wertlabel("LabEigenanteil");
    CBAusTeilhaber = Teilhaberbox("CBAusTeilhaber");
    EdAusBetrag = Benannt(new QLineEdit, "EdAusBetrag");
    BtnAuszahlung = Benannt(new QPushButton(QStringLiteral("Auszahlung")), "BtnAuszahlung");
    LabSozialanteilAbs = Wertlabel("LabSozialanteilAbs");
    LabEigenanteilAbs = Wertlabel("LabEigenanteilAbs");
    BtnAuszahlungen = Benannt(
        new QPushButton(QStringLiteral("alle Rechnungen des Monats auszahlen")), "BtnAuszahlungen");
    BtnAuszWeg = Benannt(new QPushButton(QStringLiteral("alle Auszahlungen des Monats verwerfen")),
                         "BtnAuszWeg");

    // One grid, so the share labels, the payout row and its split line up in columns.
    auto* gitter = new QGridLayout;
    gitter->setHorizontalSpacing(10);
    gitter->setVerticalSpacing(6);
    gitter->addWidget(Beschriftung(QStringLiteral("Sozialanteil %")), 0, 0);
    gitter->addWidget(LabSozialanteil, 0, 1);
    gitter->addWidget(Beschriftung(QStringLiteral("Eigenanteil %")), 0, 2);
    gitter->addWidget(LabEigenanteil, 0, 3);
    // Row 1 holds no widget; its minimum height is the gap between the percentages and the payout
    // row.
    gitter->setRowMinimumHeight(1, 10);
    gitter->addWidget(Beschriftung(QStringLiteral("Teilhaber")), 2, 0, 1, 2);
    gitter->addWidget(Beschriftung(QStringLiteral("Betrag")), 2, 2, 1, 2);
    gitter->addWidget(CBAusTeilhaber, 3, 0, 1, 2);
    gitter->addWidget(EdAusBetrag, 3, 2, 1, 2);
    gitter->addWidget(BtnAuszahlung, 3, 4);
    gitter->addWidget(Beschriftung(QStringLiteral("Sozialanteil")), 4, 0);
    gitter->addWidget(LabSozialanteilAbs, 4, 1);
    gitter->addWidget(Beschriftung(QStringLiteral("Eigenanteil")), 4, 2);
    gitter->addWidget(LabEigenanteilAbs, 4, 3);
    gitter->setColumnMinimumWidth(1, 70);
    gitter->setColumnMinimumWidth(3, 70);
    // The four columns of labels and fields share the width with the empty column 5, while the
    // button's column 4 keeps its natural size. The loop variable hides the layout of the same
    // name inside the loop only.
    for (int spalte = 0; spalte < 4; ++spalte) gitter->setColumnStretch(spalte, 1);
    gitter->setColumnStretch(5, 1);
    spalte->addLayout(gitter);
    spalte->addSpacing(6);

    spalte->addWidget(Linie());
    auto* alle = new QGridLayout;
    alle->addWidget(BtnAuszahlungen, 0, 0);
    alle->addWidget(BtnAuszWeg, 1, 0);
    // Some room around the longest caption, which otherwise touches the button's edges.
    alle->setColumnMinimumWidth(0, BtnAuszWeg->sizeHint().width() + 24);
    alle->setColumnStretch(0, 1);
    alle->setColumnStretch(1, 1);
    spalte->addLayout(alle);
    spalte->addStretch(1);

    connect(BtnAuszahlung, &QPushButton::clicked, this, &TGemBuchungForm::BtnAuszahlungClick);
    connect(BtnAuszahlungen, &QPushButton::clicked, this, &TGemBuchungForm::BtnAuszahlungenClick);
    connect(BtnAuszWeg, &QPushButton::clicked, this, &TGemBuchungForm::BtnAuszWegClick);
    return TabShAuszahlungen;
}

QWidget* TGemBuchungForm::SeiteMonatsabschluss() {
    TabShMonatsabschluss = Benannt(new QWidget, "TabShMonatsabschluss");
    auto* spalte = new QVBoxLayout(TabShMonatsabschluss);
    Button2 = Benannt(new QPushButton(QString::fromUtf8("Monat abschließen")), "Button2");
    Button2->setMinimumWidth(ReiterBreite * 2);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(Button2, 1);
    // The empty stretch takes half the row, so the button is wide without running across the whole
    // page.
    zeile->addStretch(1);
    spalte->addLayout(zeile);
    spalte->addSpacing(12);
    // The bank files: the credit transfers are written by the close itself.
    BtnBankverbindung = Benannt(new QPushButton(QString::fromUtf8("Bankverbindung …")),
                                "BtnBankverbindung");
    BtnLastschriften = Benannt(new QPushButton(QString::fromUtf8("Lastschriften des Monats")),
                               "BtnLastschriften");
    auto* bank = new QHBoxLayout;
    bank->addWidget(BtnBankverbindung);
    bank->addWidget(BtnLastschriften);
    bank->addStretch(1);
    spalte->addLayout(bank);
    spalte->addStretch(1);
    connect(Button2, &QPushButton::clicked, this, &TGemBuchungForm::BtnMonatsendeClick);
    connect(BtnBankverbindung, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnBankverbindungClick);
    connect(BtnLastschriften, &QPushButton::clicked, this, &TGemBuchungForm::BtnLastschriftenClick);
    return TabShMonatsabschluss;
}

QWidget* TGemBuchungForm::SeiteAustritt() {
    TabShAustritt = Benannt(new QWidget, "TabShAustritt");
    auto* zeile = new QHBoxLayout(TabShAustritt);
    auto* links = new QVBoxLayout;
    CBTeilAustritt = Teilhaberbox("CBTeilAustritt");
    BtnTeilAustritt =
        Benannt(new QPushButton(QStringLiteral("Endrechnung [RETURN]")), "BtnTeilAustritt");
    links->addWidget(Beschriftung(QStringLiteral("Teilhaber")));
    links->addWidget(CBTeilAustritt);
    links->addSpacing(6);
    links->addWidget(BtnTeilAustritt);
    links->addStretch(1);
    zeile->addLayout(links, 1);
    zeile->addStretch(1);
    // Return on this page calls the same slot through FormKeyDown, which is why the caption names
    // the key.
    connect(BtnTeilAustritt, &QPushButton::clicked, this, &TGemBuchungForm::BtnTeilAustrittClick);
    return TabShAustritt;
}

QWidget* TGemBuchungForm::SeiteAuto() {
    TabShAuto = Benannt(new QWidget, "TabShAuto");
    auto* spalte = new QVBoxLayout(TabShAuto);
    // The window turns to this page whenever there is no pact or no engine, since a pact can be
    // created here. Anzeige enables BtnNeu without a pact and BtnVertrag with one, so the two are
    // not usable at the same time.
    BtnNeu = Benannt(new QPushButton(QStringLiteral("Pakt anlegen")), "BtnNeu");
    BtnAuto = Benannt(new QPushButton(QStringLiteral("Autobuchung")), "BtnAuto");
    BtnVertrag =
        Benannt(new QPushButton(QString::fromUtf8("Ergänzungsvertrag eintragen")), "BtnVertrag");
    BtnKillMonth =
        Benannt(new QPushButton(QStringLiteral("letzten Monat verwerfen")), "BtnKillMonth");
    BtnStartvertrag =
        Benannt(new QPushButton(QStringLiteral("Doku Startvertrag")), "BtnStartvertrag");
    BtnErgVertrag =
        Benannt(new QPushButton(QString::fromUtf8("Doku Ergänzungsvertrag")), "BtnErgVertrag");

    auto* knoepfe = new QGridLayout;
    knoepfe->addWidget(BtnNeu, 0, 0);
    knoepfe->addWidget(BtnAuto, 0, 1);
    knoepfe->addWidget(BtnVertrag, 1, 0);
    knoepfe->addWidget(BtnKillMonth, 1, 1);
    knoepfe->setColumnMinimumWidth(0, ReiterBreite + 60);
    knoepfe->setColumnMinimumWidth(1, ReiterBreite + 60);
    // Column 2 stays empty but takes its share of the width, which keeps the buttons from
    // stretching over the whole page. The second grid repeats the same widths, so the buttons line
    // up across the dividing line.
    for (int spalte = 0; spalte < 3; ++spalte) knoepfe->setColumnStretch(spalte, 1);
    spalte->addLayout(knoepfe);
    spalte->addSpacing(6);
    spalte->addWidget(Linie());
    auto* doku = new QGridLayout;
    doku->addWidget(BtnStartvertrag, 0, 0);
    doku->addWidget(BtnErgVertrag, 0, 1);
    doku->setColumnMinimumWidth(0, ReiterBreite + 60);
    doku->setColumnMinimumWidth(1, ReiterBreite + 60);
    for (int spalte = 0; spalte < 3; ++spalte) doku->setColumnStretch(spalte, 1);
    spalte->addLayout(doku);
    spalte->addStretch(1);

    connect(BtnNeu, &QPushButton::clicked, this, &TGemBuchungForm::BtnNeuClick);
    connect(BtnAuto, &QPushButton::clicked, this, &TGemBuchungForm::BtnAutoClick);
    connect(BtnVertrag, &QPushButton::clicked, this, &TGemBuchungForm::BtnVertragClick);
    connect(BtnKillMonth, &QPushButton::clicked, this, &TGemBuchungForm::BtnKillMonthClick);
    connect(BtnStartvertrag, &QPushButton::clicked, this, &TGemBuchungForm::BtnStartvertragClick);
    connect(BtnErgVertrag, &QPushButton::clicked, this, &TGemBuchungForm::BtnErgVertragClick);
    return TabShAuto;
}

QWidget* TGemBuchungForm::SeiteSetup() {
    TabShSetup = Benannt(new QWidget, "TabShSetup");
    auto* spalte = new QVBoxLayout(TabShSetup);
    LabCopyright = Benannt(new QLabel, "LabCopyright");
    LabCopyright->setAlignment(Qt::AlignCenter);
    const QString version = QString::fromUtf8(ProgrammVersion);
    LabVersion = Benannt(new QLabel(QStringLiteral("Gemeinhort, Version %1").arg(version)),
                         "LabVersion");
    LabVersion->setAlignment(Qt::AlignCenter);
    auto verweis = [](const char* name) {
        auto* l = Benannt(new QLabel, name);
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // With this off, Qt opens nothing itself but emits linkActivated, and the slots connected
        // below do the launching. The text of the two labels is set in FormCreate.
        l->setOpenExternalLinks(false);
        return l;
    };
    LabHTTP = verweis("LabHTTP");
    LabMail = verweis("LabMail");
    spalte->addSpacing(20);
    spalte->addWidget(Linie());
    spalte->addSpacing(10);
    spalte->addWidget(LabCopyright);
    spalte->addWidget(LabVersion);
    spalte->addSpacing(10);
    spalte->addWidget(LabHTTP);
    spalte->addWidget(LabMail);
    spalte->addSpacing(20);
    BtnBuecherPruefen =
        Benannt(new QPushButton(QStringLiteral("Bücher prüfen")), "BtnBuecherPruefen");
    spalte->addWidget(BtnBuecherPruefen, 0, Qt::AlignHCenter);
    spalte->addSpacing(6);
    spalte->addWidget(SicherungsGruppe());
    spalte->addStretch(1);
    connect(BtnBuecherPruefen, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnBuecherPruefenClick);
    connect(LabHTTP, &QLabel::linkActivated, this, &TGemBuchungForm::LabHTTPClick);
    connect(LabMail, &QLabel::linkActivated, this, &TGemBuchungForm::LabMailClick);
    return TabShSetup;
}

QWidget* TGemBuchungForm::Statusleiste() {
    auto* panel = Benannt(new QFrame, "Panel4");
    panel->setFrameShape(QFrame::StyledPanel);
    Panel4 = panel;
    auto* zeile = new QHBoxLayout(panel);
    auto* werte = new QGridLayout;
    werte->setHorizontalSpacing(12);
    EdBuchMonat = Benannt(new QLineEdit, "EdBuchMonat");
    EdBuchMonat->setMaximumWidth(80);
    LabEinBuchungen = Wertlabel("LabEinBuchungen");
    LabAusBuchungen = Wertlabel("LabAusBuchungen");
    LabKassenbestand = Wertlabel("LabKassenbestand");
    LabSozialant = Wertlabel("LabSozialant");
    LabKassenbestand->setMinimumWidth(130);
    // The loop below relies on exactly five entries, the first three of which fill the left
    // column.
    const std::pair<const char*, QWidget*> zeilen[] = {
        {"Buchungsmonat", EdBuchMonat},         {"Eingangsbuchungen", LabEinBuchungen},
        {"Ausgangsbuchungen", LabAusBuchungen}, {"Kasse", LabKassenbestand},
        {"Sozialanteil %", LabSozialant},
    };
    // Two columns of label and value, so the panel stays low under the pages.
    for (int i = 0; i < 5; ++i) {
        // Entries 0 to 2 go into rows 0 to 2 at column 0. Entries 3 and 4 start again at rows 0
        // and 1, at column 2, each with its value one column further right.
        const int z = i < 3 ? i : i - 3;
        const int s = i < 3 ? 0 : 2;
        werte->addWidget(Beschriftung(QString::fromUtf8(zeilen[i].first)), z, s);
        werte->addWidget(zeilen[i].second, z, s + 1);
    }
    werte->setColumnMinimumWidth(1, 90);
    // Column 4 is empty and takes the spare width, so the values stay close to their labels.
    werte->setColumnStretch(4, 1);
    zeile->addLayout(werte, 1);
    auto* knoepfe = new QVBoxLayout;
    Button3 = Benannt(new QPushButton(QStringLiteral("Programmende [Ctrl][Q]")), "Button3");
    BtnHelp = Benannt(new QPushButton(QStringLiteral("Dokumentation / Hilfe")), "BtnHelp");
    Button3->setMinimumWidth(Button3->sizeHint().width() + 16);
    knoepfe->addWidget(Button3);
    knoepfe->addWidget(BtnHelp);
    BtnUebersicht = Benannt(new QPushButton(QString::fromUtf8("Übersicht")), "BtnUebersicht");
    knoepfe->addWidget(BtnUebersicht);
    // The overview is created at the first click and reused afterwards. raise() matters when it is
    // already open behind another window, where show() alone would change nothing.
    connect(BtnUebersicht, &QPushButton::clicked, this, [this] {
        Uebersicht()->show();
        Uebersicht()->raise();
    });
    knoepfe->addStretch(1);
    zeile->addLayout(knoepfe);
    connect(Button3, &QPushButton::clicked, this, &TGemBuchungForm::BtnCloseClick);
    connect(BtnHelp, &QPushButton::clicked, this, &TGemBuchungForm::BtnHelpClick);
    return panel;
}

// --- Lifecycle ----------------------------------------------------------------------------

void TGemBuchungForm::FormCreate() {
    resize(617, 473);
    LabCopyright->setText(QString::fromUtf8(MacherCopyright));
    // The href is only a placeholder that makes the text a link. What is opened is decided in the
    // slots, so the shown text and this markup can change without touching the launch.
    const QString verweis =
        QStringLiteral("<a href=\"x\" style=\"color:#008080; text-decoration:underline\">%1</a>");
    LabHTTP->setText(verweis.arg(QString::fromUtf8(MacherWeb).toHtmlEscaped()));
    LabMail->setText(verweis.arg(QString::fromUtf8(MacherAdresse).toHtmlEscaped()));
    LabMail->setToolTip(QString::fromUtf8("Eine E-Mail an die Entwickler schreiben"));

    // Both fields show engine values only. The tooltip colours set them apart from fields that
    // accept input, and text and background are taken as a pair so that they stay readable in dark
    // colour schemes too.
    for (QLineEdit* ed : {EdBuchMonat, EdEinBetrag}) {
        ed->setReadOnly(true);
        QPalette p = ed->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
        ed->setPalette(p);
    }
    connect(EdAusBetrag, &QLineEdit::textChanged, this, &TGemBuchungForm::EdAusBetragChange);
    setWindowTitle(QStringLiteral("Gemeinhort Buchungsprogramm "));

    QComboBox* const boxen[] = {CBEinTeilhaber, CBAusTeilhaber, CBTeilAustritt, CBTeilhaber,
                                CBRechTeilhaber};
    for (QComboBox* cb : boxen) {
        // Typing the beginning of a name completes it in the field itself, in upper or lower case
        // alike, instead of opening a list.
        if (QCompleter* c = cb->completer()) {
            c->setCompletionMode(QCompleter::InlineCompletion);
            c->setCaseSensitivity(Qt::CaseInsensitive);
        }
    }

    for (QPlainTextEdit* m : {MemAdresse, MemVertreter, MemRechnung}) {
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // If creating the engine fails, the error is shown and the window still opens. Engine() then
    // stays null, and the steps below have to cope with that.
    Dlg().Sicher([&] { FP.EngineErzeugen(); });
    TeilhaberBoxenFuellen();
    // A guarded step of its own: a failed start is reported, and the display and page choice below
    // still follow. Without a pact there is nothing to start.
    Dlg().Sicher([&] {
        if (Engine() && Engine()->PaktExistiert()) Engine()->Starten();
    });
    Anzeige();

    // The deposits page is the normal start; without an engine or a pact the next line replaces it
    // at once. SeiteWaehlen sets no focus, which happens when the window is first activated.
    SeiteWaehlen(TabShEinzahlungen);
    if (!Engine() || !Engine()->PaktExistiert()) SeiteWaehlen(TabShAuto);

    // The row for a single payout starts disabled. The two buttons for all payouts of the month
    // are not affected.
    CBAusTeilhaber->setEnabled(false);
    EdAusBetrag->setEnabled(false);
    BtnAuszahlung->setEnabled(false);

    if (const QScreen* bildschirm = screen()) {
        // The reckoning uses the larger of the layout's wish and 617 by 473, so the window is
        // centred by the size it is likely to take.
        QRect r(QPoint(), sizeHint().expandedTo(QSize(617, 473)));
        r.moveCenter(bildschirm->availableGeometry().center());
        move(r.topLeft());
    }
    // Must come after the centring, which would otherwise overwrite the position set here.
    LageWiederherstellen();
}

void TGemBuchungForm::FormCloseQuery() {
    if (FGeschlossen) return;
    // Set before the clean-up, so that an activation or a key arriving while a message is open
    // finds the window closed and does not call the engine again.
    FGeschlossen = true;
    // Two separate guarded calls: if the launcher file cannot be deleted, the error is shown and
    // the engine is released all the same.
    Dlg().Sicher([&] { FP.Doku.LauncherLoeschen(); });
    Dlg().Sicher([&] { FP.EngineFreigeben(); });
}

void TGemBuchungForm::showEvent(QShowEvent* ereignis) {
    // The native window does not exist yet in the constructor, so the key filter is installed at
    // the first showing; the flag keeps later showings from doing it again.
    QWidget::showEvent(ereignis);
    // The window sees every key before its controls do (Return books, Ctrl+Q closes). Keys
    // reach the native window first, so it is watched there: a key passed on from a control
    // to its parents is then still seen only once.
    if (QWindow* fenster = windowHandle(); fenster && !FTastenBeobachtet) {
        fenster->installEventFilter(this);
        FTastenBeobachtet = true;
    }
}

void TGemBuchungForm::closeEvent(QCloseEvent* ereignis) {
    if (FAutobuchungLaeuft) {
        // The worker has the engine: it is stopped between two lines, and the window closes
        // once it has let go.
        FSchliessenNachAutobuchung = true;
        if (FP.InfoForm) FP.InfoForm->Anhalten();
        Melden(QString::fromUtf8("Die Autobuchung wird angehalten; danach schließt das Programm."));
        ereignis->ignore();
        return;
    }
    LageMerken();
    FormCloseQuery();
    ereignis->accept();
}

void TGemBuchungForm::BtnCloseClick() {
    // Goes through closeEvent like the window's own close button, so a running replay is respected
    // here too.
    close();
}

void TGemBuchungForm::changeEvent(QEvent* ereignis) {
    QWidget::changeEvent(ereignis);
    // The window also becomes active again after one of its message boxes or dialogs closes, so
    // FormActivate runs often and must stay cheap. Once closed, the window must not ask the
    // released engine for values.
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow() && !FGeschlossen)
        FormActivate();
}

void TGemBuchungForm::FormActivate() {
    // The page is settled first, because without a pact it may change and the focus moves with it;
    // the values follow.
    PageControl1Change();
    Anzeige();
}

// --- Pages and status -----------------------------------------------------------------------

QWidget* TGemBuchungForm::AktiveSeite() const {
    return FSeiten->currentWidget();
}

void TGemBuchungForm::SeiteWaehlen(QWidget* seite) {
    const int nr = FSeiten->indexOf(seite);
    // indexOf gives -1 for a widget that is not one of the pages; the current page then stays.
    if (nr < 0) return;
    FSeiten->setCurrentIndex(nr);
    FReiter->button(nr)->setChecked(true);
}

void TGemBuchungForm::PageControl1Change() {
    Dlg().Sicher([&] {
        // Overrides the user's choice: without a pact, and also while a replay has the engine, any
        // selector leads back to "Neu / Auto".
        if (!Engine() || !Engine()->PaktExistiert()) SeiteWaehlen(TabShAuto);
    });
    // Read only now, since the step above may have switched the page. Four pages put the focus
    // into their partner box; on the others it stays where it was.
    QWidget* seite = AktiveSeite();
    if (seite == TabShTeilhaber)
        CBTeilhaber->setFocus();
    else if (seite == TabShEinzahlungen)
        CBEinTeilhaber->setFocus();
    else if (seite == TabShRechnungen)
        CBRechTeilhaber->setFocus();
    else if (seite == TabShAustritt)
        CBTeilAustritt->setFocus();
}

TUebersichtForm* TGemBuchungForm::Uebersicht() {
    // The window is the parent and deletes the overview with itself, so callers get a valid
    // pointer but must not delete it.
    if (!FUebersicht) FUebersicht = new TUebersichtForm(FP, this);
    return FUebersicht;
}

void TGemBuchungForm::Anzeige() {
    TGemeinhort* e = Engine();
    // No engine also while a replay has it: the overview must not read the books then either.
    if (!e) return;
    // The overview shows the same books; refreshed with the status panel while it is open.
    if (FUebersicht && FUebersicht->isVisible()) FUebersicht->BuchungenGeaendert();
    // If one of the engine calls throws, the rest of this block is skipped and the later labels
    // and buttons keep their former state. The partner boxes and the invoice split below are still
    // brought up to date.
    Dlg().Sicher([&] {
        // While no month is open the engine answers its missing-value marker, which is no
        // figure a user could read.
        LabEinBuchungen->setText(ui::AnzahlText(e->GetEingangsbuchungen()));
        LabAusBuchungen->setText(ui::AnzahlText(e->GetAusgangsbuchungen()));
        LabKassenbestand->setText(ui::KassenText(e->GetKassenbestand()));
        // The labels read "%": the share is shown as a percentage, as the chart program does.
        const double sozial = e->GetExtSozialanteil();
        LabSozialant->setText(ui::ProzentText(sozial));
        LabSozialanteil->setText(ui::ProzentText(sozial));
        // A missing share must be caught before the subtraction, which would turn the marker into
        // a figure that looks real. With a share of 0.3 the labels show 30 and 70 percent.
        LabEigenanteil->setText(sozial == FehltWert ? ui::KeinWert
                                                    : ui::ProzentText(1.0L - sozial));
        EdBuchMonat->setText(Q(e->GetBuchungsmonat()));
        const Geld beitrag = e->GetBeitrag();
        // A missing contribution leaves the field empty instead of showing the marker as an
        // amount.
        EdEinBetrag->setText(beitrag == FehltGeld ? QString() : Q(ZahlText(EuroAusGeld(beitrag))));
        const bool pakt = e->PaktExistiert();
        BtnNeu->setEnabled(!pakt);
        BtnVertrag->setEnabled(pakt);
        // Without an open month there is nothing to discard or close.
        const bool offen = pakt && e->KasseOffen();
        BtnKillMonth->setEnabled(offen);
        Button2->setEnabled(offen);
    });
    // Called on each refresh, but it returns early unless the set of partners has changed.
    TeilhaberBoxenFuellen();
    // An invoice can lower the share in force: the split beside a typed amount follows it.
    EdRechBetragChange();
}

void TGemBuchungForm::TeilhaberBoxenFuellen(bool erzwingen) {
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        // Listing the folder is cheap; the names as written are read from the partner files
        // only when the set of partners changed or an address was saved.
        std::vector<std::string> namen;
        e->TeilhaberListe(namen);
        QStringList dateien;
        for (const auto& n : namen) dateien << Q(n);
        // Compares the file names only, so an address saved under the same name goes unnoticed
        // here. The caller must then pass `erzwingen` to get the new spelling into the lists.
        if (dateien == FTeilhaberNamen && !erzwingen) return;
        FTeilhaberNamen = dateien;
        const std::vector<TGemeinhort::TeilhaberEintrag> verzeichnis = e->TeilhaberVerzeichnis();
        for (QComboBox* cb :
             {CBEinTeilhaber, CBAusTeilhaber, CBTeilAustritt, CBTeilhaber, CBRechTeilhaber}) {
            // What the user has typed is kept across the refill, even if it matches no partner.
            // Signals are blocked meanwhile, or clearing the box and restoring its text would run
            // the change handlers of the deposits and invoices pages.
            const QString getippt = cb->currentText();
            const QSignalBlocker still(cb);
            cb->clear();
            // The entry shows the name as written and carries the partner's file name as its data,
            // so the two may differ.
            for (const auto& t : verzeichnis) cb->addItem(Q(t.Anzeige), Q(t.Name));
            // Adding the first item to an empty box selects it. The selection is taken back before
            // the text is restored, so that no partner counts as chosen.
            cb->setCurrentIndex(-1);
            cb->setEditText(getippt);
        }
    });
}

std::string TGemBuchungForm::Gemeint(const QComboBox* box) const {
    const QString name = ui::Teilhabername(box);
    // The engine may know the partner under another spelling and then returns the stored name. If
    // it finds none, or there is no engine, the name goes back as it stands in the box, which a
    // new partner needs.
    if (TGemeinhort* e = Engine())
        if (const auto gefunden = e->TeilhaberFinden(S(name))) return *gefunden;
    return S(name);
}

QString TGemBuchungForm::Anzeigename(const std::string& name) const {
    TGemeinhort* e = Engine();
    // Without an engine the stored name itself is shown.
    return Q(e ? e->Anzeigename(name) : name);
}

void TGemBuchungForm::Melden(const QString& text) {
    if (text.isEmpty())
        Statuszeile->clearMessage();
    else
        Statuszeile->showMessage(text);
}

// --- Keys and focus -------------------------------------------------------------------------

bool TGemBuchungForm::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::KeyPress && objekt == windowHandle()) {
        // Every key of the window passes here once, before the focused control sees it.
        auto* taste = static_cast<QKeyEvent*>(ereignis);
        // Keys do nothing of their own while a replay runs, since the handlers need the engine.
        // Return and the like are still passed on to the focused control afterwards, because only
        // the cases below stop the event.
        if (!FGeschlossen && !FAutobuchungLaeuft) FormKeyDown(taste->key(), taste->modifiers());
        // Ctrl+Q has closed the window; the key has nothing left to do.
        if (FGeschlossen) return true;
        // A page switch is done; the focused control must not take the key as well.
        const bool seitentaste = taste->key() == Qt::Key_PageDown ||
                                 taste->key() == Qt::Key_PageUp || taste->key() == Qt::Key_Tab ||
                                 taste->key() == Qt::Key_Backtab;
        // Returning true ends the event here. Otherwise Ctrl+Tab or Ctrl+PageDown would act a
        // second time in the control that has the focus on the new page.
        if ((taste->modifiers() & Qt::ControlModifier) && seitentaste) return true;
    } else if (ereignis->type() == QEvent::FocusOut) {
        // Opening the box's own list or switching to another program is no leaving.
        const auto grund = static_cast<QFocusEvent*>(ereignis)->reason();
        // For a real leaving, such as a click elsewhere or Tab, the matching handler runs. The
        // event itself is passed on in any case, as the box needs it too.
        if (grund != Qt::PopupFocusReason && grund != Qt::ActiveWindowFocusReason &&
            !FGeschlossen) {
            if (objekt == CBTeilhaber)
                CBTeilhaberExit();
            else if (objekt == CBRechTeilhaber)
                CBRechTeilhaberExit();
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void TGemBuchungForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    const bool eingabe = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Return books on this page whichever of its controls has the focus, and modifiers play no
    // part. The page is checked because the same key must not book anywhere else.
    if (AktiveSeite() == TabShEinzahlungen && eingabe) BtnEinzahlenClick();
    // The button says "[RETURN]"; the exit still asks before it acts.
    if (AktiveSeite() == TabShAustritt && eingabe) BtnTeilAustrittClick();
    // Pages one after another, as tabs switch everywhere.
    if (shift & Qt::ControlModifier) {
        // Qt reports Shift+Tab as Key_Backtab, which is handled in the other branch. The test for
        // Shift keeps a Key_Tab that does arrive with Shift from turning the pages forwards.
        if (key == Qt::Key_PageDown || (key == Qt::Key_Tab && !(shift & Qt::ShiftModifier)))
            SeiteWeiter(1);
        else if (key == Qt::Key_PageUp || key == Qt::Key_Backtab)
            SeiteWeiter(-1);
    }
    // Stands last because closing releases the engine; no handler in this method may run after it.
    // eventFilter then sees FGeschlossen and swallows the key.
    if ((shift & Qt::ControlModifier) && key == Qt::Key_Q) BtnCloseClick();
}

}  // namespace gem
