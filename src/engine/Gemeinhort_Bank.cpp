// Bank details and the SEPA files: the credit transfers of each close beside the transfers
// list, and the direct debits of the contributions still open in a month.
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Bankverbindung.h"
#include "files/GemeinhortDaten.h"
#include "files/SepaNachricht.h"
#include "files/Teilhaber.h"
#include "foundations/Bankdaten.h"
#include "foundations/Cent.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

std::string LastschriftDatei(const std::string& monat) {
    return "Lastschriften" + monat + ".xml";
}

// A partner's name as the payee's name when the file names no account holder.
std::string LesbarerName(const std::string& teilhaber) {
    std::string name = teilhaber;
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

std::string EuroText(Geld betrag) {
    return CentKommaText(betrag) + " €";
}

// Why an account cannot go into a SEPA file; empty when it can. A German IBAN finds its
// bank without a BIC; others need one.
std::string KontoMangel(const std::string& iban, const std::string& bic) {
    if (iban.empty()) return "keine IBAN";
    if (!IstIbanGueltig(iban)) return "IBAN „" + iban + "“ ungültig";
    if (bic.empty() && IbanLand(iban) != "DE") return "BIC fehlt (IBAN nicht aus DE)";
    return "";
}

// The bank's next working day (Monday to Friday) at least `tage` working days after `ab`.
DatumZeit Bankarbeitstag(const DatumZeit& ab, int tage) {
    double nummer = ab.NurDatum().Tagnummer();
    // Day 0 (30.12.1899) was a Saturday: remainder 0 and 1 are the weekend.
    auto werktag = [](double n) { return static_cast<long long>(n) % 7 >= 2; };
    while (tage > 0 || !werktag(nummer)) {
        nummer += 1;
        if (werktag(nummer)) --tage;
    }
    return DatumZeit::AusTagnummer(nummer);
}

std::string Zeitstempel(const DatumZeit& d) {
    return DatumZuTag(d) + (d.Stunde < 10 ? "0" : "") + std::to_string(d.Stunde) +
           (d.Minute < 10 ? "0" : "") + std::to_string(d.Minute) + (d.Sekunde < 10 ? "0" : "") +
           std::to_string(d.Sekunde);
}

std::string Auflistung(const std::vector<std::string>& teile) {
    std::string text;
    for (const std::string& t : teile) text += (text.empty() ? "" : "; ") + t;
    return text;
}

bool IstMonat(const std::string& monat) {
    if (monat.size() != 6) return false;
    for (char c : monat)
        if (c < '0' || c > '9') return false;
    const int m = (monat[4] - '0') * 10 + (monat[5] - '0');
    return m >= 1 && m <= 12;
}

const std::string BankHinweisOrt =
    "Sie wird im Fenster unter „Bankverbindung“ oder mit „gemeinhort-cli bankverbindung "
    "IBAN=… Kontoinhaber=…“ eingetragen.";

}  // namespace

std::vector<std::string> TGemeinhort::BankverbindungFelder() {
    return TBankverbindung::Felder();
}

std::string TGemeinhort::GetBankverbindung(const std::string& feld) const {
    TBankverbindung bank(FFs);
    const std::string wert = bank.GetFeld(feld);
    bank.Verwerfen();
    return wert;
}

void TGemeinhort::SetBankverbindung(
    const std::vector<std::pair<std::string, std::string>>& felder) {
    TBankverbindung bank(FFs);
    try {
        for (const auto& [feld, wert] : felder) bank.SetFeld(feld, wert);
        bank.UpdateFile();
    } catch (...) {
        bank.Verwerfen();
        throw;
    }
    bank.Verwerfen();
}

std::string TGemeinhort::AdressfeldPruefen(const std::string& feld, const std::string& wert) {
    return BankfeldPruefen(feld, wert);
}

