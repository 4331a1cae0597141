// The booking actions of the main window. Each reads its fields, calls one engine operation
// for the engine's own booking month (never the text of the month field) and today, shows
// the message the operation returns, confirms what was booked in the status line and
// refreshes the status panel.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QThread>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>

#include "engine/Buchpruefung.h"
#include "foundations/GemAlgorithmen.h"
#include "platform/TextFormen.h"
#include "ui/BankverbindungForm.h"
#include "ui/DemokratForm.h"
#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/InfoForm.h"
#include "ui/Programm.h"
#include "ui/UebersichtForm.h"
#include "ui/Zahlform.h"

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
    // Read as the booking reads it: a text it would refuse ("12.50") shows no split, rather
    // than the split of what was typed before.
    if (feld->text().trimmed().isEmpty()) return;
    const auto betrag = GeldAusText(S(feld->text()));
    if (!betrag) {
        sozial->setText(ui::KeinWert);
        eigen->setText(ui::KeinWert);
        return;
    }
    const Geld s = AnteilAlsGeld(anteil);
    sozial->setText(Q(ZahlText(EuroAusGeld(Sozialbetrag(*betrag, s)))));
    eigen->setText(Q(ZahlText(EuroAusGeld(Eigenbetrag(*betrag, s)))));
}

// Runs `arbeit` on a thread of its own and turns this thread's event loop until it ends;
// its exception is raised here.
void ImHintergrund(const std::function<void()>& arbeit) {
    std::exception_ptr fehler;
    QThread* faden = QThread::create([&] {
        try {
            arbeit();
        } catch (...) {
            fehler = std::current_exception();
        }
    });
    QEventLoop schleife;
    QObject::connect(faden, &QThread::finished, &schleife, &QEventLoop::quit);
    faden->start();
    schleife.exec();
    // The loop also ends when the application quits; the work must still finish first.
    faden->wait();
    delete faden;
    if (fehler) std::rethrow_exception(fehler);
}

// The exit question says what the exit does to the partner's money: a partner whose capital
// share is below zero owes the pact, and the cash box pays him nothing.
std::string AustrittsFrage(const std::string& name, Geld guthaben) {
    std::string text = "Soll " + name + " aus dem Pakt austreten?\n\n";
    if (guthaben > 0)
        text += "Das Guthaben von " + S(ui::BetragText(guthaben)) + " wird ausgezahlt.";
    else if (guthaben < 0)
        text += name + " schuldet dem Pakt " + S(ui::BetragText(-guthaben)) +
                ". Es wird nichts ausgezahlt; die Schuld bleibt offen und ist außerhalb des "
                "Programms zu begleichen.";
    else
        text += name + " hat kein Guthaben; es wird nichts ausgezahlt.";
    return text + "\n\nDer Austritt kann nicht rückgängig gemacht werden: " + name +
           " kann danach nicht mehr gebucht werden.";
}

}  // namespace

