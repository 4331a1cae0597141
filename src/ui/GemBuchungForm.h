// The main window: eight pages of booking work above a status panel that always shows the
// open month. The window owns no data of its own; every handler reads its fields, calls one
// operation of the program-wide engine, shows the message it returns and refreshes the
// status panel. An exception raised by the engine is shown by `Dialoge::Ausfuehren` and
// never leaves a slot, so the window stays usable after any failure.
//
// Control and handler names follow the program's naming (Btn…, Lab…, CB…, …Click); each
// control also carries its name as objectName, so tests and styles can find it.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "engine/Gemeinhort.h"
#include "ui/Dialoge.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QComboBox;
class QListWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QVBoxLayout;

namespace gem {

class Programm;
class TBankverbindungForm;
class TKontoauszugForm;
class TUebersichtForm;

class TGemBuchungForm : public QWidget {
    Q_OBJECT

  public:
    // Builds the window and runs FormCreate, which creates the program's engine. The
    // contract dialog is taken from `programm` when a button shows it, since it is created
    // after the main window.
    explicit TGemBuchungForm(Programm& programm, QWidget* parent = nullptr);
    ~TGemBuchungForm() override;

    // The selected page; a page chosen here counts as chosen by the program and does not
    // run PageControl1Change.
    QWidget* AktiveSeite() const;
    void SeiteWaehlen(QWidget* seite);

    // Pages
    QWidget* PageControl1 = nullptr;
    QWidget* TabShTeilhaber = nullptr;
    QWidget* TabShEinzahlungen = nullptr;
    QWidget* TabShRechnungen = nullptr;
    QWidget* TabShAuszahlungen = nullptr;
    QWidget* TabShMonatsabschluss = nullptr;
    QWidget* TabShAustritt = nullptr;
    QWidget* TabShAuto = nullptr;
    QWidget* TabShSetup = nullptr;

    // "Teilhaber"
    QComboBox* CBTeilhaber = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QPushButton* BtnNeuTeilhaber = nullptr;
    QPushButton* Button1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPlainTextEdit* MemAdresse = nullptr;
    QPlainTextEdit* MemVertreter = nullptr;

    // "Einzahlungen"
    QComboBox* CBEinTeilhaber = nullptr;
    QLineEdit* EdEinBetrag = nullptr;
    QPushButton* BtnEinzahlen = nullptr;
    QPushButton* BtnTeilListe = nullptr;
    QPushButton* BtnTeilListeOffen = nullptr;
    // Reads a bank statement and books its deposits (also "Datei" menu, or a statement file
    // dropped on the window).
    QPushButton* BtnKontoauszug = nullptr;
    QAction* ActKontoauszug = nullptr;
    // The month's deposits of the partner chosen, to correct or cancel.
    QListWidget* LstEinBuchungen = nullptr;
    QPushButton* BtnEinKorrigieren = nullptr;
    QPushButton* BtnEinStornieren = nullptr;

    // "Rechnungen"
    QComboBox* CBRechTeilhaber = nullptr;
    QLineEdit* EdRechBetrag = nullptr;
    QPushButton* BtnRechnung = nullptr;
    QLabel* LabAbsSoz = nullptr;
    QLabel* LabAbsEigen = nullptr;
    QPlainTextEdit* MemRechnung = nullptr;
    QListWidget* LstRechBuchungen = nullptr;
    QPushButton* BtnRechKorrigieren = nullptr;
    QPushButton* BtnRechStornieren = nullptr;

    // "Auszahlungen"
    QLabel* LabSozialanteil = nullptr;
    QLabel* LabEigenanteil = nullptr;
    QComboBox* CBAusTeilhaber = nullptr;
    QLineEdit* EdAusBetrag = nullptr;
    QPushButton* BtnAuszahlung = nullptr;
    QLabel* LabSozialanteilAbs = nullptr;
    QLabel* LabEigenanteilAbs = nullptr;
    QPushButton* BtnAuszahlungen = nullptr;
    QPushButton* BtnAuszWeg = nullptr;

