/*
 * Turns a partner's statement and the close preview into complete HTML pages and sends such HTML
 * to a printer or a PDF file. KontoauszugHtml and VorschauHtml build one string from top to
 * bottom, passing names through HtmlText and amounts through HtmlEuro, so that stored text is not
 * read as markup. HtmlAlsPdf sets up a PDF printer and hands over to HtmlDrucken, which also
 * serves paper. The functions keep no state between calls.
 */
#include "ui/KontoauszugDruck.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>

#include "platform/Festkomma.h"
#include "platform/TextFormen.h"

namespace gem {

QString HtmlText(const std::string& s) {
    return QString::fromStdString(s).toHtmlEscaped();
}

// `g` counts the units of which GeldProEuro make one euro; the division is done in long double so
// that the fraction of a euro is kept.
QString HtmlEuro(Geld g) {
    return HtmlText(WaehrungText(static_cast<long double>(g) / GeldProEuro));
}

// Takes a fraction, not a percentage: 0.25 is shown as 25 percent.
QString HtmlProzent(double anteil) {
    return HtmlText(FestkommaText(anteil * 100, 8, 2) + " %");
}

// "200607" as «07/2006», as a reader names a month.
QString HtmlMonat(const std::string& m) {
    // Text of another length, the empty one included, is passed on unchanged except for escaping.
    if (m.size() != 6) return HtmlText(m);
    return HtmlText(m.substr(4, 2) + "/" + m.substr(0, 4));
}

// The extern declaration in the header gives this constant external linkage; without it a const
// would be private to this file. Class t is the ruled list, k the plain table of pairs, z a
// right-aligned amount cell.
const char* const DruckStil =
    "<style>"
    "body { font-family: 'DejaVu Sans', sans-serif; font-size: 9pt; }"
    "h1 { font-size: 14pt; margin-bottom: 2pt; } h2 { font-size: 11pt; margin-top: 10pt; }"
    "table.t { border-collapse: collapse; } "
    "table.t th { background: #dde6ee; text-align: left; padding: 2px 6px; white-space: nowrap; }"
    "table.t td { padding: 1px 6px; border-bottom: 1px solid #e4e4e4; white-space: nowrap; }"
    "td.z { text-align: right; white-space: nowrap; }"
    "table.k td { padding: 0px 12px 0px 0px; }"
    "</style>";

namespace {

QString H(const std::string& s) {
    return HtmlText(s);
}
QString Euro(Geld g) {
    return HtmlEuro(g);
}
QString Prozent(double anteil) {
    return HtmlProzent(anteil);
}
QString MonatName(const std::string& m) {
    return HtmlMonat(m);
}
const char* const Stil = DruckStil;

}  // namespace

// Inserts both arguments as they are, since callers pass bold tags in them; plain text has to be
// escaped before.
QString HtmlZeile(const QString& titel, const QString& wert) {
    return "<tr><td>" + titel + "</td><td class=\"z\">" + wert + "</td></tr>";
}

QString KontoauszugHtml(const Kontoauszug& k, const std::string& heute) {
    QString h = QString("<html><head>") + Stil + "</head><body>";
    h += "<h1>Kontoauszug " + H(k.Anzeige) + "</h1>";
    h += "<p>Stand " + H(heute) + " &middot; Teilhaber " + H(k.Name) + "</p>";
    // The address as a letter carries it, then every stored field (bank details too).
    const auto feld = [&](const char* name) {
        // Gives the first field with that name, or an empty string when there is none.
        for (const auto& [f, w] : k.Adresse)
            if (f == name) return w;
        return std::string();
    };
    QString anschrift;
    for (const std::string& zeile :
         {feld("Name").empty() ? k.Anzeige : feld("Name"), feld("Straße") + " " + feld("No."),
          feld("PLZ") + " " + feld("Stadt"), feld("Land")}) {
        // Two parts are joined with a blank, so a missing part leaves the blank at the edge.
        // Trimming turns an empty postcode and the town "Bonn" into "Bonn", and a line with
        // neither becomes empty and is dropped, so the address has no gaps.
        const QString z = H(zeile).trimmed();
        if (!z.isEmpty()) anschrift += z + "<br>";
    }
    h += "<p>" + anschrift + "</p>";
    if (!k.Adresse.empty()) {
        h += "<h2>Angaben</h2><table class=\"k\">";
        for (const auto& [f, wert] : k.Adresse)
            h += "<tr><td>" + H(f) + "</td><td>" + H(wert) + "</td></tr>";
        h += "</table>";
    }
    h += "<h2>Summen</h2><table class=\"k\">";
    h += HtmlZeile("Einzahlungen", Euro(k.SummeEinzahlungen));
    h += HtmlZeile("Auszahlungen", Euro(k.SummeAuszahlungen));
    h += HtmlZeile("davon Eigenanteile", Euro(k.SummeEigenanteile));
    h += HtmlZeile("Offene Beiträge", Euro(k.Offen));
    // An empty month means the partner has not left; both rows are then omitted.
    if (!k.AusgetretenImMonat.empty()) {
        h += HtmlZeile("Ausgetreten im Monat", MonatName(k.AusgetretenImMonat));
        h += HtmlZeile("Auszahlung beim Austritt", Euro(k.AustrittsAuszahlung));
    }
    h += "</table>";
    // The head rows repeat on every printed page, the partner's name with them, so a loose
    // page still says whose it is.
    h += "<h2>Monate</h2><table class=\"t\" width=\"100%\"><thead><tr><td colspan=\"6\">"
         "Kontoauszug " +
         H(k.Anzeige) + ", Stand " + H(heute) +
         "</td></tr><tr><th>Monat</th>"
         "<th>Einzahlungen</th><th>Rechnungen</th><th>Auszahlungen</th><th>Eigenanteile</th>"
         "<th>Kapitalanteil</th></tr></thead>";
    // Collected while the month rows are written, so the changes keep the order of the months and
    // can follow the finished table.
    QString aenderungen;
    for (const KontoMonat& m : k.Monate) {
        for (const std::string& a : m.Adressaenderungen)
            aenderungen += "<tr><td>" + MonatName(m.Monat) + "</td><td>" + H(a) + "</td></tr>";
        // Kapitalanteil is optional: a month without one gets an empty cell, not an amount of
        // zero.
        h += "<tr><td>" + MonatName(m.Monat) + "</td><td class=\"z\">" + Euro(m.Einzahlungen) +
             "</td><td class=\"z\">" + Euro(m.Rechnungen) + "</td><td class=\"z\">" +
             Euro(m.Auszahlungen) + "</td><td class=\"z\">" + Euro(m.Eigenanteile) +
             "</td><td class=\"z\">" + (m.Kapitalanteil ? Euro(*m.Kapitalanteil) : QString()) +
             "</td></tr>";
    }
    h += "</table>";
    // Address changes in a list of their own: a column beside the amounts would squeeze them.
    if (!aenderungen.isEmpty())
        h += "<h2>Adressänderungen</h2><table class=\"t\">" + aenderungen + "</table>";
    h += "</body></html>";
    return h;
}

QString VorschauHtml(const AbschlussVorschau& v) {
    QString h = QString("<html><head>") + Stil + "</head><body>";
    h += "<h1>Vorschau: Abschluss des Monats " + MonatName(v.Monat) + "</h1>";
    h += "<p>So stünden die Bücher nach dem Abschluss; geschrieben ist noch nichts. Danach ist "
         "der Monat " +
         MonatName(v.Folgemonat) + " offen.</p><table class=\"k\">";
    h += HtmlZeile("Kassenbestand jetzt", Euro(v.BestandVorher));
    h += HtmlZeile(QString("Honorare (%1 Eingangs-, %2 Rechnungsbuchungen)")
                       .arg(v.Eingangsbuchungen)
                       .arg(v.Rechnungsbuchungen),
                   Euro(-v.Honorare()));
    Geld sozial = 0;
    // Adds up only the part paid from the cash box: a payout of 100 with a Sozialanteil of 60 and
    // an Eigenanteil of 40 adds 60.
    for (const auto& a : v.Auszahlungen) sozial += a.Sozialanteil;
    // What leaves the cash box, with the same minus sign as every other amount and none
    // before a zero.
    h += HtmlZeile("Sozialanteile der Auszahlungen", Euro(-sozial));
    h += HtmlZeile("<b>Kassenbestand danach</b>", "<b>" + Euro(v.BestandNachher) + "</b>");
    h += HtmlZeile("Sozialanteil (angewandt)",
                   Prozent(v.ExtSozialanteilVorher) + " &rarr; " + Prozent(v.ExtSozialanteilNachher));
    h += HtmlZeile("Sozialanteil intern",
                   Prozent(v.IntSozialanteilVorher) + " &rarr; " + Prozent(v.IntSozialanteilNachher));
    h += "</table>";

    h += "<h2>Nicht voll eingezahlt (" + QString::number(v.Offene.size()) + ")</h2>";
    if (v.Offene.empty()) {
        h += "<p>Alle Teilhaber haben eingezahlt.</p>";
    } else {
        h += "<table class=\"t\"><tr><th>Teilhaber</th><th>eingezahlt</th><th>in die offene "
             "Summe</th><th>offene Summe danach</th></tr>";
        for (const auto& o : v.Offene)
            h += "<tr><td>" + H(o.Anzeige) + "</td><td class=\"z\">" + Euro(o.Eingezahlt) +
                 "</td><td class=\"z\">" + Euro(o.Fehlt) + "</td><td class=\"z\">" +
                 Euro(o.OffenNachher) + "</td></tr>";
        h += "</table>";
    }
    h += "<h2>Auszahlungen (" + QString::number(v.Auszahlungen.size()) + ")</h2>";
    if (v.Auszahlungen.empty()) {
        h += "<p>Keine Rechnungen auszuzahlen.</p>";
    } else {
        h += "<table class=\"t\"><tr><th>Teilhaber</th><th>Betrag</th><th>Sozialanteil "
             "(Kasse)</th><th>Eigenanteil</th></tr>";
        for (const auto& a : v.Auszahlungen)
            h += "<tr><td>" + H(a.Anzeige) + "</td><td class=\"z\">" + Euro(a.Betrag) +
                 "</td><td class=\"z\">" + Euro(a.Sozialanteil) + "</td><td class=\"z\">" +
                 Euro(a.Eigenanteil) + "</td></tr>";
        h += "</table>";
    }
    h += "<h2>Kapitalanteile nach dem Abschluss</h2><table class=\"t\"><tr><th>Teilhaber</th>"
         "<th>Kapitalanteil</th></tr>";
    for (const auto& c : v.Kapitalanteile)
        h += "<tr><td>" + H(c.Anzeige) + "</td><td class=\"z\">" + Euro(c.Kapitalanteil) +
             "</td></tr>";
    h += "</table></body></html>";
    return h;
}

// The document gets no page size of its own, so print() breaks it to the pages of the printer;
// page size and output format must be set on `drucker` before.
void HtmlDrucken(const QString& html, QPrinter& drucker) {
    QTextDocument dokument;
    dokument.setHtml(html);
    dokument.print(&drucker);
}

bool HtmlAlsPdf(const QString& html, const QString& pfad) {
    // The printer reports no failure to open its file; try the file first.
    {
        // The inner block closes the probe before the printer opens the same path. Opening for
        // writing creates the file or empties an existing one, so the size check at the end sees
        // only what the printer wrote.
        QFile probe(pfad);
        if (!probe.open(QIODevice::WriteOnly)) return false;
    }
    QPrinter drucker(QPrinter::HighResolution);
    // Set explicitly, so that a path without the .pdf ending gives a PDF as well.
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(pfad);
    drucker.setPageSize(QPageSize(QPageSize::A4));
    HtmlDrucken(html, drucker);
    return QFile(pfad).size() > 0;
}

}  // namespace gem
