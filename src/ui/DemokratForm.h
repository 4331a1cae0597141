// The dialog in which the partners' agreed contract data are typed: the data of a new pact
// or of a contract amendment, together with the trustee's address. Which of the two it is
// is decided only when the data are taken over, by whether the pact has start data. The
// dialog has no engine of its own; it works on the program-wide engine reference.
//
// Every activation refills all fields and the trustee memo from the engine, so what was
// typed and not taken over is dropped when the user goes to the main window and back. A
// message window of the dialog itself (a question, an error) is no such switch: typed values
// survive it.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gem {

class Programm;

class TDemokratForm : public QDialog {
    Q_OBJECT
  public:
    explicit TDemokratForm(Programm& programm, QWidget* parent = nullptr);
    ~TDemokratForm() override;

    void FormActivate();
    void BtnDataOKClick();
    // Escape (with any modifier keys) closes without taking anything over; Ctrl+W takes over.
    // True when the key was one of them.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormClose();
    void FormDeactivate();

    void InitMemoAnwalt();
    void ZeigAnwalt();
    void AnwaltSpeichern();
    void DatenUebernehmen();

    QLabel* LabMon;
    QLineEdit* EdMon;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* LbSoz;
    QLineEdit* EdSoz;
    QLabel* Label4;
    QLineEdit* Edit4;
    QLabel* Label5;
    QLineEdit* Edit5;
    QLabel* Label6;
    QLineEdit* Edit6;
    QPlainTextEdit* MemAdresse;
    QPushButton* BtnDataOK;
    QPushButton* BtnAbbrechen = nullptr;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* ziel, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void FormCreate();
    void NurLesen(QLineEdit* feld);
    bool IstEigenesFenster(QWidget* w) const;

    Programm& FProgramm;
    // Whether the next activation is a switch from another window of the program (refill)
    // or the return from one of the dialog's own message windows (keep what was typed).
    bool FNeuFuellen = true;
};

}  // namespace gem
