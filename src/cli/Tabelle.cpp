/*
 * Renders a view, that is header figures plus tables of typed cells, as an aligned text table, as
 * semicolon-separated CSV or as one JSON object. AnsichtSchreiben picks the form and writes the
 * frame; each cell passes through Text, which decides how exact a number is and which decimal sign
 * it gets, and then through the quoting of the form. The text table rounds for reading, while CSV
 * and JSON carry money unrounded. Nothing is kept between calls.
 */
#include "cli/Tabelle.h"

#include <algorithm>
#include <cstdio>

#include "platform/Festkomma.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// Width as a terminal shows it: one column per character, not per UTF-8 byte.
std::size_t Breite(const std::string& s) {
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx, so counting the other bytes counts
    // characters: "ü" is two bytes but one column.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Works from the right so that an insertion doesn't shift the positions still to come: "1234567"
// becomes "1234.567", then "1.234.567". Stopping above 0 keeps "123" free of a leading dot.
// Expects digits only, no sign.
std::string Tausender(std::string ziffern) {
    for (int i = static_cast<int>(ziffern.size()) - 3; i > 0; i -= 3)
        ziffern.insert(static_cast<std::size_t>(i), ".");
    return ziffern;
}

// Money, shares and integers count as numbers; text and the empty value don't. TabelleText aligns
// its columns by this.
bool IstZahl(const Wert& w) {
    return !std::holds_alternative<std::string>(w.W) && !std::holds_alternative<std::monostate>(w.W);
}

// Turns a cell into plain text without any quoting; Csv and Json add theirs afterwards. The empty
// value ends up as an empty string.
std::string Text(const Wert& w, Ausgabeform form) {
    const char komma = form == Ausgabeform::Json ? '.' : ',';
    if (auto* s = std::get_if<std::string>(&w.W)) return *s;
    if (auto* g = std::get_if<Wert::Betrag_>(&w.W))
        return form == Ausgabeform::Tabelle ? GeldAnzeige(g->G) : GeldGenau(g->G, komma);
    if (auto* a = std::get_if<Wert::Anteil>(&w.W)) {
        if (form == Ausgabeform::Tabelle) return FestkommaText(a->Bruch, 8, 4);
        // The text arrives with a decimal comma, which a JSON number can't have, hence the
        // replacement.
        std::string t = ZahlText(a->Bruch);
        if (form == Ausgabeform::Json) std::replace(t.begin(), t.end(), ',', '.');
        return t;
    }
    if (auto* n = std::get_if<std::int64_t>(&w.W)) return std::to_string(*n);
    return "";
}

std::string JsonText(const std::string& s) {
    std::string aus = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': aus += "\\\""; break;
            case '\\': aus += "\\\\"; break;
            case '\n': aus += "\\n"; break;
            case '\r': aus += "\\r"; break;
            case '\t': aus += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char puffer[8];
                    std::snprintf(puffer, sizeof puffer, "\\u%04x", c);
                    aus += puffer;
                } else {
                    aus += c;
                }
        }
    }
    return aus + "\"";
}

// Numbers go out unquoted, so Text must yield valid JSON number syntax for them: a dot as decimal
// sign and no thousands separators.
std::string Json(const Wert& w) {
    if (std::holds_alternative<std::monostate>(w.W)) return "null";
    if (auto* s = std::get_if<std::string>(&w.W)) return JsonText(*s);
    return Text(w, Ausgabeform::Json);
}

// A CSV field: quoted when it holds the separator, a quote or a line break.
std::string Csv(const std::string& s) {
    if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
    std::string aus = "\"";
    for (const char c : s) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') aus += '"';
        aus += c;
    }
    return aus + "\"";
}

// Needs two passes: every cell is turned into text and measured first, because the first line can
// only be padded once the widest cell of each column is known. Cells beyond the last column are
// dropped, and short rows are filled with blanks.
void TabelleText(const Tabelle& t, std::ostream& aus) {
    const std::size_t n = t.Spalten.size();
    std::vector<std::size_t> breite(n, 0);
    std::vector<bool> rechts(n, false);
    for (std::size_t i = 0; i < n; ++i) breite[i] = Breite(t.Spalten[i].Titel);
    std::vector<std::vector<std::string>> texte;
    for (const auto& z : t.Zeilen) {
        std::vector<std::string> zeile;
        for (std::size_t i = 0; i < n && i < z.size(); ++i) {
            zeile.push_back(Text(z[i], Ausgabeform::Tabelle));
            breite[i] = std::max(breite[i], Breite(zeile.back()));
            // One number is enough to right-align the whole column, including its title and any
            // text in it.
            if (IstZahl(z[i])) rechts[i] = true;
        }
        texte.push_back(std::move(zeile));
    }
    auto schreibe = [&](const std::vector<std::string>& zeile) {
        std::string z;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& s = i < zeile.size() ? zeile[i] : std::string();
            // The subtraction is unsigned but can't wrap, because titles, cells and dashes written
            // here were all measured into breite before.
            const std::string fueller(breite[i] - Breite(s), ' ');
            if (i > 0) z += "  ";
            z += rechts[i] ? fueller + s : s + fueller;
        }
        while (!z.empty() && z.back() == ' ') z.pop_back();
        aus << z << "\n";
    };
    std::vector<std::string> kopf;
    for (const Spalte& s : t.Spalten) kopf.push_back(s.Titel);
    schreibe(kopf);
    std::vector<std::string> linie;
    for (std::size_t i = 0; i < n; ++i) linie.push_back(std::string(breite[i], '-'));
    schreibe(linie);
    for (const auto& z : texte) schreibe(z);
}

}  // namespace

