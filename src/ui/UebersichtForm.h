// The treasurer's overview, a window beside the main window: the partners of the open month
// in a sortable table that filters by name and by "noch nicht eingezahlt", the month's
// bookings, the preview of the month-end close and a partner's statement that prints or
// becomes a PDF. Everything here only reads (TUebersicht); the window holds no data of its
// own and is filled anew whenever it is shown or asked to.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTextBrowser;

namespace gem {

class Programm;
class TJahresberichtForm;

class TUebersichtForm : public QWidget {
    Q_OBJECT

  public:
    explicit TUebersichtForm(Programm& programm, QWidget* parent = nullptr);

    // Reloads the partners, the month and the chosen statement from the files.
    void Aktualisieren();
    // After an action of the main window: reloads, and a preview that no longer matches the
    // books is taken down instead of standing there with figures that are out of date.
    void BuchungenGeaendert();
    // Computes the close preview now and shows it on its page, the window in front.
    // `nebenFrage`: the close is about to ask its questions; the window moves aside, so they
    // open beside it and both can be read.
    void VorschauZeigen(bool nebenFrage = false);
    void KontoauszugZeigen(const QString& name);
    // Writes the shown statement as PDF; false (with a message) when it cannot.
    bool KontoauszugAlsPdf(const QString& pfad);

    // The year's window (report, audit list, yearly statements), created on first use.
    void JahresberichtZeigen();

    // Chooses the PDF file; the program asks with a save dialog, tests answer directly.
    std::function<QString(const QString& vorschlag)> PdfDateiWaehlen;

    QTabWidget* Reiter = nullptr;
    QLineEdit* EdSuche = nullptr;
    QCheckBox* CBNichtEingezahlt = nullptr;
    QTableView* TabTeilhaber = nullptr;
    QStandardItemModel* FTeilhaberDaten = nullptr;
    QSortFilterProxyModel* FTeilhaberFilter = nullptr;
    QLabel* LabTeilhaberSumme = nullptr;
    QLabel* LabMonat = nullptr;
    QTableWidget* TabBuchungen = nullptr;
    QTextBrowser* TxtVorschau = nullptr;
    QPushButton* BtnVorschau = nullptr;
    QComboBox* CBKonto = nullptr;
    QTextBrowser* TxtKonto = nullptr;
    QPushButton* BtnKontoDrucken = nullptr;
    QPushButton* BtnKontoPdf = nullptr;
    QPushButton* BtnJahresbericht = nullptr;

  protected:
    void showEvent(QShowEvent* ereignis) override;
    // Escape closes the overview, as it closes a dialog.
    void keyPressEvent(QKeyEvent* ereignis) override;

  private:
    QWidget* SeiteTeilhaber();
    QWidget* SeiteMonat();
    QWidget* SeiteVorschau();
    QWidget* SeiteKontoauszug();
    void TeilhaberLaden();
    void MonatLaden();
    void KontoLaden();
    void FilterAnwenden();
    void KontoDruckenClick();
    void KontoPdfClick();

    Programm& FP;
    QString FKontoHtml;
    // What the books looked like when the shown preview was computed; empty without one.
    std::string FVorschauStand;
    bool FPlatziert = false;
    TJahresberichtForm* FJahresbericht = nullptr;
    void PlatzFuerFrage();
};

}  // namespace gem
