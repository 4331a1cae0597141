// The month-end close: fees, open sums, payouts, capital shares, history and new social
// share, closing mark, transfers list, backup, next month.
//
// The close changes every data file of the pact one after the other. It runs all or
// nothing: the files it may touch are copied into memory before the first change, and any
// failure puts them back and reopens the month, so that a second attempt does not charge
// the fees or carry the open sums twice.
#include <stdexcept>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_Ruecksicherung.h"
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

// --- Ruecksicherung ---------------------------------------------------------------------

void Ruecksicherung::Merken(const std::string& datei) {
    for (const Stand& s : FStaende)
        if (s.Datei == datei) return;
    FStaende.push_back({datei, FG.FFs.Lesen(datei), false});
}

void Ruecksicherung::MerkenMuster(const std::string& muster) {
    for (const std::string& datei : FG.FFs.Auflisten("", muster)) Merken(datei);
}

void Ruecksicherung::EntfernenWennNeu(const std::string& datei) {
    for (const Stand& s : FStaende)
        if (s.Datei == datei) return;
    std::optional<std::string> inhalt;
    if (FG.FFs.Existiert(datei)) inhalt = std::string();
    FStaende.push_back({datei, std::move(inhalt), true});
}

std::string Ruecksicherung::Zurueck(const std::string& monat, std::unique_ptr<TBuchungslog> log) {
    // Objects first: none of them may write its stale document over a restored file later,
    // and no kept partner document may stand for a file that is put back.
    TeilhaberVorrat::Leeren(FG);
    if (FG.FTeilhaber) {
        FG.FTeilhaber->Verwerfen();
        FG.FTeilhaber.reset();
    }
    if (FG.FKasse) {
        FG.FKasse->Verwerfen();
        FG.FKasse.reset();
    }
    if (FG.FDaten) {
        FG.FDaten->Verwerfen();
        FG.FDaten.reset();
    }
    FG.FLog.reset();

    std::string fehler;
    auto merke = [&fehler](const std::string& text) {
        if (!fehler.empty()) fehler += " ";
        fehler += text;
    };
    for (auto it = FStaende.rbegin(); it != FStaende.rend(); ++it) {
        try {
            std::optional<std::string> jetzt = FG.FFs.Lesen(it->Datei);
            if (it->NurWennNeu) {
                if (!it->Inhalt && jetzt && !FG.FFs.Loeschen(it->Datei))
                    merke("„" + it->Datei + "“ konnte nicht gelöscht werden.");
            } else if (it->Inhalt) {
                // A file the failed step never changed is left alone; a write that keeps
                // failing would otherwise fail the restore too.
                if (jetzt != it->Inhalt) FG.FFs.Ersetzen(it->Datei, *it->Inhalt);
            } else if (jetzt && !FG.FFs.Loeschen(it->Datei)) {
                merke("„" + it->Datei + "“ konnte nicht gelöscht werden.");
            }
        } catch (const std::exception& e) {
            merke(e.what());
        }
    }

    try {
        FG.FDaten = std::make_unique<TGemeinhortDaten>(FG.FFs, HauptDatei);
        if (!monat.empty() && FG.FFs.Existiert(KassenDatei(monat)))
            FG.FKasse = std::make_unique<TKasse>(FG.FFs, KassenDatei(monat));
        if (FG.FKasse) FG.FLog = std::move(log);
    } catch (const std::exception& e) {
        merke(e.what());
    }
    return fehler;
}

