// The payout run and the discarding of a month's bookings from the partner files.
//
// A payout run is one transaction over the partner files and the cash file, as a deposit
// is. Discarding the open month's payouts takes them out of the cash file as well, so that
// partner files and cash box keep telling the same story.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Bankimport.h"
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
    } catch (const BeschaedigtFehler&) {
        throw;  // its message names what to mend
    } catch (const DateiFehler& e) {
        // Nothing was paid out; the caller says so, with the cause.
        FAuszahlungsFehler = e.what();
        return false;
    }
}

void TGemeinhort::AuszahlungenBuchen(const std::string& monat) {
    const std::string nichts = "Die Auszahlungen wurden nicht gebucht.";
    if (FKasse) BefundeAblehnen(FKasse->BuchungswertePruefen(monat), nichts);
    Vorgang v(*this);
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        const Geld rechnungen = t->GetRechnungMonat(monat);
        const Geld bezahlt = t->GetAuszahlungMonat(monat);
        if (rechnungen > 0 && rechnungen > bezahlt) {
            std::vector<std::string> befunde = t->KopfwertePruefen();
            for (std::string& b : t->MonatswertePruefen(monat)) befunde.push_back(std::move(b));
            BefundeAblehnen(befunde, nichts);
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

void TGemeinhort::BuchungenVerwerfen(const std::string& monat, Buchungsarten arten) {
    // Only the payout page's discard mends the cash file. Discarding the whole month changes
    // partner files only: its cash file is moved aside and must keep what the month paid.
    const bool kasseBetroffen =
        arten == BaAuszahlungen && FKasse != nullptr && monat == GetBuchungsmonat();

    Vorgang v(*this);
    // The partners whose payouts leave the partner files, each with the number of payouts
    // his file holds for the month, and so the cash file.
    std::vector<std::pair<std::string, std::int32_t>> anzahlen;
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        anzahlen.emplace_back(TeilhaberAusDatei(datei), t->GetAuszahlungsbuchungenMonat(monat));
        bool ok = true;
        if (arten & BaAuszahlungen) ok = t->AuszahlungenVerwerfen(monat) && ok;
        if (arten & BaRechnungen) ok = t->RechnungenVerwerfen(monat) && ok;
        if (arten & BaEinzahlungen) ok = t->EinzahlungenVerwerfen(monat) && ok;
        t.Freigeben();
        if (!ok) throw DateiFehler("Die Datei „" + datei + "“ konnte nicht geschrieben werden.");
    }
    if (kasseBetroffen && !FKasse->AuszahlungenZuruecknehmen(monat, anzahlen))
        throw DateiFehler("Die Kassendatei „" + FKasse->FileName() +
                          "“ konnte nicht geschrieben werden.");
    // Deposits booked from a bank statement and now taken out must not count as imported:
    // the statement would never book them again.
    if ((arten & BaEinzahlungen) && FFs.Existiert(TBankimport::Dateiname)) {
        TBankimport import(FFs);
        try {
            if (import.MonatVergessen(monat) > 0) import.UpdateFile();
        } catch (...) {
            import.Verwerfen();
            throw;
        }
        import.Verwerfen();
    }
    try {
        v.Festschreiben();
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const DateiFehler& e) {
        throw DateiFehler("Die Buchungen des Monats " + monat + " konnten nicht verworfen werden (" +
                          e.what() + "). Es wurde nichts verändert.");
    }
}

}  // namespace gem
