// Booking a bank statement: all its confirmed payments as one operation. The deposits are
// booked as Zahlungseingang books one typed in, in the statement's order, so the files end
// exactly as typing them would have left them; but each partner document and the cash file
// are held in memory across the whole statement and written once, since writing them again
// for every payment costs a statement of thousands of payments seconds.
#include <map>
#include <memory>
#include <set>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Bankimport.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

const std::string NichtsGebucht = "Es wurde nichts gebucht.";

// "2006-08-05" as a date; nothing for another form.
std::optional<DatumZeit> Bankdatum(const std::string& tag) {
    if (tag.size() != 10 || tag[4] != '-' || tag[7] != '-') return std::nullopt;
    const auto zahl = [&](std::size_t ab, std::size_t n) {
        int w = 0;
        for (std::size_t i = ab; i < ab + n; ++i) {
            if (tag[i] < '0' || tag[i] > '9') return -1;
            w = w * 10 + (tag[i] - '0');
        }
        return w;
    };
    const DatumZeit d = DatumZeit::Datum(zahl(0, 4), zahl(5, 2), zahl(8, 2));
    if (!d.IstGueltig()) return std::nullopt;
    return d;
}

bool IstEinzahlungsart(Zahlungsart art) {
    return art == Zahlungsart::Beitrag || art == Zahlungsart::Nachzahlung ||
           art == Zahlungsart::Vorauszahlung;
}

// Documents held for the length of the booking; dropped without write-back when it ends,
// by success (they were written) or by an error (the transaction takes everything back).
struct Dokumente {
    std::map<std::string, std::unique_ptr<TTeilhaber>> Teilhaber;
    std::unique_ptr<TBankimport> Import;
    ~Dokumente() {
        // An entry whose file could not be read holds nothing.
        for (auto& [datei, t] : Teilhaber)
            if (t) t->Verwerfen();
        if (Import) Import->Verwerfen();
    }
};

}  // namespace