void TGemBuchungForm::BtnEinzahlenClick() {
    Melden({});
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const QString getippt = ui::Teilhabername(CBEinTeilhaber);
        const auto vorhanden = e->TeilhaberFinden(S(getippt));
        std::string name = vorhanden.value_or(S(getippt));
        if (!vorhanden) {
            if (getippt.isEmpty())
                return Dlg().Nachricht(
                    "Buchung war nicht möglich: Bitte einen Teilhaber wählen oder seinen Namen "
                    "eingeben.");
            if (Zeichen(getippt) < MindestLaengeName)
                return Dlg().Nachricht(
                    "Buchung war nicht möglich: Der Name eines neuen Teilhabers braucht "
                    "mindestens 4 Zeichen.");
            // A name that can never become a partner is refused before the question.
            const std::string fehler = TGemeinhort::NeuerNameFehler(name);
            if (!fehler.empty()) return Dlg().Nachricht("Buchung war nicht möglich: " + fehler);
            if (!Dlg().Frage("Diesen Teilhaber aufnehmen?", "unbekannter Teilhaber"))
                return Dlg().Nachricht(
                    "Buchung war nicht möglich: Der Teilhaber wurde nicht aufgenommen.");
        }
        // The amount as typed; an empty field pays what is due.
        const QString text = EdEinBetrag->text().trimmed();
        const Geld betrag =
            text.isEmpty() ? e->Faellig(name) : LiesBuchungsbetrag(S(text), "Betrag");
        if (betrag == 0 && text.isEmpty())
            return Dlg().Nachricht(
                "Für diesen Tag / Monat existiert eine Buchung. Bitte die Korrektur benutzen");
        const TGemeinhort::Aufteilung a = e->EinzahlungAufteilen(name, betrag);
        const std::string teile = TGemeinhort::AufteilungText(a);
        if ((a.Nachzahlung > 0 || a.Guthaben > 0) &&
            !Dlg().Frage(teile + ". Einzahlung von " + S(ui::BetragText(betrag)) + " buchen?",
                         "Einzahlung über den Beitrag"))
            return;
        std::string meldung;
        const TGemeinhort::Aufteilung gebucht = e->Zahlungseingang(name, betrag, Heute(), meldung);
        if (!meldung.empty()) return Dlg().Nachricht(meldung);
        if (gebucht.Summe() <= 0)
            return Dlg().Nachricht(
                "Buchung war nicht möglich (der Grund steht im Journal des Monats).");
        if (!vorhanden) {
            // The file carries the name as it normalises; the lists show it as typed.
            name = e->TeilhaberFinden(name).value_or(name);
            (void)e->NameAlsGeschriebenMerken(name, S(getippt));
        }
        Melden(QString::fromUtf8(vorhanden ? "Einzahlung %1 von %2 gebucht"
                                           : "%2 als Teilhaber aufgenommen, Einzahlung %1 gebucht")
                   .arg(ui::BetragText(betrag), Anzeigename(name)) +
               (gebucht.Nachzahlung > 0 || gebucht.Guthaben > 0
                    ? ": " + Q(TGemeinhort::AufteilungText(gebucht))
                    : QString()));
    });
    CBEinTeilhaber->setCurrentIndex(-1);
    CBEinTeilhaber->clearEditText();
    EdEinBetrag->clear();
    CBEinTeilhaber->setFocus();
    Anzeige();
}

void TGemBuchungForm::BtnRechnungClick() {
    Melden({});
    bool gebucht = false;
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const auto name = e->TeilhaberFinden(S(ui::Teilhabername(CBRechTeilhaber)));
        if (!name) {
            Dlg().Nachricht("Dieser Teilhaber existiert nicht.");
            CBRechTeilhaber->setFocus();
            CBRechTeilhaber->lineEdit()->selectAll();
            return;
        }
        // Text that is no amount books nothing; the partner stays chosen and the amount is
        // selected, so typing the right one replaces it.
        Geld betrag = 0;
        try {
            betrag = LiesBuchungsbetrag(S(EdRechBetrag->text()), "Betrag");
        } catch (const ZahlFehler&) {
            EdRechBetrag->setFocus();
            EdRechBetrag->selectAll();
            throw;
        }
        std::string meldung;
        const bool offen = e->KasseOffen();
        e->Rechnung(*name, e->GetBuchungsmonat(), betrag, Heute(), meldung);
        if (!meldung.empty()) {
            Dlg().Nachricht(meldung);
            EdRechBetrag->setFocus();
            EdRechBetrag->selectAll();
            return;
        }
        if (!offen) return Dlg().Nachricht("Die Kasse ist nicht offen; es wurde nichts gebucht.");
        gebucht = true;
        Melden(QString::fromUtf8("Rechnung %1 für %2 gebucht")
                   .arg(ui::BetragText(betrag), Anzeigename(*name)));
    });
    if (gebucht) {
        CBRechTeilhaber->setCurrentIndex(-1);
        CBRechTeilhaber->clearEditText();
        CBRechTeilhaber->setFocus();
    }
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
    Melden({});
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const std::string monat = e->GetBuchungsmonat();
        if (e->Auszahlungen(monat))
            Melden(QString::fromUtf8("Alle Rechnungen des Monats %1 ausgezahlt").arg(Q(monat)));
        else
            Dlg().Nachricht(
                "Nicht alle Auszahlungen konnten gebucht werden, weil eine Teilhaberdatei oder "
                "die Kassendatei nicht geschrieben werden konnte. Die betroffenen Teilhaber sind "
                "unverändert; bitte die Dateien prüfen und die Auszahlungen erneut starten. (" +
                e->GetAuszahlungsFehler() + ")");
    });
    Anzeige();
}

void TGemBuchungForm::BtnAuszWegClick() {
    Melden({});
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const std::string monat = e->GetBuchungsmonat();
        if (!Dlg().Frage("Alle Auszahlungen des Monats " + monat +
                             " verwerfen? Die Rechnungen bleiben gebucht und können erneut "
                             "ausgezahlt werden.",
                         "alle Auszahlungen des Monats verwerfen"))
            return;
        e->BuchungenVerwerfen(monat, BaAuszahlungen);
        Melden(QString::fromUtf8("Auszahlungen des Monats %1 verworfen").arg(Q(monat)));
    });
    Anzeige();
}

