/*
 * One object ties the engine, the dialogs and the backup together for all windows. The engine is
 * created on first demand and then handed the progress window and the backup; either of these may
 * also arrive later and is then passed on to the existing engine. After an error has been shown,
 * the dialogs call back here to offer a repair. The engine holds plain pointers to its helpers, so
 * they are detached before the helpers go.
 */
#include "ui/Programm.h"

#include <stdexcept>

#include "engine/Sicherung.h"
#include "ui/InfoForm.h"

namespace gem {

namespace {

// The window says only when an automatic backup failed; the booking it came with stands.
class FensterSicherungsMelder : public SicherungsMelder {
  public:
    explicit FensterSicherungsMelder(Dialoge& dlg) : FDlg(dlg) {}
    void Fehlgeschlagen(const std::string& meldung) override { FDlg.Nachricht(meldung); }

  private:
    Dialoge& FDlg;
};

}  // namespace

Programm::Programm(Dateisystem& fs, const Uhr& uhr, Starter& starter, Dialoge& dialoge,
                   const std::string& programmOrdner)
    : Fs(fs),
      Zeit(uhr),
      BatchStarter(starter),
      Dlg(dialoge),
      Doku(fs, starter, dialoge, programmOrdner) {
    Dlg.NachFehler = [this] { ReparaturAnbieten(); };
}

Programm::~Programm() {
    // The dialogs are owned elsewhere and may outlive this object, while the callback captures
    // `this`.
    Dlg.NachFehler = nullptr;
    if (Gemeinhort) {
        // The backup members are declared after the engine and so are destroyed before it; the
        // engine must let go of them first.
        Gemeinhort->SetFortschritt(nullptr);
        Gemeinhort->SetSicherung(nullptr);
    }
}

void Programm::SicherungEinschalten() {
    if (!FSicherung) {
        FMelder = std::make_unique<FensterSicherungsMelder>(Dlg);
        FSicherung = std::make_unique<TSicherung>(Fs, Zeit, FMelder.get());
    }
    if (Gemeinhort) Gemeinhort->SetSicherung(FSicherung.get());
}

TGemeinhort& Programm::EngineErzeugen() {
    if (EngineBelegt)
        throw std::runtime_error(
            "Die Autobuchung läuft noch. Bitte warten, bis sie beendet ist, oder sie im Fenster "
            "„automatische Buchung“ anhalten.");
    if (!Gemeinhort) {
        Gemeinhort = std::make_unique<TGemeinhort>(Fs, Zeit, BatchStarter);
        Gemeinhort->SetFortschritt(InfoForm);
        // Still null when backups have not been turned on; SicherungEinschalten then supplies it
        // later.
        Gemeinhort->SetSicherung(FSicherung.get());
    }
    return *Gemeinhort;
}

void Programm::EngineFreigeben() {
    if (!Gemeinhort) return;
    // Empty the reference first: a window refreshing during the release must not reach an
    // engine that is half gone.
    std::unique_ptr<TGemeinhort> engine = std::move(Gemeinhort);
    engine->SetFortschritt(nullptr);
    engine->Freigeben();
}

void Programm::ReparaturAnbieten() {
    // The order of the tests matters: while a replay has the engine, ReparaturNoetig must not be
    // called on it.
    if (!Gemeinhort || EngineBelegt || !Gemeinhort->ReparaturNoetig()) return;
    if (Dlg.Frage("Eine Buchung ist festgeschrieben, aber nicht vollständig in die Dateien "
                  "gelangt. Bis die Reparatur sie vervollständigt hat, wird nichts weiter "
                  "gebucht.\n\nJetzt reparieren?",
                  "Reparieren"))
        Reparieren();
}

void Programm::Reparieren() {
    // EngineErzeugen throws during a replay, so a repair cannot start beside it. An empty answer
    // means there was nothing to do.
    const std::string meldung = EngineErzeugen().Reparieren();
    Dlg.Nachricht(meldung.empty() ? "Die Dateien sind in Ordnung; es war nichts zu reparieren."
                                  : meldung);
}

void Programm::SetInfoForm(TInfoForm* info) {
    InfoForm = info;
    if (Gemeinhort) Gemeinhort->SetFortschritt(info);
}

}  // namespace gem
