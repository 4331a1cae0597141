// The partner registry: single partner files for the address page, and the walks over all
// partner files that count partners and write the partner lists.
#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Teilhaber.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// Name, dots up to column 40, amount: the amounts line up for every name of up to 40
// characters.
std::string ListenZeile(const std::string& name, Geld betrag) {
    const int punkte = 40 - Zeichenzahl(name);
    return name + std::string(punkte > 0 ? punkte : 0, '.') + BetragText(betrag);
}

std::string Getrimmt(const std::string& text) {
    const auto anfang = text.find_first_not_of(" \t");
    if (anfang == std::string::npos) return {};
    return text.substr(anfang, text.find_last_not_of(" \t") - anfang + 1);
}

}  // namespace

bool TGemeinhort::TeilhaberExistiert(const std::string& name) const {
    // A name that could reach outside the working directory names no partner at all.
    if (!IstSichererName(name)) return false;
    return FFs.Existiert(TeilhaberDateiSuchen(FFs, name));
}

std::vector<TGemeinhort::TeilhaberEintrag> TGemeinhort::TeilhaberVerzeichnis() const {
    std::vector<TeilhaberEintrag> liste;
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TTeilhaber t(FFs, datei);
        std::string anzeige = t.GetAdressfeld("Name");
        t.Verwerfen();
        std::string name = TeilhaberAusDatei(datei);
        if (anzeige.empty()) anzeige = name;
        liste.push_back({std::move(name), std::move(anzeige)});
    }
    return liste;
}

std::string TGemeinhort::Anzeigename(const std::string& name) const {
    if (!IstSichererName(name)) return name;
    const std::string datei = TeilhaberDateiSuchen(FFs, name);
    if (!FFs.Existiert(datei)) return name;
    TTeilhaber t(FFs, datei);
    const std::string anzeige = t.GetAdressfeld("Name");
    t.Verwerfen();
    return anzeige.empty() ? name : anzeige;
}

std::optional<std::string> TGemeinhort::TeilhaberFinden(const std::string& eingabe) const {
    // Blanks around a name picked from a list or pasted are no part of it.
    const std::string name = Getrimmt(eingabe);
    if (name.empty()) return std::nullopt;
    for (const std::string& versuch : {name, NameBereinigen(name)}) {
        if (!IstSichererName(versuch)) continue;
        const std::string datei = TeilhaberDateiSuchen(FFs, versuch);
        if (FFs.Existiert(datei)) return TeilhaberAusDatei(datei);
    }
    // The name as written: one partner only, else the typed text names nobody for sure.
    std::optional<std::string> gefunden;
    for (const TeilhaberEintrag& t : TeilhaberVerzeichnis()) {
        if (!GleichOhneFall(t.Anzeige, name)) continue;
        if (gefunden) return std::nullopt;
        gefunden = t.Name;
    }
    return gefunden;
}

std::string TGemeinhort::NeuerNameFehler(const std::string& eingabe) {
    const std::string name = Getrimmt(eingabe);
    const std::string bereinigt = NameBereinigen(name);
    if (bereinigt.empty()) return "Bitte den Namen des Teilhabers eingeben.";
    if (!IstSichererName(bereinigt) || !IstSchluesselname(bereinigt))
        return "Der Teilhabername „" + name +
               "“ ist nicht zulässig: Er darf keine Pfadzeichen wie „\\“, keine Zeichen „=“, "
               "„[“, „]“ oder Steuerzeichen enthalten.";
    try {
        (void)Utf8ZuAnsi(bereinigt);
    } catch (const KodierungsFehler& e) {
        return "Den Teilhaber „" + name + "“ kann das Programm nicht anlegen: " + e.what() +
               " Die Dateien des Pakts kennen nur westeuropäische Buchstaben; bitte den Namen "
               "ohne dieses Zeichen schreiben, etwa mit seinem Grundbuchstaben.";
    }
    return {};
}

bool TGemeinhort::NameAlsGeschriebenMerken(const std::string& name,
                                           const std::string& geschrieben) {
    const std::string text = Getrimmt(geschrieben);
    // Opening goes by the normalised name: a file named otherwise (from elsewhere) would be
    // missed and a second one made.
    if (text.empty() || text == name || !IstAnsiDarstellbar(text) || NameBereinigen(name) != name ||
        !TeilhaberExistiert(name))
        return false;
    if (!TeilhaberOeffnen(name)) return false;
    bool gemerkt = false;
    try {
        if (GetAdressfeld("Name").empty())
            gemerkt = SetAdressfeld("Name", text, DatumZuTag(FUhr.Heute()));
    } catch (...) {
        try {
            TeilhaberSchliessen();
        } catch (...) {
        }
        throw;
    }
    TeilhaberSchliessen();
    return gemerkt;
}