// --- Close ------------------------------------------------------------------------------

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

    Ruecksicherung sicherung(*this);
    sicherung.Merken(HauptDatei);
    sicherung.Merken(KassenDatei(monat));
    sicherung.Merken(KassenDatei(folgemonat));
    sicherung.Merken(AnwaltDatei);
    sicherung.Merken(TransferDatei);
    sicherung.Merken(UeberweisungDatei(monat));
    sicherung.MerkenMuster(TeilhaberMuster);
    sicherung.MerkenMuster("X_*.gem");
    sicherung.EntfernenWennNeu(JournalDatei(folgemonat));
    TeilhaberVorrat vorrat(*this);

    std::unique_ptr<TBuchungslog> log;
    try {
        // The count writes every partner file back, so it is inside the guard as well.
        if (TeilhaberZaehlen(2) > 0 && !erzwingen) return true;
        // The journal of the month is closed only once the close has succeeded; until then
        // it must be there to hand back.
        log = std::move(FLog);
        if (log) log->Schreiben("Monatsab," + monat);
        HonorareAbrechnen(monat, datum);
        SummenOffenFortschreiben(monat);
        // A payout that could not be booked would stay unpaid for good once the month is
        // closed.
        if (!Auszahlungen(monat))
            throw DateiFehler("Nicht alle Auszahlungen des Monats " + monat +
                              " konnten gebucht werden.");
        Kapitalanteile(monat);
        SozialanteilNeuBerechnen(monat);
        FKasse->Abschliessen(monat, FUhr.Heute());
        const Geld bestand = FKasse->GetSumme();
        {
            std::unique_ptr<TKasse> kasse = std::move(FKasse);
            kasse->Freigeben();
        }
        TransfersErzeugen(monat, datum);
        if (!FAutomatik) {
            TransfersAnzeigen();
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
                              "“ konnte nicht eröffnet werden, weil „" + HauptDatei + "“ fehlt.");
        FKasse->SetSummeVormonat(bestand);
        FKasse->SetSumme(bestand);
        FKasse->UpdateFile();
        FDaten->SetBuchungsmonat(folgemonat);
        FDaten->UpdateFile();
    } catch (const std::exception& e) {
        const std::string rest = sicherung.Zurueck(monat, log ? std::move(log) : std::move(FLog));
        std::string meldung = "Der Monatsabschluss " + monat + " ist fehlgeschlagen: " + e.what();
        if (rest.empty())
            meldung += " Alle Dateien sind wie vor dem Abschluss, der Monat " + monat +
                       " ist weiter offen.";
        else
            meldung += " Nicht alles ließ sich wiederherstellen: " + rest;
        throw std::runtime_error(meldung);
    }
    log.reset();
    return false;
}

void TGemeinhort::HonorareAbrechnen(const std::string& monat, const DatumZeit& datum) {
    TAnwalt anwalt(FFs, AnwaltDatei);
    const Geld ausEingang = static_cast<Geld>(FKasse->GetEingangsbuchungen(monat)) *
                            FDaten->GetHonorarEingangsbuchung();
    const Geld ausRechnungen = static_cast<Geld>(FKasse->GetRechnungsbuchungen(monat)) *
                               FDaten->GetHonorarRechnungsbuchung();
    // A write that fails here leaves the values in memory; the release below and the later
    // writes of the cash file report it if it keeps failing.
    anwalt.HonorarBuchen(monat, datum, ausEingang, ausRechnungen);
    FKasse->BucheHonorar(datum, ausEingang, ausRechnungen);
    anwalt.Freigeben();
}

bool TGemeinhort::SummenOffenFortschreiben(const std::string& monat) {
    const Geld beitrag = FDaten->GetBeitrag();
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        t->SummeOffenFortschreiben(monat, beitrag);
        t.Freigeben();
    }
    return true;
}

bool TGemeinhort::Kapitalanteile(const std::string& monat) {
    const Geld untergrenze = FDaten->GetLimitVirtSumme();
    const std::vector<std::string> dateien = TeilhaberDateien(FFs);
    Geld gesamt = 0;
    for (const std::string& datei : dateien) {
        TeilhaberWache t(*this, datei);
        gesamt += t->BerechneKapitalanteil(monat, untergrenze);
        t.FreigebenGelesen();
    }
    const Geld bestand = FKasse->GetSumme();
    for (const std::string& datei : dateien) {
        TeilhaberWache t(*this, datei);
        const Geld anteil = t->BerechneKapitalanteil(monat, untergrenze);
        t->SetKapitalanteil(monat, Bestandsanteil(anteil, bestand, gesamt));
        t.Freigeben();
    }
    return bestand == gesamt;
}

}  // namespace gem
