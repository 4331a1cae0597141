// The year as documents: the treasurer's report (Kassenbericht) with the social share's
// curve and the signature lines, the auditors' list of every booking, and one yearly
// statement per partner. Each is HTML laid out on A4 pages whose head names the pact and
// the document and whose foot counts the pages ("Seite 2 von 5"), printed on a paper
// printer or written as PDF.
#pragma once

#include <QPageLayout>
#include <QString>
#include <memory>
#include <string>

#include "engine/Jahresbericht.h"

class QPagedPaintDevice;
class QTextDocument;

namespace gem {

class Dateisystem;

// A document with what its pages need around it.
struct Druckdokument {
    std::unique_ptr<QTextDocument> Dokument;
    QString Kopf;  // the head line of every page
    QPageLayout::Orientation Ausrichtung = QPageLayout::Portrait;
    Druckdokument();
    ~Druckdokument();
    Druckdokument(Druckdokument&&) noexcept;
    Druckdokument& operator=(Druckdokument&&) noexcept;
};

// The report; the curve is drawn from the master file's history in `fs` (nothing when it
// cannot be read: the month table still gives the shares).
Druckdokument JahresberichtDokument(const Jahresbericht& b, const Dateisystem& fs,
                                    const std::string& heute);
Druckdokument PrueflisteDokument(const Pruefliste& l, const std::string& heute);
// One partner's yearly statement as an A4 PDF, with the same head and foot as the documents
// above. False with `fehler` set when the file cannot be written.
bool JahreskontoauszugPdf(const Jahresbericht& b, const TeilhaberJahr& t, const std::string& heute,
                          const QString& pfad, QString& fehler);

// Lays the document out on the device's pages with head and foot; the device's page
// layout (size, margins, orientation) is set by the caller.
void Seitenweise(Druckdokument& d, QPagedPaintDevice& geraet);
// Writes the document as an A4 PDF. False with `fehler` set when the file cannot be written.
bool AlsPdf(Druckdokument& d, const QString& pfad, QString& fehler);

// "Jahreskontoauszug_2007_Mueller_Hans.pdf": the span as the command line names it and the
// partner's file name, so every partner's file is found by name.
QString JahreskontoauszugDateiname(const Jahresbericht& b, const TeilhaberJahr& t);
// One PDF per partner into `ordner` (created when missing). Returns how many were written;
// stops at the first file that cannot be written, with `fehler` set.
int JahreskontoauszuegeSchreiben(const Jahresbericht& b, const std::string& heute,
                                 const QString& ordner, QString& fehler);

}  // namespace gem