    // "Monatsabschluß"
    QPushButton* Button2 = nullptr;
    QPushButton* BtnBankverbindung = nullptr;
    QPushButton* BtnLastschriften = nullptr;

    // "Austritt"
    QComboBox* CBTeilAustritt = nullptr;
    QPushButton* BtnTeilAustritt = nullptr;

    // "Neu / Auto"
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnAuto = nullptr;
    QPushButton* BtnVertrag = nullptr;
    QPushButton* BtnKillMonth = nullptr;
    QPushButton* BtnStartvertrag = nullptr;
    QPushButton* BtnErgVertrag = nullptr;

    // "Setup / Info"
    QLabel* LabCopyright = nullptr;
    QLabel* LabVersion = nullptr;
    QLabel* LabHTTP = nullptr;
    QLabel* LabMail = nullptr;
    QPushButton* BtnBuecherPruefen = nullptr;
    // Backups: the folder they go to, and the three ways to work with them.
    QLabel* LabSicherungsordner = nullptr;
    QPushButton* BtnSicherungJetzt = nullptr;
    QPushButton* BtnSicherungZurueck = nullptr;
    QPushButton* BtnSicherungsordner = nullptr;

    // Status panel
    QWidget* Panel4 = nullptr;
    QLineEdit* EdBuchMonat = nullptr;
    QLabel* LabEinBuchungen = nullptr;
    QLabel* LabAusBuchungen = nullptr;
    QLabel* LabKassenbestand = nullptr;
    QLabel* LabSozialant = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* BtnHelp = nullptr;
    // Opens the treasurer's overview (partners, the month's bookings, close preview,
    // statements), a window of its own beside this one.
    QPushButton* BtnUebersicht = nullptr;
    TUebersichtForm* Uebersicht();

    // The line at the window's foot that confirms each booking in a few words.
    QStatusBar* Statuszeile = nullptr;

    // "Datei": open another working folder, the recent ones, end. Other entries may be
    // added to MenuDatei.
    QMenuBar* MenuLeiste = nullptr;
    QMenu* MenuDatei = nullptr;
    QMenu* MenuZuletzt = nullptr;
    // The program starts again in `ordner` (Programm::NaechstesVerzeichnis).
    void VerzeichnisWechseln(const QString& ordner);

  public slots:
    void Anzeige();
    void PageControl1Change();
    void FormActivate();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void BtnCloseClick();

    // Booking actions
    void BtnEinzahlenClick();
    void BtnRechnungClick();
    void EdRechBetragChange();
    void EdAusBetragChange();
    void BtnAuszahlungClick();
    void BtnAuszahlungenClick();
    void BtnAuszWegClick();
    void BtnMonatsendeClick();
    void BtnTeilAustrittClick();
    void BtnKillMonthClick();
    void BtnAutoClick();
    // A booking script the program was started with (a *.aut opened from the desktop): asks
    // before it books anything, then replays it as "Autobuchung" would.
    void SkriptAnbieten(const std::string& pfad);
    void BtnNeuClick();
    void BtnVertragClick();
    void BtnTeilListeClick();
    void BtnTeilListeOffenClick();
    // Corrections of the open month
    void CBEinTeilhaberChange();
    void CBRechTeilhaberChange();
    void BtnEinKorrigierenClick();
    void BtnEinStornierenClick();
    void BtnRechKorrigierenClick();
    void BtnRechStornierenClick();
    // Bank files
    void BtnBankverbindungClick();
    void BtnLastschriftenClick();
    void BtnKontoauszugClick();
    // Shows the statement `pfad` in the import dialog.
    void KontoauszugOeffnen(const std::string& pfad);

    // Partner addresses
    void InitMemos();
    void InitMemoRechnung();
    void CBTeilhaberExit();
    void BtnSpeichernClick();
    void BtnNeuTeilhaberClick();
    void CBRechTeilhaberExit();