bool TGemeinhort::TeilhaberOeffnen(const std::string& name) {
    const std::string bereinigt = NameBereinigen(name);
    // Such a name can name no file, so there is nothing to open; and a name the partner
    // file could not hold would leave a file without its header.
    if (!IstSichererName(bereinigt) || !IstAnsiDarstellbar(bereinigt)) return false;
    const std::string datei = TeilhaberDateiSuchen(FFs, bereinigt);
    const bool vorhanden = FFs.Existiert(datei);
    // One still held keeps its changes.
    TeilhaberSchliessen();
    FTeilhaber = std::make_unique<TTeilhaber>(FFs, datei);
    if (!vorhanden && !FTeilhaber->Anlegen(bereinigt)) {
        FTeilhaber->Verwerfen();
        FTeilhaber.reset();
        throw DateiFehler("Die Teilhaberdatei „" + datei + "“ konnte nicht angelegt werden.");
    }
    return true;
}

std::vector<std::string> TGemeinhort::GetAdresse() const {
    if (!FTeilhaber) return {};
    return FTeilhaber->GetAdresse();
}

std::string TGemeinhort::GetAdressfeld(const std::string& feld) const {
    if (!FTeilhaber) return "";
    return FTeilhaber->GetAdressfeld(feld);
}

bool TGemeinhort::SetAdressfeld(const std::string& feld, const std::string& wert,
                                const std::string& tag) {
    if (!FTeilhaber) return true;
    // A wrong IBAN would only show when the bank refuses the upload.
    const std::string gespeichert = AdressfeldPruefen(feld, wert, FUhr.Heute());
    // Refuse text the files cannot hold before anything changes, with a message naming the
    // character, rather than after the partner file took it and the journal could not.
    Utf8ZuAnsi(feld + gespeichert + tag);
    const bool ok = FTeilhaber->SetAdressfeld(feld, gespeichert, tag);
    // Journaled with the partner file when it is closed: both in one commit.
    FAdresszeilen.push_back(FTeilhaber->FileName() + ":Adresse," + feld + "," + gespeichert + "," +
                            tag);
    return ok;
}

bool TGemeinhort::TeilhaberSchliessen() {
    if (!FTeilhaber) return false;
    Vorgang v(*this);
    TeilhaberWache::Loslassen(*this);
    for (const std::string& zeile : FAdresszeilen) Protokoll(zeile);
    FAdresszeilen.clear();
    v.Festschreiben();
    return true;
}

Geld TGemeinhort::TeilhaberEinzahlung(const std::string& datei, const std::string& monat) {
    TeilhaberWache t(*this, datei);
    const Geld summe = t->GetEinzahlungMonat(monat);
    t.FreigebenGelesen();
    return summe;
}

std::int32_t TGemeinhort::TeilhaberZaehlen(int modus) {
    const std::vector<std::string> dateien = TeilhaberDateien(FFs);
    if (modus == 0) return static_cast<std::int32_t>(dateien.size());
    if (modus != 1 && modus != 2) return 0;
    const std::string monat = GetBuchungsmonat();
    const Geld beitrag = GetBeitrag();
    std::int32_t anzahl = 0;
    for (const std::string& datei : dateien) {
        const Geld eingezahlt = TeilhaberEinzahlung(datei, monat);
        if ((modus == 1 && eingezahlt == beitrag) || (modus == 2 && eingezahlt < beitrag)) ++anzahl;
    }
    return anzahl;
}

void TGemeinhort::TeilhaberListe(std::vector<std::string>& liste) const {
    for (const std::string& datei : TeilhaberDateien(FFs))
        liste.push_back(TeilhaberAusDatei(datei));
}

void TGemeinhort::TeilhaberListeSchreiben(std::vector<std::string>& zeilen) {
    const std::string monat = GetBuchungsmonat();
    for (const std::string& datei : TeilhaberDateien(FFs))
        zeilen.push_back(ListenZeile(TeilhaberAusDatei(datei), TeilhaberEinzahlung(datei, monat)));
}

void TGemeinhort::TeilhaberListeOffen(std::vector<std::string>& zeilen) {
    const std::string monat = GetBuchungsmonat();
    const Geld beitrag = GetBeitrag();
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        const Geld eingezahlt = TeilhaberEinzahlung(datei, monat);
        if (eingezahlt < beitrag)
            zeilen.push_back(ListenZeile(TeilhaberAusDatei(datei), eingezahlt));
    }
}

std::string TGemeinhort::TeilhaberListeDateiSchreiben(bool nurOffene) {
    std::vector<std::string> zeilen;
    zeilen.push_back((nurOffene ? "Liste der Teilhaber mit zu kleinem Beitrag. Datum: "
                                : "Liste aller Teilhaber / Beitrag. Datum: ") +
                     DatumZeitText(FUhr.Heute()));
    zeilen.push_back("");
    if (nurOffene)
        TeilhaberListeOffen(zeilen);
    else
        TeilhaberListeSchreiben(zeilen);
    zeilen.push_back("");
    TextdateiSchreiben(FFs, TeilhaberListeDatei, zeilen);
    return TeilhaberListeDatei;
}

}  // namespace gem
