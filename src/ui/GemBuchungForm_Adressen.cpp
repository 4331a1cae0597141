// The page "Teilhaber" edits one partner's address in the address memo (one field a line,
// key=value;); the page "Rechnungen" carries a blank payee form that nothing stores. Also the
// document buttons, which all go through the program's launcher.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "foundations/GemKonst.h"
#include "ui/DemokratForm.h"
#include "ui/Dokumente.h"
#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/Memo.h"
#include "ui/Programm.h"

namespace gem {

using ui::Q;
using ui::S;

namespace {

const std::vector<std::string> VorlageAdresse = {"Name=;",   "Land=;", "PLZ=;",  "Stadt=;",
                                                 "Straße=;", "No.=;",  "Tel.=;", "Fax.=;",
                                                 "eMail=;",  "Akten=;"};
// Bank details and the direct-debit mandate, offered after the ten template lines; they are
// stored as address fields like any other line.
const std::vector<std::string> BankZeilen = {"IBAN=;", "BIC=;", "Kontoinhaber=;",
                                             "Mandatsreferenz=;", "Mandatsdatum=;"};
const std::vector<std::string> VorlageVertreter = {"Name=;",   "Land=;", "PLZ=;",  "Stadt=;",
                                                   "Straße=;", "No.=;",  "Tel.=;", "eMail=;"};
const std::vector<std::string> VorlageRechnung = {
    "Name=;", "Land=;",  "PLZ=;",   "Stadt=;", "Straße=;", "No.=;", "Tel.=;",
    "Fax.=;", "eMail=;", "Akten=;", "Bank=;",  "BLZ=;",    "KTO=;"};

}  // namespace

void TGemBuchungForm::InitMemos() {
    std::vector<std::string> adresse = VorlageAdresse;
    adresse.insert(adresse.end(), BankZeilen.begin(), BankZeilen.end());
    MemoSetzen(MemAdresse, adresse);
    MemoSetzen(MemVertreter, VorlageVertreter);
}

void TGemBuchungForm::InitMemoRechnung() {
    MemoSetzen(MemRechnung, VorlageRechnung);
}

void TGemBuchungForm::CBTeilhaberExit() {
    Dlg().Sicher([&] {
        // Leaving the box for the memo of the partner already shown (after a refused save,
        // say) must not replace what was typed there with the stored address.
        const std::string gemeint = Gemeint(CBTeilhaber);
        if (gemeint.empty() || gemeint == FGeladenerTeilhaber) return;
        MitTeilhaber([&](TGemeinhort& e) {
            InitMemos();
            MemAdresse->setFocus();
            MemoFuellen(MemAdresse, e.GetAdresse(),
                        [&](const std::string& k) { return e.GetAdressfeld(k); });
        });
        // A partner just taken in is now found under his file's name.
        FGeladenerTeilhaber = Gemeint(CBTeilhaber);
    });
    // A new name has just become a partner: every box offers it at once.
    TeilhaberBoxenFuellen();
}

void TGemBuchungForm::BtnSpeichernClick() {
    Melden({});
    int gespeichert = 0;
    Dlg().Sicher([&] {
        if (ui::Teilhabername(CBTeilhaber).isEmpty())
            return Dlg().Nachricht(
                "Bitte zuerst den Teilhaber wählen, dessen Adresse gespeichert werden soll.");
        // Whatever refuses the page, the typed lines stay in the memo and the focus with them.
        struct ZurueckInsMemo {
            QPlainTextEdit* Memo;
            bool Fertig = false;
            ~ZurueckInsMemo() {
                if (!Fertig) Memo->setFocus();
            }
        } zurueck{MemAdresse};
        MitTeilhaber([&](TGemeinhort& e) {
            const std::string tag = DatumZuTag(Heute());
            std::vector<std::pair<std::string, std::string>> felder;
            for (const std::string& z : MemoZeilen(MemAdresse)) {
                if (z.find('=') == std::string::npos) continue;
                const std::string k = MemoSchluessel(z);
                // A value typed over a line break is joined into one line: stored values
                // are single lines.
                const std::string wert = MemoWert(MemAdresse, k);
                if (!wert.empty()) felder.emplace_back(k, wert);
            }
            // A wrong IBAN refuses the whole page: the other lines are not half stored.
            for (const auto& [k, wert] : felder)
                (void)TGemeinhort::AdressfeldPruefen(k, wert, Heute());
            for (const auto& [k, wert] : felder)
                if (e.SetAdressfeld(k, wert, tag)) ++gespeichert;
            FGeladenerTeilhaber = Gemeint(CBTeilhaber);
        });
        zurueck.Fertig = true;
        const QString wer = Anzeigename(Gemeint(CBTeilhaber));
        Melden(gespeichert > 0
                   ? QString::fromUtf8("Adresse von %1 gespeichert").arg(wer)
                   : QString::fromUtf8("Adresse von %1: keine Angaben zu speichern").arg(wer));
    });
    // A new name as written shows in every list at once.
    TeilhaberBoxenFuellen(true);
}

void TGemBuchungForm::MitTeilhaber(const std::function<void(TGemeinhort&)>& arbeit) {
    TGemeinhort* e = Engine();
    const QString getippt = ui::Teilhabername(CBTeilhaber);
    if (!e || getippt.isEmpty()) return;
    const auto vorhanden = e->TeilhaberFinden(S(getippt));
    const std::string name = vorhanden.value_or(S(getippt));
    if (!vorhanden) {
        // A name no file can carry is said so, instead of the page silently staying blank.
        const std::string fehler = TGemeinhort::NeuerNameFehler(name);
        if (!fehler.empty()) throw std::runtime_error(fehler);
    }
    if (!e->TeilhaberOeffnen(name))
        throw std::runtime_error("„" + name + "“ kann keinen Teilhaber benennen.");
    // The engine holds a partner only for one action: closed again after an error too, and
    // then the first error is the one the user sees.
    try {
        arbeit(*e);
    } catch (...) {
        try {
            e->TeilhaberSchliessen();
        } catch (...) {
        }
        throw;
    }
    e->TeilhaberSchliessen();
    if (!vorhanden) {
        const std::string neu = e->TeilhaberFinden(name).value_or(name);
        (void)e->NameAlsGeschriebenMerken(neu, S(getippt));
        Melden(QString::fromUtf8("Teilhaber %1 angelegt").arg(Anzeigename(neu)));
        // The box names the new partner as the lists do.
        CBTeilhaber->setEditText(Anzeigename(neu));
        TeilhaberBoxenFuellen(true);
    }
}

void TGemBuchungForm::BtnNeuTeilhaberClick() {
    CBTeilhaber->setCurrentIndex(-1);
    CBTeilhaber->clearEditText();
    InitMemos();
    FGeladenerTeilhaber.clear();
}

void TGemBuchungForm::CBRechTeilhaberExit() {
    // The payee form belongs to the partner chosen: it starts blank for another one, and
    // stays as typed when the box is left for the same one (after a refused invoice, say).
    const QString name = CBRechTeilhaber->currentText().trimmed();
    if (name == FRechnungsTeilhaber && !name.isEmpty()) return;
    FRechnungsTeilhaber = name;
    InitMemoRechnung();
}

// --- The contract dialog and documents --------------------------------------------------------

void TGemBuchungForm::DemokratFormZeigen() {
    if (!FP.DemokratForm) return;
    FP.DemokratForm->show();
    FP.DemokratForm->raise();
    FP.DemokratForm->activateWindow();
}

void TGemBuchungForm::BtnHelpClick() {
    Dlg().Sicher([&] { FP.Doku.HilfeStarten(FSeiten->currentIndex()); });
}

void TGemBuchungForm::BtnStartvertragClick() {
    Dlg().Sicher([&] { FP.Doku.DokumentStarten("Startvertrag.html"); });
}

void TGemBuchungForm::BtnErgVertragClick() {
    Dlg().Sicher([&] { FP.Doku.DokumentStarten("Ergaenzungsvertrag.html"); });
}

void TGemBuchungForm::LabMailClick() {
    Dlg().Sicher([&] { FP.Doku.MailStarten(); });
}

void TGemBuchungForm::LabHTTPClick() {
    Dlg().Sicher([&] { FP.Doku.WebSeiteStarten(); });
}

}  // namespace gem
