// The booking actions of the main window. Each reads its fields, calls one engine operation
// for the engine's own booking month (never the text of the month field) and today, shows
// the message the operation returns and refreshes the status panel.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "foundations/GemAlgorithmen.h"
#include "platform/TextFormen.h"
#include "ui/BankverbindungForm.h"
#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/Programm.h"

namespace gem {

using ui::Q;
using ui::S;

namespace {

constexpr int MindestLaengeName = 4;

// Length as the user sees it: characters, not the bytes of their UTF-8 form.
int Zeichen(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

void SplitZeigen(const QLineEdit* feld, double anteil, QLabel* sozial, QLabel* eigen) {
    const auto betrag = ui::LiesGeld(feld->text());
    if (!betrag) return;
    const Geld s = AnteilAlsGeld(anteil);
    sozial->setText(Q(ZahlText(EuroAusGeld(Sozialbetrag(*betrag, s)))));
    eigen->setText(Q(ZahlText(EuroAusGeld(Eigenbetrag(*betrag, s)))));
}

}  // namespace

void TGemBuchungForm::BtnEinzahlenClick() {
    Dlg().Sicher([&] {
        std::string meldung = "Buchung war nicht möglich";
        const QString name = ui::Teilhabername(CBEinTeilhaber);
        TGemeinhort* e = Engine();
        if (e && Zeichen(name) >= MindestLaengeName &&
            (e->TeilhaberExistiert(S(name)) ||
             Dlg().Frage("Diesen Teilhaber aufnehmen?", "unbekannter Teilhaber"))) {
            e->Einzahlung(S(name), e->GetBuchungsmonat(), e->GetBeitrag(), Heute(), meldung);
        }
        if (!meldung.empty()) Dlg().Nachricht(meldung);
    });
    CBEinTeilhaber->setCurrentIndex(-1);
    CBEinTeilhaber->clearEditText();
    CBEinTeilhaber->setFocus();
    Anzeige();
}

void TGemBuchungForm::BtnRechnungClick() {
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const std::string name = S(ui::Teilhabername(CBRechTeilhaber));
        if (!e->TeilhaberExistiert(name)) {
            Dlg().Nachricht("Dieser Teilhaber existiert nicht.");
            return;
        }
        // An amount that does not read books nothing and says nothing.
        const auto betrag = ui::LiesGeld(EdRechBetrag->text());
        if (!betrag) return;
        std::string meldung;
        e->Rechnung(name, e->GetBuchungsmonat(), *betrag, Heute(), meldung);
        if (!meldung.empty()) Dlg().Nachricht(meldung);
    });
    CBRechTeilhaber->setCurrentIndex(-1);
    CBRechTeilhaber->clearEditText();
    CBRechTeilhaber->setFocus();
    Anzeige();
}

void TGemBuchungForm::EdRechBetragChange() {
    Dlg().Sicher([&] {
        if (TGemeinhort* e = Engine())
            SplitZeigen(EdRechBetrag, e->GetExtSozialanteil(), LabAbsSoz, LabAbsEigen);
    });
}

void TGemBuchungForm::EdAusBetragChange() {
    Dlg().Sicher([&] {
        if (TGemeinhort* e = Engine())
            SplitZeigen(EdAusBetrag, e->GetIntSozialanteil(), LabSozialanteilAbs,
                        LabEigenanteilAbs);
    });
}

// The single payout row is shown disabled and has no action.
void TGemBuchungForm::BtnAuszahlungClick() {}

void TGemBuchungForm::BtnAuszahlungenClick() {
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (e && !e->Auszahlungen(e->GetBuchungsmonat()))
            Dlg().Nachricht(
                "Nicht alle Auszahlungen konnten gebucht werden, weil eine Teilhaberdatei oder "
                "die Kassendatei nicht geschrieben werden konnte. Die betroffenen Teilhaber sind "
                "unverändert; bitte die Dateien prüfen und die Auszahlungen erneut starten.");
    });
    Anzeige();
}

