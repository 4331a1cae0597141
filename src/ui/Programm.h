// What the windows of one program run share: the platform services handed in by the
// program entry (or by a test), the dialogs, the document launcher, the three windows and
// the one program-wide engine reference. The engine reference starts empty; the main window
// fills it when it is created, and it is never filled twice, so every window works on the
// same engine object and the same open files.
//
// The program entry creates it, then the windows in this order, each with the Programm&
// as first constructor argument: the main window (its creation calls EngineErzeugen and
// Starten), the contract dialog and the info window, both with the main window as parent.
#pragma once

#include <memory>
#include <string>

#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"
#include "platform/DatumZeit.h"
#include "platform/Starter.h"
#include "platform/Uhr.h"
#include "ui/Dialoge.h"
#include "ui/Dokumente.h"

class QWidget;

namespace gem {

class TDemokratForm;
class TInfoForm;
class TSicherung;
class SicherungsMelder;

class Programm {
  public:
    // `programmOrdner`: folder of the executable with a trailing "/", where the help
    // document lives.
    Programm(Dateisystem& fs, const Uhr& uhr, Starter& starter, Dialoge& dialoge,
             const std::string& programmOrdner);
    ~Programm();
    Programm(const Programm&) = delete;
    Programm& operator=(const Programm&) = delete;

    Dateisystem& Fs;
    const Uhr& Zeit;
    Starter& BatchStarter;
    Dialoge& Dlg;
    Dokumente Doku;

    // The program-wide engine reference.
    std::unique_ptr<TGemeinhort> Gemeinhort;
    // True while a replay runs on its worker thread: the engine is the worker's alone, and
    // the windows leave it alone until the replay has ended.
    bool EngineBelegt = false;

    // Creates the engine in the working directory when the reference is empty and hands it
    // the info window for the replay's progress; returns the one engine. Throws while a
    // replay has it (EngineBelegt).
    TGemeinhort& EngineErzeugen();
    // Releases the engine (batch files deleted, journal closed) and empties the reference.
    void EngineFreigeben();

    // The windows, set by whoever creates them; they live as long as the program.
    QWidget* HauptFenster = nullptr;
    TDemokratForm* DemokratForm = nullptr;
    TInfoForm* InfoForm = nullptr;
    // After an operation failed past its commit point nothing more is booked until the
    // repair has run: asks whether to run it now (after every error shown) and runs it.
    void ReparaturAnbieten();
    // Runs the repair and says what it did (the "Datei" menu offers it too).
    void Reparieren();

    // Registers the info window and connects it to an engine that already exists.
    void SetInfoForm(TInfoForm* info);

    // Whether the windows keep their size, position, page and the recent folders in the
    // user's settings; only the program itself does, never a test.
    bool EinstellungenMerken = false;
    // A folder the user chose to work in next ("Datei" menu): the program closes and starts
    // again there. Empty: the program ends.
    std::string NaechstesVerzeichnis;

    // Today without a time of day, from the program's clock.
    DatumZeit Heute() const { return Zeit.Heute(); }

    // From here on the engine backs the books up after a close and before a discard or an
    // exit; a backup that fails is shown as a message. The program entry turns this on; a
    // test that does not leaves nothing beside its folders.
    void SicherungEinschalten();

  private:
    std::unique_ptr<SicherungsMelder> FMelder;
    std::unique_ptr<TSicherung> FSicherung;
};

}  // namespace gem