void TGemBuchungForm::BtnMonatsendeClick() {
    Melden({});
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        // What the close would do, shown beside the questions so they are answered knowing it.
        if (e && e->KasseOffen()) Uebersicht()->VorschauZeigen(true);
        if (!e || !Dlg().Frage("Diesen Monat abschließen?", "Monatsabschluß")) return;
        const std::string monat = e->GetBuchungsmonat();
        if (e->Monatsabschluss(monat, false, Heute())) {
            if (!Dlg().Frage("Es haben noch nicht alle Teilhaber eingezahlt, trotzdem abschließen?",
                             "Monatsabschluß"))
                return;
            (void)e->Monatsabschluss(e->GetBuchungsmonat(), true, Heute());  // forced
        }
        if (e->GetBuchungsmonat() != monat) {
            Melden(QString::fromUtf8("Monat %1 abgeschlossen, gebucht wird jetzt im Monat %2")
                       .arg(Q(monat), Q(e->GetBuchungsmonat())));
            // No bank file, or payees left out of it: those transfers are made by hand. Also
            // on standard error, where a bookkeeper who started the window from a terminal
            // keeps a record of it.
            if (!e->GetBankHinweis().empty()) {
                std::cerr << "Warnung: " << e->GetBankHinweis() << std::endl;
                Dlg().Nachricht(e->GetBankHinweis());
            }
        }
    });
    Anzeige();
}

void TGemBuchungForm::BtnTeilAustrittClick() {
    Melden({});
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const QString getippt = ui::Teilhabername(CBTeilAustritt);
        if (getippt.isEmpty())
            return Dlg().Nachricht("Bitte den Teilhaber wählen, der austreten soll.");
        const auto name = e->TeilhaberFinden(S(getippt));
        const auto guthaben = name ? e->Austrittsguthaben(*name) : std::nullopt;
        if (!guthaben) {
            Dlg().Nachricht("Dieser Teilhaber existiert nicht.");
            // The name stays, selected, to be typed over.
            CBTeilAustritt->setFocus();
            CBTeilAustritt->lineEdit()->selectAll();
            return;
        }
        const std::string anzeige = S(Anzeigename(*name));
        const std::string betrag =
            *guthaben > 0 ? "Auszahlung " + S(ui::BetragText(*guthaben)) : "keine Auszahlung";
        if (!Dlg().Frage(AustrittsFrage(anzeige, *guthaben), "Austritt")) return;
        e->Austritt(*name);
        if (!e->TeilhaberExistiert(*name)) {
            Melden(QString::fromUtf8("Austritt von %1 gebucht, %2").arg(Q(anzeige), Q(betrag)));
            CBTeilAustritt->setCurrentIndex(-1);
            CBTeilAustritt->clearEditText();
        }
    });
    // The partner leaves the boxes, and the payout leaves the cash box.
    Anzeige();
}

void TGemBuchungForm::BtnKillMonthClick() {
    Melden({});
    Dlg().Sicher([&] {
        TGemeinhort* e = Engine();
        if (!e) return;
        const std::string monat = e->GetBuchungsmonat();
        if (!Dlg().Frage("Den Monat " + monat +
                             " verwerfen? Alle Einzahlungen, Rechnungen und Auszahlungen dieses "
                             "Monats werden entfernt, und der Vormonat wird wieder geöffnet.",
                         "letzten Monat verwerfen"))
            return;
        if (e->MonatVerwerfen(monat))
            Melden(QString::fromUtf8("Monat %1 verworfen, gebucht wird jetzt im Monat %2")
                       .arg(Q(monat), Q(e->GetBuchungsmonat())));
    });
    Anzeige();
}

void TGemBuchungForm::BtnAutoClick() {
    AutobuchungMit([&] { return Dlg().DateiOeffnen("auto|*.aut", FP.Fs.Arbeitsverzeichnis()); });
}

void TGemBuchungForm::SkriptAnbieten(const std::string& pfad) {
    AutobuchungMit([&] {
        const std::string frage = "Das Autobuchungsskript „" + pfad +
                                  "“ jetzt abspielen? Es bucht im Arbeitsverzeichnis „" +
                                  FP.Fs.Arbeitsverzeichnis() + "“.";
        return Dlg().Frage(frage, "Autobuchung") ? pfad : std::string();
    });
}