void TGemBuchungForm::BtnAuszWegClick() {
    Dlg().Sicher([&] {
        if (TGemeinhort* e = Engine()) e->BuchungenVerwerfen(e->GetBuchungsmonat(), BaAuszahlungen);
    });
    Anzeige();
}

void TGemBuchungForm::BtnMonatsendeClick() {
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e || !Dlg().Frage("Diesen Monat abschließen?", "Monatsabschluß")) return;
        bool abgeschlossen = !e->Monatsabschluss(e->GetBuchungsmonat(), false, Heute());
        if (!abgeschlossen &&
            Dlg().Frage("Es haben noch nicht alle Teilhaber eingezahlt, trotzdem abschließen?",
                        "Monatsabschluß"))
            abgeschlossen = !e->Monatsabschluss(e->GetBuchungsmonat(), true, Heute());
        // No bank file, or payees left out of it: those transfers are made by hand.
        if (abgeschlossen && !e->GetBankHinweis().empty()) Dlg().Nachricht(e->GetBankHinweis());
    });
    Anzeige();
}

void TGemBuchungForm::BtnTeilAustrittClick() {
    Dlg().Sicher([&] {
        if (TGemeinhort* e = Engine()) e->Austritt(S(ui::Teilhabername(CBTeilAustritt)));
    });
}

void TGemBuchungForm::BtnKillMonthClick() {
    Dlg().Sicher([&] {
        if (TGemeinhort* e = Engine()) e->MonatVerwerfen(e->GetBuchungsmonat());
    });
    Anzeige();
}

void TGemBuchungForm::BtnAutoClick() {
    Dlg().Sicher([&] {
        const std::string pfad = Dlg().DateiOeffnen("auto|*.aut", FP.Fs.Arbeitsverzeichnis());
        if (pfad.empty()) return;
        Anzeige();
        repaint();
        if (TGemeinhort* e = Engine()) e->Autobuchung(pfad, 31);
    });
    Anzeige();
}

void TGemBuchungForm::BtnNeuClick() {
    DemokratFormZeigen();
}

void TGemBuchungForm::BtnVertragClick() {
    DemokratFormZeigen();
    Anzeige();
}

void TGemBuchungForm::BtnTeilListeClick() {
    TeilhaberListeZeigen(false);
}

void TGemBuchungForm::BtnTeilListeOffenClick() {
    TeilhaberListeZeigen(true);
}

void TGemBuchungForm::TeilhaberListeZeigen(bool nurOffene) {
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        // A list that could not be written is not opened: the error ends the action.
        const std::string datei = e->TeilhaberListeDateiSchreiben(nurOffene);
        FP.Doku.Starten("start " + datei);
    });
}

}  // namespace gem

namespace gem {

void TGemBuchungForm::BtnBankverbindungClick() {
    if (!FBankForm) FBankForm = new TBankverbindungForm(FP, this);
    FBankForm->open();
}

void TGemBuchungForm::BtnLastschriftenClick() {
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e || !e->KasseOffen()) return;
        const TGemeinhort::Lastschriftlauf lauf = e->Lastschriften(e->GetBuchungsmonat());
        if (lauf.Datei.empty()) {
            Dlg().Nachricht(lauf.Hinweis);
            return;
        }
        std::string text = "Die Lastschriftdatei „" + lauf.Datei + "“ ist geschrieben: " +
                           std::to_string(lauf.Anzahl) +
                           (lauf.Anzahl == 1 ? " Lastschrift über " : " Lastschriften über ") +
                           WaehrungText(static_cast<long double>(lauf.Summe) / GeldProEuro) +
                           ". Sie liegt im Arbeitsverzeichnis und wird im Online-Banking als "
                           "SEPA-Sammellastschrift hochgeladen.";
        if (!lauf.Hinweis.empty()) text += "\n\n" + lauf.Hinweis;
        Dlg().Nachricht(text);
    });
}

}  // namespace gem
