/*
 * Turns the monthly sections of the master file and the matching sections of the fee ledger into
 * one sorted list of months, and that list into a CSV table. Reading walks the section names,
 * takes the month key from each name and fetches the values through one reader per document. Both
 * readers append to the same list of notes, so an unusable value costs one empty field and not the
 * whole month. Amendment months are collected separately and meet the months again when the table
 * is written.
 */
#include "chart/Verlauf.h"

#include <algorithm>
#include <cmath>

#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {
namespace {

const std::string kHauptdatei = "A_Gemeinhort.gem";
const std::string kHonorardatei = "A_Anwaltshonorare.gem";

// Accepts six digits with a month from 01 to 12: "200606" passes, "200613" fails because its last
// two digits give 13. The year is not checked. Testing the digits first keeps std::stoi from
// throwing.
bool IstMonatsschluessel(const std::string& text) {
    if (text.size() != 6) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int monat = std::stoi(text.substr(4));
    return monat >= 1 && monat <= 12;
}

// Suffix of a section or key name after a prefix (letter case ignored, as lookups do).
std::optional<std::string> NachPrefix(const std::string& name, const std::string& prefix) {
    // A name that equals the prefix has no suffix and counts as no match; "Monat200606" with
    // prefix "Monat" gives "200606".
    if (name.size() <= prefix.size()) return std::nullopt;
    if (!GleichOhneFall(name.substr(0, prefix.size()), prefix)) return std::nullopt;
    return name.substr(prefix.size());
}

// Holds references, so the document and the list of notes must outlive the reader.
class Leser {
  public:
    Leser(const TRollMemIniFile& ini, std::vector<std::string>& hinweise)
        : FIni(ini), FHinweise(hinweise) {}

    // An absent key gives an empty result silently; a key that is present but unusable gives an
    // empty result and a note. `monat` serves just the wording of that note.
    std::optional<double> Zahl(const std::string& section, const std::string& key,
                               const std::string& monat) const {
        if (!FIni.ValueExists(section, key)) {
            return std::nullopt;  // absent keys are normal: a month closed by an older version
        }
        // FehltWert is passed as the default, so getting it back means that the text could not be
        // read as a number. The isfinite test also keeps infinity and NaN out of the results.
        double wert = FIni.ReadFloat(section, key, FehltWert);
        if (wert == FehltWert || !std::isfinite(wert)) {
            FHinweise.push_back("Monat " + monat + ": der Wert \"" + key + "\" in [" + section +
                                "] fehlt oder ist beschädigt und wird übersprungen.");
            return std::nullopt;
        }
        return wert;
    }

  private:
    const TRollMemIniFile& FIni;
    std::vector<std::string>& FHinweise;
};

// An empty cell keeps a missing value apart from a real 0.
std::string Zelle(const std::optional<double>& wert) {
    return wert ? ZahlText(*wert) : std::string();
}

}  // namespace

