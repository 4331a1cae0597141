/*
 * Puts the figures of a closed period on paper by two routes. The cash report and the check list
 * are composed as HTML into the text document of a Druckdokument, which Seitenweise then cuts into
 * pages for a paged device and AlsPdf for a PDF file. A participant's yearly statement skips HTML
 * and is painted straight onto the PDF, with one running height `y` that the drawing helpers
 * share. Both PDF routes write into a QSaveFile, let painter and writer end, and only then call
 * Festschreiben. JahreskontoauszuegeSchreiben runs the statements as a batch, first under
 * temporary names and then renamed; failures come back as a German sentence in `fehler`.
 */
#include "ui/JahresberichtDruck.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>
#include <vector>

#include "chart/KurvenFenster.h"
#include "chart/Verlauf.h"
#include "platform/Dateisystem.h"
#include "platform/TextFormen.h"
#include "ui/KontoauszugDruck.h"

namespace gem {

Druckdokument::Druckdokument() : Dokument(std::make_unique<QTextDocument>()) {
    // Paper needs no hinting for screen pixels; without it the glyphs are not run through
    // the font's hinting program for every document, which made thousands of statements
    // slow.
    QFont schrift = Dokument->defaultFont();
    schrift.setHintingPreference(QFont::PreferNoHinting);
    // defaultFont() returns a copy, so the change counts only once the font is set back.
    Dokument->setDefaultFont(schrift);
}
// Defaulted here, where QTextDocument is a complete type, because deleting the owned document
// needs the full type. A moved-from object holds no document any more and must not be passed to
// Seitenweise or AlsPdf, which dereference it.
Druckdokument::~Druckdokument() = default;
Druckdokument::Druckdokument(Druckdokument&&) noexcept = default;
Druckdokument& Druckdokument::operator=(Druckdokument&&) noexcept = default;

namespace {

QString H(const std::string& s) {
    return HtmlText(s);
}
QString Euro(Geld g) {
    return HtmlEuro(g);
}
QString Monat(const std::string& m) {
    return HtmlMonat(m);
}
// An amount in a wide table, whose head says "Euro": without the sign, so twelve columns
// fit an A4 page.
QString Zahl(Geld g) {
    // The last two characters are cut unseen, so this holds only while HtmlEuro ends in exactly
    // one separator and a one-character sign; a longer ending would leave a remnant, a shorter one
    // would cost a digit.
    QString t = HtmlEuro(g);
    t.chop(2);
    return t;
}
QString Zeitraum(const std::string& von, const std::string& bis) {
    return H(ZeitraumText(von, bis));
}

// The tables of the year are wider than a statement's: a smaller type keeps a month on one
// line.
const char* const Zusatzstil =
    "<style>"
    "table.m td, table.m th { font-size: 6.5pt; padding: 0px 1px; }"
    "tr.s td { font-weight: bold; border-top: 1px solid #606060; }"
    "td.u { border-top: 1px solid #000000; padding-top: 2px; width: 33%; }"
    "p.klein { font-size: 8pt; color: #404040; }"
    "</style>";

// Opens html and body and leaves both open: the caller appends "</body></html>" before setHtml.
// The additional style follows the common one, so that between rules of equal weight it is the
// later one.
QString Anfang() {
    return QString("<html><head>") + DruckStil + Zusatzstil + "</head><body>";
}

// Title and value go into the bold row as HTML, unescaped, which lets callers write entities such
// as &minus;. Text from the books has to pass through H first.
QString Zeile(const QString& titel, const QString& wert, bool fett = false) {
    if (fett) return "<tr class=\"s\"><td>" + titel + "</td><td class=\"z\">" + wert + "</td></tr>";
    return HtmlZeile(titel, wert);
}

QString Zelle(const QString& text) {
    return "<td class=\"z\">" + text + "</td>";
}

// The pairs carry the month first and the name second, but the name is printed first with the
// month in brackets. An empty list gives an empty string, so callers test for that before writing
// the lead-in.
QString Namensliste(const std::vector<std::pair<std::string, std::string>>& liste) {
    QString t;
    for (const auto& [m, name] : liste)
        t += (t.isEmpty() ? "" : ", ") + H(name) + " (" + Monat(m) + ")";
    return t;
}

// The closed months of the report in the chart program's course.
Verlauf VerlaufDesBerichts(const Jahresbericht& b, const Dateisystem& fs) {
    // Reads the whole history and cuts it down to the report's span. What the reading throws is
    // passed on; the caller catches it and does without the chart.
    Verlauf v = VerlaufLesen(fs);
    const std::string von = b.Monate.front().Monat, bis = b.Monate.back().Monat;
    // Comparing months as text is comparing them in time, since the year stands first: "202312" <
    // "202401". Both ends of the span are kept.
    std::erase_if(v.Monate, [&](const MonatsWerte& m) { return m.Monat < von || m.Monat > bis; });
    std::erase_if(v.Aenderungsmonate, [&](const std::string& m) { return m < von || m > bis; });
    return v;
}

}  // namespace

// Builds the HTML from top to bottom as one string and hands it to the document at the very end.
// The report needs at least one closed month, because front() and back() of an empty list are
// undefined. The title names the period asked for, the line below it the first and last month
// really contained; the two differ when months are still open.
Druckdokument JahresberichtDokument(const Jahresbericht& b, const Dateisystem& fs,
                                    const std::string& heute) {
    Druckdokument d;
    const Jahreszahlen& s = b.Summe;
    const QString zeitraum = Zeitraum(b.Von, b.Bis);
    d.Kopf = QString::fromStdString(b.Pakt) + " – Kassenbericht " +
             QString::fromStdString(ZeitraumText(b.Von, b.Bis));
    QString h = Anfang();
    h += "<h1>Kassenbericht " + zeitraum + "</h1>";
    h += "<p>" + H(b.Pakt) + " &middot; abgeschlossene Monate " + Monat(b.Monate.front().Monat) +
         " bis " + Monat(b.Monate.back().Monat) + " &middot; Stand " + H(heute) + "</p>";
    if (!b.OffeneMonate.empty()) {
        QString offen;
        for (const std::string& m : b.OffeneMonate)
            offen += (offen.isEmpty() ? "" : ", ") + Monat(m);
        h += "<p class=\"klein\">Noch nicht abgeschlossen und daher nicht enthalten: " + offen +
             "</p>";
    }

    // The rows read as a sum from the opening to the closing balance, for example 1000 + 300 + 50
    // - 200 - 40 - 10 = 1100. The closing balance is printed as the report holds it and is not
    // added up here, so a new kind of cash movement needs a row of its own or the printed sum no
    // longer works out.
    h += "<h2>Kasse</h2><table class=\"k\">";
    h += Zeile("Anfangsbestand", Euro(s.Anfangsbestand));
    h += Zeile("+ Beiträge", Euro(s.Beitraege()));
    h += Zeile("+ Nachzahlungen offener Beiträge", Euro(s.Nachzahlungen));
    h += Zeile("&minus; Sozialanteile der Auszahlungen", Euro(s.Sozialanteile()));
    h += Zeile("&minus; Honorare des Anwalts", Euro(s.Honorare));
    h += Zeile("&minus; Auszahlungen bei Austritt", Euro(s.Austritte));
    h += Zeile("= Schlussbestand", Euro(s.Endbestand), true);
    h += "</table>";

    // Splits the payouts into the two parts that bear them. Only the social share is also a
    // deduction in the cash table above; the participants' own shares appear there in no row.
    h += "<h2>Rechnungen und Auszahlungen</h2><table class=\"k\">";
    h += Zeile("Eingereichte Rechnungen", Euro(s.Rechnungen));
    h += Zeile("Ausgezahlt", Euro(s.Auszahlungen));
    h += Zeile("davon Sozialanteil (trägt die Kasse)", Euro(s.Sozialanteile()));
    h += Zeile("davon Eigenanteile (tragen die Teilhaber)", Euro(s.Eigenanteile));
    h += "</table>";

    h += "<h2>Guthaben und offene Beiträge</h2><table class=\"k\">";
    // Credit has a table of its own because it is held beside the cash balance: its inflow and
    // outflow must not be read as part of the sum above.
    h += Zeile("Als Guthaben eingegangen", Euro(s.GuthabenZugang));
    h += Zeile("Aus Guthaben gebucht oder zurückgezahlt", Euro(s.GuthabenAbgang));
    h += Zeile("Guthaben am Ende (neben dem Kassenbestand gehalten)", Euro(s.Guthaben));
    h += Zeile("Offene Beiträge am Ende", Euro(s.Offen));
    h += "</table>";

    h += "<h2>Teilhaber</h2><table class=\"k\">";
    h += Zeile("zu Beginn", QString::number(b.TeilhaberAnfang));
    h += Zeile("am Ende", QString::number(b.TeilhaberEnde));
    h += Zeile("eingetreten", QString::number(b.Eintritte.size()));
    h += Zeile("ausgetreten", QString::number(b.Austritte.size()));
    h += "</table>";
    if (!b.Eintritte.empty())
        h += "<p class=\"klein\">Eingetreten: " + Namensliste(b.Eintritte) + "</p>";
    if (!b.Austritte.empty())
        h += "<p class=\"klein\">Ausgetreten: " + Namensliste(b.Austritte) + "</p>";

    // The eleven headings have to match the eleven cells of the lambda `zeile` in number and
    // order. With the head inside thead, the text document repeats it on each page the table runs
    // on to.
    h += "<h2>Monate (Euro)</h2><table class=\"t m\" width=\"100%\" cellspacing=\"0\" "
         "cellpadding=\"1\" style=\"font-size: 6.5pt\"><thead><tr><th>Monat</th>"
         "<th>Beiträge</th><th>Nachz.</th><th>Rechnungen</th><th>Sozialant.</th>"
         "<th>Eigenant.</th><th>Honorare</th><th>Austritte</th><th>Ende</th><th>Offen</th>"
         "<th>Sozialanteil</th></tr></thead>";
    // Months and year share one structure, so the same lambda draws both and the total cannot slip
    // out of its column. A share that is not set leaves its cell blank, which keeps it apart from
    // a share of zero.
    const auto zeile = [](const Jahreszahlen& z, const QString& name, bool summe) {
        return QString(summe ? "<tr class=\"s\">" : "<tr>") + "<td>" + name + "</td>" +
               Zelle(Zahl(z.Beitraege())) + Zelle(Zahl(z.Nachzahlungen)) +
               Zelle(Zahl(z.Rechnungen)) + Zelle(Zahl(z.Sozialanteile())) +
               Zelle(Zahl(z.Eigenanteile)) + Zelle(Zahl(z.Honorare)) + Zelle(Zahl(z.Austritte)) +
               Zelle(Zahl(z.Endbestand)) + Zelle(Zahl(z.Offen)) +
               Zelle(z.ExtSozialanteil ? HtmlProzent(*z.ExtSozialanteil) : QString()) + "</tr>";
    };
    for (const Jahreszahlen& m : b.Monate) h += zeile(m, Monat(m.Monat), false);
    h += zeile(s, "Summe", true);
    h += "</table>";
    h += "<p class=\"klein\">Die Monatszeilen ergeben auf den Cent die Zahlen des Jahres; "
         "Ende ist der Kassenbestand am Schluss des Monats, der Anfang eines Monats das Ende des "
         "Monats davor. "
         "Sozialanteil: der im Monat angewandte Anteil der Kasse an den Auszahlungen.</p>";

    // The chart program's drawing of the share, month by month.
    QPixmap kurve;
    // Reading the history or drawing it may fail without spoiling the report: `kurve` then stays
    // null, and the two tests below leave out the chart and move the page break.
    try {
        kurve = KurvenFenster::SozialanteilBild(VerlaufDesBerichts(b, fs));
    } catch (const std::exception&) {
        // The history cannot be read: the table above still gives the shares.
    }
    if (!kurve.isNull()) {
        // The picture is handed over in memory under an invented address. The img tag below finds
        // it by that name alone, so both spellings have to stay the same.
        d.Dokument->addResource(QTextDocument::ImageResource, QUrl("gemeinhort:sozialanteil"),
                                kurve.toImage());
        h += "<h2 style=\"page-break-before: always\">Sozialanteil im Verlauf</h2><p><img "
             "src=\"gemeinhort:sozialanteil\" width=\"620\"></p>";
    }

    // Exactly one of the two headings carries the page break. With a chart, the chart starts the
    // new page and the confirmation follows it; without one, the confirmation starts the page
    // itself. Either way the signatures do not share a page with the end of the monthly table.
    h += QString(kurve.isNull() ? "<h2 style=\"page-break-before: always\">" : "<h2>") +
         "Bestätigung</h2><p>Der Bericht ist aus den Büchern des Pakts erstellt. Die "
         "Kassenprüfer haben die Buchungen anhand der Prüfliste mit den Kontoauszügen der Bank "
         "verglichen.</p><p>&nbsp;</p><p>&nbsp;</p>"
         "<table width=\"100%\" cellspacing=\"12\"><tr><td class=\"u\">Ort, Datum, "
         "Kassenwart/in</td>"
         "<td class=\"u\">Kassenprüfer/in</td><td class=\"u\">Kassenprüfer/in</td></tr></table>";
    h += "</body></html>";
    d.Dokument->setHtml(h);
    return d;
}

// One row per posting, with the deviations set before the table so that they are read first. The
// bank part at the end depends on whether bank statements were there to compare with.
Druckdokument PrueflisteDokument(const Pruefliste& l, const std::string& heute) {
    Druckdokument d;
    // Nine columns need the wide side of the sheet. AlsPdf applies this value; Seitenweise takes
    // the page as the device has it, so whoever paints on another device sets the orientation
    // there first.
    d.Ausrichtung = QPageLayout::Landscape;
    d.Kopf = QString::fromStdString(l.Pakt) + " – Prüfliste " +
             QString::fromStdString(ZeitraumText(l.Von, l.Bis));
    QString h = Anfang();
    h += "<h1>Prüfliste " + Zeitraum(l.Von, l.Bis) + "</h1>";
    h += "<p>" + H(l.Pakt) + " &middot; Stand " + H(heute) +
         " &middot; jede Buchung der abgeschlossenen Monate mit laufendem Kassenbestand und der "
         "Zeile des Journals, in der sie steht</p>";
    for (const std::string& a : l.Abweichungen) h += "<p><b>Abweichung:</b> " + H(a) + "</p>";
    h += "<table class=\"t m\" width=\"100%\"><thead><tr><th>Tag</th><th>Art</th>"
         "<th>Teilhaber</th><th>Betrag</th><th>Eigenanteil</th><th>Kasse</th><th>Bestand</th>"
         "<th>Beleg</th><th>Hinweis</th></tr></thead>";
    // An amount that is not set gives an empty cell, not a zero.
    const auto betrag = [](const std::optional<Geld>& g) { return g ? Euro(*g) : QString(); };
    for (const Pruefposten& p : l.Posten) {
        // Three kinds of row: a carry-over shows its month and the balance but no cash movement; a
        // month's total shows its month in bold with movement and balance; the other postings show
        // their day. The bank's text shares the last cell with the note, on a new line only if
        // there is a note.
        const bool summe = p.Typ == Pruefposten::Art::Monatssumme;
        const bool uebertrag = p.Typ == Pruefposten::Art::Uebertrag;
        h += QString(summe ? "<tr class=\"s\">" : "<tr>") + "<td>" +
             (uebertrag || summe ? Monat(p.Monat) : H(p.Tag)) + "</td><td>" +
             H(PruefpostenText(p.Typ)) + "</td><td>" + H(p.Teilhaber) + "</td>" +
             Zelle(betrag(p.Betrag)) + Zelle(betrag(p.Eigenanteil)) +
             Zelle(uebertrag ? QString() : Euro(p.Kasse)) + Zelle(Euro(p.Bestand)) + "<td>" +
             H(p.Beleg) + "</td><td style=\"white-space: normal\">" + H(p.Hinweis) +
             (p.Bank.empty() ? QString() : (p.Hinweis.empty() ? "" : "<br>") + H(p.Bank)) +
             "</td></tr>";
    }
    h += "</table>";
    // Without bank statements the list of unbooked payments is empty as well, and the sentence
    // that every payment is booked would claim a comparison that never took place. Hence the
    // section appears only when at least one statement was read.
    if (l.Auszuege > 0) {
        h += "<h2>Bankzahlungen ohne Buchung</h2>";
        if (l.NichtGebucht.empty()) {
            h += "<p>Jede Zahlung der Kontoauszüge im Zeitraum ist gebucht.</p>";
        } else {
            h += "<table class=\"t m\" width=\"100%\"><thead><tr><th>Tag</th><th>Betrag</th>"
                 "<th>Name</th><th>Zweck</th><th>Referenz</th><th>Kontoauszug</th></tr></thead>";
            // The direction comes from the flag: an amount of 50 euros is printed as 50 for a
            // credit and as -50 for a debit.
            for (const Bankposten& b : l.NichtGebucht)
                h += "<tr><td>" + H(b.Tag) + "</td>" +
                     Zelle(Euro(b.Gutschrift ? b.Betrag : -b.Betrag)) + "<td>" + H(b.Name) +
                     "</td><td style=\"white-space: normal\">" + H(b.Zweck) + "</td><td>" +
                     H(b.Referenz) + "</td><td>" + H(b.Datei) + "</td></tr>";
            h += "</table>";
        }
    }
    h += "</body></html>";
    d.Dokument->setHtml(h);
    return d;
}

namespace {

// A PDF reaches its name whole or not at all: a file of that name from before stays until
// the new one is complete, and a failed write leaves nothing behind.
bool Festschreiben(QSaveFile& datei, const QString& pfad, QString& fehler) {
    // An empty file means that nothing was drawn. Committing it would replace an earlier, good
    // file of that name, so the writing is cancelled and the temporary file is discarded.
    if (datei.size() == 0) {
        datei.cancelWriting();
        fehler = "Die Datei „" + pfad + "“ ist leer geblieben.";
        return false;
    }
    // QSaveFile remembers a failed write, such as on a full disk, and refuses the commit then.
    // Errors from the drawing therefore surface here, although the painting code does not test for
    // them.
    if (!datei.commit()) {
        fehler =
            "Die Datei „" + pfad + "“ kann nicht geschrieben werden: " + datei.errorString() + ".";
        return false;
    }
    return true;
}

}  // namespace

// A statement is drawn line by line rather than laid out as HTML: thousands of them are
// written at once, and the layout of a document's tables cost most of the time.
bool JahreskontoauszugPdf(const Jahresbericht& b, const TeilhaberJahr& t, const std::string& heute,
                          const QString& pfad, QString& fehler) {
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        fehler =
            "Die Datei „" + pfad + "“ kann nicht geschrieben werden: " + datei.errorString() + ".";
        return false;
    }
    const QString zeitraum = QString::fromStdString(ZeitraumText(b.Von, b.Bis));
    const QString kopf = QString::fromStdString(b.Pakt) + " – Jahreskontoauszug " + zeitraum +
                         " – " + QString::fromStdString(t.Anzeige);
    {
        // The block decides the order of the end: the painter goes first, then the writer, which
        // completes the PDF, and only afterwards is the file checked and committed. Without the
        // braces an unfinished PDF would take the name.
        QPdfWriter pdf(&datei);
        const int dpi = 300;
        pdf.setResolution(dpi);
        pdf.setCreator("Gemeinhort");
        pdf.setTitle(kopf);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
        // A4 less the margins leaves 210 - 36 = 174 by 297 - 30 = 267 mm, about 2055 by 3153 dots
        // at 300 dpi. The coordinates below are dots from the upper left corner of this area.
        const QRect flaeche = pdf.pageLayout().paintRectPixels(dpi);
        const int breite = flaeche.width(), hoehe = flaeche.height();
        // Millimetres to dots, cut to a whole number: mm(10) is 10 * 300 / 25.4 = 118.1, so 118.
        const auto mm = [&](double v) { return static_cast<int>(v * dpi / 25.4); };
        // One face in one weight: a PDF embeds each face it uses, and embedding cost most of
        // a statement's time; headings stand out by size.
        const auto schrift = [](double punkt) {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSizeF(punkt);
            f.setHintingPreference(QFont::PreferNoHinting);
            return f;
        };
        const QFont normal = schrift(9), fett = schrift(9), klein = schrift(7.5),
                    titel = schrift(16), abschnitt = schrift(12);
        QPainter p(&pdf);
        const auto zeilenhoehe = [&](const QFont& f) {
            // Measured against the PDF device; without it the height would be in screen pixels and
            // the lines would overlap at 300 dpi.
            return QFontMetrics(f, &pdf).lineSpacing();
        };
        const auto euro = [](Geld g) {
            // Geld counts GeldProEuro units to the euro; the cast makes this a floating-point
            // division, so the cents survive.
            return QString::fromStdString(WaehrungText(static_cast<long double>(g) / GeldProEuro));
        };
        // Turns "202403" into "03/2024"; text of another length is shown as it is.
        const auto monat = [](const std::string& m) {
            return QString::fromStdString(m.size() == 6 ? m.substr(4, 2) + "/" + m.substr(0, 4)
                                                        : m);
        };

        // Month rows per page: the first page holds the head of the statement too.
        const int zeile = zeilenhoehe(normal) + mm(0.6);
        const int fuss = mm(10);
        const int n = static_cast<int>(t.Monate.size());
        // The number of pages has to be known before anything is drawn, because the first page
        // already prints it. If a row were 50 dots high, the first page would take (3153 - 118 -
        // 1358) / 50 = 33 rows and a following one (3153 - 118 - 168) / 50 = 57; 40 months then
        // give one further page.
        int seiten = 1;
        const int obenFolgeseite = mm(10) + zeile;  // head line and the table's head
        // A fixed allowance, not the height really reached: lines added to the head of the
        // statement need a larger value here.
        const int kopfErsteSeite = mm(115);         // address, title, figures, table head
        const int aufErster = std::max(0, (hoehe - fuss - kopfErsteSeite) / zeile);
        // At least one row, since the next line divides by it; adding the divisor less one rounds
        // a partly filled page up.
        const int aufFolgender = std::max(1, (hoehe - fuss - obenFolgeseite) / zeile);
        if (n > aufErster) seiten += (n - aufErster + aufFolgender - 1) / aufFolgender;
        int seite = 1;
        // Draws head and foot for the current `seite`, so the counter is raised before the call.
        // It leaves the small font set and the pen black; callers choose their own font
        // afterwards.
        const auto seitenrand = [&] {
            p.setFont(klein);
            p.setPen(Qt::darkGray);
            p.drawText(QRect(0, 0, breite, mm(6)), Qt::AlignLeft | Qt::AlignTop, kopf);
            p.drawLine(0, mm(6), breite, mm(6));
            p.drawText(QRect(0, hoehe - mm(5), breite, mm(5)), Qt::AlignRight | Qt::AlignBottom,
                       QString("Seite %1 von %2").arg(seite).arg(seiten));
            p.setPen(Qt::black);
        };
        seitenrand();
        int y = mm(10);
        // Draws one line at `y` and moves `y` below it. The helpers capture `y` by reference, so
        // the order of the calls is the order on the page.
        const auto text = [&](const QFont& f, const QString& s) {
            p.setFont(f);
            const int h = zeilenhoehe(f);
            p.drawText(QRect(0, y, breite, h), Qt::AlignLeft | Qt::AlignVCenter, s);
            y += h;
        };
        // The address as a letter carries it.
        const auto feld = [&](const char* name) {
            // Looks a field up by its exact name; a missing one gives an empty string, which the
            // address lines below can cope with.
            for (const auto& [f, w] : t.Adresse)
                if (f == name) return w;
            return std::string();
        };
        // The parts are joined with a space before trimming: a street without a number loses the
        // trailing space, and a line whose parts are both missing is trimmed to nothing and
        // skipped, so the address has no gaps. Without a name field the display name stands in.
        for (const std::string& z :
             {feld("Name").empty() ? t.Anzeige : feld("Name"), feld("Straße") + " " + feld("No."),
              feld("PLZ") + " " + feld("Stadt"), feld("Land")}) {
            const QString q = QString::fromStdString(z).trimmed();
            if (!q.isEmpty()) text(normal, q);
        }
        // The title starts 40 mm down however short the address is; a longer address pushes it
        // further.
        y = std::max(y, mm(40));
        text(titel, "Jahreskontoauszug " + zeitraum);
        y += mm(1);
        text(normal, QString::fromStdString(b.Pakt) + " · Teilhaber " +
                         QString::fromStdString(t.Name) + " · Stand " +
                         QString::fromStdString(heute));
        y += mm(3);
        text(abschnitt, "Ihr Jahr");
        // Labels take the first 70 mm, and values end flush right at 100 mm. An emphasised row
        // gets a line above it instead of bold type, as the statement uses only one weight.
        const auto wertzeile = [&](const QString& titel_, const QString& wert,
                                   bool betont = false) {
            p.setFont(normal);
            if (betont) p.drawLine(0, y, mm(100), y);
            p.drawText(QRect(0, y, mm(70), zeile), Qt::AlignLeft | Qt::AlignVCenter, titel_);
            p.drawText(QRect(mm(70), y, mm(30), zeile), Qt::AlignRight | Qt::AlignVCenter, wert);
            y += zeile;
        };
        wertzeile("Einzahlungen", euro(t.Einzahlungen));
        if (t.Nachzahlungen)
            wertzeile("davon Nachzahlungen offener Beiträge", euro(t.Nachzahlungen));
        wertzeile("Eingereichte Rechnungen", euro(t.Rechnungen));
        wertzeile("Auszahlungen", euro(t.Auszahlungen));
        wertzeile("davon Ihre Eigenanteile", euro(t.Eigenanteile));
        wertzeile("Offene Beiträge am Ende", euro(t.Offen));
        wertzeile("Guthaben am Ende", euro(t.Guthaben));
        // A capital share that is not set is shown as a dash, so that it is not taken for a share
        // of zero.
        wertzeile("Kapitalanteil am Ende", t.Kapitalanteil ? euro(*t.Kapitalanteil) : QString("–"),
                  true);
        if (!t.Austritt.empty()) {
            wertzeile("Ausgetreten im Monat", monat(t.Austritt));
            wertzeile("Auszahlung beim Austritt", euro(t.Austrittszahlung));
        }
        y += mm(3);
        text(abschnitt, "Monate");

        const QStringList spalten{"Monat",        "Einzahlungen", "Rechnungen",   "Auszahlungen",
                                  "Eigenanteile", "Guthaben",     "Kapitalanteil"};
        const int erste = mm(22);
        // The six amount columns share what the month column leaves: (2055 - 259) / 6 = 299 dots
        // each. The remainder of the division stays blank at the right edge.
        const int rest = (breite - erste) / (spalten.size() - 1);
        // Reads `y` at the moment of the call, so the same lambda serves the head and each row.
        // The millimetre taken off keeps neighbouring columns apart.
        const auto zelle = [&](int i) {
            return i == 0 ? QRect(mm(1), y, erste - mm(2), zeile)
                          : QRect(erste + (i - 1) * rest, y, rest - mm(1), zeile);
        };
        const auto tabellenkopf = [&] {
            // The shading comes before the text, which it would otherwise cover.
            p.fillRect(QRect(0, y, breite, zeile), QColor(0xdd, 0xe6, 0xee));
            p.setFont(fett);
            for (int i = 0; i < spalten.size(); ++i)
                p.drawText(zelle(i), (i ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                           spalten[i]);
            y += zeile;
        };
        tabellenkopf();
        p.setFont(normal);
        for (const KontoMonat& m : t.Monate) {
            // Tested before the row is drawn, so that none runs into the foot. On the new page the
            // counter goes up before the page's head and foot are drawn, and `y` is reset before
            // the table's head is repeated.
            if (y + zeile > hoehe - fuss) {
                pdf.newPage();
                ++seite;
                seitenrand();
                y = mm(10);
                tabellenkopf();
            }
            // Set again for each row because a page break leaves the head's font behind.
            p.setFont(normal);
            // Same order as `spalten`, since both are placed by index. A credit of zero and a
            // capital share that is not set stay blank.
            const QStringList werte{monat(m.Monat),
                                    euro(m.Einzahlungen),
                                    euro(m.Rechnungen),
                                    euro(m.Auszahlungen),
                                    euro(m.Eigenanteile),
                                    m.Guthaben ? euro(m.Guthaben) : QString(),
                                    m.Kapitalanteil ? euro(*m.Kapitalanteil) : QString()};
            for (int i = 0; i < werte.size(); ++i)
                p.drawText(zelle(i), (i ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                           werte[i]);
            y += zeile;
            p.setPen(QColor(0xe4, 0xe4, 0xe4));
            // `y` already points to the next row, so the line lies on the last dot of the row just
            // drawn. The pen goes back to black for the text that follows.
            p.drawLine(0, y - 1, breite, y - 1);
            p.setPen(Qt::black);
        }
        y += mm(3);
        // The closing note is kept in one piece: if its 12 mm no longer fit above the foot, it
        // moves to a new page.
        if (y + mm(12) > hoehe - fuss) {
            pdf.newPage();
            ++seite;
            seitenrand();
            y = mm(10);
        }
        p.setFont(klein);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(
            QRect(0, y, breite, mm(12)), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
            "Der Kapitalanteil ist Ihr Anteil am Kassenbestand am Ende des Monats; Guthaben "
            "ist über den Beitrag hinaus Gezahltes, das für die folgenden Monate als Beitrag "
            "gebucht wird.");
    }
    return Festschreiben(datei, pfad, fehler);
}

// The text document is one tall strip, cut into pages of equal height. Each turn of the loop
// shifts the strip so that its next section lies between head and foot, and then draws these two
// around it. The device needs its resolution and page layout before the call, as all sizes are
// derived from them.
void Seitenweise(Druckdokument& d, QPagedPaintDevice& geraet) {
    QPainter maler(&geraet);
    QTextDocument& dok = *d.Dokument;
    // Comes before the page size and the page count, so that type sizes are laid out in the
    // device's dots and not in those of the screen.
    dok.documentLayout()->setPaintDevice(&geraet);
    const int dpi = geraet.logicalDpiY();
    // The painter's origin is the corner of the printable area inside the margins.
    const QRect flaeche = geraet.pageLayout().paintRectPixels(geraet.logicalDpiX());
    // Four tenths of an inch each for head and foot: 120 dots at 300 dpi, which leaves 3153 - 240
    // = 2913 dots of the page for the text.
    const int kopf = dpi * 4 / 10, fuss = dpi * 4 / 10;
    const QSizeF koerper(flaeche.width(), flaeche.height() - kopf - fuss);
    dok.setPageSize(koerper);
    QFont klein(dok.defaultFont());
    klein.setPointSizeF(7.5);
    const int seiten = dok.pageCount();
    for (int i = 0; i < seiten; ++i) {
        if (i > 0) geraet.newPage();
        maler.save();
        // For the second page, with a body of 2913 dots, the shift is 120 - 2913 = -2793: row 2913
        // of the strip lands on row 120 of the paper, just below the head.
        maler.translate(0, kopf - i * koerper.height());
        const QRectF ausschnitt(0, i * koerper.height(), koerper.width(), koerper.height());
        // Given in the strip's coordinates, as the shift is already in force. The painter's clip
        // keeps neighbouring pages out of head and foot; the same rectangle in the context lets
        // the layout pass over what lies outside it.
        maler.setClipRect(ausschnitt);
        QAbstractTextDocumentLayout::PaintContext kontext;
        kontext.clip = ausschnitt;
        // The context starts with the desktop's palette, whose text may be light on dark; paper
        // needs black.
        kontext.palette.setColor(QPalette::Text, Qt::black);
        dok.documentLayout()->draw(&maler, kontext);
        // Takes back shift and clip; otherwise head and foot would be drawn displaced and cut off.
        maler.restore();
        maler.setFont(klein);
        maler.setPen(Qt::darkGray);
        maler.drawText(QRect(0, 0, flaeche.width(), kopf * 3 / 4), Qt::AlignLeft | Qt::AlignTop,
                       d.Kopf);
        maler.drawLine(0, kopf * 3 / 4, flaeche.width(), kopf * 3 / 4);
        maler.drawText(QRect(0, flaeche.height() - fuss / 2, flaeche.width(), fuss / 2),
                       Qt::AlignRight | Qt::AlignBottom,
                       QString("Seite %1 von %2").arg(i + 1).arg(seiten));
    }
}

bool AlsPdf(Druckdokument& d, const QString& pfad, QString& fehler) {
    // The writer reports no failure to open its file; try the file first.
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        fehler =
            "Die Datei „" + pfad + "“ kann nicht geschrieben werden: " + datei.errorString() + ".";
        return false;
    }
    {
        QPdfWriter pdf(&datei);
        // Resolution and layout are set before Seitenweise starts its painter, because it works
        // out the page from both.
        pdf.setResolution(300);
        pdf.setCreator("Gemeinhort");
        pdf.setTitle(d.Kopf);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), d.Ausrichtung,
                                      QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
        Seitenweise(d, pdf);
    }
    return Festschreiben(datei, pfad, fehler);
}

