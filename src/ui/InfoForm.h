// The window that shows the progress of a booking replay. The replay holds the event loop
// for its whole run, so the window paints itself inside every step. Its call count is never
// reset: a second replay in the same run goes on counting where the first one stopped.
#pragma once

#include <QDialog>
#include <string>

#include "engine/Gemeinhort.h"

class QLabel;
class QProgressBar;

namespace gem {

class Programm;

class TInfoForm : public QDialog, public Fortschritt {
    Q_OBJECT
  public:
    explicit TInfoForm(Programm& programm, QWidget* parent = nullptr);

    // One progress step: the month text, the count, shown and painted at once.
    void ZeigInfo(const std::string& text);

    // Fortschritt: the replay reports each month it closed and where in the script it is.
    void ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) override;
    void Verbergen() override { hide(); }

    int Anzahl() const { return FAnzahl; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* Fortschrittsbalken;

  protected:
    void changeEvent(QEvent* e) override;

  private:
    void FormCreate();
    void FormDeactivate();

    Programm& FProgramm;
    int FAnzahl = 0;
};

}  // namespace gem
