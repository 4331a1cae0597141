// The window that shows the progress of a booking replay: the month last closed and how many
// months have been shown. The window runs the replay on a worker thread (see
// Autobuchungslauf), so it stays painted and its button "Anhalten" can stop the replay
// between two script lines. Progress reported from another thread is handed to the window's
// thread; a replay run on the window's own thread (a test, a caller without a worker) still
// gets each step painted at once. The call count is never reset: a second replay in the
// same run goes on counting where the first one stopped.
#pragma once

#include <QDialog>
#include <atomic>
#include <string>

#include "engine/Gemeinhort.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace gem {

class Programm;

class TInfoForm : public QDialog, public Fortschritt {
    Q_OBJECT
  public:
    explicit TInfoForm(Programm& programm, QWidget* parent = nullptr);

    // One progress step: the month text, the count, shown and painted at once.
    void ZeigInfo(const std::string& text);

    // Fortschritt: the replay reports each month it closed and where in the script it is.
    // Safe to call from the replay's thread.
    void ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) override;
    void Verbergen() override;
    bool AnhaltenGewuenscht() override { return FAnhalten.load(); }

    // A replay on a worker thread begins and ends: the stop button is ready again, and the
    // window closes only with the replay.
    void LaufBeginnen();
    void LaufBeenden() { FLaeuft = false; }
    // The user's stop: the replay ends before its next line.
    void Anhalten();

    int Anzahl() const { return FAnzahl; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* Fortschrittsbalken;
    QPushButton* BtnAnhalten;

  signals:
    // After each step has reached the labels, on the window's thread.
    void SchrittGezeigt(const QString& monat, int anzahl);

  protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    void FormCreate();
    void FormDeactivate();
    void Schritt(const std::string& monat, int zeile, int zeilenGesamt);

    Programm& FProgramm;
    int FAnzahl = 0;
    std::atomic<bool> FAnhalten{false};
    bool FLaeuft = false;
};

}  // namespace gem
