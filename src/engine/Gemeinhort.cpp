// Creation, release and the status queries of the engine; the shared helpers of
// Gemeinhort_internal.h.
#include "engine/Gemeinhort.h"

#include <unordered_set>

#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/Buchungslog.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

std::vector<std::string> TeilhaberDateien(const Dateisystem& fs) {
    // The listing holds plain files only: a partner whose file became a folder would drop
    // out of every view, and a close would run without him.
    for (const std::string& ordner : fs.Unterordner(""))
        if (PasstZuMuster(ordner, TeilhaberMuster))
            throw DateiFehler("Die Teilhaberdatei „" + ordner +
                              "“ ist ein Ordner und kann nicht gelesen werden. Ohne sie fehlte "
                              "der Teilhaber in den Übersichten und im Monatsabschluss; bitte "
                              "den Ordner umbenennen und die Datei aus einer Sicherung "
                              "wiederherstellen.");
    return fs.Auflisten("", TeilhaberMuster);
}

std::string TeilhaberDateiSuchen(const Dateisystem& fs, const std::string& name) {
    const std::string datei = TeilhaberDatei(name);
    if (fs.Existiert(datei)) return datei;
    for (const std::string& vorhanden : TeilhaberDateien(fs))
        if (GleichOhneFall(vorhanden, datei)) return vorhanden;
    return datei;
}

std::string BetragText(Geld betrag) {
    return ZahlText(EuroAusGeld(betrag));
}

std::string Befundmeldung(const std::vector<std::string>& befunde, const std::string& folge) {
    if (befunde.empty()) return {};
    std::string text;
    for (const std::string& b : befunde) text += b + " ";
    return text + folge;
}

void BefundeAblehnen(const std::vector<std::string>& befunde, const std::string& folge) {
    if (!befunde.empty()) throw BeschaedigtFehler(Befundmeldung(befunde, folge));
}