void TGemeinhort::UeberweisungenSchreiben(const std::string& monat) {
    FBankHinweis.clear();
    const std::string datei = UeberweisungDatei(monat);
    TBankverbindung bank(FFs);
    const SepaKonto pakt = bank.GetPaktKonto();
    const SepaKonto anwalt = bank.GetAnwaltKonto();
    bank.Verwerfen();

    std::vector<SepaUeberweisung> posten;
    std::vector<std::string> fehlend;
    for (const Zahlungsposten& z : FZahlungen) {
        SepaUeberweisung u;
        u.Cent = CentAusGeld(z.Betrag);
        u.Zweck = "Gemeinhort " + z.Art + " " + monat +
                  (z.Teilhaber.empty() ? "" : " " + z.Teilhaber);
        u.EndToEndId = "GH" + monat + "-" + std::to_string(posten.size() + 1);
        if (z.Teilhaber.empty()) {
            u.Empfaenger = anwalt;
            // The trustee's name from the contract when the account names no holder.
            if (u.Empfaenger.Name.empty() && FDaten) u.Empfaenger.Name = FDaten->GetAnwalt("Name");
            if (u.Empfaenger.Name.empty()) u.Empfaenger.Name = "Anwalt";
        } else {
            u.Empfaenger = {z.Inhaber.empty() ? LesbarerName(z.Teilhaber) : z.Inhaber, z.Iban,
                            z.Bic};
        }
        const std::string mangel = KontoMangel(u.Empfaenger.Iban, u.Empfaenger.Bic);
        if (!mangel.empty()) {
            fehlend.push_back((z.Teilhaber.empty() ? "Anwalt" : z.Teilhaber) + " (" + z.Art +
                              " " + EuroText(z.Betrag) + ", " + mangel + ")");
            continue;
        }
        posten.push_back(std::move(u));
    }

    const std::string paktMangel = KontoMangel(pakt.Iban, pakt.Bic);
    if (!paktMangel.empty() || posten.empty()) {
        // A file of an earlier close of the same month would no longer match the list.
        if (FFs.Existiert(datei) && !FFs.Loeschen(datei))
            throw DateiFehler("Die veraltete Bankdatei „" + datei +
                              "“ konnte nicht gelöscht werden.");
        if (!paktMangel.empty())
            FBankHinweis = "Die Bankdatei „" + datei +
                           "“ wurde nicht geschrieben: in der Bankverbindung des Pakts fehlt "
                           "die IBAN oder sie ist unvollständig (" + paktMangel + "). " +
                           BankHinweisOrt;
        else if (!fehlend.empty())
            FBankHinweis = "Die Bankdatei „" + datei +
                           "“ wurde nicht geschrieben: keine Überweisung hat eine "
                           "Bankverbindung. Von Hand zu überweisen: " + Auflistung(fehlend) + ".";
        return;
    }
    SepaKopf kopf;
    kopf.Erstellt = FUhr.Jetzt();
    kopf.NachrichtId = "GH-UEB-" + monat + "-" + Zeitstempel(kopf.Erstellt);
    kopf.Termin = FUhr.Heute();
    if (pakt.Name.empty()) {
        SepaKonto mitName = pakt;
        mitName.Name = "Gemeinhort";
        FFs.Ersetzen(datei, UeberweisungenXml(kopf, mitName, posten));
    } else {
        FFs.Ersetzen(datei, UeberweisungenXml(kopf, pakt, posten));
    }
    if (!fehlend.empty())
        FBankHinweis = "In der Bankdatei „" + datei +
                       "“ fehlen Empfänger ohne gültige Bankverbindung; bitte von Hand "
                       "überweisen: " + Auflistung(fehlend) + ".";
}

