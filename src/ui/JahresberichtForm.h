// The year in a window, opened from the overview: a year chooser, the treasurer's report as
// it will print, and the documents for the members' assembly and the auditors: the report
// printed or as PDF, the audit list as CSV for a spreadsheet or as PDF, and every partner's
// yearly statement as a PDF into a chosen folder. Everything here only reads
// (TJahresbericht); the documents are those of JahresberichtDruck.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "engine/Jahresbericht.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace gem {

class Programm;
struct Druckdokument;

class TJahresberichtForm : public QWidget {
    Q_OBJECT

  public:
    explicit TJahresberichtForm(Programm& programm, QWidget* parent = nullptr);
    ~TJahresberichtForm() override;

    // Reads the years with closed months and shows the chosen (at first the latest) one.
    void Aktualisieren();
    // Shows the report of `jahr`; false when it has no closed month.
    bool JahrWaehlen(int jahr);

    // The buttons' work with the target already chosen; each says what it did or why not.
    bool BerichtAlsPdf(const QString& pfad);
    bool PrueflisteAlsPdf(const QString& pfad);
    bool PrueflisteAlsCsv(const QString& pfad);
    int JahreskontoauszuegeAlsPdf(const QString& ordner);
    // Adds a bank statement (camt, MT940) the audit list is compared with: its payments of
    // the year that were never booked are listed. False (with a message) for a file that is
    // no statement.
    bool KontoauszugHinzufuegen(const QString& pfad);

    QComboBox* CBJahr = nullptr;
    QLabel* LabHinweis = nullptr;
    QTextBrowser* TxtBericht = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QPushButton* BtnPdf = nullptr;
    QPushButton* BtnPrueflisteCsv = nullptr;
    QPushButton* BtnPrueflistePdf = nullptr;
    QPushButton* BtnAuszuege = nullptr;
    QPushButton* BtnKontoauszug = nullptr;

  protected:
    void showEvent(QShowEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;

  private:
    void Laden();
    void DruckenClick();
    void PdfClick();
    void PrueflisteCsvClick();
    void PrueflistePdfClick();
    void AuszuegeClick();
    void KontoauszugClick();
    void HinweisZeigen();
    std::string Heute() const;
    QString Vorschlag(const QString& name) const;

    Programm& FP;
    std::unique_ptr<Jahresbericht> FBericht;
    std::unique_ptr<Druckdokument> FVorschau;
    std::string FVon, FBis;
    std::vector<TBankauszug> FAuszuege;
};

}  // namespace gem
