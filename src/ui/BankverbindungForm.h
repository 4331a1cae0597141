// The dialog "Bankverbindung": the pact's own account (holder, IBAN, BIC, creditor
// identifier for direct debits) and the trustee's account for the fees. It shows what the
// engine has stored whenever it is shown, and "speichern" hands all fields to the engine in
// one call, which checks every value and stores all or none; a wrong IBAN keeps the dialog
// open with the engine's message.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

namespace gem {

class Programm;

class TBankverbindungForm : public QDialog {
    Q_OBJECT
  public:
    explicit TBankverbindungForm(Programm& programm, QWidget* parent = nullptr);

    void FelderFuellen();
    void BtnBankSpeichernClick();

    // One line edit per field of the engine's bank details, in its order; object names
    // "Ed" + the field name without "-" and umlauts ("EdGlaeubigerID", "EdAnwaltIBAN").
    std::vector<QLineEdit*> Felder;
    QPushButton* BtnBankSpeichern = nullptr;
    QPushButton* BtnBankAbbrechen = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    Programm& FProgramm;
    std::vector<std::string> FNamen;
};

}  // namespace gem
