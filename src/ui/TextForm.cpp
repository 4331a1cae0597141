/*
 * Text reaches the window either from a file, decoded line by line, or ready made from the
 * program; both ways end in TextZeigen, which also remembers a path. That path gives the PDF its
 * suggested name and folder. Printing and PDF output both render the contents of the text widget,
 * so they show what the user sees. A free function beside the class sizes and centres windows.
 */
#include "ui/TextForm.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>

#include "ui/Dialoge.h"

namespace gem {

TTextForm::TTextForm(Dateisystem& fs, Dialoge& dialoge, QWidget* parent)
    : QWidget(parent, Qt::Window), FFs(fs), FDialoge(dialoge) {
    setObjectName("TextForm");
    // A list left open must not keep the program running after its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    MemText = new QPlainTextEdit(this);
    MemText->setObjectName("MemText");
    MemText->setReadOnly(true);
    // Wrapping would break the columns of a long line; the view scrolls sideways instead.
    MemText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lists line their amounts up with dots to a column.
    MemText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BtnDrucken = new QPushButton(QString::fromUtf8("Drucken…"), this);
    BtnDrucken->setObjectName("BtnDrucken");
    BtnPdf = new QPushButton(QString::fromUtf8("Als PDF speichern…"), this);
    BtnPdf->setObjectName("BtnPdf");
    BtnSchliessen = new QPushButton(QString::fromUtf8("Schließen"), this);
    BtnSchliessen->setObjectName("BtnSchliessen");

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BtnDrucken);
    knoepfe->addWidget(BtnPdf);
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemText, 1);
    layout->addLayout(knoepfe);

    connect(BtnDrucken, &QPushButton::clicked, this, &TTextForm::BtnDruckenClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TTextForm::BtnPdfClick);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QWidget::close);

    MittigPlatzieren(this, QSize(720, 560));
}

void MittigPlatzieren(QWidget* fenster, QSize groesse) {
    // Centred on the screen and within it, whatever the screen's size.
    QRect lage(QPoint(), groesse);
    // Without a screen the rectangle keeps the wanted size at the origin.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect frei = s->availableGeometry();
        // At most nine tenths of the free area in each direction: with 1280 x 600 free the limit
        // is 1152 x 540, so a wanted 720 x 560 becomes 720 x 540.
        lage.setSize(lage.size().boundedTo(frei.size() * 9 / 10));
        lage.moveCenter(frei.center());
    }
    fenster->setGeometry(lage);
}

void TTextForm::Zeigen(const std::string& pfad) {
    const auto zeilen = TextdateiLesen(FFs, pfad);
    // Thrown before anything is changed, so a list already on display stays as it was.
    if (!zeilen) throw DateiFehler("Die Datei „" + pfad + "“ kann nicht gelesen werden.");
    QStringList text;
    for (const auto& z : *zeilen) text << QString::fromStdString(z);
    TextZeigen(QString::fromStdString(std::filesystem::path(pfad).filename().string()), text, pfad);
}

void TTextForm::TextZeigen(const QString& titel, const QStringList& zeilen,
                           const std::string& name) {
    MemText->setPlainText(zeilen.join('\n'));
    // Kept for BtnPdfClick, which derives the suggested PDF path from it.
    FDatei = name;
    setWindowTitle(titel + QString::fromUtf8(" – Gemeinhort"));
    show();
    raise();
    activateWindow();
}

bool TTextForm::PdfSchreiben(const std::string& ziel) {
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(QString::fromStdString(ziel));
    drucker.setDocName(windowTitle());
    // The printer reports no failure of its own: an old file is removed first (the user has
    // chosen to replace it), so only a file written now counts.
    std::error_code ec;
    std::filesystem::remove(ziel, ec);
    MemText->print(&drucker);
    // On an error file_size returns the largest possible value, which would pass the test for more
    // than zero; `ec` must therefore be checked too, and after the call that sets it. An empty
    // file counts as a failure.
    return std::filesystem::file_size(ziel, ec) > 0 && !ec;
}

void TTextForm::BtnDruckenClick() {
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(windowTitle());
    QPrintDialog dialog(&drucker, this);
    dialog.setWindowTitle(QString::fromUtf8("Drucken"));
    if (dialog.exec() == QDialog::Accepted) MemText->print(&drucker);
}

void TTextForm::BtnPdfClick() {
    FDialoge.Sicher([&] {
        const std::filesystem::path liste(FDatei);
        // The PDF is suggested in the list's own folder with the extension exchanged:
        // "Transfers.tra" becomes "Transfers.pdf".
        const std::string vorschlag = (liste.parent_path() / liste.stem()).string() + ".pdf";
        const std::string ziel = FDialoge.DateiSpeichern("PDF|*.pdf", vorschlag);
        // An empty path means that no target was chosen; nothing is written and nothing is said.
        if (ziel.empty()) return;
        FDialoge.Nachricht(PdfSchreiben(ziel)
                               ? "Die Liste ist als PDF gespeichert: „" + ziel + "“."
                               : "Die PDF-Datei „" + ziel + "“ konnte nicht geschrieben werden.");
    });
}

}  // namespace gem
