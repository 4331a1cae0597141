/*
 * Shows the contract values and the trustee's address, and writes them either as a new pact or as
 * an amendment to the existing one. Showing the dialog sets FNeuFuellen, and the next window
 * activation then fills the fields from the engine. Taking over runs through DatenUebernehmen,
 * which reads and checks all input, asks the user, writes the contract, then the trustee's fields,
 * and closes. The dialog is not modal, so it tracks where the focus goes to decide whether its
 * fields must be filled again. Keys are caught by an event filter on the whole application.
 */
#include "ui/DemokratForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/Vertragswerte.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"
#include "ui/Memo.h"
#include "ui/Programm.h"
#include "ui/Zahlform.h"

namespace gem {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Money as the dialog shows it: Euros with the currency's two decimals.
QString GeldFeld(Geld g) {
    // Geld counts ten-thousandths of a Euro: 1250000 is shown as 125 Euros.
    return Q(FestkommaText(static_cast<long double>(g) / 10000, 8, 2));
}
// A share is already a plain fraction, so it is formatted without the division that money needs.
QString AnteilFeld(double a) {
    return Q(FestkommaText(a, 8, 2));
}

// A caption a treasurer reads, with what the value does in its tool tip, for both the label
// and its field.
void Beschriften(QLabel* label, const char* text, const char* erklaerung) {
    label->setText(QString::fromUtf8(text));
    label->setToolTip(QString::fromUtf8(erklaerung));
    // The field is found through the buddy that the constructor sets for each row; a label without
    // one just gets its own tip.
    if (QWidget* feld = label->buddy()) feld->setToolTip(QString::fromUtf8(erklaerung));
}

}  // namespace

