// The close's recalculation of the internal social share: the month's history goes into the
// master file first, and two of its figures are read back from there, so the share is
// computed from exactly what the history records. The formula itself is GemAlgorithmen's.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "foundations/GemAlgorithmen.h"

namespace gem {

void TGemeinhort::SozialanteilNeuBerechnen(const std::string& monat) {
    if (!FDaten->MonatSichern(monat))
        throw DateiFehler("Die Monatsdaten " + monat + " konnten nicht in „" + HauptDatei +
                          "“ gesichert werden.");
    FDaten->SetMonatEingangsbuchungen(monat, FKasse->GetEingangsbuchungen(monat));
    FDaten->SetMonatSumme(monat, FKasse->GetSumme());
    FDaten->SetMonatEinzahlungen(monat, FKasse->GetEinzahlungen());
    FDaten->SetMonatAuszahlungen(monat, FKasse->GetAuszahlungen());
    FDaten->SetMonatEigenanteile(monat, FKasse->GetEigenanteile());

    // The pact's first month has no month before it to judge the share by.
    if (FDaten->GetStartmonat() != FDaten->GetBuchungsmonat()) {
        const Geld einzahlungen = FKasse->GetEinzahlungen();
        const Geld auszahlungen = FKasse->GetAuszahlungen();
        const Geld summe = FDaten->GetMonatSumme(monat);
        const std::int32_t anzahl = FDaten->GetMonatEingangsbuchungen(monat);
        SetIntSozialanteil(NeuerSozialanteil(anzahl, einzahlungen, auszahlungen, summe,
                                             FDaten->GetGrundsicherung(),
                                             FDaten->GetIntSozialanteil(), FDaten->GetDaempfung()));
    }
    FDaten->UpdateFile();
}

}  // namespace gem
