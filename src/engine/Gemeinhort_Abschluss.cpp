// The month-end close: fees, open sums, payouts, capital shares, history and new social
// share, closing mark, transfers list, backup, next month.
//
// The close changes every data file of the pact. It is one transaction, all or nothing, so
// that a second attempt after a failure does not charge the fees or carry the open sums
// twice, and the journal's "Monatsab," line stands only for a close that happened.
#include <stdexcept>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Anwalt.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/Buchungslog.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"

namespace gem {

namespace {
const std::string AnwaltDatei = "A_Anwaltshonorare.gem";
const std::string TransferDatei = "Transfers.tra";
}  // namespace

bool TGemeinhort::Monatsabschluss(const std::string& monat, bool erzwingen,
                                  const DatumZeit& datum) {
    if (!FKasse) throw std::runtime_error("Die Kasse ist nicht offen.");
    const std::string offen = GetBuchungsmonat();
    // A script record naming another month would close the open cash file under a wrong
    // key, without fees or payouts, and jump the booking month.
    if (monat != offen)
        throw std::runtime_error(
            "Der Monat „" + monat +
            "“ kann nicht abgeschlossen werden: offen ist der Buchungsmonat „" + offen +
            "“. Es wurde nichts verändert.");
    const std::string folgemonat = Folgemonat(monat);
    {
        std::vector<std::string> befunde = FDaten->BuchungswertePruefen();
        for (std::string& b : FKasse->BuchungswertePruefen(monat)) befunde.push_back(std::move(b));
        BefundeAblehnen(befunde, "Der Monat " + monat + " wurde nicht abgeschlossen.");
    }

    try {
        Vorgang v(*this);
        {
            TeilhaberVorrat vorrat(*this);
            if (TeilhaberZaehlen(2) > 0 && !erzwingen) {
                v.Festschreiben();
                return true;
            }
            Protokoll("Monatsab," + monat);
            HonorareAbrechnen(monat, datum);
            SummenOffenFortschreiben(monat);
            // A payout that could not be booked would stay unpaid for good once the month is
            // closed.
            AuszahlungenBuchen(monat);
            Kapitalanteile(monat);
            SozialanteilNeuBerechnen(monat);
            // A close whose cash file lacks its closing mark would be opened again as if the
            // month were still running, and the next close would zero its totals.
            if (!FKasse->Abschliessen(monat, FUhr.Heute()))
                throw DateiFehler("Der Abschluss konnte in „" + FKasse->FileName() +
                                  "“ nicht vermerkt werden. Es wurde nichts verändert.");
            const Geld bestand = FKasse->GetSumme();
            {
                std::unique_ptr<TKasse> kasse = std::move(FKasse);
                kasse->Freigeben();
            }
            TransfersErzeugen(monat, datum);
            if (!FAutomatik) {
                // The list opens once the close is on disk; the backup copies the journal
                // and the list as they stand now and is part of the close.
                TextdateiSchreiben(FFs, TransferBatch, {"start " + TransferDatei});
                v.NachCommit([this] { FStarter.BatchAusfuehren(FFs, TransferBatch); });
                // The archive of the whole books, taken once the close is on disk.
                v.NachCommit([this, monat] { AutomatischSichern("nach dem Abschluss " + monat); });
                {
                    std::unique_ptr<TGemeinhortDaten> daten = std::move(FDaten);
                    daten->Freigeben();
                }
                Sicherung(monat);
                FDaten = std::make_unique<TGemeinhortDaten>(FFs, HauptDatei);
            }
            MonatOeffnen(folgemonat, FUhr.Heute());
            if (!FKasse)
                throw DateiFehler("Der Monat „" + folgemonat +
                                  "“ konnte nicht eröffnet werden, weil „" + HauptDatei +
                                  "“ fehlt.");
            FKasse->SetSummeVormonat(bestand);
            FKasse->SetSumme(bestand);
            FKasse->UpdateFile();
            FDaten->SetBuchungsmonat(folgemonat);
            FDaten->UpdateFile();
            GuthabenEinbuchen(folgemonat);
        }
        v.Festschreiben();
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(
            "Der Monatsabschluss " + monat + " ist fehlgeschlagen: " + e.what() +
            " Alle Dateien sind wie vor dem Abschluss, der Monat " + monat + " ist weiter offen.");
    }
    return false;
}

void TGemeinhort::HonorareAbrechnen(const std::string& monat, const DatumZeit& datum) {
    TAnwalt anwalt(FFs, AnwaltDatei);
    const Geld ausEingang = static_cast<Geld>(FKasse->GetEingangsbuchungen(monat)) *
                            FDaten->GetHonorarEingangsbuchung();
    const Geld ausRechnungen = static_cast<Geld>(FKasse->GetRechnungsbuchungen(monat)) *
                               FDaten->GetHonorarRechnungsbuchung();
    if (!anwalt.HonorarBuchen(monat, datum, ausEingang, ausRechnungen))
        throw DateiFehler("Die Honorare konnten nicht in „" + AnwaltDatei + "“ gebucht werden.");
    if (!FKasse->BucheHonorar(datum, ausEingang, ausRechnungen))
        throw DateiFehler("Die Honorare konnten nicht in „" + FKasse->FileName() +
                          "“ gebucht werden.");
    anwalt.Freigeben();
}

void TGemeinhort::SummenOffenFortschreiben(const std::string& monat) {
    const Geld beitrag = FDaten->GetBeitrag();
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        t->SummeOffenFortschreiben(monat, beitrag);
        t.Freigeben();
    }
}

void TGemeinhort::Kapitalanteile(const std::string& monat) {
    const Geld untergrenze = FDaten->GetLimitVirtSumme();
    const std::vector<std::string> dateien = TeilhaberDateien(FFs);
    Geld gesamt = 0;
    for (const std::string& datei : dateien) {
        TeilhaberWache t(*this, datei);
        BefundeAblehnen(t->MonatswertePruefen(monat),
                        "Der Monat " + monat + " wurde nicht abgeschlossen.");
        gesamt = GeldPlus(gesamt, t->BerechneKapitalanteil(monat, untergrenze));
        t.FreigebenGelesen();
    }
    const Geld bestand = FKasse->GetSumme();
    for (const std::string& datei : dateien) {
        TeilhaberWache t(*this, datei);
        const Geld anteil = t->BerechneKapitalanteil(monat, untergrenze);
        t->SetKapitalanteil(monat, Bestandsanteil(anteil, bestand, gesamt));
        t.Freigeben();
    }
}

}  // namespace gem