std::string GeldAnzeige(Geld g) {
    const bool negativ = g < 0;
    // Halves of a cent away from zero, in whole units so nothing drifts.
    const unsigned long long betrag =
        negativ ? 0ULL - static_cast<unsigned long long>(g) : static_cast<unsigned long long>(g);
    // Money is held in units of a hundredth of a cent, so adding 50 rounds halves up on the
    // absolute value: 12345678 units give 123457 cents, shown as "1.234,57".
    const unsigned long long cent = (betrag + 50) / 100;
    char rest[4];
    std::snprintf(rest, sizeof rest, "%02llu", cent % 100);
    // The sign is dropped when the amount rounds to zero: -49 units show as "0,00", -50 as
    // "-0,01".
    return std::string(negativ && cent ? "-" : "") + Tausender(std::to_string(cent / 100)) + "," +
           rest;
}

// Writes the amount without rounding and without thousands separators, so that a program can read
// it back. Negating in unsigned arithmetic also works for the smallest Geld value, whose positive
// counterpart wouldn't fit the signed type.
std::string GeldGenau(Geld g, char komma) {
    const bool negativ = g < 0;
    const unsigned long long betrag =
        negativ ? 0ULL - static_cast<unsigned long long>(g) : static_cast<unsigned long long>(g);
    std::string aus = (negativ ? "-" : "") + std::to_string(betrag / GeldProEuro);
    unsigned long long rest = betrag % GeldProEuro;
    // Padding to four digits keeps leading zeros of the fraction: a rest of 500 becomes "0500" and
    // then "05". The trimming loop stops in time because a rest other than zero has a digit other
    // than 0.
    if (rest) {
        char puffer[8];
        std::snprintf(puffer, sizeof puffer, "%04llu", rest);
        std::string nachkomma = puffer;
        while (nachkomma.back() == '0') nachkomma.pop_back();
        aus += komma + nachkomma;
    }
    return aus;
}

void AnsichtSchreiben(const Ansicht& a, Ausgabeform form, std::ostream& aus) {
    switch (form) {
        case Ausgabeform::Tabelle: {
            std::size_t breite = 0;
            for (const auto& k : a.Kopf) breite = std::max(breite, Breite(k.Titel));
            for (const auto& k : a.Kopf)
                aus << k.Titel << ":" << std::string(breite - Breite(k.Titel) + 1, ' ')
                    << Text(k.W, Ausgabeform::Tabelle) << "\n";
            for (const Tabelle& t : a.Tabellen) {
                // Comparing addresses finds the first table, which works because the loop variable
                // is a reference into the vector. A blank line separates blocks but never opens
                // the output.
                if (!a.Kopf.empty() || &t != &a.Tabellen.front()) aus << "\n";
                if (a.Tabellen.size() > 1 && !t.Titel.empty()) aus << t.Titel << "\n";
                if (t.Zeilen.empty())
                    aus << "(keine)\n";
                else
                    TabelleText(t, aus);
            }
            break;
        }
        case Ausgabeform::Csv: {
            // The header figures first (balance, fees, shares: a program reading the CSV
            // needs them as much as the rows), as rows of "Angabe;Wert"; then the tables, each
            // with its title on a line of its own and its heading, separated by an empty line.
            // A view of one table without figures stays a plain table.
            if (!a.Kopf.empty()) {
                aus << "Angabe;Wert\n";
                for (const auto& k : a.Kopf)
                    aus << Csv(k.Titel) << ";" << Csv(Text(k.W, Ausgabeform::Csv)) << "\n";
            }
            // With header figures present even a single table needs its title, to mark where the
            // figures end.
            const bool mitTiteln = a.Tabellen.size() > 1 || !a.Kopf.empty();
            for (const Tabelle& t : a.Tabellen) {
                if (&t != &a.Tabellen.front() || !a.Kopf.empty()) aus << "\n";
                if (mitTiteln) aus << Csv(t.Titel) << "\n";
                for (std::size_t i = 0; i < t.Spalten.size(); ++i)
                    aus << (i ? ";" : "") << Csv(t.Spalten[i].Titel);
                aus << "\n";
                for (const auto& z : t.Zeilen) {
                    for (std::size_t i = 0; i < z.size(); ++i)
                        aus << (i ? ";" : "") << Csv(Text(z[i], Ausgabeform::Csv));
                    aus << "\n";
                }
            }
            break;
        }
        case Ausgabeform::Json: {
            aus << "{";
            bool erstes = true;
            // Writes the separator before an entry instead of after it, so no comma is left behind
            // the last one. Figures and tables share one object and this one flag, so their keys
            // must differ from each other.
            auto trenner = [&] {
                aus << (erstes ? "\n" : ",\n");
                erstes = false;
            };
            for (const auto& k : a.Kopf) {
                trenner();
                aus << "  " << JsonText(k.Schluessel) << ": " << Json(k.W);
            }
            for (const Tabelle& t : a.Tabellen) {
                trenner();
                aus << "  " << JsonText(t.Schluessel) << ": [";
                for (std::size_t r = 0; r < t.Zeilen.size(); ++r) {
                    aus << (r ? ",\n    {" : "\n    {");
                    // Each row is an object keyed by column; a row shorter than the columns simply
                    // lacks the remaining keys.
                    for (std::size_t i = 0; i < t.Spalten.size() && i < t.Zeilen[r].size(); ++i)
                        aus << (i ? ", " : "") << JsonText(t.Spalten[i].Schluessel) << ": "
                            << Json(t.Zeilen[r][i]);
                    aus << "}";
                }
                aus << (t.Zeilen.empty() ? "]" : "\n  ]");
            }
            aus << "\n}\n";
            break;
        }
    }
}

}  // namespace gem
