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

namespace {

const std::string AuszahlungsPrefix = "TeilhaberAuszahlungen ";
const std::string EigenanteilPrefix = "TeilhaberEigenanteil ";

bool BeginntMit(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Adds `delta` to a stored total the way the cash bookings update it: the stored number,
// changed in money units, written back without rounding the intermediate.
void SummeAendern(TKasse& k, const std::string& key, Geld delta) {
    const long double alt = k.ReadFloat("Kasse", key, FehltWert);
    k.WriteFloat("Kasse", key, static_cast<double>((alt * 10000.0L + delta) / 10000.0L));
}

void ZaehlerSenken(TKasse& k, const std::string& key, std::int32_t anzahl) {
    if (!k.ValueExists("Kasse", key)) return;
    const std::int32_t alt = k.ReadInteger("Kasse", key, 0);
    k.WriteInteger("Kasse", key, alt > anzahl ? alt - anzahl : 0);
}

// Takes every payout and own share of the cash file (which holds one month) back out:
// balance, totals, month and day counters and the per-day entries. All or nothing: on a
// failed write the document is rolled back and the error raised.
void KasseAuszahlungenZuruecknehmen(TKasse& k, const std::string& monat) {
    k.Snapshot();
    try {
        Geld auszahlungen = 0;
        Geld eigenanteile = 0;
        std::int32_t anzahl = 0;
        for (const std::string& section : k.Sections()) {
            const bool aus = BeginntMit(section, AuszahlungsPrefix);
            const bool eigen = BeginntMit(section, EigenanteilPrefix);
            if (!aus && !eigen) continue;
            std::vector<std::string> keys;
            k.ReadSection(section, keys);
            Geld summe = 0;
            for (const std::string& key : keys)
                summe += GeldAusEuro(k.ReadFloat(section, key, 0.0));
            if (aus) {
                auszahlungen += summe;
                anzahl += static_cast<std::int32_t>(keys.size());
                const std::string tag = section.substr(AuszahlungsPrefix.size());
                ZaehlerSenken(k, "Ausgangsbuchungen" + tag, static_cast<std::int32_t>(keys.size()));
            } else {
                eigenanteile += summe;
            }
            k.EraseSection(section);
        }
        if (anzahl == 0 && auszahlungen == 0 && eigenanteile == 0) return;
        SummeAendern(k, "Summe", auszahlungen - eigenanteile);
        SummeAendern(k, "Auszahlungen", -auszahlungen);
        SummeAendern(k, "Eigenanteile", -eigenanteile);
        ZaehlerSenken(k, "Ausgangsbuchungen" + monat, anzahl);
        k.UpdateFile();
    } catch (...) {
        k.Rollback();
        throw;
    }
}

}  // namespace

bool TGemeinhort::Auszahlungen(const std::string& monat) {
    bool alleGebucht = true;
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
    const bool kasseBetroffen =
        (arten & BaAuszahlungen) != 0 && FKasse != nullptr && monat == GetBuchungsmonat();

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
            bool ok = true;
            if (arten & BaAuszahlungen) ok = t->AuszahlungenVerwerfen(monat) && ok;
            if (arten & BaRechnungen) ok = t->RechnungenVerwerfen(monat) && ok;
            if (arten & BaEinzahlungen) ok = t->EinzahlungenVerwerfen(monat) && ok;
            t.Freigeben();
            if (!ok && kasseBetroffen)
                throw DateiFehler("Die Datei „" + datei + "“ konnte nicht geschrieben werden.");
        }
        if (kasseBetroffen) KasseAuszahlungenZuruecknehmen(*FKasse, monat);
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
