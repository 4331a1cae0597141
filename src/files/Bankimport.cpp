/*
 * Remembers, in three sections of one file, which bank payments were read in, which booking month
 * each went to and which transfers were executed. A payment's key links its record with its month,
 * and the month lets MonatVergessen pick out what to drop. Executed transfers stand apart and are
 * untouched by that.
 */
#include "files/Bankimport.h"

#include <vector>

namespace gem {

namespace {
const std::string kEingelesen = "Eingelesen";
const std::string kAusgefuehrt = "Ausgefuehrt";
const std::string kBuchungsmonat = "Buchungsmonat";
}  // namespace

const std::string TBankimport::Dateiname = "A_Bankimport.gem";

TBankimport::TBankimport(Dateisystem& fs) : TRollMemIniFile(fs, Dateiname) {}

bool TBankimport::IstBekannt(const std::string& schluessel) const {
    return ValueExists(kEingelesen, schluessel);
}

std::unordered_map<std::string, std::string> TBankimport::Bekannte() const {
    std::unordered_map<std::string, std::string> liste;
    std::vector<std::string> schluessel;
    ReadSection(kEingelesen, schluessel);
    for (const std::string& k : schluessel) {
        // Keys are written in lower case; a hand edit may have changed that.
        std::string s = k;
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The record is read under the key as stored, not the lowered copy; if two keys become
        // equal when lowered, emplace keeps the first.
        liste.emplace(std::move(s), ReadString(kEingelesen, k, ""));
    }
    return liste;
}

void TBankimport::Merken(const std::string& schluessel, const std::string& wert,
                         const std::string& monat) {
    WriteString(kEingelesen, schluessel, wert);
    // A payment recorded without a month gets no entry here, so forgetting a named month leaves it
    // known.
    if (!monat.empty()) WriteString(kBuchungsmonat, schluessel, monat);
}

int TBankimport::MonatVergessen(const std::string& monat) {
    std::vector<std::string> schluessel;
    ReadSection(kEingelesen, schluessel);
    int anzahl = 0;
    for (const std::string& k : schluessel) {
        // A missing month reads as empty text, so an empty `monat` would match each payment
        // recorded without one; callers must pass a real month key.
        if (ReadString(kBuchungsmonat, k, "") != monat) continue;
        DeleteKey(kEingelesen, k);
        DeleteKey(kBuchungsmonat, k);
        ++anzahl;
    }
    return anzahl;
}

std::string TBankimport::Ausgefuehrt(const std::string& endToEndId) const {
    return ReadString(kAusgefuehrt, endToEndId, "");
}

void TBankimport::AusfuehrungMerken(const std::string& endToEndId, const std::string& wert) {
    WriteString(kAusgefuehrt, endToEndId, wert);
}

}  // namespace gem
