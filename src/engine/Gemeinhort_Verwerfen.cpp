// Discarding the open booking month: its bookings leave the partner files, its cash file is
// moved aside under a dated name, and the month before is open again with the contract
// values it had.
//
// All or nothing, in one transaction. The rename target (the month was discarded today
// already) is checked first, so that case gets its own message.
#include <algorithm>
#include <stdexcept>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// The close of `vormonat` added each partner's shortfall of that month to the open sum; a
// second close after the discard adds it again, so the discard takes it back out. Only
// partners whose file saw that close (it stored their capital share of the month) had it
// added.
void OffeneSummenZuruecknehmen(TTeilhaber& t, const std::string& vormonat, Geld beitrag) {
    if (!t.HatKapitalanteil(vormonat)) return;
    const Geld fehlbetrag = beitrag - t.GetEinzahlungMonat(vormonat);
    if (fehlbetrag <= 0) return;
    t.SetSummeOffen(std::max<Geld>(t.GetSummeOffen() - fehlbetrag, 0));
}

}  // namespace

bool TGemeinhort::MonatVerwerfen(const std::string& monat) {
    if (!FKasse) return false;
    if (monat != GetBuchungsmonat()) return false;

    const std::string vormonat = Vormonat(monat);
    const std::string datei = KassenDatei(monat);
    std::string tag = DatumZeitText(FUhr.Heute());
    tag.erase(std::remove(tag.begin(), tag.end(), '.'), tag.end());
    const std::string ziel = datei + tag;
    if (FFs.Existiert(ziel))
        throw DateiFehler("Der Monat " + monat + " kann heute nicht verworfen werden: die Datei „" +
                          ziel +
                          "“ besteht bereits (der Monat wurde heute schon einmal verworfen). "
                          "Es wurde nichts verändert.");
    if (!FFs.Existiert(datei))
        throw DateiFehler("Der Monat " + monat + " kann nicht verworfen werden: die Kassendatei „" +
                          datei + "“ fehlt. Es wurde nichts verändert.");

    // A partner who left in this month has his file closed under "X_" and his amount due
    // paid from this month's cash box; discarding the month would take the payment back out
    // while the exit stays, and the next close would ask the bank to transfer money the books
    // never paid. Such a month is kept.
    for (const std::string& x : FFs.Auflisten("", AusgetretenMuster)) {
        TTeilhaber t(FFs, x);
        const bool diesenMonat = t.GetAusgetretenImMonat() == monat;
        t.Verwerfen();
        if (diesenMonat)
            throw std::runtime_error("Der Monat " + monat +
                                     " kann nicht verworfen werden: in ihm ist „" +
                                     TeilhaberAusDatei("T" + x.substr(1)) +
                                     "“ ausgetreten, und der Austritt lässt sich nicht "
                                     "zurücknehmen. Es wurde nichts verändert.");
    }

    AutomatischSichern("vor dem Verwerfen des Monats " + monat);
    try {
        Vorgang v(*this);
        BuchungenVerwerfen(monat, BaAlle);
        // Moved aside without its closing mark, the file would read as a month still open.
        if (!FKasse->Abschliessen(monat, FUhr.Heute()))
            throw DateiFehler("Die Kassendatei „" + datei + "“ konnte nicht abgeschlossen werden.");
        DateiUmbenennen(datei, ziel);
        SetBuchungsmonat(vormonat);
        MonatOeffnen(vormonat, FUhr.Heute());
        if (!FKasse)
            throw DateiFehler("Der Monat „" + vormonat + "“ konnte nicht wieder eröffnet werden, " +
                              "weil „" + HauptDatei + "“ fehlt.");
        // Opening has just initialised the closed month again. With its closing mark left in
        // place every later program start would initialise it once more and wipe the
        // bookings made since.
        if (FKasse->IstAbgeschlossen()) {
            FKasse->AbschlussAufheben();
            FKasse->UpdateFile();
        }

        // The contribution that close used, before its history section goes.
        const Geld beitragHistorie = FDaten->GetMonatBeitrag(vormonat);
        if (!FDaten->MonatZuruecksetzen(vormonat))
            throw DateiFehler("Die Vertragswerte des Monats " + vormonat + " konnten nicht nach „" +
                              HauptDatei + "“ zurückgeschrieben werden.");
        const Geld beitrag = beitragHistorie != FehltGeld ? beitragHistorie : FDaten->GetBeitrag();
        for (const std::string& teilhaber : TeilhaberDateien(FFs)) {
            TeilhaberWache t(*this, teilhaber);
            OffeneSummenZuruecknehmen(*t, vormonat, beitrag);
            t.Freigeben();
        }
        v.Festschreiben();
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(
            "Der Monat " + monat + " konnte nicht verworfen werden: " + e.what() +
            " Es wurde nichts verändert, der Monat " + monat + " ist weiter offen.");
    }
    return true;
}

}  // namespace gem
