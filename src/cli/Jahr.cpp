// The year on the command line: the report's figures, the audit list and the partners'
// yearly statements as tables, CSV or JSON. The PDFs are written by the companion program
// gemeinhort-bericht (Qt), which this program starts and waits for: the command line itself
// stays free of the window toolkit.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Kommandozeile_internal.h"
#include "engine/Jahresbericht.h"
#include "platform/Programmaufruf.h"
#include "platform/TextFormen.h"

namespace gem::cli {

namespace {

const char* const BerichtProgramm = "gemeinhort-bericht";

// Turns the first argument into the first and last month of the period. Text that ZeitraumLesen
// does not accept becomes an AufrufFehler, which Kommandozeile reports together with the command's
// usage line and exit code 2. The at(0) holds because the three commands that come here have a
// minimum of one argument in the table of Befehle.
std::pair<std::string, std::string> Zeitraum(const Kontext& k) {
    const auto z = ZeitraumLesen(k.Argumente.at(0));
    if (!z)
        throw AufrufFehler("„" + k.Argumente.at(0) +
                           "“ ist kein Jahr (etwa 2007) und kein Zeitraum von Monaten (etwa "
                           "200607-200706).");
    return *z;
}

// The result does not depend on a current directory, so it means the same file in the program that
// is started. The path is tidied as text, "a/../b" becoming "b", and need not exist. If the system
// cannot resolve it, it is passed on as given.
std::string Absolut(const std::string& pfad) {
    std::error_code ec;
    const auto a = std::filesystem::absolute(pfad, ec);
    return ec ? pfad : a.lexically_normal().string();
}

// Has gemeinhort-bericht write the PDF(s) and waits; Abgelehnt when it failed (it has said
// why on standard error).
void PdfSchreiben(Kontext& k, const std::string& art, const std::string& von,
                  const std::string& bis, const std::string& ziel,
                  const std::vector<std::string>& weitere = {}) {
    // The search comes first, so a missing companion is reported before anything is started.
    const std::string programm = BegleitprogrammSuchen(BerichtProgramm);
    if (programm.empty())
        throw Abgelehnt(std::string("Das Programm „") + BerichtProgramm +
                        "“, das die PDF-Dateien schreibt, ist nicht installiert (es gehört zu "
                        "Gemeinhort und liegt neben gemeinhort-cli).");
    k.Aus.flush();
    std::string fehler;
    // Options come first, then the kind of document, the period and the target; the companion
    // depends on this order. The period goes as two months joined by a hyphen, even when the user
    // named a year. Passing the date makes a --heute given here hold for the PDF as well.
    std::vector<std::string> argumente{"--dir",      Absolut(k.Fs.Arbeitsverzeichnis()),
                                       "--heute",    DatumText(k.Zeit.Heute()),
                                       art,          von + "-" + bis,
                                       Absolut(ziel)};
    // Further files follow the target, in the order in which the user named them.
    for (const std::string& w : weitere) argumente.push_back(Absolut(w));
    const int rc = ProgrammAusfuehren(programm, argumente, fehler);
    // The companion's own message is preferred; the fixed sentence naming the target stands in
    // when it left none.
    if (rc != 0)
        throw Abgelehnt(fehler.empty() ? "„" + ziel + "“ wurde nicht geschrieben." : fehler);
}

// Marks a cell as an amount of money. Counts go through Wert::Zahl and ratios through Wert::Bruch
// instead.
Wert B(Geld g) {
    return Wert::Betrag(g);
}

// Joins months with a comma and a blank: 200611 and 200612 give "200611, 200612". The separator
// depends on t being empty, so there is none before the first month, and an empty list gives an
// empty text.
std::string MonatsListe(const std::vector<std::string>& monate) {
    std::string t;
    for (const std::string& m : monate) t += (t.empty() ? "" : ", ") + m;
    return t;
}

}  // namespace

// Computes the report even when a PDF is wanted, so a period that cannot be reported on fails
// here, before the companion starts. The companion is given the period and the directory, not
// these figures.
int JahresberichtAnsicht(Kontext& k) {
    const auto [von, bis] = Zeitraum(k);
    const Jahresbericht b = TJahresbericht(k.Fs, k.Zeit).Bericht(von, bis);
    if (const std::string* pdf = k.WertVon("--pdf")) {
        PdfSchreiben(k, "jahresbericht", von, bis, *pdf);
        k.Aus << "Kassenbericht " << ZeitraumText(von, bis) << " geschrieben: " << *pdf << "\n";
        return CliErfolg;
    }
    const Jahreszahlen& s = b.Summe;
    Ansicht a;
    // An entry is a label, an ASCII key and a value. The position counts: the line for open months
    // is inserted at index 4, between Letzter Monat and Anfangsbestand, so an entry added among
    // the first four must move that index. front() and back() rely on Bericht delivering at least
    // one month.
    a.Kopf = {{"Pakt", "pakt", b.Pakt},
              {"Zeitraum", "zeitraum", ZeitraumText(von, bis)},
              {"Erster Monat", "erster_monat", b.Monate.front().Monat},
              {"Letzter Monat", "letzter_monat", b.Monate.back().Monat},
              {"Anfangsbestand", "anfangsbestand", B(s.Anfangsbestand)},
              {"Beiträge", "beitraege", B(s.Beitraege())},
              {"Nachzahlungen", "nachzahlungen", B(s.Nachzahlungen)},
              {"Einzahlungen gesamt", "einzahlungen", B(s.Einzahlungen)},
              {"Rechnungen", "rechnungen", B(s.Rechnungen)},
              {"Auszahlungen", "auszahlungen", B(s.Auszahlungen)},
              {"davon Sozialanteile (Kasse)", "sozialanteile", B(s.Sozialanteile())},
              {"davon Eigenanteile", "eigenanteile", B(s.Eigenanteile)},
              {"Honorare", "honorare", B(s.Honorare)},
              {"Austrittszahlungen", "austritte", B(s.Austritte)},
              {"Schlussbestand", "schlussbestand", B(s.Endbestand)},
              {"Guthaben eingegangen", "guthaben_zugang", B(s.GuthabenZugang)},
              {"Guthaben verbraucht oder zurückgezahlt", "guthaben_abgang", B(s.GuthabenAbgang)},
              {"Guthaben am Ende", "guthaben", B(s.Guthaben)},
              {"Offene Beiträge am Ende", "offen", B(s.Offen)},
              {"Teilhaber zu Beginn", "teilhaber_anfang", Wert::Zahl(b.TeilhaberAnfang)},
              {"Teilhaber am Ende", "teilhaber_ende", Wert::Zahl(b.TeilhaberEnde)},
              {"Eintritte", "eintritte", Wert::Zahl(static_cast<std::int64_t>(b.Eintritte.size()))},
              {"Austritte", "austritte_anzahl",
               Wert::Zahl(static_cast<std::int64_t>(b.Austritte.size()))}};
    // Like the audit list, a year that is all closed has no line for the open months.
    if (!b.OffeneMonate.empty())
        a.Kopf.insert(a.Kopf.begin() + 4,
                      {"Nicht abgeschlossen", "offene_monate", MonatsListe(b.OffeneMonate)});
    // The fourteen columns must stay in step with the cells built by zeile below, since a cell
    // belongs to its column by position alone.
    Tabelle t{"Monate",
              "monate",
              {{"Monat", "monat"},
               {"Anfangsbestand", "anfangsbestand"},
               {"Beiträge", "beitraege"},
               {"Nachzahlungen", "nachzahlungen"},
               {"Rechnungen", "rechnungen"},
               {"Auszahlungen", "auszahlungen"},
               {"Sozialanteile", "sozialanteile"},
               {"Eigenanteile", "eigenanteile"},
               {"Honorare", "honorare"},
               {"Austritte", "austritte"},
               {"Schlussbestand", "schlussbestand"},
               {"Guthaben", "guthaben"},
               {"Offen", "offen"},
               {"Sozialanteil", "sozialanteil"}},
              {}};
    // One builder serves the months and the sum, so both rows have the same columns.
    // ExtSozialanteil is optional: without it the cell stays empty, which differs from a ratio of
    // zero.
    const auto zeile = [](const Jahreszahlen& z, const std::string& name) {
        return std::vector<Wert>{name,
                                 B(z.Anfangsbestand),
                                 B(z.Beitraege()),
                                 B(z.Nachzahlungen),
                                 B(z.Rechnungen),
                                 B(z.Auszahlungen),
                                 B(z.Sozialanteile()),
                                 B(z.Eigenanteile),
                                 B(z.Honorare),
                                 B(z.Austritte),
                                 B(z.Endbestand),
                                 B(z.Guthaben),
                                 B(z.Offen),
                                 z.ExtSozialanteil ? Wert::Bruch(*z.ExtSozialanteil) : Wert()};
    };
    for (const Jahreszahlen& m : b.Monate) t.Zeilen.push_back(zeile(m, m.Monat));
    // The sum is taken from the report as it is and not added up from the rows above.
    t.Zeilen.push_back(zeile(s, "Summe"));
    a.Tabellen.push_back(std::move(t));
    Tabelle ein{"Eintritte", "eintritte_liste", {{"Monat", "monat"}, {"Teilhaber", "name"}}, {}};
    for (const auto& [m, name] : b.Eintritte) ein.Zeilen.push_back({m, name});
    Tabelle aus{"Austritte", "austritte_liste", {{"Monat", "monat"}, {"Teilhaber", "name"}}, {}};
    for (const auto& [m, name] : b.Austritte) aus.Zeilen.push_back({m, name});
    // JSON gets both lists even when they are empty, so a program reading it finds the same tables
    // for any year. In the other forms an empty list is left out.
    if (k.Form() == Ausgabeform::Json || !ein.Zeilen.empty()) a.Tabellen.push_back(std::move(ein));
    if (k.Form() == Ausgabeform::Json || !aus.Zeilen.empty()) a.Tabellen.push_back(std::move(aus));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

// Produces one of three outputs: the PDF if --pdf is given, otherwise CSV with --csv, otherwise
// tables. With both options the PDF wins. Arguments after the first are bank statement files.
int PrueflisteAnsicht(Kontext& k) {
    const auto [von, bis] = Zeitraum(k);
    // Statements to compare with: read first, so a damaged one is refused before anything.
    const std::vector<std::string> dateien(k.Argumente.begin() + 1, k.Argumente.end());
    std::vector<TBankauszug> auszuege;
    for (const std::string& d : dateien) auszuege.push_back(KontoauszugDateiLesen(d));
    const Pruefliste l = TJahresbericht(k.Fs, k.Zeit).Liste(von, bis, auszuege);
    if (const std::string* pdf = k.WertVon("--pdf")) {
        // The statement files are passed by path, so the companion receives the same names and not
        // the statements read above.
        PdfSchreiben(k, "pruefliste", von, bis, *pdf, dateien);
        k.Aus << "Prüfliste " << ZeitraumText(von, bis) << " geschrieben: " << *pdf << "\n";
        return CliErfolg;
    }
    // This CSV comes from PrueflisteAlsCsv and not from AnsichtSchreiben. It returns early, so the
    // deviations listed at the end are not written to the error stream here.
    if (k.Hat("--csv")) {
        k.Aus << PrueflisteAlsCsv(l);
        return CliErfolg;
    }
    Ansicht a;
    a.Kopf = {{"Pakt", "pakt", l.Pakt}, {"Zeitraum", "zeitraum", ZeitraumText(von, bis)}};
    if (!l.OffeneMonate.empty())
        a.Kopf.push_back({"Nicht abgeschlossen", "offene_monate", MonatsListe(l.OffeneMonate)});
    Tabelle t{"Buchungen",
              "buchungen",
              {{"Monat", "monat"},
               {"Tag", "tag"},
               {"Art", "art"},
               {"Teilhaber", "teilhaber"},
               {"Betrag", "betrag"},
               {"Eigenanteil", "eigenanteil"},
               {"Kasse", "kasse"},
               {"Bestand", "bestand"},
               {"Beleg", "beleg"},
               {"Bank", "bank"},
               {"Hinweis", "hinweis"}},
              {}};
    // Betrag and Eigenanteil are optional and leave their cell empty when absent; Kasse and
    // Bestand are filled in for every row.
    for (const Pruefposten& p : l.Posten)
        t.Zeilen.push_back({p.Monat, p.Tag, PruefpostenText(p.Typ), p.Teilhaber,
                            p.Betrag ? B(*p.Betrag) : Wert(),
                            p.Eigenanteil ? B(*p.Eigenanteil) : Wert(), B(p.Kasse), B(p.Bestand),
                            p.Beleg, p.Bank, p.Hinweis});
    a.Tabellen.push_back(std::move(t));
    // The condition asks whether statements were compared, not whether payments are left over. If
    // all were booked the table still appears, without rows, and so shows that the comparison took
    // place.
    if (l.Auszuege > 0) {
        Tabelle n{"Bankzahlungen ohne Buchung",
                  "nicht_gebucht",
                  {{"Tag", "tag"},
                   {"Betrag", "betrag"},
                   {"Name", "name"},
                   {"Zweck", "zweck"},
                   {"Referenz", "referenz"},
                   {"Kontoauszug", "datei"}},
                  {}};
        // The sign shows the direction: a credit of 50 Euro appears as 50, a debit of 50 Euro as
        // -50.
        for (const Bankposten& b : l.NichtGebucht)
            n.Zeilen.push_back({b.Tag, B(b.Gutschrift ? b.Betrag : -b.Betrag), b.Name, b.Zweck,
                                b.Referenz, b.Datei});
        a.Tabellen.push_back(std::move(n));
    }
    AnsichtSchreiben(a, k.Form(), k.Aus);
    // Deviations are a remark on the books and leave the exit code at 0. They go straight to the
    // error stream, while the table waits in the caller's buffer, so they can appear first.
    for (const std::string& abw : l.Abweichungen) k.Fehler << "Abweichung: " << abw << "\n";
    return CliErfolg;
}

// Without a folder it shows one row per member; with one it leaves the writing to the companion,
// and --csv or --json then has no effect.
int JahreskontoauszuegeAnsicht(Kontext& k) {
    const auto [von, bis] = Zeitraum(k);
    const Jahresbericht b = TJahresbericht(k.Fs, k.Zeit).Bericht(von, bis);
    if (k.Argumente.size() > 1) {
        PdfSchreiben(k, "jahreskontoauszuege", von, bis, k.Argumente[1]);
        // The number is that of the members in the report computed here, not a count of files
        // found in the folder.
        k.Aus << b.Teilhaber.size() << " Jahreskontoauszüge " << ZeitraumText(von, bis)
              << " geschrieben in: " << k.Argumente[1] << "\n";
        return CliErfolg;
    }
    Ansicht a;
    a.Kopf = {{"Pakt", "pakt", b.Pakt}, {"Zeitraum", "zeitraum", ZeitraumText(von, bis)}};
    Tabelle t{"Teilhaber",
              "teilhaber",
              {{"Teilhaber", "name"},
               {"Einzahlungen", "einzahlungen"},
               {"Nachzahlungen", "nachzahlungen"},
               {"Rechnungen", "rechnungen"},
               {"Auszahlungen", "auszahlungen"},
               {"Eigenanteile", "eigenanteile"},
               {"Offen", "offen"},
               {"Guthaben", "guthaben"},
               {"Kapitalanteil", "kapitalanteil"},
               {"Ausgetreten", "austritt"},
               {"Austrittszahlung", "austrittszahlung"}},
              {}};
    // The leaving payment is shown only for members with a leaving month, so a zero there is a
    // real payment of zero and not somebody who stayed. Kapitalanteil is likewise empty when there
    // is none.
    for (const TeilhaberJahr& j : b.Teilhaber)
        t.Zeilen.push_back({j.Anzeige, B(j.Einzahlungen), B(j.Nachzahlungen), B(j.Rechnungen),
                            B(j.Auszahlungen), B(j.Eigenanteile), B(j.Offen), B(j.Guthaben),
                            j.Kapitalanteil ? B(*j.Kapitalanteil) : Wert(), j.Austritt,
                            j.Austritt.empty() ? Wert() : B(j.Austrittszahlung)});
    a.Tabellen.push_back(std::move(t));
    AnsichtSchreiben(a, k.Form(), k.Aus);
    return CliErfolg;
}

}  // namespace gem::cli
