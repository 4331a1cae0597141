// The payout run and the discarding of a month's bookings from the partner files.
//
// A payout run is one transaction over the partner files and the cash file, as a deposit
// is. Discarding the open month's payouts takes them out of the cash file as well, so that
// partner files and cash box keep telling the same story.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"

namespace gem {

bool TGemeinhort::Auszahlungen(const std::string& monat) {
    try {
        AuszahlungenBuchen(monat);
        return true;
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const DateiFehler&) {
        // Nothing was paid out; the caller says so.
        return false;
    }
}

void TGemeinhort::AuszahlungenBuchen(const std::string& monat) {
    Vorgang v(*this);
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        const Geld rechnungen = t->GetRechnungMonat(monat);
        const Geld bezahlt = t->GetAuszahlungMonat(monat);
        if (rechnungen > 0 && rechnungen > bezahlt) {
            // Only what earlier runs of the month have not paid yet; paying the whole month
            // total again would pay the earlier invoices twice.
            const Geld betrag = rechnungen - bezahlt;
            const Geld anteil = AnteilAlsGeld(GetExtSozialanteil());
            const Geld eigenVorher = t->GetEigenanteilMonat(monat);
            bool ok = t->BucheAuszahlung(monat, betrag, anteil);
            if (ok && FKasse) {
                const Geld eigen = t->GetEigenanteilMonat(monat) - eigenVorher;
                ok = FKasse->BucheAuszahlung(monat, TeilhaberAusDatei(datei), betrag, eigen,
                                             FUhr.Heute());
            }
            // The partner must not read "paid" when the cash box never paid.
            if (!ok)
                throw DateiFehler("Die Auszahlung an „" + TeilhaberAusDatei(datei) +
                                  "“ konnte nicht gebucht werden. Es wurde nichts ausgezahlt.");
        }
        t.Freigeben();
    }
    v.Festschreiben();
}

bool TGemeinhort::BuchungenVerwerfen(const std::string& monat, Buchungsarten arten) {
    const bool kasseBetroffen =
        (arten & BaAuszahlungen) != 0 && FKasse != nullptr && monat == GetBuchungsmonat();

    Vorgang v(*this);
    // The partners whose payouts leave the partner files, and so the cash file.
    std::vector<std::string> namen;
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        namen.push_back(TeilhaberAusDatei(datei));
        TeilhaberWache t(*this, datei);
        bool ok = true;
        if (arten & BaAuszahlungen) ok = t->AuszahlungenVerwerfen(monat) && ok;
        if (arten & BaRechnungen) ok = t->RechnungenVerwerfen(monat) && ok;
        if (arten & BaEinzahlungen) ok = t->EinzahlungenVerwerfen(monat) && ok;
        t.Freigeben();
        if (!ok) throw DateiFehler("Die Datei „" + datei + "“ konnte nicht geschrieben werden.");
    }
    if (kasseBetroffen && !FKasse->AuszahlungenZuruecknehmen(monat, namen))
        throw DateiFehler("Die Kassendatei „" + FKasse->FileName() +
                          "“ konnte nicht geschrieben werden.");
    try {
        v.Festschreiben();
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const DateiFehler& e) {
        throw DateiFehler("Die Buchungen des Monats " + monat + " konnten nicht verworfen werden (" +
                          e.what() + "). Es wurde nichts verändert.");
    }
    return true;
}

}  // namespace gem
