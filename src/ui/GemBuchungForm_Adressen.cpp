// The page "Teilhaber" edits one partner's address in the address memo (one field a line,
// key=value;); the page "Rechnungen" carries a blank payee form that nothing stores. Also the
// document buttons, which all go through the program's launcher.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <algorithm>
#include <functional>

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
        MitTeilhaber([&](TGemeinhort& e) {
            InitMemos();
            MemAdresse->setFocus();
            MemoFuellen(MemAdresse, e.GetAdresse(),
                        [&](const std::string& k) { return e.GetAdressfeld(k); });
        });
    });
    // A new name has just become a partner: every box offers it at once.
    TeilhaberBoxenFuellen();
}

void TGemBuchungForm::BtnSpeichernClick() {
    Melden({});
    int gespeichert = 0;
    Dlg().Sicher([&] {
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
        });
        if (gespeichert > 0)
            Melden(QString::fromUtf8("Adresse von %1 gespeichert")
                       .arg(ui::Teilhabername(CBTeilhaber)));
    });
    TeilhaberBoxenFuellen();
}

void TGemBuchungForm::MitTeilhaber(const std::function<void(TGemeinhort&)>& arbeit) {
    TGemeinhort* e = Engine();
    const std::string name = S(ui::Teilhabername(CBTeilhaber));
    if (!e || name.empty() || !e->TeilhaberOeffnen(name)) return;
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
}

void TGemBuchungForm::BtnNeuTeilhaberClick() {
    CBTeilhaber->setCurrentIndex(-1);
    CBTeilhaber->clearEditText();
    InitMemos();
}

void TGemBuchungForm::CBRechTeilhaberExit() {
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