TGemeinhort::Bankimportergebnis TGemeinhort::KontoauszugBuchen(
    const TBankauszug& auszug, const std::vector<Bankbuchung>& auswahl, std::string& meldung) {
    Bankimportergebnis ergebnis;
    meldung = "Die Kasse ist nicht offen. " + NichtsGebucht;
    if (!KasseOffen()) return ergebnis;
    meldung.clear();
    if (auswahl.empty()) return ergebnis;

    const std::string monat = GetBuchungsmonat();
    const std::vector<std::string> schluessel = Zahlungsschluessel(auszug);
    // Every choice is checked before anything is written.
    std::set<std::size_t> gesehen;
    std::vector<Bankbuchung> liste;
    for (const Bankbuchung& b : auswahl) {
        const std::string zeile = "Zahlung " + std::to_string(b.Zahlung + 1) + ": ";
        if (b.Zahlung >= auszug.Zahlungen.size()) {
            meldung = zeile + "gibt es im Kontoauszug nicht. " + NichtsGebucht;
            return ergebnis;
        }
        if (!gesehen.insert(b.Zahlung).second) continue;
        const TBankzahlung& z = auszug.Zahlungen[b.Zahlung];
        if (b.Art == Zahlungsart::Auszahlung) {
            if (z.Gutschrift || !IstEigeneUeberweisung(z.EndToEndId)) {
                meldung =
                    zeile + "ist keine Überweisung aus einer Datei des Programms. " + NichtsGebucht;
                return ergebnis;
            }
        } else if (b.Art == Zahlungsart::Storno) {
            if (z.Gutschrift || !z.Rueckgabe) {
                meldung = zeile + "ist keine Rücklastschrift. " + NichtsGebucht;
                return ergebnis;
            }
        } else if (IstEinzahlungsart(b.Art)) {
            if (!z.Gutschrift || z.Rueckgabe) {
                meldung = zeile + "ist keine Einzahlung. " + NichtsGebucht;
                return ergebnis;
            }
            meldung = BetragFehler(z.Betrag, zeile + "Der Betrag");
            if (!meldung.empty()) return ergebnis;
            if (z.Betrag == 0) {
                meldung = zeile + "hat keinen Betrag. " + NichtsGebucht;
                return ergebnis;
            }
        } else {
            meldung = zeile +
                      "Bitte wählen, als was sie gebucht werden soll (Beitrag, "
                      "Nachzahlung oder Vorauszahlung). " +
                      NichtsGebucht;
            return ergebnis;
        }
        if (b.Art != Zahlungsart::Auszahlung &&
            (!IstSichererName(b.Teilhaber) || !IstSchluesselname(b.Teilhaber) ||
             !TeilhaberExistiert(b.Teilhaber))) {
            meldung = zeile + "Den Teilhaber „" + b.Teilhaber + "“ gibt es nicht. " + NichtsGebucht;
            return ergebnis;
        }
        liste.push_back(b);
    }
    meldung = Befundmeldung(FKasse->BuchungswertePruefen(monat), NichtsGebucht);
    if (!meldung.empty()) return ergebnis;

    AutomatischSichern("vor dem Einlesen des Kontoauszugs " + auszug.Datei);
    TeilhaberSchliessen();
    const Geld beitrag = FDaten->GetBeitrag();
    const DatumZeit heute = FUhr.Heute();
    try {
        Vorgang v(*this);
        Dokumente d;
        d.Import = std::make_unique<TBankimport>(FFs);
        // A deposit or cancellation names the month it went into; a discard of that month
        // forgets it again.
        const auto merken = [&](const Bankbuchung& b, const std::string& was) {
            const TBankzahlung& z = auszug.Zahlungen[b.Zahlung];
            const std::string buchungsmonat = b.Art == Zahlungsart::Auszahlung ? "" : monat;
            d.Import->Merken(schluessel[b.Zahlung],
                             z.Buchungstag + "," + BetragText(z.Betrag) + "," + was, buchungsmonat);
        };
        std::vector<const Bankbuchung*> einzahlungen;
        // Cancellations first: each is an operation of its own on the files as they are,
        // nested in this one, and must not see partner documents held below.
        for (const Bankbuchung& b : liste) {
            if (d.Import->IstBekannt(schluessel[b.Zahlung])) {
                ++ergebnis.Bekannt;
                continue;
            }
            const TBankzahlung& z = auszug.Zahlungen[b.Zahlung];
            if (b.Art == Zahlungsart::Auszahlung) {
                d.Import->AusfuehrungMerken(z.EndToEndId,
                                            z.Buchungstag + "," + BetragText(z.Betrag));
                merken(b, "Auszahlung " + z.EndToEndId);
                ++ergebnis.Ausgefuehrt;
            } else if (b.Art == Zahlungsart::Storno) {
                std::optional<Monatsbuchung> ziel;
                for (const Monatsbuchung& m : Monatsbuchungen(b.Teilhaber))
                    if (m.Art == Korrekturart::Einzahlung && !m.AusGuthaben && m.Betrag == z.Betrag)
                        ziel = m;
                if (!ziel)
                    throw DateiFehler(b.Teilhaber + " hat im Monat " + monat +
                                      " keine Einzahlung über " +
                                      WaehrungText(EuroAusGeld(z.Betrag)) +
                                      ", die die Rücklastschrift stornieren könnte.");
                std::string m;
                Storno(b.Teilhaber, {Korrekturart::Einzahlung, "", ziel->Nummer}, m);
                if (!m.empty()) throw DateiFehler(m);
                merken(b, "Storno," + b.Teilhaber);
                ++ergebnis.Storniert;
            } else {
                einzahlungen.push_back(&b);
            }
        }

        for (const Bankbuchung* b : einzahlungen) {
            const TBankzahlung& z = auszug.Zahlungen[b->Zahlung];
            const std::string datei = TeilhaberDateiSuchen(FFs, b->Teilhaber);
            const std::string name = TeilhaberAusDatei(datei);
            std::unique_ptr<TTeilhaber>& t = d.Teilhaber[datei];
            if (!t) {
                t = std::make_unique<TTeilhaber>(FFs, datei);
                BefundeAblehnen(t->KopfwertePruefen(), NichtsGebucht);
            }
            const Einzahlungsteile teile = EinzahlungTeilen(
                z.Betrag, beitrag,
                GeldMinus(t->GetEinzahlungMonat(monat), t->GetNachzahlungMonat(monat)),
                t->GetSummeOffen());
            const Geld kasse = teile.Beitrag + teile.Nachzahlung;
            TTeilhaber::Zahlung alt;
            alt.Nr = t->NaechsteZahlung(monat);
            TTeilhaber::Zahlung neu = alt;
            neu.Einzahlung = kasse;
            neu.Nachzahlung = teile.Nachzahlung;
            neu.Guthaben = teile.Guthaben;
            t->ZahlungSetzen(monat, alt, neu);
            // The bank's day where it lies in the open month: the cash file's days are
            // those of the month.
            const auto tag = Bankdatum(z.Buchungstag);
            const std::string tagText =
                DatumText(tag && DatumZuMonat(*tag) == monat ? *tag : heute);
            if (kasse > 0) {
                FKasse->PostenEintragen(monat, TKasse::Postenart::Einzahlung, name, tagText, kasse);
                Protokoll("Einzahlg," + name + "," + BetragText(kasse));
            }
            if (teile.Nachzahlung > 0)
                Protokoll("Nachzahlg," + name + "," + BetragText(teile.Nachzahlung));
            if (teile.Guthaben > 0) {
                FKasse->PostenEintragen(monat, TKasse::Postenart::Guthaben, name, tagText,
                                        teile.Guthaben);
                Protokoll("Guthaben," + name + "," + BetragText(teile.Guthaben));
            }
            merken(*b, std::string(ZahlungsartText(b->Art)) + "," + name);
            ++ergebnis.Gebucht;
            ergebnis.Summe = GeldPlus(ergebnis.Summe, z.Betrag);
        }

        for (auto& [datei, t] : d.Teilhaber) t->UpdateFile();
        FKasse->UpdateFile();
        if (ergebnis.Gebucht + ergebnis.Storniert + ergebnis.Ausgefuehrt > 0)
            d.Import->UpdateFile();
        v.Festschreiben();
        return ergebnis;
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const DateiFehler& e) {
        meldung = "Der Kontoauszug „" + auszug.Datei + "“ wurde nicht gebucht: " + e.what() + " " +
                  NichtsGebucht;
    } catch (const KodierungsFehler& e) {
        meldung = "Der Kontoauszug „" + auszug.Datei + "“ wurde nicht gebucht: " + e.what() + " " +
                  NichtsGebucht;
    }
    return {};
}

}  // namespace gem