Verlauf VerlaufLesen(const Dateisystem& fs) {
    Verlauf verlauf;
    // The documents are only read; Verwerfen keeps them from being written back, so a chart
    // never rewrites the pact's files.
    auto& schreibbar = const_cast<Dateisystem&>(fs);
    TRollMemIniFile daten(schreibbar, kHauptdatei);
    TRollMemIniFile honorare(schreibbar, kHonorardatei);
    daten.Verwerfen();
    honorare.Verwerfen();
    Leser ausDaten(daten, verlauf.Hinweise);
    Leser ausHonoraren(honorare, verlauf.Hinweise);

    for (const std::string& section : daten.Sections()) {
        auto monat = NachPrefix(section, "Monat");
        if (!monat) continue;
        if (!IstMonatsschluessel(*monat)) {
            // A name such as [Monat200613] has the prefix but no usable key; it is noted, whereas
            // sections without the prefix are passed over silently.
            verlauf.Hinweise.push_back("Der Abschnitt [" + section +
                                       "] trägt keinen gültigen Monat und wird übersprungen.");
            continue;
        }
        if (std::any_of(verlauf.Monate.begin(), verlauf.Monate.end(),
                        [&](const MonatsWerte& m) { return m.Monat == *monat; }))
            continue;  // a duplicate section: lookups already answer with its last copy
        MonatsWerte w;
        w.Monat = *monat;
        w.Summe = ausDaten.Zahl(section, "Summe", w.Monat);
        w.Einzahlungen = ausDaten.Zahl(section, "Einzahlungen", w.Monat);
        w.Auszahlungen = ausDaten.Zahl(section, "Auszahlungen", w.Monat);
        w.Eigenanteile = ausDaten.Zahl(section, "Eigenanteile", w.Monat);
        w.IntSozialanteil = ausDaten.Zahl(section, "IntSozialanteil", w.Monat);
        w.ExtSozialanteil = ausDaten.Zahl(section, "ExtSozialanteil", w.Monat);
        if (auto n = ausDaten.Zahl(section, "Eingangsbuchungen", w.Monat)) {
            // Checked before the cast, since converting a double outside the range of int is
            // undefined; 2147483647 is the largest 32-bit int. A value such as 3.5 fails the floor
            // comparison.
            if (*n >= 0 && *n <= 2147483647.0 && *n == std::floor(*n)) {
                w.Eingangsbuchungen = static_cast<int>(*n);
            } else {
                verlauf.Hinweise.push_back("Monat " + w.Monat +
                                           ": der Wert \"Eingangsbuchungen\" ist keine "
                                           "Anzahl und wird übersprungen.");
            }
        }
        // The ledger has one section per month, such as "Honorare200606". If it is absent, the fee
        // stays empty without a note.
        w.Honorare = ausHonoraren.Zahl("Honorare" + w.Monat, "Honorare gesamt", w.Monat);
        verlauf.Monate.push_back(std::move(w));
    }
    // Keys have a fixed width of six digits, so text order is time order: "200612" comes before
    // "200701".
    std::sort(verlauf.Monate.begin(), verlauf.Monate.end(),
              [](const MonatsWerte& a, const MonatsWerte& b) { return a.Monat < b.Monat; });

    std::vector<std::string> schluessel;
    daten.ReadSection("Startdaten", schluessel);
    for (const std::string& key : schluessel) {
        // The month is part of the key's name, and the value is not read. Other keys of the
        // section are ignored without a note, and a repeated month is kept once.
        auto monat = NachPrefix(key, "Ergänzungsvertrag");
        if (monat && IstMonatsschluessel(*monat) &&
            std::find(verlauf.Aenderungsmonate.begin(), verlauf.Aenderungsmonate.end(), *monat) ==
                verlauf.Aenderungsmonate.end()) {
            verlauf.Aenderungsmonate.push_back(*monat);
        }
    }
    std::sort(verlauf.Aenderungsmonate.begin(), verlauf.Aenderungsmonate.end());
    return verlauf;
}

std::string VerlaufAlsCsv(const Verlauf& verlauf) {
    // The ten names must stay in the order in which the loop below joins the cells.
    std::string csv =
        "Monat;Kassenbestand;Einzahlungen;Auszahlungen;Eigenanteile;Anwaltshonorare;"
        "Sozialanteil intern;Sozialanteil extern;Eingangsbuchungen;Vertragsänderung\n";
    for (const MonatsWerte& m : verlauf.Monate) {
        // An amendment month without a closed month of its own gets no row and so does not appear
        // in the table.
        bool geaendert = std::find(verlauf.Aenderungsmonate.begin(), verlauf.Aenderungsmonate.end(),
                                   m.Monat) != verlauf.Aenderungsmonate.end();
        // A month without any values still yields its key and nine semicolons, which keeps the
        // columns aligned. The social shares are written as stored, as fractions and not as
        // percentages.
        csv += m.Monat + ";" + Zelle(m.Summe) + ";" + Zelle(m.Einzahlungen) + ";" +
               Zelle(m.Auszahlungen) + ";" + Zelle(m.Eigenanteile) + ";" + Zelle(m.Honorare) + ";" +
               Zelle(m.IntSozialanteil) + ";" + Zelle(m.ExtSozialanteil) + ";" +
               (m.Eingangsbuchungen ? IntegerText(*m.Eingangsbuchungen) : std::string()) + ";" +
               (geaendert ? "ja" : "") + "\n";
    }
    return csv;
}

}  // namespace gem
