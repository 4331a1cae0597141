// The payout run and the discarding of a month's bookings from the partner files.
//
// A payout is booked into the partner file and the cash file, both or neither, as a deposit
// is. Discarding the open month's payouts takes them out of the cash file as well, so that
// partner files and cash box keep telling the same story.
#include <utility>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"

namespace gem {

bool TGemeinhort::Auszahlungen(const std::string& monat) {
    const std::string nichts = "Die Auszahlungen wurden nicht gebucht.";
    if (FKasse) BefundeAblehnen(FKasse->BuchungswertePruefen(monat), nichts);
    bool alleGebucht = true;
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        const Geld rechnungen = t->GetRechnungMonat(monat);
        const Geld bezahlt = t->GetAuszahlungMonat(monat);
        if (rechnungen > 0 && rechnungen > bezahlt) {
            // Only what earlier runs of the month have not paid yet; paying the whole month
            // total again would pay the earlier invoices twice.
            std::vector<std::string> befunde = t->KopfwertePruefen();
            for (std::string& b : t->MonatswertePruefen(monat)) befunde.push_back(std::move(b));
            BefundeAblehnen(befunde, nichts);
            const Geld betrag = rechnungen - bezahlt;
            const Geld anteil = AnteilAlsGeld(GetExtSozialanteil());
            const Geld eigenVorher = t->GetEigenanteilMonat(monat);
            t->Snapshot();
            bool ok = t->BucheAuszahlung(monat, betrag, anteil);
            if (ok && FKasse) {
                const Geld eigen = t->GetEigenanteilMonat(monat) - eigenVorher;
                ok = FKasse->BucheAuszahlung(monat, TeilhaberAusDatei(datei), betrag, eigen,
                                             FUhr.Heute());
            }
            if (!ok) {
                // The partner must not read "paid" when the cash box never paid.
                t->Rollback();
                t->UpdateFile();
                alleGebucht = false;
            }
        }
        t.Freigeben();
    }
    return alleGebucht;
}

bool TGemeinhort::BuchungenVerwerfen(const std::string& monat, Buchungsarten arten) {
    // Only the payout page's discard mends the cash file. Discarding the whole month changes
    // partner files only: its cash file is moved aside and must keep what the month paid.
    const bool kasseBetroffen =
        arten == BaAuszahlungen && FKasse != nullptr && monat == GetBuchungsmonat();

    // The partners whose payouts leave the partner files, each with the number of payouts
    // his file holds for the month, and so the cash file.
    std::vector<std::pair<std::string, std::int32_t>> anzahlen;
    // Partner files as they were, to put back should any later step fail.
    std::vector<std::pair<std::string, std::string>> vorher;
    // Puts back every file that changed; a file whose write failed is unchanged on disk and
    // needs nothing. Returns the files that could not be restored.
    auto zurueck = [&]() {
        std::string fehlgeschlagen;
        for (const auto& [datei, inhalt] : vorher) {
            try {
                if (FFs.Lesen(datei) != inhalt) FFs.Ersetzen(datei, inhalt);
            } catch (const std::exception&) {
                fehlgeschlagen += (fehlgeschlagen.empty() ? "„" : ", „") + datei + "“";
            }
        }
        return fehlgeschlagen;
    };

    try {
        for (const std::string& datei : TeilhaberDateien(FFs)) {
            if (kasseBetroffen) {
                std::optional<std::string> inhalt = FFs.Lesen(datei);
                if (inhalt) vorher.emplace_back(datei, std::move(*inhalt));
            }
            TeilhaberWache t(*this, datei);
            anzahlen.emplace_back(TeilhaberAusDatei(datei), t->GetAuszahlungsbuchungenMonat(monat));
            bool ok = true;
            if (arten & BaAuszahlungen) ok = t->AuszahlungenVerwerfen(monat) && ok;
            if (arten & BaRechnungen) ok = t->RechnungenVerwerfen(monat) && ok;
            if (arten & BaEinzahlungen) ok = t->EinzahlungenVerwerfen(monat) && ok;
            t.Freigeben();
            if (!ok && kasseBetroffen)
                throw DateiFehler("Die Datei „" + datei + "“ konnte nicht geschrieben werden.");
        }
        if (kasseBetroffen && !FKasse->AuszahlungenZuruecknehmen(monat, anzahlen))
            throw DateiFehler("Die Kassendatei „" + FKasse->FileName() +
                              "“ konnte nicht geschrieben werden.");
    } catch (const std::exception& e) {
        if (!kasseBetroffen) throw;
        const std::string fehlgeschlagen = zurueck();
        if (!fehlgeschlagen.empty())
            throw DateiFehler("Die Auszahlungen des Monats " + monat +
                              " konnten nicht verworfen werden (" + e.what() +
                              "), und diese Teilhaberdateien ließen sich nicht wiederherstellen: " +
                              fehlgeschlagen + ". Bitte die Dateien prüfen.");
        throw DateiFehler("Die Auszahlungen des Monats " + monat +
                          " konnten nicht verworfen werden (" + e.what() +
                          "). Es wurde nichts verändert.");
    }
    return true;
}

}  // namespace gem
