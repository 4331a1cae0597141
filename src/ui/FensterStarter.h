// The launcher of the window program. It carries out the batch files as the platform does,
// with one addition: a text list the program wrote ("Transfers.tra", "TeilhaberListe.txt")
// for which the desktop has no program with a window is shown in the program's own text
// window instead of opening nothing. The batch files themselves are written as always.
#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "engine/Uebersicht.h"
#include "platform/Starter.h"

namespace gem {

class Dialoge;
class TTextForm;
class THilfeForm;

class FensterStarter : public NativerStarter {
  public:
    FensterStarter(Dateisystem& fs, Dialoge& dialoge);
    ~FensterStarter() override;

    // May be called from any thread; the text window is shown on the window thread.
    bool DokumentOeffnen(const std::string& ziel, const std::string& verzeichnis) override;

    // The text window, once a list has been shown in it; else null.
    TTextForm* Textfenster() const { return FTextfenster.get(); }
    // The help window, once the help has been shown in it (no browser); else null.
    THilfeForm* Hilfefenster() const { return FHilfefenster.get(); }

  protected:
    // Whether the desktop opens the file with a program that has a window: the default
    // application of the file's type as xdg-mime names it, and not one that runs in a
    // terminal (which shows nothing where no terminal is started for it).
    virtual bool HatOeffner(const std::string& pfad);

  private:
    void TextZeigen(const std::string& pfad);

    Dialoge& FDialoge;
    std::unique_ptr<TTextForm> FTextfenster;
    std::unique_ptr<THilfeForm> FHilfefenster;
};

// The month of a transfers list "Transfers.tra" (from its title line); empty for any other
// file or a list without that line.
std::string TransfersMonat(const Dateisystem& fs, const std::string& pfad);

// The payment list as the window shows, prints and saves it: heading with pact and month, one
// block per transfer (payee as written, holder, IBAN, amount, purpose), the sum.
QStringList ZahlungslisteText(const Zahlungsliste& liste);

// True for the program's own text lists: files ending in ".txt" or ".tra", letter case
// ignored.
bool IstTextliste(const std::string& pfad);

}  // namespace gem