TGemeinhort::Lastschriftlauf TGemeinhort::Lastschriften(const std::string& monat) {
    Lastschriftlauf lauf;
    std::string& hinweis = lauf.Hinweis;
    if (!PaktExistiert()) throw DateiFehler("Im Arbeitsverzeichnis ist kein Pakt angelegt.");
    TBankverbindung bank(FFs);
    SepaKonto pakt = bank.GetPaktKonto();
    const std::string glaeubigerId = bank.GetGlaeubigerId();
    bank.Verwerfen();
    const std::string paktMangel = KontoMangel(pakt.Iban, pakt.Bic);
    if (!paktMangel.empty() || glaeubigerId.empty())
        throw BankdatenFehler(
            "Keine Lastschriftdatei geschrieben: in der Bankverbindung des Pakts fehlen IBAN "
            "oder Gläubiger-ID (" + (paktMangel.empty() ? "keine Gläubiger-ID" : paktMangel) +
            "). " + BankHinweisOrt);
    if (pakt.Name.empty()) pakt.Name = "Gemeinhort";
    if (!IstMonat(monat))
        throw BankdatenFehler("„" + monat + "“ ist kein Monat (erwartet wird JJJJMM, z. B. 200607).");

    const Geld beitrag = GetBeitrag();
    std::vector<SepaLastschrift> posten;
    std::vector<std::string> fehlend;
    for (const std::string& datei : TeilhaberDateien(FFs)) {
        TeilhaberWache t(*this, datei);
        const Geld offen = beitrag - t->GetEinzahlungMonat(monat);
        const std::string name = TeilhaberAusDatei(datei);
        SepaLastschrift l;
        l.Mandatsreferenz = t->GetAdressfeld("Mandatsreferenz");
        const std::string mandatsdatum = t->GetAdressfeld("Mandatsdatum");
        l.Zahler.Iban = t->GetAdressfeld("IBAN");
        l.Zahler.Bic = t->GetAdressfeld("BIC");
        l.Zahler.Name = t->GetAdressfeld("Kontoinhaber");
        if (l.Zahler.Name.empty()) l.Zahler.Name = t->GetAdressfeld("Name");
        if (l.Zahler.Name.empty()) l.Zahler.Name = LesbarerName(name);
        t.FreigebenGelesen();
        if (offen <= 0 || (l.Mandatsreferenz.empty() && mandatsdatum.empty())) continue;
        std::string mangel = KontoMangel(l.Zahler.Iban, l.Zahler.Bic);
        const auto datum = LiesDatum(mandatsdatum);
        if (mangel.empty() && l.Mandatsreferenz.empty()) mangel = "keine Mandatsreferenz";
        if (mangel.empty() && !datum) mangel = "kein gültiges Mandatsdatum";
        if (!mangel.empty()) {
            fehlend.push_back(name + " (" + EuroText(offen) + ", " + mangel + ")");
            continue;
        }
        l.Mandatsdatum = *datum;
        l.Cent = CentAusGeld(offen);
        l.Zweck = "Gemeinhort Beitrag " + monat + " " + name;
        l.EndToEndId = "GH" + monat + "-B" + std::to_string(posten.size() + 1);
        posten.push_back(std::move(l));
    }
    if (!fehlend.empty())
        hinweis = "Ohne Lastschrift (Mandat unvollständig): " + Auflistung(fehlend) + ".";
    if (posten.empty()) {
        hinweis = "Keine Lastschriftdatei geschrieben: kein Teilhaber mit Mandat hat im Monat " +
                  monat + " einen offenen Beitrag." + (hinweis.empty() ? "" : " " + hinweis);
        return lauf;
    }
    SepaKopf kopf;
    kopf.Erstellt = FUhr.Jetzt();
    kopf.NachrichtId = "GH-LS-" + monat + "-" + Zeitstempel(kopf.Erstellt);
    // Recurring core debits reach the bank at least one working day before they fall due;
    // two leave room for an upload late in the day.
    kopf.Termin = Bankarbeitstag(FUhr.Heute(), 2);
    lauf.Datei = LastschriftDatei(monat);
    FFs.Ersetzen(lauf.Datei, LastschriftenXml(kopf, pakt, glaeubigerId, posten));
    lauf.Anzahl = static_cast<int>(posten.size());
    for (const SepaLastschrift& l : posten) lauf.Summe += l.Cent * 100;
    return lauf;
}

}  // namespace gem
