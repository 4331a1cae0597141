// Bank details and the SEPA files: the credit transfers of each close beside the transfers
// list, and the direct debits of the contributions still open in a month.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Bankverbindung.h"
#include "files/GemeinhortDaten.h"
#include "files/SepaNachricht.h"
#include "files/Teilhaber.h"
#include "foundations/Bankdaten.h"
#include "foundations/Bankkalender.h"
#include "foundations/Cent.h"
#include "foundations/GemKonst.h"
#include "foundations/SepaText.h"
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

// The hints name amounts as the windows do, with thousands points ("1.234,56 €"), and in
// the whole cents the bank files carry.
std::string EuroText(Geld betrag) {
    return WaehrungText(static_cast<long double>(CentAusGeld(betrag)) / 100.0L);
}

// The largest amount of one SEPA payment the schemas allow: 999.999.999,99 €.
constexpr std::int64_t HoechstCent = 99'999'999'999;

// Why an amount cannot go into a SEPA file; empty when it can. An amount under half a
// cent would be written as 0.00, which invalidates the whole file.
std::string BetragMangel(std::int64_t cent) {
    if (cent <= 0) return "unter einem Cent";
    if (cent > HoechstCent) return "mehr als 999.999.999,99 €, der Höchstbetrag einer SEPA-Zahlung";
    return "";
}

// Why an account cannot go into a SEPA file; empty when it can. The values are checked
// again here, not only where they were entered: a hand-edited or older file may hold them
// with blanks, in lower case or malformed. IBAN and BIC are put into their normal form.
std::string KontoMangel(SepaKonto& konto) {
    if (KontoNormalisieren(konto.Iban).empty()) return "keine IBAN";
    try {
        konto.Iban = IbanPruefen(konto.Iban);
    } catch (const BankdatenFehler&) {
        return "IBAN „" + konto.Iban + "“ ungültig";
    }
    const std::string land = IbanLand(konto.Iban);
    if (!IstSepaLand(land)) return "IBAN aus " + land + ", einem Land außerhalb von SEPA";
    if (KontoNormalisieren(konto.Bic).empty()) {
        konto.Bic.clear();
        // Since 2016 an IBAN of the EEA is enough; the other SEPA countries still need a BIC.
        if (!IstEwrLand(land)) return "BIC fehlt (IBAN aus " + land + ", außerhalb des EWR)";
        return "";
    }
    try {
        konto.Bic = BicPruefen(konto.Bic);
    } catch (const BankdatenFehler&) {
        return "BIC „" + konto.Bic + "“ ungültig";
    }
    return "";
}

// The first name that still says something in the SEPA character set.
std::string Kontoname(std::initializer_list<std::string> namen) {
    for (const std::string& n : namen)
        if (!SepaText(n, 70).empty()) return n;
    return "NOTPROVIDED";
}