void TGemBuchungForm::AutobuchungMit(const std::function<std::string()>& waehlen) {
    if (FAutobuchungLaeuft) return;
    Melden({});
    Dlg().Sicher([&] {
        const std::string pfad = waehlen();
        if (pfad.empty()) return;
        Anzeige();
        if (TGemeinhort* e = Engine()) AutobuchungLaufen(*e, pfad);
    });
    Anzeige();
    if (FSchliessenNachAutobuchung) close();
}

void TGemBuchungForm::AutobuchungLaufen(TGemeinhort& engine, const std::string& pfad) {
    TInfoForm* info = FP.InfoForm;
    const int vorher = info ? info->Anzahl() : 0;
    // Nothing but the worker may reach the books meanwhile: the pages, the status panel and
    // the other windows take no input, keys are not acted on, and every window finds no engine.
    FAutobuchungLaeuft = true;
    FP.EngineBelegt = true;
    PageControl1->setEnabled(false);
    Panel4->setEnabled(false);
    if (FP.DemokratForm) FP.DemokratForm->setEnabled(false);
    if (FUebersicht) FUebersicht->setEnabled(false);
    if (info) info->LaufBeginnen();
    const QString skript = Q(std::filesystem::path(pfad).filename().string());
    Melden(QString::fromUtf8("Autobuchung „%1“ läuft …").arg(skript));

    std::exception_ptr fehler;
    try {
        ImHintergrund([&] { engine.Autobuchung(pfad, 31); });
    } catch (...) {
        fehler = std::current_exception();
    }
    // The steps the worker handed over have all been shown: they were queued before the end.
    const bool angehalten = info && info->AnhaltenGewuenscht();
    const int monate = info ? info->Anzahl() - vorher : 0;

    if (info) info->LaufBeenden();
    if (FP.DemokratForm) FP.DemokratForm->setEnabled(true);
    if (FUebersicht) FUebersicht->setEnabled(true);
    Panel4->setEnabled(true);
    PageControl1->setEnabled(true);
    FP.EngineBelegt = false;
    FAutobuchungLaeuft = false;
    Melden({});
    if (fehler) std::rethrow_exception(fehler);

    const QString anzahl =
        monate == 1 ? QStringLiteral("1 Monat") : QString::fromUtf8("%1 Monate").arg(monate);
    Melden(
        angehalten
            ? QString::fromUtf8("Autobuchung „%1“ angehalten, %2 abgeschlossen").arg(skript, anzahl)
            : QString::fromUtf8("Autobuchung „%1“ beendet, %2 abgeschlossen").arg(skript, anzahl));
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

void TGemBuchungForm::BtnBuecherPruefenClick() {
    Dlg().Sicher([&] { Dlg().Nachricht(ui::PruefungsText(BuecherPruefen(FP.Fs))); });
}

std::string ui::PruefungsText(const std::vector<std::string>& befunde) {
    if (befunde.empty()) return "Die Bücher sind in Ordnung.";
    // A message window holds a screenful; the command line lists them all.
    constexpr std::size_t Hoechstens = 15;
    std::string text = "Die Prüfung der Bücher ergab " + std::to_string(befunde.size()) +
                       (befunde.size() == 1 ? " Befund:\n" : " Befunde:\n");
    for (std::size_t i = 0; i < befunde.size() && i < Hoechstens; ++i)
        text += "\n• " + befunde[i];
    if (befunde.size() > Hoechstens)
        text += "\n\n… und " + std::to_string(befunde.size() - Hoechstens) +
                " weitere (alle zeigt „gemeinhort-cli pruefen“).";
    return text;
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
        if (lauf.Ausgelassen > 0) std::cerr << "Warnung: " << lauf.Hinweis << std::endl;
        if (lauf.Datei.empty()) {
            Dlg().Nachricht(lauf.Hinweis);
            return;
        }
        std::string text = "Die Lastschriftdatei „" + lauf.Datei +
                           "“ ist geschrieben: " + std::to_string(lauf.Anzahl) +
                           (lauf.Anzahl == 1 ? " Lastschrift über " : " Lastschriften über ") +
                           WaehrungText(static_cast<long double>(lauf.Summe) / GeldProEuro) +
                           ". Sie liegt im Arbeitsverzeichnis und wird im Online-Banking als "
                           "SEPA-Sammellastschrift hochgeladen.";
        if (!lauf.Hinweis.empty()) text += "\n\n" + lauf.Hinweis;
        Dlg().Nachricht(text);
    });
}

}  // namespace gem
