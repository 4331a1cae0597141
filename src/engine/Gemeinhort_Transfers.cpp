// The transfers list of a closed month and the two batch files that show it and archive
// the month. The batch files keep their fixed lines; the launcher carries them out.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Anwalt.h"
#include "files/Teilhaber.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

const std::string AnwaltDatei = "A_Anwaltshonorare.gem";
const std::string TransferDatei = "Transfers.tra";

// Fixed point with exactly two decimals and a decimal comma, no thousands separator; half a
// cent rounds away from zero. Computed on the integer count, so no binary fraction can
// tip a value like 12.345 to the wrong side.
std::string ZweiStellen(Geld betrag) {
    const bool negativ = betrag < 0;
    const std::uint64_t betragAbs =
        negativ ? 0 - static_cast<std::uint64_t>(betrag) : static_cast<std::uint64_t>(betrag);
    const std::uint64_t cent = (betragAbs + 50) / 100;
    std::string text = std::to_string(cent / 100) + ",";
    const std::uint64_t rest = cent % 100;
    if (rest < 10) text += "0";
    text += std::to_string(rest);
    return (negativ && cent != 0 ? "-" : "") + text;
}

void Block(std::vector<std::string>& zeilen, const std::string& bezeichnung, Geld betrag) {
    zeilen.push_back(bezeichnung + ZweiStellen(betrag));
    zeilen.push_back("hier KTO, BLZ und Bank");
    zeilen.push_back("");
}

}  // namespace

void TGemeinhort::TransfersErzeugen(const std::string& monat, const DatumZeit& datum) {
    std::vector<std::string> zeilen;
    zeilen.push_back("");
    zeilen.push_back("Transfers des Monats " + monat + " erzeugt am " + DatumText(datum) + "," +
                     ZeitText(datum));
    zeilen.push_back("");
    TransferHonorare(zeilen, monat);
    TransferRechnungen(zeilen, monat);
    TransferAustritte(zeilen, monat);
    // Written whole at the end: a failure leaves the previous list as it was.
    TextdateiSchreiben(FFs, TransferDatei, zeilen);
}

void TGemeinhort::TransferHonorare(std::vector<std::string>& zeilen, const std::string& monat) {
    TAnwalt anwalt(FFs, AnwaltDatei);
    const Geld honorare = anwalt.GetHonorare(monat);
    anwalt.Freigeben();
    if (honorare > 0) Block(zeilen, "Honorare: ", honorare);
}

void TGemeinhort::TransferRechnung(std::vector<std::string>& zeilen, const std::string& datei,
                                   const std::string& monat) {
    TeilhaberWache t(*this, datei);
    const Geld auszahlung = t->GetAuszahlungMonat(monat);
    t.FreigebenGelesen();
    if (auszahlung > 0) Block(zeilen, "Rechnung: ", auszahlung);
}

void TGemeinhort::TransferRechnungen(std::vector<std::string>& zeilen, const std::string& monat) {
    for (const std::string& datei : TeilhaberDateien(FFs)) TransferRechnung(zeilen, datei, monat);
}

void TGemeinhort::TransferAustritt(std::vector<std::string>& zeilen, const std::string& datei) {
    TeilhaberWache t(*this, datei);
    const Geld auszahlung = t->GetAuszahlung();
    t.FreigebenGelesen();
    if (auszahlung > 0) Block(zeilen, "AustrittsAuszahlung: ", auszahlung);
}

void TGemeinhort::TransferAustritte(std::vector<std::string>& zeilen, const std::string& monat) {
    for (const std::string& datei : TeilhaberDateien(FFs)) TransferAustritt(zeilen, datei);
    // The exit renames the file at once, so a partner who left this month is found only
    // under "X_". Those files are read, never written back: they are closed for good.
    for (const std::string& datei : FFs.Auflisten("", AusgetretenMuster)) {
        TTeilhaber t(FFs, datei);
        const bool diesenMonat = t.GetAusgetretenImMonat() == monat;
        const Geld auszahlung = t.GetAuszahlung();
        t.Verwerfen();
        if (diesenMonat && auszahlung > 0) Block(zeilen, "AustrittsAuszahlung: ", auszahlung);
    }
}

void TGemeinhort::TransfersAnzeigen() {
    TextdateiSchreiben(FFs, TransferBatch, {"start " + TransferDatei});
    FStarter.BatchAusfuehren(FFs, TransferBatch);
}

void TGemeinhort::Sicherung(const std::string& monat) {
    const std::string ordner = "Backup" + monat;
    TextdateiSchreiben(FFs, SicherungsBatch,
                       {"md " + ordner, "copy *.buc " + ordner, "copy *.tra " + ordner});
    FStarter.BatchAusfuehren(FFs, SicherungsBatch);
}

}  // namespace gem