// The rules require the address (town and country at least) of a debtor whose account is
// outside the EEA; empty when it is there or not needed.
std::string AnschriftMangel(const SepaKonto& konto, const std::string& landText) {
    if (IstEwrLand(IbanLand(konto.Iban))) return "";
    const std::string grund = " (nötig für ein Konto außerhalb des EWR)";
    if (SepaText(konto.Anschrift.Ort, 35).empty()) return "Stadt fehlt in der Anschrift" + grund;
    if (landText.empty()) return "Land fehlt in der Anschrift" + grund;
    if (konto.Anschrift.Land.empty())
        return "Land „" + landText + "“ unbekannt (bitte als Ländercode, z. B. CH)";
    return "";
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

SepaAnschrift AnschriftAus(const TTeilhaber& t) {
    return {t.GetAdressfeld("Straße"), t.GetAdressfeld("No."), t.GetAdressfeld("PLZ"),
            t.GetAdressfeld("Stadt"), LaenderCode(t.GetAdressfeld("Land"))};
}

std::string TGemeinhort::AdressfeldPruefen(const std::string& feld, const std::string& wert,
                                           const DatumZeit& heute) {
    // A key with a bracket is read back as a section header: stored, it would turn the
    // partner file's address into a damaged line.
    if (feld.find_first_of("[]") != std::string::npos)
        throw std::invalid_argument("Das Adressfeld „" + feld +
                                    "“ kann nicht gespeichert werden: ein Feldname darf kein „[“ "
                                    "und kein „]“ enthalten. Es wurde nichts gespeichert.");
    return BankfeldPruefen(feld, wert, heute);
}

void TGemeinhort::UeberweisungenSchreiben(const std::string& monat) {
    FBankHinweis.clear();
    const std::string datei = UeberweisungDatei(monat);
    TBankverbindung bank(FFs);
    SepaKonto pakt = bank.GetPaktKonto();
    const SepaKonto anwalt = bank.GetAnwaltKonto();
    bank.Verwerfen();

    // "Bert (Auszahlung 10,00 €": a transfer as the hint names it.
    const auto benannt = [](const Zahlungsposten& z) {
        return (z.Teilhaber.empty() ? "Anwalt" : z.Anzeige) + " (" + z.Art + " " +
               EuroText(z.Betrag);
    };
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
            u.Empfaenger.Name = Kontoname(
                {anwalt.Name, FDaten ? FDaten->GetAnwalt("Name") : std::string(), "Anwalt"});
        } else {
            u.Empfaenger = {Kontoname({z.Inhaber, LesbarerName(z.Teilhaber)}), z.Iban, z.Bic};
            // Not required for a transfer, but it spares a payee outside the EEA a query
            // from his bank.
            if (!IstEwrLand(IbanLand(z.Iban))) u.Empfaenger.Anschrift = z.Anschrift;
        }
        std::string mangel = BetragMangel(u.Cent);
        if (mangel.empty()) mangel = KontoMangel(u.Empfaenger);
        if (!mangel.empty()) {
            fehlend.push_back(benannt(z) + ", " + mangel + ")");
            continue;
        }
        posten.push_back(std::move(u));
    }

    const std::string paktMangel = KontoMangel(pakt);
    if (!paktMangel.empty() || posten.empty()) {
        // A file of an earlier close of the same month would no longer match the list.
        if (FFs.Existiert(datei) && !FFs.Loeschen(datei))
            throw DateiFehler("Die veraltete Bankdatei „" + datei +
                              "“ konnte nicht gelöscht werden.");
        if (!paktMangel.empty()) {
            FBankHinweis = "Die Bankdatei „" + datei +
                           "“ wurde nicht geschrieben: in der Bankverbindung des Pakts fehlt "
                           "die IBAN oder sie ist unvollständig (" +
                           paktMangel + "). " + BankHinweisOrt;
            // Every transfer of the list is then one to make by hand.
            std::vector<std::string> alle;
            for (const Zahlungsposten& z : FZahlungen) alle.push_back(benannt(z) + ")");
            if (!alle.empty()) FBankHinweis += " Von Hand zu überweisen: " + Auflistung(alle) + ".";
        } else if (!fehlend.empty()) {
            FBankHinweis = "Die Bankdatei „" + datei +
                           "“ wurde nicht geschrieben: keine Überweisung kann in eine SEPA-Datei. "
                           "Von Hand zu überweisen: " +
                           Auflistung(fehlend) + ".";
        }
        return;
    }
    SepaKopf kopf;
    kopf.Erstellt = FUhr.Jetzt();
    kopf.NachrichtId = "GH-UEB-" + monat + "-" + Zeitstempel(kopf.Erstellt);
    // The next business day: never in the past on the day the file is written, and one day
    // to upload it.
    kopf.Termin = Target2Tag(FUhr.Heute(), 1);
    pakt.Name = Kontoname({pakt.Name, "Gemeinhort"});
    FFs.Ersetzen(datei, UeberweisungenXml(kopf, pakt, posten));
    if (!fehlend.empty())
        FBankHinweis = "In der Bankdatei „" + datei +
                       "“ fehlen Überweisungen, die keine SEPA-Datei aufnimmt; bitte von Hand "
                       "überweisen: " +
                       Auflistung(fehlend) + ".";
}

