/*
 * Shows the report of a chosen year and exports it, the audit list and the partners' yearly
 * statements. Aktualisieren fills the year box; Laden turns the chosen year into the span FVon to
 * FBis, the report in FBericht and the preview in FVorschau. FBericht gates the rest: while it is
 * null the buttons are disabled and the export methods refuse. The click handlers ask for a target
 * and pass it to the public methods, which do the work. Bank statements gathered in FAuszuege flow
 * into the audit list only.
 */
#include "ui/JahresberichtForm.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/TextFormen.h"
#include "ui/JahresberichtDruck.h"
#include "ui/Programm.h"

namespace gem {

namespace {

template <class T>
T* Benannt(T* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// The widgets are created without a parent; adding the rows to `spalte`, which belongs to this
// window, gives them one and with it their deletion. The year box is still empty here, so nothing
// is loaded until Aktualisieren fills it.
TJahresberichtForm::TJahresberichtForm(Programm& programm, QWidget* parent)
    : QWidget(parent, Qt::Window), FP(programm) {
    setObjectName("JahresberichtForm");
    setWindowTitle("Jahresbericht");
    auto* spalte = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    oben->addWidget(new QLabel("Jahr:"));
    CBJahr = Benannt(new QComboBox, "CBJahr");
    CBJahr->setMinimumContentsLength(6);
    oben->addWidget(CBJahr);
    LabHinweis = Benannt(new QLabel, "LabHinweis");
    LabHinweis->setWordWrap(true);
    oben->addWidget(LabHinweis, 1);
    spalte->addLayout(oben);
    TxtBericht = Benannt(new QTextBrowser, "TxtBericht");
    spalte->addWidget(TxtBericht, 1);
    auto* unten = new QHBoxLayout;
    BtnDrucken = Benannt(new QPushButton("Drucken..."), "BtnDrucken");
    BtnPdf = Benannt(new QPushButton("Als PDF speichern..."), "BtnPdf");
    BtnPrueflisteCsv = Benannt(new QPushButton("Prüfliste als CSV..."), "BtnPrueflisteCsv");
    BtnPrueflistePdf = Benannt(new QPushButton("Prüfliste als PDF..."), "BtnPrueflistePdf");
    BtnAuszuege = Benannt(new QPushButton("Jahreskontoauszüge als PDF..."), "BtnAuszuege");
    BtnKontoauszug = Benannt(new QPushButton("Kontoauszug zur Prüfliste..."), "BtnKontoauszug");
    BtnKontoauszug->setToolTip(
        "Ein Kontoauszug der Bank (camt, MT940): die Prüfliste nennt seine "
        "Zahlungen des Jahres, die nie gebucht wurden.");
    for (QPushButton* b :
         {BtnDrucken, BtnPdf, BtnPrueflisteCsv, BtnPrueflistePdf, BtnAuszuege, BtnKontoauszug})
        unten->addWidget(b);
    unten->addStretch(1);
    spalte->addLayout(unten);

    connect(CBJahr, &QComboBox::currentTextChanged, this, [this] { Laden(); });
    connect(BtnDrucken, &QPushButton::clicked, this, [this] { DruckenClick(); });
    connect(BtnPdf, &QPushButton::clicked, this, [this] { PdfClick(); });
    connect(BtnPrueflisteCsv, &QPushButton::clicked, this, [this] { PrueflisteCsvClick(); });
    connect(BtnPrueflistePdf, &QPushButton::clicked, this, [this] { PrueflistePdfClick(); });
    connect(BtnAuszuege, &QPushButton::clicked, this, [this] { AuszuegeClick(); });
    connect(BtnKontoauszug, &QPushButton::clicked, this, [this] { KontoauszugClick(); });
    resize(960, 680);
}

// Defined here because the header only declares Druckdokument, and the unique_ptr holding it needs
// the complete type to delete it.
TJahresberichtForm::~TJahresberichtForm() = default;

std::string TJahresberichtForm::Heute() const {
    return DatumText(FP.Heute());
}

void TJahresberichtForm::showEvent(QShowEvent* ereignis) {
    QWidget::showEvent(ereignis);
    Aktualisieren();
}

// A plain QWidget does not close on Escape as a QDialog does, so the key is handled here.
void TJahresberichtForm::keyPressEvent(QKeyEvent* ereignis) {
    if (ereignis->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(ereignis);
}

void TJahresberichtForm::Aktualisieren() {
    std::vector<int> jahre;
    FP.Dlg.Sicher([&] { jahre = TJahresbericht(FP.Fs, FP.Zeit).Jahre(); });
    const QString gewaehlt = CBJahr->currentText();
    {
        // Clearing and refilling would change the current text and so trigger Laden on a
        // half-filled box; the signals stay blocked for this block, and Laden runs once after it.
        const QSignalBlocker still(CBJahr);
        CBJahr->clear();
        // Added from the back, so 2005, 2006, 2007 become 2007, 2006, 2005 and index 0 is the last
        // year of the list.
        for (auto it = jahre.rbegin(); it != jahre.rend(); ++it)
            CBJahr->addItem(QString::number(*it));
        const int i = CBJahr->findText(gewaehlt);
        CBJahr->setCurrentIndex(i >= 0 ? i : 0);
    }
    Laden();
}

bool TJahresberichtForm::JahrWaehlen(int jahr) {
    const int i = CBJahr->findText(QString::number(jahr));
    if (i < 0) return false;
    CBJahr->setCurrentIndex(i);
    // setCurrentIndex stays silent when the year is already selected; this call loads the report
    // in that case as well.
    Laden();
    return FBericht != nullptr;
}

// Drops the old report first, so that a failure further down cannot leave the report of another
// year behind the buttons.
void TJahresberichtForm::Laden() {
    FBericht.reset();
    // The browser must let go of the preview's document before FVorschau deletes it.
    TxtBericht->setDocument(nullptr);
    FVorschau.reset();
    const bool jahr = CBJahr->count() > 0;
    if (!jahr) {
        LabHinweis->setText(
            "Noch kein Monat abgeschlossen: der Jahresbericht entsteht aus den "
            "abgeschlossenen Monaten.");
        TxtBericht->clear();
    } else {
        const auto z = ZeitraumLesen(CBJahr->currentText().toStdString());
        // The span is kept in members because the audit list is built later, at export, and must
        // cover the same span as the report.
        FVon = z->first;
        FBis = z->second;
        FP.Dlg.Sicher([&] {
            FBericht =
                std::make_unique<Jahresbericht>(TJahresbericht(FP.Fs, FP.Zeit).Bericht(FVon, FBis));
            // Runs after the report is stored: if only the preview fails, the report can still be
            // exported.
            FVorschau =
                std::make_unique<Druckdokument>(JahresberichtDokument(*FBericht, FP.Fs, Heute()));
        });
        if (FVorschau) TxtBericht->setDocument(FVorschau->Dokument.get());
        HinweisZeigen();
    }
    for (QPushButton* b :
         {BtnDrucken, BtnPdf, BtnPrueflisteCsv, BtnPrueflistePdf, BtnAuszuege, BtnKontoauszug})
        b->setEnabled(FBericht != nullptr);
}

void TJahresberichtForm::HinweisZeigen() {
    if (!FBericht) return;
    QString hinweis = QString("%1 abgeschlossene Monate").arg(FBericht->Monate.size());
    if (!FBericht->OffeneMonate.empty())
        hinweis += QString(", %1 noch offen (nicht enthalten)").arg(FBericht->OffeneMonate.size());
    if (!FAuszuege.empty())
        hinweis +=
            QString("; Prüfliste mit %1 Kontoauszug/-auszügen abgeglichen").arg(FAuszuege.size());
    LabHinweis->setText(hinweis + ".");
}

// When reading throws, push_back is not reached and FAuszuege stays as it was. Statements stay in
// the list when another year is chosen, and later audit lists are compared with them too.
bool TJahresberichtForm::KontoauszugHinzufuegen(const QString& pfad) {
    return FP.Dlg.Sicher([&] {
        FAuszuege.push_back(KontoauszugDateiLesen(pfad.toStdString()));
        HinweisZeigen();
    });
}

void TJahresberichtForm::KontoauszugClick() {
    const std::string pfad = FP.Dlg.DateiOeffnen(
        "Kontoauszug|*.xml *.XML *.sta *.STA *.txt *.mt940", FP.Fs.Arbeitsverzeichnis());
    if (!pfad.empty()) KontoauszugHinzufuegen(Q(pfad));
}

QString TJahresberichtForm::Vorschlag(const QString& name) const {
    return QDir(Q(FP.Fs.Arbeitsverzeichnis())).filePath(name);
}

bool TJahresberichtForm::BerichtAlsPdf(const QString& pfad) {
    if (!FBericht) return false;
    Druckdokument d = JahresberichtDokument(*FBericht, FP.Fs, Heute());
    QString fehler;
    if (AlsPdf(d, pfad, fehler)) return true;
    FP.Dlg.Nachricht(fehler.toStdString());
    return false;
}

// The list is computed anew at each export, so statements added after the year was loaded are
// included. `ok` stays false when computing it throws.
bool TJahresberichtForm::PrueflisteAlsPdf(const QString& pfad) {
    if (!FBericht) return false;
    bool ok = false;
    FP.Dlg.Sicher([&] {
        Druckdokument d = PrueflisteDokument(
            TJahresbericht(FP.Fs, FP.Zeit).Liste(FVon, FBis, FAuszuege), Heute());
        QString fehler;
        ok = AlsPdf(d, pfad, fehler);
        if (!ok) FP.Dlg.Nachricht(fehler.toStdString());
    });
    return ok;
}

bool TJahresberichtForm::PrueflisteAlsCsv(const QString& pfad) {
    if (!FBericht) return false;
    bool ok = false;
    FP.Dlg.Sicher([&] {
        // The qualifier is needed: the member function of the same name hides the free function
        // that makes the CSV text.
        const std::string csv =
            gem::PrueflisteAlsCsv(TJahresbericht(FP.Fs, FP.Zeit).Liste(FVon, FBis, FAuszuege));
        // QSaveFile writes to a temporary file and puts it in place of the target only in
        // commit(). The chained conditions reach commit() only after both writes took their full
        // length, so a failed write leaves an existing file as it was.
        QSaveFile datei(pfad);
        // The byte order mark tells a spreadsheet that the text is UTF-8 (umlauts, "€").
        ok = datei.open(QIODevice::WriteOnly) && datei.write("\xEF\xBB\xBF") == 3 &&
             datei.write(csv.data(), static_cast<qint64>(csv.size())) ==
                 static_cast<qint64>(csv.size()) &&
             datei.commit();
        if (!ok)
            FP.Dlg.Nachricht(
                "Die Datei „" + pfad.toStdString() +
                "“ kann nicht geschrieben werden: " + datei.errorString().toStdString() + ".");
    });
    return ok;
}

// Returns the number of files, or -1 without a report or after an error, so 0 remains a valid
// count. `fehler` decides, not the count: with 3 of 12 files written before a failure, the message
// names 3 of 12 and the result is still -1.
int TJahresberichtForm::JahreskontoauszuegeAlsPdf(const QString& ordner) {
    if (!FBericht) return -1;
    QString fehler;
    const int n = JahreskontoauszuegeSchreiben(*FBericht, Heute(), ordner, fehler);
    if (!fehler.isEmpty()) {
        FP.Dlg.Nachricht(fehler.toStdString() +
                         QString(" Geschrieben wurden %1 von %2 Jahreskontoauszügen.")
                             .arg(std::max(n, 0))
                             .arg(FBericht->Teilhaber.size())
                             .toStdString());
        return -1;
    }
    return n;
}

// The dialog sets up `drucker` itself, and Seitenweise then works with the page layout chosen
// there.
void TJahresberichtForm::DruckenClick() {
    if (!FBericht) return;
    QPrinter drucker(QPrinter::HighResolution);
    QPrintDialog dialog(&drucker, this);
    dialog.setWindowTitle("Jahresbericht drucken");
    if (dialog.exec() != QDialog::Accepted) return;
    Druckdokument d = JahresberichtDokument(*FBericht, FP.Fs, Heute());
    Seitenweise(d, drucker);
}

void TJahresberichtForm::PdfClick() {
    const std::string pfad = FP.Dlg.DateiSpeichern(
        "PDF|*.pdf", Vorschlag("Kassenbericht_" + CBJahr->currentText() + ".pdf").toStdString());
    if (!pfad.empty() && BerichtAlsPdf(Q(pfad)))
        FP.Dlg.Nachricht("Der Kassenbericht ist als PDF gespeichert: „" + pfad + "“.");
}

void TJahresberichtForm::PrueflistePdfClick() {
    const std::string pfad = FP.Dlg.DateiSpeichern(
        "PDF|*.pdf", Vorschlag("Pruefliste_" + CBJahr->currentText() + ".pdf").toStdString());
    if (!pfad.empty() && PrueflisteAlsPdf(Q(pfad)))
        FP.Dlg.Nachricht("Die Prüfliste ist als PDF gespeichert: „" + pfad + "“.");
}

void TJahresberichtForm::PrueflisteCsvClick() {
    const std::string pfad = FP.Dlg.DateiSpeichern(
        "CSV|*.csv", Vorschlag("Pruefliste_" + CBJahr->currentText() + ".csv").toStdString());
    if (!pfad.empty() && PrueflisteAlsCsv(Q(pfad)))
        FP.Dlg.Nachricht("Die Prüfliste ist als CSV gespeichert: „" + pfad + "“.");
}

void TJahresberichtForm::AuszuegeClick() {
    const std::string ordner = FP.Dlg.OrdnerWaehlen(
        "Ordner für die Jahreskontoauszüge",
        Vorschlag("Jahreskontoauszuege_" + CBJahr->currentText()).toStdString());
    if (ordner.empty()) return;
    const int n = JahreskontoauszuegeAlsPdf(Q(ordner));
    // A result of -1 stays silent here, because JahreskontoauszuegeAlsPdf has reported the error
    // itself.
    if (n >= 0)
        FP.Dlg.Nachricht(std::to_string(n) + " Jahreskontoauszüge sind als PDF gespeichert in „" +
                         ordner + "“.");
}

}  // namespace gem
