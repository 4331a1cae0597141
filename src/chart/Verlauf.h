// The course of a pact, month by month, as the chart program shows it: the monthly
// history sections of the master file, the fee ledger and the months in which the
// contract was amended. Reading never fails on hand-edited or damaged values: a value
// that is missing or not a number is left empty and a note says so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

struct MonatsWerte {
    std::string Monat;                      // month key «200606»
    std::optional<double> Summe;            // cash balance at the close, Euro
    std::optional<double> Einzahlungen;     // Euro
    std::optional<double> Auszahlungen;     // payouts and fees, Euro
    std::optional<double> Eigenanteile;     // Euro
    std::optional<double> Honorare;         // trustee fees of the month, Euro
    std::optional<double> IntSozialanteil;  // fraction
    std::optional<double> ExtSozialanteil;  // fraction
    std::optional<int> Eingangsbuchungen;
};

struct Verlauf {
    std::vector<MonatsWerte> Monate;            // in time order
    std::vector<std::string> Aenderungsmonate;  // month keys of contract amendments, in order
    std::vector<std::string> Hinweise;          // notes on skipped values, German
};

// Reads "A_Gemeinhort.gem" and "A_Anwaltshonorare.gem" of the file system's working
// directory. Throws DateiFehler only when a file exists but cannot be read.
Verlauf VerlaufLesen(const Dateisystem& fs);

// Semicolon-separated table, decimal comma, one row per month, German column names;
// empty cells for missing values. Lines end with "\n".
std::string VerlaufAlsCsv(const Verlauf& verlauf);

}  // namespace gem
