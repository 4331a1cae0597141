// Corrections on the pages "Einzahlungen" and "Rechnungen": the month's bookings of the
// partner chosen, with "Korrigieren…" (to the amount in the page's amount field) and
// "Stornieren", each after a question that names partner, day and amount.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "engine/Gemeinhort.h"
#include "platform/TextFormen.h"
#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/Programm.h"
#include "ui/Zahlform.h"

namespace gem {

using ui::Q;
using ui::S;

namespace {

using Art = TGemeinhort::Korrekturart;

// Each list entry carries its booking's number, day and amount under these roles, so a click can
// be traced to the booking without reading the displayed text. Roles from Qt::UserRole upwards are
// free for the application and do not collide with the text's own role.
constexpr int NummerRolle = Qt::UserRole;
constexpr int TagRolle = Qt::UserRole + 1;
constexpr int BetragRolle = Qt::UserRole + 2;

QString Zeile(const TGemeinhort::Monatsbuchung& b) {
    QString text = Q(b.Tag) + "  " + ui::BetragText(b.Betrag);
    // The order of the cases matters: a booking from the credit balance shows only that note, even
    // if the other parts are set, and the case with both parts must precede those with one. A
    // booking of 180 € with 30 € Nachzahlung and no Guthaben ends in "180,00 €  (30,00 €
    // Nachzahlung)".
    if (b.AusGuthaben)
        text += QString::fromUtf8("  (aus dem Guthaben)");
    else if (b.Nachzahlung > 0 && b.Guthaben > 0)
        text += QString::fromUtf8("  (%1 Nachzahlung, %2 Guthaben)")
                    .arg(ui::BetragText(b.Nachzahlung), ui::BetragText(b.Guthaben));
    else if (b.Nachzahlung > 0)
        text += QString::fromUtf8("  (%1 Nachzahlung)").arg(ui::BetragText(b.Nachzahlung));
    else if (b.Guthaben > 0)
        text += QString::fromUtf8("  (%1 Guthaben)").arg(ui::BetragText(b.Guthaben));
    return text;
}

const char* ArtText(Art art) {
    return art == Art::Einzahlung ? "Einzahlung" : "Rechnung";
}

}  // namespace

// The list is emptied before anything can end the function, so without an engine, or with a name
// that is unknown or only half typed, it stays empty rather than showing another partner's
// bookings. The parameter art is a Korrekturart as an int.
void TGemBuchungForm::BuchungslisteFuellen(QListWidget* liste, const QComboBox* box, int art) {
    liste->clear();
    TGemeinhort* e = Engine();
    if (!e) return;
    const std::string name = S(ui::Teilhabername(box));
    Dlg().Sicher([&] {
        if (name.empty() || !e->TeilhaberExistiert(name)) return;
        for (const TGemeinhort::Monatsbuchung& b : e->Monatsbuchungen(name)) {
            if (static_cast<int>(b.Art) != art) continue;
            // Given the list as parent, the entry appends itself and belongs to the list; the next
            // clear() deletes it.
            auto* eintrag = new QListWidgetItem(Zeile(b), liste);
            eintrag->setData(NummerRolle, QVariant::fromValue<qulonglong>(b.Nummer));
            eintrag->setData(TagRolle, Q(b.Tag));
            eintrag->setData(BetragRolle, QVariant::fromValue<qlonglong>(b.Betrag));
        }
        // A single booking is selected at once, so that it can be corrected or cancelled without a
        // click. With several, the choice is left to the user.
        if (liste->count() == 1) liste->setCurrentRow(0);
    });
}

void TGemBuchungForm::CBEinTeilhaberChange() {
    BuchungslisteFuellen(LstEinBuchungen, CBEinTeilhaber, static_cast<int>(Art::Einzahlung));
    TGemeinhort* e = Engine();
    const std::string name = S(ui::Teilhabername(CBEinTeilhaber));
    // What the partner owes, as the booking would read it; an amount typed for a name not
    // yet complete stays.
    Dlg().Sicher([&] {
        if (!e || name.empty() || !e->TeilhaberExistiert(name)) return;
        const Geld faellig = e->Faellig(name);
        // An amount due of 180 € fills the field with "180,00 €"; zero or less empties it, so the
        // previous partner's amount does not remain.
        EdEinBetrag->setText(faellig > 0 ? ui::BetragText(faellig) : QString());
    });
}

void TGemBuchungForm::CBRechTeilhaberChange() {
    BuchungslisteFuellen(LstRechBuchungen, CBRechTeilhaber, static_cast<int>(Art::Rechnung));
}

// Serves both pages and both actions: art picks the box, list and amount field, korrigieren picks
// correction or cancellation. A return inside the block leaves only the lambda, so the refresh at
// the end also runs after a "no" or a missing selection.
void TGemBuchungForm::BuchungAendernClick(int art, bool korrigieren) {
    Melden({});
    const bool einzahlung = art == static_cast<int>(Art::Einzahlung);
    QComboBox* box = einzahlung ? CBEinTeilhaber : CBRechTeilhaber;
    QListWidget* liste = einzahlung ? LstEinBuchungen : LstRechBuchungen;
    QLineEdit* feld = einzahlung ? EdEinBetrag : EdRechBetrag;
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        const QListWidgetItem* eintrag = liste->currentItem();
        if (!e || !eintrag) {
            Dlg().Nachricht("Bitte zuerst eine Buchung des Teilhabers in der Liste wählen.");
            return;
        }
        const QString name = ui::Teilhabername(box);
        TGemeinhort::Buchungswahl wahl;
        wahl.Art = static_cast<Art>(art);
        // Number, day and amount are copied out of the entry here; the code below works with the
        // copies and does not depend on the entry outliving the question.
        wahl.Nummer = eintrag->data(NummerRolle).toULongLong();
        const QString tag = eintrag->data(TagRolle).toString();
        const Geld alt = eintrag->data(BetragRolle).toLongLong();
        const std::string was = std::string(ArtText(wahl.Art)) + " von " + S(name) + " vom " +
                                S(tag) + " über " + S(ui::BetragText(alt));
        std::string meldung;
        if (korrigieren) {
            // The new amount is read before the question, so the user confirms the very value that
            // is then booked.
            const Geld neu = LiesBuchungsbetrag(S(feld->text()), "Betrag", true);
            if (!Dlg().Frage("Die " + was + " auf " + S(ui::BetragText(neu)) + " korrigieren?",
                             "Korrektur"))
                return;
            // The engine reports through meldung: left empty, the booking went through and the
            // status line says so; otherwise its text is shown in a message window further down.
            e->Korrektur(S(name), wahl, neu, meldung);
            if (meldung.empty())
                Melden(Q("Die " + was + " ist auf " + S(ui::BetragText(neu)) + " korrigiert"));
        } else {
            if (!Dlg().Frage("Die " + was + " stornieren?", "Storno")) return;
            e->Storno(S(name), wahl, meldung);
            if (meldung.empty()) Melden(Q("Die " + was + " ist storniert"));
        }
        if (!meldung.empty()) Dlg().Nachricht(meldung);
    });
    // Refilling deletes the old entries and reads the bookings again, so the list shows the
    // engine's state whatever the outcome was.
    BuchungslisteFuellen(liste, box, art);
    Anzeige();
}

void TGemBuchungForm::BtnEinKorrigierenClick() {
    BuchungAendernClick(static_cast<int>(Art::Einzahlung), true);
}
void TGemBuchungForm::BtnEinStornierenClick() {
    BuchungAendernClick(static_cast<int>(Art::Einzahlung), false);
}
void TGemBuchungForm::BtnRechKorrigierenClick() {
    BuchungAendernClick(static_cast<int>(Art::Rechnung), true);
}
void TGemBuchungForm::BtnRechStornierenClick() {
    BuchungAendernClick(static_cast<int>(Art::Rechnung), false);
}

}  // namespace gem