int Zeichenzahl(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

TeilhaberWache::TeilhaberWache(TGemeinhort& g, const std::string& datei) : FG(g) {
    // A partner still held by the address page is closed as the page would close him: his
    // file with his address journal lines, in the operation's commit when one is open.
    FG.TeilhaberSchliessen();
    if (FG.FVorratAktiv) {
        auto it = FG.FVorrat.find(datei);
        if (it != FG.FVorrat.end()) {
            std::unique_ptr<TTeilhaber> t = std::move(it->second);
            FG.FVorrat.erase(it);
            if (t->HaeltDatei()) {
                FG.FTeilhaber = std::move(t);
                FAusVorrat = true;
                return;
            }
            t->Verwerfen();
        }
    }
    FG.FTeilhaber = std::make_unique<TTeilhaber>(FG.FFs, datei);
}

TeilhaberWache::~TeilhaberWache() {
    if (!FG.FTeilhaber) return;
    try {
        Loslassen(FG);
    } catch (...) {
        // The error that ended the operation is the one the caller must see.
    }
}

void TeilhaberWache::Freigeben() {
    Loslassen(FG);
}

void TeilhaberWache::FreigebenGelesen() {
    if (!FAusVorrat || !FG.FVorratAktiv || !FG.FTeilhaber || !FG.FTeilhaber->HaeltDatei()) {
        Loslassen(FG);
        return;
    }
    std::unique_ptr<TTeilhaber> t = std::move(FG.FTeilhaber);
    const std::string datei = t->FileName();
    FG.FVorrat[datei] = std::move(t);
}

void TeilhaberWache::Loslassen(TGemeinhort& g) {
    if (!g.FTeilhaber) return;
    std::unique_ptr<TTeilhaber> t = std::move(g.FTeilhaber);
    if (!g.FVorratAktiv) {
        t->Freigeben();
        return;
    }
    try {
        t->UpdateFile();
    } catch (...) {
        // Its file did not take the document; a later step must read the file again.
        t->Verwerfen();
        throw;
    }
    const std::string datei = t->FileName();
    g.FVorrat[datei] = std::move(t);
}

TeilhaberVorrat::TeilhaberVorrat(TGemeinhort& g) : FG(g) {
    if (FG.FVorratTiefe++ > 0) return;
    Leeren(FG);
    FG.FVorratAktiv = true;
}

TeilhaberVorrat::~TeilhaberVorrat() {
    if (--FG.FVorratTiefe > 0) return;
    Leeren(FG);
    FG.FVorratAktiv = false;
}

std::vector<std::string> TeilhaberVorrat::Gueltige(const TGemeinhort& g) {
    std::vector<std::string> gueltig;
    for (const auto& [datei, t] : g.FVorrat)
        if (t->HaeltDatei()) gueltig.push_back(datei);
    return gueltig;
}

void TeilhaberVorrat::Uebernehmen(TGemeinhort& g, const std::vector<std::string>& gueltig) {
    const std::unordered_set<std::string> bleiben(gueltig.begin(), gueltig.end());
    for (auto it = g.FVorrat.begin(); it != g.FVorrat.end();) {
        if (bleiben.count(it->first) > 0) {
            it->second->StandUebernehmen();
            ++it;
        } else {
            it->second->Verwerfen();
            it = g.FVorrat.erase(it);
        }
    }
}

void TeilhaberVorrat::Leeren(TGemeinhort& g) {
    // Each kept document was written back when it was put here, so nothing is lost.
    for (auto& [datei, t] : g.FVorrat) t->Verwerfen();
    g.FVorrat.clear();
}

Vorgang::Vorgang(TGemeinhort& g)
    : FG(g),
      FKasse(g.FKasse ? g.FKasse->FileName() : std::string()),
      FJournal(g.FLog ? g.FLog->FileName() : std::string()) {
    FG.FTx->Beginnen();
    FAeusserster = FG.FTx->Tiefe() == 1;
}

Vorgang::~Vorgang() {
    if (!FFertig) Zurueck();
}

void Vorgang::Zurueck() noexcept {
    FG.FTx->Zuruecknehmen();
    if (FAeusserster) FG.FNachCommit.clear();
    try {
        FG.Neuladen(FKasse, FJournal);
    } catch (...) {
        // The files are as before; what cannot be read now is reported by the next access.
    }
}

void Vorgang::Festschreiben() {
    FFertig = true;
    // Which kept documents hold what this commit writes; only the outermost one writes.
    std::vector<std::string> gueltig;
    if (FAeusserster && FG.FVorratAktiv) gueltig = TeilhaberVorrat::Gueltige(FG);
    try {
        FG.FTx->Festschreiben();
    } catch (const NachCommitFehler&) {
        FG.FNachCommit.clear();
        TeilhaberVorrat::Leeren(FG);
        throw;
    } catch (...) {
        // The transaction is closed and its changes are gone; the documents follow.
        if (FAeusserster) FG.FNachCommit.clear();
        try {
            FG.Neuladen(FKasse, FJournal);
        } catch (...) {
        }
        throw;
    }
    if (!FAeusserster) return;
    if (FG.FVorratAktiv) TeilhaberVorrat::Uebernehmen(FG, gueltig);
    std::vector<std::function<void()>> aktionen = std::move(FG.FNachCommit);
    FG.FNachCommit.clear();
    for (auto& aktion : aktionen) {
        try {
            aktion();
        } catch (const std::exception& e) {
            // The operation is done and on disk; what failed afterwards is told, not undone.
            FG.FNachCommitHinweise.emplace_back(e.what());
        }
    }
}

void Vorgang::NachCommit(std::function<void()> aktion) {
    FG.FNachCommit.push_back(std::move(aktion));
}

TGemeinhort::TGemeinhort(Dateisystem& fs, const Uhr& uhr, Starter& starter)
    : FTx(std::make_unique<TransaktionsDateisystem>(fs)),
      FFs(*FTx),
      FUhr(uhr),
      FStarter(starter) {
    FDaten = std::make_unique<TGemeinhortDaten>(FFs, HauptDatei);
}

TGemeinhort::~TGemeinhort() {
    if (!FFreigegeben) {
        try {
            Freigeben();
        } catch (...) {
            // A destructor cannot report; Freigeben() is the place to see release errors.
        }
    }
    // Every change of these two has been written by the operation that made it; writing
    // them again here could bring back a cash file that a discard has moved away.
    if (FDaten) FDaten->Verwerfen();
    if (FKasse) FKasse->Verwerfen();
}

Dateisystem& TGemeinhort::Probelauf() {
    FTx->Beginnen();
    return FFs;
}

void TGemeinhort::Freigeben() {
    if (FFreigegeben) return;
    FFreigegeben = true;
    (void)FFs.Loeschen(SicherungsBatch);
    (void)FFs.Loeschen(TransferBatch);
    // A partner file left open by the address page keeps its changes.
    TeilhaberSchliessen();
    FLog.reset();
}

void TGemeinhort::Protokoll(const std::string& zeile) {
    if (FLog) FLog->Schreiben(zeile);
}

void TGemeinhort::FehlerProtokollieren(const std::string& zeile) {
    try {
        Vorgang v(*this);
        Protokoll(zeile);
        v.Festschreiben();
    } catch (const std::exception&) {
        // The caller's message tells the user; the journal could not.
    }
}

void TGemeinhort::Neuladen(const std::string& kasse, const std::string& journal) {
    TeilhaberVorrat::Leeren(*this);
    FAdresszeilen.clear();
    if (FTeilhaber) {
        FTeilhaber->Verwerfen();
        FTeilhaber.reset();
    }
    if (FKasse) {
        FKasse->Verwerfen();
        FKasse.reset();
    }
    if (FDaten) {
        FDaten->Verwerfen();
        FDaten.reset();
    }
    FLog.reset();
    FDaten = std::make_unique<TGemeinhortDaten>(FFs, HauptDatei);
    if (!kasse.empty() && FFs.Existiert(kasse)) FKasse = std::make_unique<TKasse>(FFs, kasse);
    if (FKasse && !journal.empty()) FLog = std::make_unique<TBuchungslog>(FFs, journal);
}

std::string TGemeinhort::Reparieren() {
    const std::string meldung = FTx->Reparieren();
    // The documents in memory may hold a state the repair has changed under them (the month
    // a cut-off close was opening): they are taken again from the files.
    Neuladen("", "");
    const std::string monat = FDaten->GetBuchungsmonat();
    if (!monat.empty()) Neuladen(KassenDatei(monat), JournalDatei(monat));
    return meldung;
}

bool TGemeinhort::PaktExistiert() const {
    return FFs.Existiert(HauptDatei);
}

bool TGemeinhort::IstAngelegt() const {
    return FDaten && FDaten->IstAngelegt();
}

bool TGemeinhort::KasseOffen() const {
    return FKasse != nullptr;
}

std::string TGemeinhort::GetBuchungsmonat() const {
    if (!PaktExistiert() || !FDaten) return "";
    return FDaten->GetBuchungsmonat();
}

void TGemeinhort::SetBuchungsmonat(const std::string& monat) {
    if (PaktExistiert() && FDaten) FDaten->SetBuchungsmonat(monat);
}

Geld TGemeinhort::GetBeitrag() const {
    return FDaten->GetBeitrag();
}
Geld TGemeinhort::GetHonorarEingangsbuchung() const {
    return FDaten->GetHonorarEingangsbuchung();
}
Geld TGemeinhort::GetHonorarRechnungsbuchung() const {
    return FDaten->GetHonorarRechnungsbuchung();
}
Geld TGemeinhort::GetGrundsicherung() const {
    return FDaten->GetGrundsicherung();
}
Geld TGemeinhort::GetLimitVirtSumme() const {
    return FDaten->GetLimitVirtSumme();
}
double TGemeinhort::GetIntSozialanteil() const {
    return FDaten->GetIntSozialanteil();
}
double TGemeinhort::GetExtSozialanteil() const {
    return FDaten->GetExtSozialanteil();
}
double TGemeinhort::GetDaempfung() const {
    return FDaten->GetDaempfung();
}

void TGemeinhort::SetIntSozialanteil(double anteil) {
    FDaten->SetIntSozialanteil(anteil);
    FDaten->UpdateFile();
}

Geld TGemeinhort::GetKassenbestand() const {
    if (!FKasse) return FehltGeld;
    return FKasse->GetSumme();
}

std::int32_t TGemeinhort::GetEingangsbuchungen() const {
    if (!FKasse) return FehltInt;
    return FKasse->GetEingangsbuchungen(GetBuchungsmonat());
}

std::int32_t TGemeinhort::GetRechnungsbuchungen() const {
    if (!FKasse) return FehltInt;
    return FKasse->GetRechnungsbuchungen(GetBuchungsmonat());
}

std::int32_t TGemeinhort::GetAusgangsbuchungen() const {
    if (!FKasse) return FehltInt;
    return FKasse->GetAusgangsbuchungen(GetBuchungsmonat());
}

}  // namespace gem
