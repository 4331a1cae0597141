// A read-only window that shows a text list the program wrote ("Transfers.tra",
// "TeilhaberListe.txt") where the desktop has no program to open it. The lists are
// Windows-1252 text laid out in columns, so they are shown in a fixed-width font; the user
// can print them or save them as PDF.
#pragma once

#include <QStringList>
#include <QWidget>
#include <string>

#include "platform/Dateisystem.h"

class QPlainTextEdit;
class QPushButton;

namespace gem {

class Dialoge;

class TTextForm : public QWidget {
    Q_OBJECT
  public:
    TTextForm(Dateisystem& fs, Dialoge& dialoge, QWidget* parent = nullptr);

    // Shows the file `pfad` (a path the file system resolves), replacing what was shown, and
    // brings the window to the front. A file that cannot be read throws DateiFehler.
    void Zeigen(const std::string& pfad);
    // Shows text the program put together (the payment list) under `titel`; a PDF is offered
    // under the name `name` (a path without extension) beside the lists.
    void TextZeigen(const QString& titel, const QStringList& zeilen, const std::string& name);
    // The shown text as a PDF file at `ziel`; false when it could not be written.
    [[nodiscard]] bool PdfSchreiben(const std::string& ziel);

    void BtnDruckenClick();
    void BtnPdfClick();

    const std::string& Datei() const { return FDatei; }

    QPlainTextEdit* MemText;
    QPushButton* BtnDrucken;
    QPushButton* BtnPdf;
    QPushButton* BtnSchliessen;

  private:
    Dateisystem& FFs;
    Dialoge& FDialoge;
    std::string FDatei;
};

// Gives a window of the program's own (list, help) the size `groesse`, as far as the screen
// allows, centred on it.
void MittigPlatzieren(QWidget* fenster, QSize groesse);

}  // namespace gem
