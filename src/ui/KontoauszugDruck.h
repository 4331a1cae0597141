// A partner's statement ("Kontoauszug") and the close preview as documents: HTML that the
// overview window shows and that prints or becomes a PDF through Qt's printing support.
// Amounts in the German currency form, as every list of the program shows them.
#pragma once

#include <QString>
#include <string>

#include "engine/Uebersicht.h"

class QPrinter;

namespace gem {

// The pieces every printed list of the program shares: escaped text, amounts in the
// currency form, shares in percent, months as «07/2006», and one style sheet.
QString HtmlText(const std::string& s);
QString HtmlEuro(Geld g);
QString HtmlProzent(double anteil);
QString HtmlMonat(const std::string& monat);
// A row of a two-column table: a title and its value, right-aligned.
QString HtmlZeile(const QString& titel, const QString& wert);
extern const char* const DruckStil;

QString KontoauszugHtml(const Kontoauszug& konto, const std::string& heute);
QString VorschauHtml(const AbschlussVorschau& vorschau);

// Prints the HTML document on the printer (a paper printer or a PDF file).
void HtmlDrucken(const QString& html, QPrinter& drucker);
// Writes the HTML document as PDF (A4) to `pfad`; false when the file cannot be written.
bool HtmlAlsPdf(const QString& html, const QString& pfad);

}  // namespace gem
