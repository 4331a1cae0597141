// The transfers list of a closed month and the two batch files that show it and archive
// the month. The batch files keep their fixed lines; the launcher carries them out.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Anwalt.h"
#include "files/Teilhaber.h"
#include "foundations/Cent.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

const std::string AnwaltDatei = "A_Anwaltshonorare.gem";
const std::string TransferDatei = "Transfers.tra";

}  // namespace

void TGemeinhort::TransfersErzeugen(const std::string& monat, const DatumZeit& datum) {
    std::vector<std::string> zeilen;
    zeilen.push_back("");
    zeilen.push_back("Transfers des Monats " + monat + " erzeugt am " + DatumText(datum) + "," +
                     ZeitText(datum));
    zeilen.push_back("");
    FZahlungen.clear();
    TransferHonorare(zeilen, monat);
    TransferRechnungen(zeilen, monat);
    TransferAustritte(zeilen, monat);
    // Written whole at the end: a failure leaves the previous list as it was.
    TextdateiSchreiben(FFs, TransferDatei, zeilen);
    UeberweisungenSchreiben(monat);
}

void TGemeinhort::TransferBlock(std::vector<std::string>& zeilen, const std::string& bezeichnung,
                                const std::string& art, Geld betrag, const TTeilhaber* teilhaber) {
    zeilen.push_back(bezeichnung + CentKommaText(betrag));
    zeilen.push_back("hier KTO, BLZ und Bank");
    zeilen.push_back("");
    Zahlungsposten p;
    p.Art = art;
    p.Betrag = betrag;
    if (teilhaber) {
        p.Teilhaber = TeilhaberAusDatei(teilhaber->FileName());
        p.Anzeige = teilhaber->GetAdressfeld("Name");
        if (p.Anzeige.empty()) p.Anzeige = p.Teilhaber;
        p.Iban = teilhaber->GetAdressfeld("IBAN");
        p.Bic = teilhaber->GetAdressfeld("BIC");
        p.Inhaber = teilhaber->GetAdressfeld("Kontoinhaber");
        if (p.Inhaber.empty()) p.Inhaber = teilhaber->GetAdressfeld("Name");
        p.Anschrift = AnschriftAus(*teilhaber);
    }
    FZahlungen.push_back(std::move(p));
}

void TGemeinhort::TransferHonorare(std::vector<std::string>& zeilen, const std::string& monat) {
    TAnwalt anwalt(FFs, AnwaltDatei);
    const Geld honorare = anwalt.GetHonorare(monat);
    anwalt.Freigeben();
    if (honorare > 0) TransferBlock(zeilen, "Honorare: ", "Honorare", honorare, nullptr);
}

void TGemeinhort::TransferRechnung(std::vector<std::string>& zeilen, const std::string& datei,
                                   const std::string& monat) {
    TeilhaberWache t(*this, datei);
    const Geld auszahlung = t->GetAuszahlungMonat(monat);
    if (auszahlung > 0) TransferBlock(zeilen, "Rechnung: ", "Auszahlung", auszahlung, &*t);
    t.FreigebenGelesen();
}

void TGemeinhort::TransferRechnungen(std::vector<std::string>& zeilen, const std::string& monat) {
    for (const std::string& datei : TeilhaberDateien(FFs)) TransferRechnung(zeilen, datei, monat);
    // A partner paid out this month who then left has his file under "X_" by now; the books
    // say he was paid, so the bank must pay him too. Read only: his file is closed for good.
    for (const std::string& datei : FFs.Auflisten("", AusgetretenMuster)) {
        TTeilhaber t(FFs, datei);
        const Geld auszahlung = t.GetAuszahlungMonat(monat);
        if (t.GetAusgetretenImMonat() == monat && auszahlung > 0)
            TransferBlock(zeilen, "Rechnung: ", "Auszahlung", auszahlung, &t);
        t.Verwerfen();
    }
}

void TGemeinhort::TransferAustritt(std::vector<std::string>& zeilen, const std::string& datei) {
    TeilhaberWache t(*this, datei);
    const Geld auszahlung = t->GetAuszahlung();
    if (auszahlung > 0) TransferBlock(zeilen, "AustrittsAuszahlung: ", "Austritt", auszahlung, &*t);
    t.FreigebenGelesen();
}

void TGemeinhort::TransferAustritte(std::vector<std::string>& zeilen, const std::string& monat) {
    for (const std::string& datei : TeilhaberDateien(FFs)) TransferAustritt(zeilen, datei);
    // The exit renames the file at once, so a partner who left this month is found only
    // under "X_". Those files are read, never written back: they are closed for good.
    for (const std::string& datei : FFs.Auflisten("", AusgetretenMuster)) {
        TTeilhaber t(FFs, datei);
        const bool diesenMonat = t.GetAusgetretenImMonat() == monat;
        const Geld auszahlung = t.GetAuszahlung();
        if (diesenMonat && auszahlung > 0)
            TransferBlock(zeilen, "AustrittsAuszahlung: ", "Austritt", auszahlung, &t);
        t.Verwerfen();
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
