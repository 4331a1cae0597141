/*
 * Four pages show the partners, the month's bookings, a preview of the close and one partner's
 * statement, each built from a fresh TUebersicht over the files. Showing the window or a change in
 * the bookings reloads three of them; the preview is computed on request and marked as outdated
 * once the books differ from the state it was computed from. The partner page also fills the name
 * list of the statement page, so it must load first. The statement is kept as HTML, and display,
 * print and PDF all use that same text.
 */
#include "ui/UebersichtForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/Uebersicht.h"
#include "platform/TextFormen.h"
#include "platform/Uhr.h"
#include "ui/JahresberichtForm.h"
#include "ui/KontoauszugDruck.h"
#include "ui/Programm.h"

namespace gem {

namespace {

// Each cell of the partner table keeps its sort key under this role, apart from the text it
// displays.
constexpr int SortierRolle = Qt::UserRole;
// Set on the name cell in column 0 alone; the filter reads it there.
constexpr int NichtEingezahltRolle = Qt::UserRole + 1;
// The partner's file name, for the search and the statement, while the table shows the name
// as written.
constexpr int DateinameRolle = Qt::UserRole + 3;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString EuroText(Geld g) {
    // The division is done in floating point, since an integer division would lose the cents.
    return Q(WaehrungText(static_cast<long double>(g) / GeldProEuro));
}

// Names a widget and hands it back with its own type, so that creating, naming and assigning fit
// in one expression.
template <class T>
T* Benannt(T* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

QStandardItem* Textfeld(const QString& text) {
    auto* f = new QStandardItem(text);
    // The proxy compares strings with regard to case by default; the lower-case key puts "adam"
    // before "Berta".
    f->setData(text.toLower(), SortierRolle);
    return f;
}

// An amount sorts by its value, not by its text.
QStandardItem* Betragsfeld(Geld g) {
    auto* f = new QStandardItem(EuroText(g));
    // Stored as a number, so 9 euros sort before 10, where the texts would sort the other way
    // round. The cast gives QVariant an integer type it can compare.
    f->setData(static_cast<qlonglong>(g), SortierRolle);
    f->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

// Name search and the "noch nicht eingezahlt" filter over the partner table.
class TeilhaberFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void Setzen(const QString& suche, bool nurOffene) {
        FSuche = suche.trimmed();
        FNurOffene = nurOffene;
        // Makes the proxy test the rows again; without it a new search text would have no effect
        // on the rows shown.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int zeile, const QModelIndex& eltern) const override {
        // Both filter marks and both names belong to column 0, whichever column the table is
        // sorted by.
        const QModelIndex name = sourceModel()->index(zeile, 0, eltern);
        if (FNurOffene && !name.data(NichtEingezahltRolle).toBool()) return false;
        // An empty search accepts every row left by the first test; otherwise a part of the shown
        // name or of the file name is enough, in upper or lower case.
        return FSuche.isEmpty() || name.data().toString().contains(FSuche, Qt::CaseInsensitive) ||
               name.data(DateinameRolle).toString().contains(FSuche, Qt::CaseInsensitive);
    }

  private:
    QString FSuche;
    bool FNurOffene = false;
};

const char* const VorschauHinweis =
    "Die Vorschau zeigt, was der Abschluss des offenen Monats jetzt täte, ohne etwas zu "
    "schreiben. „Monat abschließen“ zeigt sie vor seinen Fragen.";

// The files a close preview depends on, as one text: the master file, the open month's cash
// file and the names of the active partners (an exit renames a file). Any booking changes it.
std::string Buchstand(const Dateisystem& fs, const Uhr& uhr) {
    // A file that cannot be read counts as empty text, so its appearing or vanishing also changes
    // the result when it has contents.
    std::string stand = fs.Lesen("A_Gemeinhort.gem").value_or("");
    const std::string monat = TUebersicht(fs, uhr).Buchungsmonat();
    stand += fs.Lesen("A_Kassendaten" + monat + ".gem").value_or("");
    for (const std::string& datei : fs.Auflisten("", "T_*.gem")) stand += "\n" + datei;
    return stand;
}

}  // namespace

TUebersichtForm::TUebersichtForm(Programm& programm, QWidget* parent)
    : QWidget(parent, Qt::Window), FP(programm) {
    setObjectName("UebersichtForm");
    setWindowTitle(QString::fromUtf8("Übersicht"));
    // The close's questions belong to what this window shows: they open beside it.
    setProperty("FrageDaneben", true);
    auto* spalte = new QVBoxLayout(this);
    Reiter = Benannt(new QTabWidget, "Reiter");
    // The order of the pages is fixed: VorschauZeigen and KontoauszugZeigen select theirs by the
    // indexes 2 and 3.
    Reiter->addTab(SeiteTeilhaber(), "Teilhaber");
    Reiter->addTab(SeiteMonat(), "Buchungen des Monats");
    Reiter->addTab(SeiteVorschau(), "Vorschau Monatsabschluss");
    Reiter->addTab(SeiteKontoauszug(), "Kontoauszug");
    spalte->addWidget(Reiter);
    // The year is a document of its own, for the assembly and the auditors, not a page of the
    // open month.
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    BtnJahresbericht = Benannt(new QPushButton("Jahresbericht..."), "BtnJahresbericht");
    unten->addWidget(BtnJahresbericht);
    spalte->addLayout(unten);
    connect(BtnJahresbericht, &QPushButton::clicked, this, [this] { JahresberichtZeigen(); });
    // The file choice is held in a replaceable function, so that KontoPdfClick can run without the
    // system's dialog. An empty answer means cancelled.
    PdfDateiWaehlen = [this](const QString& vorschlag) {
        return QFileDialog::getSaveFileName(this, "Kontoauszug als PDF speichern", vorschlag,
                                            "PDF (*.pdf)");
    };
    resize(1000, 560);
}

QWidget* TUebersichtForm::SeiteTeilhaber() {
    auto* seite = Benannt(new QWidget, "TabShUebersichtTeilhaber");
    auto* spalte = new QVBoxLayout(seite);
    auto* zeile = new QHBoxLayout;
    EdSuche = Benannt(new QLineEdit, "EdSuche");
    EdSuche->setPlaceholderText("Name suchen");
    EdSuche->setClearButtonEnabled(true);
    CBNichtEingezahlt = Benannt(new QCheckBox("noch nicht eingezahlt"), "CBNichtEingezahlt");
    LabTeilhaberSumme = Benannt(new QLabel, "LabTeilhaberSumme");
    // Wrapped texts let the window narrow beside a question on a small screen.
    LabTeilhaberSumme->setWordWrap(true);
    zeile->addWidget(EdSuche, 1);
    zeile->addWidget(CBNichtEingezahlt);
    zeile->addWidget(LabTeilhaberSumme);
    spalte->addLayout(zeile);

    FTeilhaberDaten = new QStandardItemModel(this);
    FTeilhaberDaten->setHorizontalHeaderLabels({"Teilhaber", "eingezahlt", "Beitrag", "fehlt",
                                                "offen (Vormonate)", "Rechnungen", "Auszahlungen",
                                                "Eigenanteile", "Kapitalanteil", "vom Monat"});
    auto* filter = new TeilhaberFilter(this);
    FTeilhaberFilter = filter;
    filter->setSourceModel(FTeilhaberDaten);
    // Without this the proxy would sort by the displayed text, and the amounts would come out in
    // the wrong order.
    filter->setSortRole(SortierRolle);
    TabTeilhaber = Benannt(new QTableView, "TabTeilhaber");
    TabTeilhaber->setModel(filter);
    TabTeilhaber->setSortingEnabled(true);
    TabTeilhaber->sortByColumn(0, Qt::AscendingOrder);
    TabTeilhaber->setSelectionBehavior(QAbstractItemView::SelectRows);
    TabTeilhaber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabTeilhaber->verticalHeader()->hide();
    TabTeilhaber->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    TabTeilhaber->setAlternatingRowColors(true);
    TabTeilhaber->horizontalHeader()->setStretchLastSection(true);
    spalte->addWidget(TabTeilhaber, 1);
    auto* hinweis = new QLabel(QString::fromUtf8(
        "Doppelklick auf einen Teilhaber zeigt seinen Kontoauszug. Spaltenkopf: sortieren."));
    hinweis->setWordWrap(true);
    spalte->addWidget(hinweis);

    connect(EdSuche, &QLineEdit::textChanged, this, [this] { FilterAnwenden(); });
    connect(CBNichtEingezahlt, &QCheckBox::toggled, this, [this] { FilterAnwenden(); });
    connect(TabTeilhaber, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The index belongs to the sorted and filtered view, so its sibling in column 0 is the
        // name in the row the user clicked, whatever the order.
        KontoauszugZeigen(i.sibling(i.row(), 0).data().toString());
    });
    return seite;
}

QWidget* TUebersichtForm::SeiteMonat() {
    auto* seite = Benannt(new QWidget, "TabShUebersichtMonat");
    auto* spalte = new QVBoxLayout(seite);
    LabMonat = Benannt(new QLabel, "LabMonat");
    // MonatLaden writes its line with tags and "&nbsp;".
    LabMonat->setTextFormat(Qt::RichText);
    LabMonat->setWordWrap(true);
    spalte->addWidget(LabMonat);
    TabBuchungen = Benannt(new QTableWidget(0, 5), "TabBuchungen");
    TabBuchungen->setHorizontalHeaderLabels({"Tag", "Art", "Teilhaber", "Betrag", "Eigenanteil"});
    TabBuchungen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabBuchungen->setSelectionBehavior(QAbstractItemView::SelectRows);
    TabBuchungen->verticalHeader()->hide();
    TabBuchungen->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    TabBuchungen->setAlternatingRowColors(true);
    TabBuchungen->horizontalHeader()->setStretchLastSection(true);
    spalte->addWidget(TabBuchungen, 1);
    return seite;
}

QWidget* TUebersichtForm::SeiteVorschau() {
    auto* seite = Benannt(new QWidget, "TabShVorschau");
    auto* spalte = new QVBoxLayout(seite);
    BtnVorschau = Benannt(new QPushButton("Vorschau berechnen"), "BtnVorschau");
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(BtnVorschau);
    zeile->addStretch(1);
    spalte->addLayout(zeile);
    TxtVorschau = Benannt(new QTextBrowser, "TxtVorschau");
    TxtVorschau->setPlainText(QString::fromUtf8(VorschauHinweis));
    spalte->addWidget(TxtVorschau, 1);
    connect(BtnVorschau, &QPushButton::clicked, this, [this] { VorschauZeigen(); });
    return seite;
}

QWidget* TUebersichtForm::SeiteKontoauszug() {
    auto* seite = Benannt(new QWidget, "TabShKontoauszug");
    auto* spalte = new QVBoxLayout(seite);
    auto* zeile = new QHBoxLayout;
    CBKonto = Benannt(new QComboBox, "CBKonto");
    // A name may be typed as well as picked; KontoLaden deals with names that are not in the list.
    CBKonto->setEditable(true);
    CBKonto->setMinimumWidth(220);
    BtnKontoDrucken = Benannt(new QPushButton("Drucken..."), "BtnKontoDrucken");
    BtnKontoPdf = Benannt(new QPushButton("Als PDF speichern..."), "BtnKontoPdf");
    zeile->addWidget(new QLabel("Teilhaber"));
    zeile->addWidget(CBKonto);
    zeile->addStretch(1);
    zeile->addWidget(BtnKontoDrucken);
    zeile->addWidget(BtnKontoPdf);
    spalte->addLayout(zeile);
    TxtKonto = Benannt(new QTextBrowser, "TxtKonto");
    spalte->addWidget(TxtKonto, 1);
    // This signal comes from a choice by the user, not from setCurrentText or clear. Refilling the
    // list therefore does not load a statement for each step, and code that sets the name must
    // call KontoLaden itself.
    connect(CBKonto, &QComboBox::textActivated, this, [this] { KontoLaden(); });
    connect(BtnKontoDrucken, &QPushButton::clicked, this, [this] { KontoDruckenClick(); });
    connect(BtnKontoPdf, &QPushButton::clicked, this, [this] { KontoPdfClick(); });
    return seite;
}

void TUebersichtForm::showEvent(QShowEvent* ereignis) {
    QWidget::showEvent(ereignis);
    // Size and place are set at the first showing; later ones keep what the user has made of them.
    if (!FPlatziert) {
        // Wide enough for all columns where the screen allows it, and wholly on the screen.
        FPlatziert = true;
        if (const QScreen* s = screen()) {
            const QRect frei = s->availableGeometry();
            // A free area 1366 wide gives the full 1080, one 1024 wide gives 984.
            resize(std::min(1080, frei.width() - 40), std::min(600, frei.height() - 60));
            move(frei.left() + (frei.width() - width()) / 2,
                 frei.top() + (frei.height() - height()) / 2);
        }
    }
    // The window may have been hidden while bookings were made, so its figures are read again at
    // each showing.
    Aktualisieren();
}

void TUebersichtForm::PlatzFuerFrage() {
    const QScreen* s = screen();
    if (!s) return;
    // Room for a question box on the right; the preview narrows to make it, down to a width
    // that still shows its tables.
    constexpr int frage = 420, schmalste = 520;
    const QRect frei = s->availableGeometry();
    // The width the window system adds around the contents; resize counts without it, the screen's
    // space with it.
    const int rahmen = frameGeometry().width() - width();
    // With 1280 free, a frame of 16 and a width of 1080, 1280 - 420 - 16 = 844 remain. With 900
    // free it would be 464, so the minimum of 520 holds and the question may overlap the window.
    const int breite = std::max(schmalste, std::min(width(), frei.width() - frage - rahmen));
    if (breite != width()) resize(breite, height());
    // Moves the window left just as far as the question needs. QRect::right() is the last pixel
    // inside, hence the + 1. The outer max comes last, so the left edge stays on the screen even
    // when both do not fit.
    const int links =
        std::max(frei.left(), std::min(frameGeometry().left(),
                                       frei.right() + 1 - frage - frameGeometry().width()));
    move(links, std::max(frei.top(), std::min(frameGeometry().top(),
                                              frei.bottom() + 1 - frameGeometry().height())));
}

void TUebersichtForm::Aktualisieren() {
    FP.Dlg.Sicher([this] {
        TeilhaberLaden();
        MonatLaden();
        // Comes after TeilhaberLaden, which has rebuilt the list in which this looks up the name.
        KontoLaden();
    });
}

void TUebersichtForm::BuchungenGeaendert() {
    Aktualisieren();
    // An empty state means that there is no preview to be outdated.
    if (FVorschauStand.empty()) return;
    FP.Dlg.Sicher([this] {
        if (Buchstand(FP.Fs, FP.Zeit) == FVorschauStand) return;
        // Clearing the state ends the comparison until the next preview, so the notice is set once
        // and not at every further booking.
        FVorschauStand.clear();
        TxtVorschau->setPlainText(QString::fromUtf8("Seit dieser Vorschau wurde gebucht. ") +
                                  QString::fromUtf8(VorschauHinweis));
    });
}

void TUebersichtForm::TeilhaberLaden() {
    const TUebersicht u(FP.Fs, FP.Zeit);
    const std::vector<TeilhaberStand> alle = u.Teilhaber();
    // Removes the rows alone; clear() on the model would take the column headings with them.
    FTeilhaberDaten->removeRows(0, FTeilhaberDaten->rowCount());
    // The name, chosen or half typed, is saved before the list is emptied and put back after it is
    // filled, so a refresh does not change the statement on display.
    const QString gewaehlt = CBKonto->currentText();
    CBKonto->clear();
    int offen = 0;
    Geld guthaben = 0;
    for (const TeilhaberStand& s : alle) {
        guthaben += s.Guthaben;
        QList<QStandardItem*> zeile;
        auto* name = Textfeld(Q(s.Anzeige));
        name->setData(s.NichtEingezahlt(), NichtEingezahltRolle);
        name->setData(Q(s.Name), DateinameRolle);
        if (s.NichtEingezahlt()) {
            ++offen;
            name->setForeground(QColor(0xb0, 0x30, 0x20));
        }
        zeile << name << Betragsfeld(s.Eingezahlt) << Betragsfeld(s.Beitrag) << Betragsfeld(s.Fehlt)
              << Betragsfeld(s.Offen) << Betragsfeld(s.Rechnungen) << Betragsfeld(s.Auszahlungen)
              << Betragsfeld(s.Eigenanteile);
        // A partner without a month for his capital share gets two blank cells instead of an
        // amount of zero; the row still has its ten columns.
        if (s.KapitalanteilMonat.empty())
            zeile << Textfeld("") << Textfeld("");
        else
            zeile << Betragsfeld(s.Kapitalanteil) << Textfeld(Q(s.KapitalanteilMonat));
        // The proxy sorts and filters the new row by itself, so the user's sort column and search
        // survive a reload.
        FTeilhaberDaten->appendRow(zeile);
        // The item shows the name as written and carries the file name as data, which KontoLaden
        // needs to find the account.
        CBKonto->addItem(Q(s.Anzeige), Q(s.Name));
    }
    CBKonto->setCurrentText(gewaehlt);
    LabTeilhaberSumme->setText(
        QString::fromUtf8("%1 Teilhaber im Monat %2, %3 noch nicht eingezahlt")
            .arg(alle.size())
            .arg(Q(u.Buchungsmonat()))
            .arg(offen) +
        (guthaben != 0 ? QString::fromUtf8(", Guthaben zusammen %1").arg(EuroText(guthaben))
                       : QString()));
    TabTeilhaber->resizeColumnsToContents();
}

void TUebersichtForm::MonatLaden() {
    const MonatsStand m = TUebersicht(FP.Fs, FP.Zeit).Monat();
    LabMonat->setText(
        m.Monat.empty()
            ? QString::fromUtf8("Kein Pakt im Arbeitsverzeichnis.")
            : QString::fromUtf8("<b>Monat %1</b> &nbsp; Bestand Vormonat %2 &nbsp; Kasse %3 &nbsp; "
                                "Einzahlungen %4 &nbsp; Rechnungen %5 &nbsp; Auszahlungen %6")
                      .arg(Q(m.Monat), EuroText(m.Vormonat), EuroText(m.Bestand),
                           EuroText(m.Einzahlungen), EuroText(m.Rechnungen),
                           EuroText(m.Auszahlungen)) +
                  (m.Guthaben != 0 ? QString::fromUtf8(" &nbsp; Guthaben der Teilhaber %1 "
                                                       "(nicht im Bestand)")
                                         .arg(EuroText(m.Guthaben))
                                   : QString()));
    // Surplus rows from the previous load are dropped here; in the rows that stay, setItem deletes
    // the old item and takes ownership of the new one.
    TabBuchungen->setRowCount(static_cast<int>(m.Buchungen.size()));
    int r = 0;
    for (const MonatsBuchung& b : m.Buchungen) {
        auto betrag = [](Geld g) {
            auto* f = new QTableWidgetItem(EuroText(g));
            f->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return f;
        };
        TabBuchungen->setItem(r, 0, new QTableWidgetItem(Q(DatumText(b.Tag))));
        TabBuchungen->setItem(r, 1, new QTableWidgetItem(BuchungsartText(b.Art)));
        TabBuchungen->setItem(r, 2, new QTableWidgetItem(Q(b.Anzeige)));
        TabBuchungen->setItem(r, 3, betrag(b.Betrag));
        // The own share has a meaning for payouts; other kinds get a blank cell, not a zero
        // amount.
        TabBuchungen->setItem(
            r, 4, b.Art == Buchungsart::Auszahlung ? betrag(b.Eigenanteil) : new QTableWidgetItem);
        ++r;
    }
    TabBuchungen->resizeColumnsToContents();
}

void TUebersichtForm::KontoLaden() {
    QString name = CBKonto->currentText().trimmed();
    // Compares the whole text without regard to case. A match is translated to the file name; a
    // text without one is tried as a file name itself.
    const int nr = CBKonto->findText(name, Qt::MatchFixedString);
    if (nr >= 0) name = CBKonto->itemData(nr).toString();
    // Emptied before the lookup, so that an unknown name or a failed read leaves no earlier
    // partner's statement to be printed under the new name.
    FKontoHtml.clear();
    if (name.isEmpty()) {
        TxtKonto->setPlainText(QString::fromUtf8("Bitte einen Teilhaber wählen."));
    } else if (const auto konto = TUebersicht(FP.Fs, FP.Zeit).Konto(name.toStdString())) {
        FKontoHtml = KontoauszugHtml(*konto, DatumText(FP.Heute()));
        TxtKonto->setHtml(FKontoHtml);
    } else {
        TxtKonto->setPlainText("Dieser Teilhaber existiert nicht.");
    }
    // The HTML is filled in one branch alone, so it also tells whether there is something to print
    // or save.
    BtnKontoDrucken->setEnabled(!FKontoHtml.isEmpty());
    BtnKontoPdf->setEnabled(!FKontoHtml.isEmpty());
}

void TUebersichtForm::keyPressEvent(QKeyEvent* ereignis) {
    // A plain widget does not close on Escape as a dialog does. Other keys, and Escape with a
    // modifier, go to the base class.
    if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(ereignis);
}

void TUebersichtForm::FilterAnwenden() {
    // The filter class is local to this file, so the member has a more general type;
    // SeiteTeilhaber stores exactly this class in it, which makes the cast valid.
    static_cast<TeilhaberFilter*>(FTeilhaberFilter)
        ->Setzen(EdSuche->text(), CBNichtEingezahlt->isChecked());
}

void TUebersichtForm::VorschauZeigen(bool nebenFrage) {
    FP.Dlg.Sicher([this] {
        const AbschlussVorschau v = TUebersicht(FP.Fs, FP.Zeit).Vorschau(FP.Heute());
        TxtVorschau->setHtml(VorschauHtml(v));
        // Taken after the preview has been computed and shown; if that throws, the state of the
        // earlier preview stays together with its text.
        FVorschauStand = Buchstand(FP.Fs, FP.Zeit);
    });
    Reiter->setCurrentIndex(2);
    show();
    // Must follow show(): the first showing sets its own size and place, and the frame's width is
    // not known before the window is on the screen.
    if (nebenFrage) PlatzFuerFrage();
    raise();
    // Active before the close asks its questions: they open over the active window, and so
    // over the preview instead of hiding it behind the main window. The window system
    // activates asynchronously; a short wait for it is enough.
    activateWindow();
    QElapsedTimer uhr;
    uhr.start();
    // Ends when the window is active or after about 300 ms, so a window system that refuses
    // activation cannot block the close. Events are handled meanwhile, so other handlers may run
    // inside this call.
    while (!isActiveWindow() && uhr.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TUebersichtForm::KontoauszugZeigen(const QString& name) {
    CBKonto->setCurrentText(name);
    // Setting the text does not load the statement. If the window was hidden, show() below
    // refreshes everything and keeps the chosen name.
    FP.Dlg.Sicher([this] { KontoLaden(); });
    Reiter->setCurrentIndex(3);
    show();
    raise();
}

bool TUebersichtForm::KontoauszugAlsPdf(const QString& pfad) {
    // False without a message, since no statement is loaded; a failed write is reported to the
    // user below.
    if (FKontoHtml.isEmpty()) return false;
    if (HtmlAlsPdf(FKontoHtml, pfad)) return true;
    FP.Dlg.Nachricht("Die Datei „" + pfad.toStdString() + "“ kann nicht geschrieben werden.");
    return false;
}

void TUebersichtForm::KontoDruckenClick() {
    if (FKontoHtml.isEmpty()) return;
    QPrinter drucker(QPrinter::HighResolution);
    QPrintDialog dialog(&drucker, this);
    dialog.setWindowTitle("Kontoauszug drucken");
    if (dialog.exec() == QDialog::Accepted) HtmlDrucken(FKontoHtml, drucker);
}

void TUebersichtForm::KontoPdfClick() {
    if (FKontoHtml.isEmpty()) return;
    // The suggestion lies in the working directory and uses the name as it stands in the box, for
    // example "Kontoauszug_Berta.pdf".
    const QString vorschlag = QDir(Q(FP.Fs.Arbeitsverzeichnis()))
                                  .filePath("Kontoauszug_" + CBKonto->currentText() + ".pdf");
    const QString pfad = PdfDateiWaehlen ? PdfDateiWaehlen(vorschlag) : QString();
    // Success is reported here and a failed write by KontoauszugAlsPdf, so the user gets one
    // message in either case and none after cancelling.
    if (!pfad.isEmpty() && KontoauszugAlsPdf(pfad))
        FP.Dlg.Nachricht("Der Kontoauszug ist als PDF gespeichert: „" + pfad.toStdString() + "“.");
}

void TUebersichtForm::JahresberichtZeigen() {
    // Created at the first request and then used again, so it keeps its state between calls. As a
    // child of this window it is deleted with it.
    if (!FJahresbericht) FJahresbericht = new TJahresberichtForm(FP, this);
    FJahresbericht->show();
    FJahresbericht->raise();
    FJahresbericht->activateWindow();
}

}  // namespace gem
