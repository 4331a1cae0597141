// Creating the pact, amending its contract and the trustee's address fields.
#include <stdexcept>
#include <utility>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// Contract amounts that no pact can mean are refused before anything is written.
void VertragsbetraegePruefen(Geld beitrag, Geld honorarEingang, Geld honorarRechnung,
                             Geld grundsicherung, Geld limitVirtSumme) {
    const std::pair<Geld, const char*> betraege[] = {
        {beitrag, "Der Beitrag"},
        {honorarEingang, "Das Honorar je Eingangsbuchung"},
        {honorarRechnung, "Das Honorar je Rechnungsbuchung"},
        {grundsicherung, "Die Grundsicherung"}};
    for (const auto& [betrag, feld] : betraege) {
        const std::string fehler = BetragFehler(betrag, feld);
        if (!fehler.empty()) throw std::invalid_argument(fehler);
    }
    // The limit of the virtual sum is a lower bound of capital shares, negative by nature.
    const std::string fehler = BetragFehler(limitVirtSumme, "Das Limit der virtuellen Summe", true);
    if (!fehler.empty()) throw std::invalid_argument(fehler);
}

}  // namespace

void TGemeinhort::PaktAnlegen(const std::string& programm, std::string& meldung,
                              const DatumZeit& start, Geld beitrag, Geld honorarEingang,
                              Geld honorarRechnung, double intSozialanteil, double daempfung,
                              Geld grundsicherung, Geld limitVirtSumme) {
    VertragsbetraegePruefen(beitrag, honorarEingang, honorarRechnung, grundsicherung,
                            limitVirtSumme);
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

void TGemeinhort::VertragErgaenzen(const std::string& programm, const DatumZeit& datum,
                                   Geld beitrag, Geld honorarEingang, Geld honorarRechnung,
                                   Geld daempfung, Geld grundsicherung, Geld limitVirtSumme) {
    VertragsbetraegePruefen(beitrag, honorarEingang, honorarRechnung, grundsicherung,
                            limitVirtSumme);
    Vorgang v(*this);
    // Committed anyway, a half-written amendment would stand in the master file while the
    // caller was told nothing happened.
    if (!FDaten->VertragErgaenzen(datum, beitrag, honorarEingang, honorarRechnung, daempfung,
                                  grundsicherung, limitVirtSumme))
        throw DateiFehler("Der Ergänzungsvertrag konnte nicht in „" + HauptDatei +
                          "“ eingetragen werden. Es wurde nichts verändert.");
    if (FLog) {
        Protokoll("Vertrag," + programm + "," + DatumText(datum) + "," + BetragText(beitrag) + "," +
                  BetragText(honorarEingang) + "," + BetragText(honorarRechnung) + "," +
                  BetragText(daempfung) + "," + BetragText(grundsicherung) + "," +
                  BetragText(limitVirtSumme));
        Protokoll("");
    }
    v.Festschreiben();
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