TDemokratForm::TDemokratForm(Programm& programm, QWidget* parent)
    : QDialog(parent), FProgramm(programm) {
    setObjectName("DemokratForm");
    setWindowTitle("demokratische Anpassung");
    // The main window stays usable meanwhile, so the engine's values can change while this dialog
    // is open; event() takes care of that.
    setModal(false);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(12);
    raster->setColumnStretch(1, 1);
    // Takes the member pointers by reference and sets them, so each call creates one row and
    // stores its label and field in the class.
    auto zeile = [&](int r, const char* labName, QLabel*& lab, const char* edName, QLineEdit*& ed) {
        lab = new QLabel(panel);
        lab->setObjectName(labName);
        ed = new QLineEdit(panel);
        ed->setObjectName(edName);
        lab->setBuddy(ed);
        raster->addWidget(lab, r, 0);
        raster->addWidget(ed, r, 1);
    };
    zeile(0, "LabMon", LabMon, "EdMon", EdMon);
    zeile(1, "Label1", Label1, "Edit1", Edit1);
    zeile(2, "Label2", Label2, "Edit2", Edit2);
    zeile(3, "Label3", Label3, "Edit3", Edit3);
    zeile(4, "LbSoz", LbSoz, "EdSoz", EdSoz);
    zeile(5, "Label4", Label4, "Edit4", Edit4);
    zeile(6, "Label5", Label5, "Edit5", Edit5);
    zeile(7, "Label6", Label6, "Edit6", Edit6);

    MemAdresse = new QPlainTextEdit(panel);
    MemAdresse->setObjectName("MemAdresse");
    BtnDataOK = new QPushButton("neue Daten übernehmen [Ctrl][W]", panel);
    BtnDataOK->setObjectName("BtnDataOK");
    // In a QDialog a push button is an auto-default and would react to Enter in a line edit. With
    // this off on both buttons, Enter neither takes data over nor cancels.
    BtnDataOK->setAutoDefault(false);
    BtnDataOK->setDefault(false);
    // Closing without taking anything over, as Escape does, for those who look for a button.
    BtnAbbrechen = new QPushButton("Abbrechen", panel);
    BtnAbbrechen->setObjectName("BtnAbbrechen");
    BtnAbbrechen->setAutoDefault(false);
    MemAdresse->setToolTip(
        "Anschrift des Anwalts, eine Angabe je Zeile in der Form Feld=Wert; (etwa "
        "„Stadt=Bonn;“). Ein geleerter Wert lässt den gespeicherten stehen.");

    auto* spalte = new QVBoxLayout(panel);
    spalte->addLayout(raster);
    spalte->addWidget(new QLabel("Anschrift des Anwalts:", panel));
    spalte->addWidget(MemAdresse, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BtnDataOK, 1);
    knoepfe->addWidget(BtnAbbrechen);
    spalte->addLayout(knoepfe);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(panel);

    // Each call links one pair, so the calls must follow the chain in order. Tab runs through the
    // amounts first and reaches the start month and the social share last, the two that are locked
    // once a pact exists.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit6);
    setTabOrder(Edit6, BtnDataOK);
    setTabOrder(BtnDataOK, MemAdresse);
    setTabOrder(MemAdresse, EdMon);
    setTabOrder(EdMon, EdSoz);

    connect(BtnDataOK, &QPushButton::clicked, this, [this] { BtnDataOKClick(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { close(); });
    // The dialog sees every key before its fields do.
    qApp->installEventFilter(this);
    FormCreate();
}

TDemokratForm::~TDemokratForm() {
    // Ends the key filtering set up in the constructor before the dialog's parts are torn down.
    qApp->removeEventFilter(this);
}

void TDemokratForm::FormCreate() {
    resize(430, 465);
    // The address is read line by line, so a long entry must not look like two.
    MemAdresse->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemAdresse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemAdresse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The tool tip colours set a locked field apart from an editable one. The lock is one-way: no
// method here makes a field writable again.
void TDemokratForm::NurLesen(QLineEdit* feld) {
    feld->setReadOnly(true);
    QPalette p = feld->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    feld->setPalette(p);
}

void TDemokratForm::FormActivate() {
    // A running replay has the engine; the fields are filled at the next activation.
    if (FProgramm.EngineBelegt) return;
    // The captions are set here together with the values, and DatenUebernehmen later uses them in
    // its error messages, so filling must come before taking over.
    FProgramm.Dlg.Sicher([this] {
        TGemeinhort& g = FProgramm.EngineErzeugen();
        // Decides which fields are locked: with an existing pact, the start month and the social
        // share can no longer be entered.
        const bool angelegt = g.IstAngelegt();
        LabMon->setText("Startmonat");
        EdMon->setText(Q(DatumZuVertragsmonat(FProgramm.Heute())));
        if (angelegt) NurLesen(EdMon);
        Beschriften(Label1, "Monatsbeitrag in €",
                    "Der feste Beitrag, den jeder Teilhaber jeden Monat in die Kasse zahlt.");
        Edit1->setText(GeldFeld(g.GetBeitrag()));
        Beschriften(Label2, "Anwaltshonorar je Einzahlung in €",
                    "Was der Pakt seinem Anwalt für jede gebuchte Einzahlung zahlt; es wird beim "
                    "Monatsabschluss abgerechnet.");
        Edit2->setText(GeldFeld(g.GetHonorarEingangsbuchung()));
        Beschriften(Label3, "Anwaltshonorar je Rechnung in €",
                    "Was der Pakt seinem Anwalt für jede gebuchte Rechnung zahlt; es wird beim "
                    "Monatsabschluss abgerechnet.");
        Edit3->setText(GeldFeld(g.GetHonorarRechnungsbuchung()));
        // Captioned as the internal share, but the partners agree on the share they see.
        Beschriften(LbSoz, "Sozialanteil (0 bis 1)",
                    "Der Teil jeder Rechnung, den die Kasse trägt: 0,5 heißt 50 %. Er wird nur "
                    "beim Anlegen des Pakts festgelegt; danach berechnet ihn jeder "
                    "Monatsabschluss neu.");
        // This is the external share; DatenUebernehmen converts it back with SozialanteilIntern
        // before a new pact is created.
        EdSoz->setText(AnteilFeld(g.GetExtSozialanteil()));
        if (angelegt) NurLesen(EdSoz);
        Beschriften(Label4, "Dämpfung (0 bis 1)",
                    "Wie stark ein Monatsabschluss den Sozialanteil an Zahlungsfluss und "
                    "Rücklage angleicht: 0 ändert ihn nicht, 1 gleicht ihn ganz an.");
        Edit4->setText(AnteilFeld(g.GetDaempfung()));
        Beschriften(Label5, "Grundsicherung in €",
                    "Die Rücklage, die die Kasse halten soll; unter ihr sinkt der Sozialanteil.");
        Edit5->setText(GeldFeld(g.GetGrundsicherung()));
        Beschriften(Label6, "Grenze der virtuellen Summe in €",
                    "Untergrenze der rechnerischen Summe, mit der der Monatsabschluss den "
                    "Sozialanteil berechnet.");
        Edit6->setText(GeldFeld(g.GetLimitVirtSumme()));
        // ZeigAnwalt dereferences FProgramm.Gemeinhort directly, so it comes after EngineErzeugen.
        ZeigAnwalt();
    });
}

void TDemokratForm::InitMemoAnwalt() {
    // Replaces the whole memo with empty entries, which drops text typed earlier.
    MemoSetzen(MemAdresse, {"Name=;", "Land=;", "PLZ=;", "Stadt=;", "Straße=;", "No.=;", "Tel.=;",
                            "Fax.=;", "eMail=;"});
}

void TDemokratForm::ZeigAnwalt() {
    // The empty form must be in place before MemoFuellen adds the stored values.
    InitMemoAnwalt();
    MemAdresse->setFocus();
    TGemeinhort& g = *FProgramm.Gemeinhort;
    MemoFuellen(MemAdresse, g.AnwaltFelder(), [&](const std::string& k) { return g.GetAnwalt(k); });
}

void TDemokratForm::AnwaltSpeichern() {
    TGemeinhort& g = *FProgramm.Gemeinhort;
    const std::string tag = DatumZuTag(FProgramm.Heute());
    for (const std::string& zeile : MemoZeilen(MemAdresse)) {
        // A line without a key (none, or "=" first) names no field that could be stored.
        const std::string k = MemoSchluessel(zeile);
        if (k.empty()) continue;
        // The value is looked up by key in the whole memo, not cut from this line, so a key that
        // occurs twice yields the same value both times.
        const std::string v = MemoWert(MemAdresse, k);
        // "Stadt=;" has an empty value and is passed over, so it cannot clear what the engine
        // holds.
        if (!v.empty()) g.SetAnwalt(k, v, tag);
    }
}

void TDemokratForm::DatenUebernehmen() {
    // The conversion error names the field by its caption, so the user knows which to mend.
    auto lies = [](QLineEdit* e, QLabel* l) {
        return LiesGleitkomma(e->text().toStdString(), l->text().toStdString());
    };
    // Money fields also take the thousands form («3.000,00»); what is no amount at all gets
    // the same conversion error as the other fields.
    auto betrag = [&lies](QLineEdit* e, QLabel* l) {
        const auto wert = LiesBetrag(e->text().toStdString());
        // An amount that is missing or not finite falls through to lies, which reads the same text
        // again and decides.
        return wert && std::isfinite(*wert) ? *wert : lies(e, l);
    };
    // All fields are read before the engine is touched, so a conversion error in the last one
    // still leaves everything unwritten. The two shares go through lies alone, as they are no
    // money amounts.
    const double beitrag = betrag(Edit1, Label1);
    const double honorarEin = betrag(Edit2, Label2);
    const double honorarRech = betrag(Edit3, Label3);
    const double soz = lies(EdSoz, LbSoz);
    const double daempfung = lies(Edit4, Label4);
    const double grundsicherung = betrag(Edit5, Label5);
    const double limit = betrag(Edit6, Label6);

    // Asked anew here, since the state may have changed since the fields were filled; the answer
    // selects both the checks and the kind of contract.
    TGemeinhort& g = FProgramm.EngineErzeugen();
    const bool angelegt = g.IstAngelegt();

    // Values that cannot be meant are refused before the question, so nothing is written.
    auto nachricht = [this](const std::string& t) { FProgramm.Dlg.Nachricht(t); };
    const std::string fehler = VertragswerteFehler(
        {beitrag, honorarEin, honorarRech, soz, daempfung, grundsicherung, limit}, !angelegt);
    if (!fehler.empty()) return nachricht(fehler);

    // The contract would be written before a trustee field that the file cannot hold fails,
    // and a second try would then record an amendment instead of the new pact.
    for (const std::string& zeile : MemoZeilen(MemAdresse)) {
        // The same keys and values that AnwaltSpeichern will read are tested here, including empty
        // ones, and the first error ends the attempt with the dialog still open.
        const std::string k = MemoSchluessel(zeile);
        if (k.empty()) continue;
        const std::string anwaltFehler = AnwaltFeldFehler(k, MemoWert(MemAdresse, k));
        if (!anwaltFehler.empty()) return nachricht(anwaltFehler);
    }

    // The reverse of GeldFeld: 125 Euros become 1250000.
    const Geld gBeitrag = GeldAusEuro(beitrag);
    const Geld gHonorarEin = GeldAusEuro(honorarEin);
    const Geld gHonorarRech = GeldAusEuro(honorarRech);
    const Geld gGrund = GeldAusEuro(grundsicherung);
    const Geld gLimit = GeldAusEuro(limit);
    // Used only for a new pact; an amendment passes no social share.
    const double intSoz = SozialanteilIntern(soz);
    const DatumZeit heute = FProgramm.Heute();

    if (angelegt) {
        // A "no" writes neither the contract nor the trustee's fields.
        if (FProgramm.Dlg.Frage("Ergänzungsvertrag eintragen?", "Ergänzungsvertrag")) {
            g.VertragErgaenzen(ProgrammKennung, heute, gBeitrag, gHonorarEin, gHonorarRech,
                               GeldAusEuro(daempfung), gGrund, gLimit);
            AnwaltSpeichern();
        }
    } else {
        if (FProgramm.Dlg.Frage("Diese Startdaten eintragen?", "neuen Pakt anlegen")) {
            std::string meldung;
            g.PaktAnlegen(ProgrammKennung, meldung, heute, gBeitrag, gHonorarEin, gHonorarRech,
                          intSoz, daempfung, gGrund, gLimit);
            // Saved after the contract and only on a "yes", as in the branch for the amendment.
            AnwaltSpeichern();
        }
    }
    // Reached after "yes" and "no" alike. A refused value returns earlier and an exception skips
    // this line, so in those cases the input stays on screen.
    close();
}

void TDemokratForm::BtnDataOKClick() {
    // The result of Sicher is not needed: DatenUebernehmen closes the dialog itself when it gets
    // to its end.
    FProgramm.Dlg.Sicher([this] { DatenUebernehmen(); });
}

// Returns true for a key that is used up; the event filter then keeps it from the field and from
// QDialog.
bool TDemokratForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        // Going through close() leads to closeEvent, which gives the focus back to the main
        // window.
        close();
        return true;
    }
    // Only the Control bit is tested, so the shortcut also works with Shift held.
    if (key == Qt::Key_W && (modifiers & Qt::ControlModifier)) {
        FProgramm.Dlg.Sicher([this] { DatenUebernehmen(); });
        return true;
    }
    return false;
}

void TDemokratForm::FormClose() {
    FormDeactivate();
}

void TDemokratForm::FormDeactivate() {
    // The main window may be absent, in which case the focus is left alone.
    if (FProgramm.HauptFenster) {
        FProgramm.HauptFenster->activateWindow();
        FProgramm.HauptFenster->setFocus();
    }
}

bool TDemokratForm::IstEigenesFenster(QWidget* w) const {
    // A message window or file dialog opened from this dialog.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == this) return true;
    return false;
}

bool TDemokratForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Null when no window of this program is active, which leaves FNeuFuellen false and keeps
        // the typed values.
        QWidget* neu = QApplication::activeWindow();
        // Another program taking over, or one of the dialog's own message windows, is no
        // switch inside the program; the main window (or the info window) is.
        FNeuFuellen = neu && neu != this && !IstEigenesFenster(neu) && !neu->isModal();
    }
    const bool r = QDialog::event(e);
    // Refilling overwrites unsaved input, so it happens only after a real switch: coming back from
    // the main window reloads the fields, while closing an error message keeps the text to be
    // corrected.
    if (e->type() == QEvent::WindowActivate && FNeuFuellen) {
        FNeuFuellen = false;
        FormActivate();
    }
    return r;
}

void TDemokratForm::showEvent(QShowEvent* e) {
    // The first activation has no deactivation before it, so the flag is set here to have the
    // fields filled.
    FNeuFuellen = true;
    QDialog::showEvent(e);
}

bool TDemokratForm::eventFilter(QObject* ziel, QEvent* e) {
    if (e->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(ziel);
        // The filter sees the keys of the whole program. A message box has a window of its own, so
        // Escape there does not close this dialog; targets that are no widgets fail the cast and
        // are passed on.
        if (w && w->window() == this) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (FormKeyDown(k->key(), k->modifiers())) return true;
        }
    }
    return QDialog::eventFilter(ziel, e);
}

void TDemokratForm::closeEvent(QCloseEvent* e) {
    // The base class handles the event first, then FormClose moves the focus. The cancel button,
    // Escape and a completed takeover all come through here by way of close().
    QDialog::closeEvent(e);
    FormClose();
}

}  // namespace gem