// A period whose text has four characters, such as 2024, goes into the name as it is; otherwise
// the two ends are joined by a hyphen. The participant's name is used unchanged, so it has to be
// unique within the report and fit for a file name.
QString JahreskontoauszugDateiname(const Jahresbericht& b, const TeilhaberJahr& t) {
    const std::string zeitraum =
        ZeitraumText(b.Von, b.Bis).size() == 4 ? ZeitraumText(b.Von, b.Bis) : b.Von + "-" + b.Bis;
    return QString::fromStdString("Jahreskontoauszug_" + zeitraum + "_" + t.Name + ".pdf");
}

// Returns how many statements bear their final name: -1 if the folder cannot be made, 0 if a
// statement could not be written, fewer than the participants if a renaming failed. A report
// without participants also gives 0, with `fehler` left as it was, so the number alone does not
// tell success from failure.
int JahreskontoauszuegeSchreiben(const Jahresbericht& b, const std::string& heute,
                                 const QString& ordner, QString& fehler) {
    QDir dir(ordner);
    if (!dir.exists() && !QDir().mkpath(ordner)) {
        fehler = "Der Ordner „" + ordner + "“ kann nicht angelegt werden.";
        return -1;
    }
    // All statements or none: each is written under a temporary name first, and only when
    // every one is complete do they take their names.
    std::vector<std::pair<QString, QString>> fertig;
    // Removes the statements finished so far; the one that failed is not in the list, as its
    // QSaveFile has already dropped it.
    const auto aufraeumen = [&] {
        for (const auto& [temp, ziel] : fertig) QFile::remove(temp);
    };
    for (const TeilhaberJahr& t : b.Teilhaber) {
        const QString name = JahreskontoauszugDateiname(b, t);
        // In the target folder itself, so that the later rename stays within one file system. The
        // leading dot hides the file on Unix systems.
        const QString temp = dir.filePath("." + name + ".tmp");
        if (!JahreskontoauszugPdf(b, t, heute, temp, fehler)) {
            // The message names the temporary path; the user is shown the name the statement was
            // to have.
            fehler.replace(temp, dir.filePath(name));
            aufraeumen();
            return 0;
        }
        fertig.emplace_back(temp, dir.filePath(name));
    }
    int n = 0;
    for (const auto& [temp, ziel] : fertig) {
        // On POSIX systems this replaces an older statement of the same name in one step, where
        // QFile::rename would refuse an existing target.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(ziel).constData()) !=
            0) {
            fehler = "Die Datei „" + ziel + "“ kann nicht geschrieben werden; " +
                     QString::number(n) + " von " + QString::number(fertig.size()) +
                     " Jahreskontoauszügen stehen im Ordner.";
            // `n` counts the finished renames and so is the index of the first file still under
            // its temporary name. If the third of five fails, `n` is 2: files 2, 3 and 4 are
            // removed, and the two already renamed stay.
            for (std::size_t i = static_cast<std::size_t>(n); i < fertig.size(); ++i)
                QFile::remove(fertig[i].first);
            return n;
        }
        ++n;
    }
    return n;
}

}  // namespace gem
