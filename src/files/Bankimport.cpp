#include "files/Bankimport.h"

#include <vector>

namespace gem {

namespace {
const std::string kEingelesen = "Eingelesen";
const std::string kAusgefuehrt = "Ausgefuehrt";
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
        liste.emplace(std::move(s), ReadString(kEingelesen, k, ""));
    }
    return liste;
}

void TBankimport::Merken(const std::string& schluessel, const std::string& wert) {
    WriteString(kEingelesen, schluessel, wert);
}

int TBankimport::MonatVergessen(const std::string& monat) {
    std::vector<std::string> schluessel;
    ReadSection(kEingelesen, schluessel);
    int anzahl = 0;
    for (const std::string& k : schluessel) {
        const std::string wert = ReadString(kEingelesen, k, "");
        if (wert.rfind(monat + ",", 0) != 0 || wert.find(",Auszahlung ") != std::string::npos)
            continue;
        DeleteKey(kEingelesen, k);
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