TGemeinhort::Lastschriftlauf TGemeinhort::Lastschriften(const std::string& monat) {
    Lastschriftlauf lauf;
    std::string& hinweis = lauf.Hinweis;
    if (!PaktExistiert()) throw DateiFehler("Im Arbeitsverzeichnis ist kein Pakt angelegt.");
    TBankverbindung bank(FFs);
    SepaKonto pakt = bank.GetPaktKonto();
    std::string glaeubigerId = bank.GetGlaeubigerId();
    bank.Verwerfen();
    const std::string paktMangel = KontoMangel(pakt);
    if (!paktMangel.empty() || glaeubigerId.empty())
        throw BankdatenFehler(
            "Keine Lastschriftdatei geschrieben: in der Bankverbindung des Pakts fehlen IBAN "
            "oder Gläubiger-ID (" +
            (paktMangel.empty() ? "keine Gläubiger-ID" : paktMangel) + "). " + BankHinweisOrt);
    try {
        glaeubigerId = GlaeubigerIdPruefen(glaeubigerId);
    } catch (const BankdatenFehler& e) {
        throw BankdatenFehler("Keine Lastschriftdatei geschrieben: " + std::string(e.what()) + " " +
                              BankHinweisOrt);
    }
    pakt.Name = Kontoname({pakt.Name, "Gemeinhort"});
    if (!IstMonat(monat))
        throw BankdatenFehler("„" + monat +
                              "“ ist kein Monat (erwartet wird JJJJMM, z. B. 200607).");

    const DatumZeit heute = FUhr.Heute().NurDatum();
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
        l.Zahler.Name = Kontoname(
            {t->GetAdressfeld("Kontoinhaber"), t->GetAdressfeld("Name"), LesbarerName(name)});
        l.Zahler.Anschrift = AnschriftAus(*t);
        const std::string landText = t->GetAdressfeld("Land");
        const std::string anzeige =
            t->GetAdressfeld("Name").empty() ? name : t->GetAdressfeld("Name");
        t.FreigebenGelesen();
        if (offen <= 0 || (l.Mandatsreferenz.empty() && mandatsdatum.empty())) continue;
        l.Cent = CentAusGeld(offen);
        std::string mangel = BetragMangel(l.Cent);
        if (mangel.empty()) mangel = KontoMangel(l.Zahler);
        const auto datum = LiesDatum(mandatsdatum);
        if (mangel.empty() && l.Mandatsreferenz.empty()) mangel = "keine Mandatsreferenz";
        if (mangel.empty()) {
            try {
                l.Mandatsreferenz = MandatsreferenzPruefen(l.Mandatsreferenz);
            } catch (const BankdatenFehler&) {
                mangel = "Mandatsreferenz „" + l.Mandatsreferenz + "“ ungültig";
            }
        }
        if (mangel.empty() && !datum) mangel = "kein gültiges Mandatsdatum";
        if (mangel.empty() && *datum > heute) mangel = "Mandatsdatum in der Zukunft";
        if (mangel.empty()) mangel = AnschriftMangel(l.Zahler, landText);
        if (!mangel.empty()) {
            fehlend.push_back(anzeige + " (" + EuroText(offen) + ", " + mangel + ")");
            continue;
        }
        // Only where the rules ask for it: an address in the EEA stays with the pact.
        if (IstEwrLand(IbanLand(l.Zahler.Iban))) l.Zahler.Anschrift = {};
        l.Mandatsdatum = *datum;
        l.Zweck = "Gemeinhort Beitrag " + monat + " " + name;
        l.EndToEndId = "GH" + monat + "-B" + std::to_string(posten.size() + 1);
        posten.push_back(std::move(l));
    }
    lauf.Ausgelassen = static_cast<int>(fehlend.size());
    if (!fehlend.empty())
        hinweis =
            "Ohne Lastschrift (Mandat oder Konto unvollständig): " + Auflistung(fehlend) + ".";
    if (posten.empty()) {
        hinweis = "Keine Lastschriftdatei geschrieben: kein Teilhaber mit Mandat hat im Monat " +
                  monat + " einen offenen Beitrag, der eingezogen werden kann." +
                  (hinweis.empty() ? "" : " " + hinweis);
        return lauf;
    }
    SepaKopf kopf;
    kopf.Erstellt = FUhr.Jetzt();
    kopf.NachrichtId = "GH-LS-" + monat + "-" + Zeitstempel(kopf.Erstellt);
    // Recurring core debits reach the bank at least one business day before they fall due;
    // two leave room for an upload late in the day.
    kopf.Termin = Target2Tag(FUhr.Heute(), 2);
    lauf.Datei = LastschriftDatei(monat);
    FFs.Ersetzen(lauf.Datei, LastschriftenXml(kopf, pakt, glaeubigerId, posten));
    lauf.Anzahl = static_cast<int>(posten.size());
    for (const SepaLastschrift& l : posten) lauf.Summe += l.Cent * 100;
    return lauf;
}

}  // namespace gem