    // Documents
    void BtnHelpClick();
    void BtnStartvertragClick();
    void BtnErgVertragClick();
    void LabMailClick();
    void LabHTTPClick();
    void BtnBuecherPruefenClick();
    void VerzeichnisOeffnenClick();

    // Backups
    void BtnSicherungJetztClick();
    void BtnSicherungZurueckClick();
    void BtnSicherungsordnerClick();

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void dragEnterEvent(QDragEnterEvent* ereignis) override;
    void dropEvent(QDropEvent* ereignis) override;

  private:
    void FormCreate();
    void FormCloseQuery();
    void Aufbauen();
    void MenueAufbauen(QVBoxLayout* haupt);
    // Size, position and page of the last run (only where the program keeps settings).
    void LageWiederherstellen();
    void LageMerken();
    // The next (1) or previous (-1) page, as if its selector were clicked.
    void SeiteWeiter(int schritt);
    QWidget* SeiteTeilhaber();
    QWidget* SeiteEinzahlungen();
    QWidget* SeiteRechnungen();
    QWidget* SeiteAuszahlungen();
    QWidget* SeiteMonatsabschluss();
    QWidget* SeiteAustritt();
    QWidget* SeiteAuto();
    QWidget* SeiteSetup();
    QWidget* SicherungsGruppe();
    void SicherungsordnerZeigen();
    QWidget* Statusleiste();
    void SeiteHinzufuegen(QWidget* seite, const QString& titel);
    void TeilhaberListeZeigen(bool nurOffene);
    // art: TGemeinhort::Korrekturart as int, so this header needs no engine types.
    void BuchungslisteFuellen(QListWidget* liste, const QComboBox* box, int art);
    void BuchungAendernClick(int art, bool korrigieren);
    // Fills the partner boxes from the partner files when the set of partners has changed;
    // what is typed in a box stays.
    void TeilhaberBoxenFuellen(bool erzwingen = false);
    // The partner a box names: as the list or the engine finds him (TeilhaberFinden), else
    // the trimmed text.
    std::string Gemeint(const QComboBox* box) const;
    // The partner's name as written, for messages.
    QString Anzeigename(const std::string& name) const;
    // A short confirmation in the status line; an empty text clears it.
    void Melden(const QString& text);
    // Runs the replay on a worker thread while this thread's event loop keeps the windows
    // painted; the window's controls are closed to input and no window reaches the engine
    // until it ends. The replay's error is raised here.
    void AutobuchungLaufen(TGemeinhort& engine, const std::string& pfad);
    // The replay of the script `waehlen` names ("" = none), with its errors shown.
    void AutobuchungMit(const std::function<std::string()>& waehlen);
    void DemokratFormZeigen();
    // Opens the partner named in CBTeilhaber for `arbeit` and closes it afterwards.
    void MitTeilhaber(const std::function<void(TGemeinhort&)>& arbeit);
    TGemeinhort* Engine() const;
    DatumZeit Heute() const;
    Dialoge& Dlg() const;

    Programm& FP;
    QStackedWidget* FSeiten = nullptr;
    QButtonGroup* FReiter = nullptr;
    TBankverbindungForm* FBankForm = nullptr;
    TKontoauszugForm* FKontoForm = nullptr;
    bool FGeschlossen = false;
    bool FTastenBeobachtet = false;
    TUebersichtForm* FUebersicht = nullptr;
    QStringList FTeilhaberNamen;
    // The partner whose address the memo shows, and the one the payee form was started for.
    std::string FGeladenerTeilhaber;
    QString FRechnungsTeilhaber;
    bool FAutobuchungLaeuft = false;
    // The window was asked to close during a replay; it closes once the replay has stopped.
    bool FSchliessenNachAutobuchung = false;
};

// The working folders opened lately, the newest first, and adding one to them (the user's
// settings).
QStringList ZuletztGeoeffnet();
void ZuletztMerken(const QString& ordner);

}  // namespace gem
