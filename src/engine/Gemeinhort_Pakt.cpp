// Creating the pact, amending its contract and the trustee's address fields.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

void TGemeinhort::PaktAnlegen(const std::string& programm, std::string& meldung,
                              const DatumZeit& start, Geld beitrag, Geld honorarEingang,
                              Geld honorarRechnung, double intSozialanteil, double daempfung,
                              Geld grundsicherung, Geld limitVirtSumme) {
    std::string monat = DatumZuMonat(start);
    Vorgang v(*this);
    FDaten->NeuAnlegen(programm, monat, start, beitrag, honorarEingang, honorarRechnung,
                       AnteilAlsGeld(intSozialanteil), AnteilAlsGeld(daempfung), grundsicherung,
                       limitVirtSumme);
    if (PaktExistiert()) {
        monat = GetBuchungsmonat();
        MonatOeffnen(monat, FUhr.Heute());
    }
    if (FLog) {
        // The shares go into the record as the caller gave them, before the master file
        // rounds them, so the journal shows what was asked for.
        Protokoll("NeuPakt," + programm + "," + DatumText(start) + "," + monat + "," +
                  BetragText(beitrag) + "," + BetragText(honorarEingang) + "," +
                  BetragText(honorarRechnung) + "," + ZahlText(intSozialanteil) + "," +
                  ZahlText(daempfung) + "," + BetragText(grundsicherung) + "," +
                  BetragText(limitVirtSumme));
        Protokoll("");
    }
    v.Festschreiben();
    meldung = "Neuer Pakt angelegt. Hauptdatei: " + HauptDatei;
}

bool TGemeinhort::VertragErgaenzen(const std::string& programm, const DatumZeit& datum,
                                   Geld beitrag, Geld honorarEingang, Geld honorarRechnung,
                                   Geld daempfung, Geld grundsicherung, Geld limitVirtSumme) {
    Vorgang v(*this);
    const bool ok = FDaten->VertragErgaenzen(datum, beitrag, honorarEingang, honorarRechnung,
                                             daempfung, grundsicherung, limitVirtSumme);
    if (FLog) {
        Protokoll("Vertrag," + programm + "," + DatumText(datum) + "," + BetragText(beitrag) + "," +
                  BetragText(honorarEingang) + "," + BetragText(honorarRechnung) + "," +
                  BetragText(daempfung) + "," + BetragText(grundsicherung) + "," +
                  BetragText(limitVirtSumme));
        Protokoll("");
    }
    v.Festschreiben();
    return ok;
}

std::vector<std::string> TGemeinhort::AnwaltFelder() const {
    return FDaten->AnwaltFelder();
}

std::string TGemeinhort::GetAnwalt(const std::string& feld) const {
    return FDaten->GetAnwalt(feld);
}

void TGemeinhort::SetAnwalt(const std::string& feld, const std::string& wert,
                            const std::string& tag) {
    Vorgang v(*this);
    FDaten->SetAnwalt(feld, wert);
    const char* satz = FDaten->HatErgaenzungsvertrag() ? "Vertrag:Adresse" : "NeuPakt:Adresse";
    Protokoll(std::string(satz) + "," + feld + "," + wert + "," + tag);
    v.Festschreiben();
}

}  // namespace gem
