// Opening a booking month: its cash file and its journal.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "foundations/Buchungslog.h"

namespace gem {

void TGemeinhort::Starten() {
    if (PaktExistiert()) MonatOeffnen(GetBuchungsmonat(), FUhr.Heute());
}

void TGemeinhort::MonatAnsehen() {
    if (!PaktExistiert()) return;
    const std::string datei = KassenDatei(GetBuchungsmonat());
    if (!FFs.Existiert(datei)) return;
    if (FKasse) FKasse->Verwerfen();
    FKasse = std::make_unique<TKasse>(FFs, datei);
}

void TGemeinhort::MonatOeffnen(const std::string& monat, const DatumZeit& buchungsdatum) {
    if (!PaktExistiert()) return;
    // The cash file and the opening record of the journal, together.
    Vorgang v(*this);

    const Geld beitrag = FDaten->GetBeitrag();
    const Geld honorarEingang = FDaten->GetHonorarEingangsbuchung();
    const Geld honorarRechnung = FDaten->GetHonorarRechnungsbuchung();
    Geld eroeffnung = 0;

    const std::string datei = KassenDatei(monat);
    const bool vorhanden = FFs.Existiert(datei);

    auto kasse = std::make_unique<TKasse>(FFs, datei);
    // The previous object's changes are all on disk; after a discard its file has been
    // moved away, and a write-back would bring the discarded month back.
    if (FKasse) FKasse->Verwerfen();
    FKasse = std::move(kasse);

    bool initialisieren = !vorhanden;
    if (FKasse->IstAbgeschlossen()) {
        eroeffnung = FKasse->GetSumme();
        initialisieren = true;
    }
    if (initialisieren &&
        !FKasse->Eroeffnen(monat, FUhr.Heute(), beitrag, honorarEingang, honorarRechnung,
                           eroeffnung))
        throw DateiFehler("Die Kassendatei „" + FKasse->FileName() +
                          "“ konnte nicht eröffnet werden.");

    FLog.reset();
    FLog = std::make_unique<TBuchungslog>(FFs, FUhr, JournalDatei(monat), buchungsdatum);
    v.Festschreiben();
}

}  // namespace gem
