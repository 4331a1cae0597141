// The booking actions of the command line. Each does what the window's handler does: the
// same engine operation for the engine's own booking month and today, the same rules and
// journal records. What the window asks becomes an option (--neu, --trotzdem); what the
// window shows in a message window goes to standard error with exit code 1; a short
// confirmation goes to standard output.
#include <algorithm>
#include <string>

#include "cli/Kommandozeile_internal.h"
#include "engine/Uebersicht.h"
#include "engine/Vertragswerte.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"
#include "platform/Festkomma.h"
#include "platform/TextFormen.h"
#include "platform/Transaktion.h"

namespace gem::cli {

namespace {

constexpr int MindestLaengeName = 4;

// Length as the user sees it: characters, not the bytes of their UTF-8 form.
int Zeichen(const std::string& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

Geld BetragLesen(const std::string& text) {
    const auto betrag = LiesBetrag(text);
    if (!betrag)
        throw AufrufFehler("„" + text +
                           "“ ist kein gültiger Betrag (Beispiele: 180, 12,50, 1.234,50).");
    // Money is booked to the cent; a finer amount would be stored rounded without a word
    // ("0,00001" as 0,00).
    if (*betrag % (GeldProEuro / 100) != 0)
        throw AufrufFehler("„" + text +
                           "“ hat mehr als zwei Nachkommastellen; gebucht wird auf den Cent "
                           "genau (etwa 12,50).");
    return *betrag;
}

// An amount to book: also more than nothing, as an invoice or deposit of 0,00 is no booking.
Geld BuchungsbetragLesen(const std::string& text) {
    const Geld betrag = BetragLesen(text);
    if (betrag <= 0)
        throw AufrufFehler("„" + text +
                           "“ ist kein Betrag, der gebucht werden kann: er muss "
                           "größer als 0 sein.");
    return betrag;
}

void KasseVerlangen(Buchhaltung& b) {
    // A pact whose month has no cash file yet gets it when the month is opened.
    if (!b->KasseOffen()) b.Oeffnen();
    if (!b->KasseOffen()) throw Abgelehnt("Die Kasse ist nicht offen.");
}

std::string Euro(Geld g) {
    return GeldAnzeige(g) + " €";
}

// A value as the window's memos take it: blanks and control characters around it removed,
// a line break inside joined with one blank (stored values are single lines).
std::string Wertbereinigt(const std::string& roh) {
    std::string aus;
    bool umbruch = false;
    for (const char c : roh) {
        if (c == '\r' || c == '\n') {
            umbruch = true;
            continue;
        }
        if (umbruch && !aus.empty()) aus += ' ';
        umbruch = false;
        aus += c;
    }
    auto rand = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!aus.empty() && rand(aus.back())) aus.pop_back();
    std::size_t vorn = 0;
    while (vorn < aus.size() && rand(aus[vorn])) ++vorn;
    return aus.substr(vorn);
}

}  // namespace

std::pair<std::string, std::string> FeldWert(const std::string& angabe) {
    const auto gleich = angabe.find('=');
    if (gleich == std::string::npos || gleich == 0)
        throw AufrufFehler("„" + angabe + "“ ist keine Angabe der Form FELD=WERT.");
    return {angabe.substr(0, gleich), Wertbereinigt(angabe.substr(gleich + 1))};
}

int Einzahlen(Kontext& k) {
    const std::string& getippt = k.Argumente.at(0);
    std::optional<Geld> betrag;
    if (k.Argumente.size() > 1) betrag = BuchungsbetragLesen(k.Argumente[1]);
    Buchhaltung b(k);
    const auto vorhanden = b->TeilhaberFinden(getippt);
    std::string name = vorhanden.value_or(getippt);
    if (!vorhanden) {
        if (Zeichen(getippt) < MindestLaengeName)
            throw Abgelehnt(
                "Buchung war nicht möglich: Der Teilhabername braucht mindestens 4 Zeichen.");
        const std::string fehler = TGemeinhort::NeuerNameFehler(getippt);
        if (!fehler.empty()) throw Abgelehnt("Buchung war nicht möglich: " + fehler);
    }
    KasseVerlangen(b);
    if (!vorhanden && !k.Hat("--neu"))
        throw Abgelehnt("Buchung war nicht möglich: Einen Teilhaber „" + getippt +
                        "“ gibt es nicht. Mit --neu wird er aufgenommen.");
    // Without an amount: what the month's contribution still lacks; a back payment or a
    // payment ahead is an amount the partner really paid, so it is typed.
    const Geld wert = betrag.value_or(b->EinzahlungAufteilen(name, GroessterBetrag).Beitrag);
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    if (wert == 0 && !betrag)
        throw Abgelehnt(
            "Für diesen Tag / Monat existiert eine Buchung. Bitte die Korrektur "
            "benutzen (gemeinhort-cli korrektur), oder den gezahlten Betrag angeben.");
    // Read before the booking: once it is done, a failing read must not report it as failed
    // (a retry would book it twice).
    const std::string anzeige = vorhanden ? b->Anzeigename(name) : getippt;
    std::string meldung;
    const TGemeinhort::Aufteilung a = b->Zahlungseingang(name, wert, k.Zeit.Heute(), meldung);
    if (meldung.empty() && !vorhanden) {
        // The file carries the name as it normalises; the lists show it as typed. A step of
        // its own after the deposit: when it fails, the deposit stands and the name waits.
        try {
            name = b->TeilhaberFinden(name).value_or(name);
            (void)b->NameAlsGeschriebenMerken(name, getippt);
        } catch (const NachCommitFehler&) {
            throw;
        } catch (const ReparaturNoetigFehler&) {
            throw;
        } catch (const DateiFehler& e) {
            k.Fehler << "Warnung: Die Einzahlung ist gebucht, aber der Name „" << getippt
                     << "“ wie eingegeben wurde nicht gemerkt: " << e.what() << "\n";
        }
    }
    b.Schliessen();
    if (!meldung.empty()) throw Abgelehnt(meldung);
    k.Aus << "Einzahlung gebucht: " << anzeige << ", " << Euro(wert) << " im Monat " << monat;
    if (a.Nachzahlung > 0 || a.Guthaben > 0) k.Aus << ": " << TGemeinhort::AufteilungText(a);
    k.Aus << ".\n";
    return CliErfolg;
}

// The partner a typed name means (TeilhaberFinden), or the refusal.
std::string Gemeint(Buchhaltung& b, const std::string& getippt) {
    const auto name = b->TeilhaberFinden(getippt);
    if (!name) throw Abgelehnt("Dieser Teilhaber existiert nicht („" + getippt + "“).");
    return *name;
}

namespace {

TGemeinhort::Korrekturart ArtLesen(const std::string& text) {
    const std::string art = AnsiGross(text);
    if (art == "EINZAHLUNG" || art == "EINZAHLG") return TGemeinhort::Korrekturart::Einzahlung;
    if (art == "RECHNUNG") return TGemeinhort::Korrekturart::Rechnung;
    throw AufrufFehler("„" + text + "“ ist keine Buchungsart: einzahlung oder rechnung.");
}

// TAG: the booking day (TT.MM.JJJJ) or, where a day holds several, the booking's number.
void TagLesen(const std::string& text, TGemeinhort::Buchungswahl& wahl) {
    if (!text.empty() && text.size() <= 6 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        wahl.Nummer = std::stoull(text);
        return;
    }
    const auto tag = LiesDatum(text);
    if (!tag) throw AufrufFehler("„" + text + "“ ist kein Tag (TT.MM.JJJJ) und keine Nummer.");
    wahl.Tag = DatumText(*tag);
}

int Aendern(Kontext& k, bool korrektur) {
    const std::vector<std::string>& a = k.Argumente;
    TGemeinhort::Buchungswahl wahl;
    wahl.Art = ArtLesen(a.at(1));
    std::optional<Geld> neu;
    std::size_t tagIndex = 2;
    if (korrektur) {
        if (a.size() < 3) throw AufrufFehler("Der neue Betrag fehlt.");
        neu = BetragLesen(a.back());
        if (a.size() > 4) throw AufrufFehler("Zu viele Angaben.");
    }
    if (a.size() > tagIndex + (korrektur ? 1 : 0)) TagLesen(a[tagIndex], wahl);
    Buchhaltung b(k);
    KasseVerlangen(b);
    const std::string name = Gemeint(b, a.at(0));
    const std::string anzeige = b->Anzeigename(name);
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    std::string meldung;
    if (neu)
        b->Korrektur(name, wahl, *neu, meldung);
    else
        b->Storno(name, wahl, meldung);
    b.Schliessen();
    if (!meldung.empty()) throw Abgelehnt(meldung);
    const char* art = wahl.Art == TGemeinhort::Korrekturart::Einzahlung ? "Einzahlung" : "Rechnung";
    if (neu)
        k.Aus << art << " von " << anzeige << " im Monat " << monat << " korrigiert auf "
              << Euro(*neu) << ".\n";
    else
        k.Aus << art << " von " << anzeige << " im Monat " << monat << " storniert.\n";
    return CliErfolg;
}

}  // namespace

int Korrigieren(Kontext& k) {
    return Aendern(k, true);
}

int Stornieren(Kontext& k) {
    return Aendern(k, false);
}

int RechnungBuchen(Kontext& k) {
    const Geld betrag = BuchungsbetragLesen(k.Argumente.at(1));
    Buchhaltung b(k);
    const std::string name = Gemeint(b, k.Argumente.at(0));
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    // Counted in the engine's documents: a read of the files after the commit that failed
    // would report a booked invoice as failed, and a retry would book it twice.
    const std::int32_t vorher = b->GetRechnungsbuchungen();
    const std::string anzeige = b->Anzeigename(name);
    std::string meldung;
    b->Rechnung(name, monat, betrag, k.Zeit.Heute(), meldung);
    const double anteil = b->GetExtSozialanteil();
    const bool gebucht = b->GetRechnungsbuchungen() != vorher;
    b.Schliessen();
    if (!meldung.empty()) throw Abgelehnt(meldung);
    if (!gebucht)
        throw Abgelehnt("Die Rechnung konnte nicht gebucht werden (Grund im Journal des Monats).");
    k.Aus << "Rechnung gebucht: " << anzeige << ", " << Euro(betrag) << " im Monat " << monat
          << "; Sozialanteil jetzt " << FestkommaText(anteil * 100, 8, 2) << " %.\n";
    return CliErfolg;
}

int Auszahlen(Kontext& k) {
    Buchhaltung b(k);
    KasseVerlangen(b);
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    const bool ok = b->Auszahlungen(monat);
    b.Schliessen();
    if (!ok)
        throw Abgelehnt(
            "Nicht alle Auszahlungen konnten gebucht werden, weil eine Teilhaberdatei oder "
            "die Kassendatei nicht geschrieben werden konnte. Die betroffenen Teilhaber sind "
            "unverändert; bitte die Dateien prüfen und die Auszahlungen erneut starten. (" +
            b->GetAuszahlungsFehler() + ")");
    k.Aus << "Alle Rechnungen des Monats " << monat << " sind ausgezahlt.\n";
    return CliErfolg;
}

int AuszahlungenVerwerfen(Kontext& k) {
    Buchhaltung b(k);
    KasseVerlangen(b);
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    b->BuchungenVerwerfen(monat, BaAuszahlungen);
    b.Schliessen();
    k.Aus << "Die Auszahlungen des Monats " << monat << " sind verworfen.\n";
    return CliErfolg;
}

int Abschluss(Kontext& k) {
    Buchhaltung b(k);
    KasseVerlangen(b);
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    if (b->Monatsabschluss(monat, false, k.Zeit.Heute())) {
        if (!k.Hat("--trotzdem")) {
            b.Schliessen();
            throw Abgelehnt(
                "Es haben noch nicht alle Teilhaber eingezahlt; der Monat bleibt offen. Mit "
                "--trotzdem wird er dennoch abgeschlossen.");
        }
        (void)b->Monatsabschluss(b->GetBuchungsmonat(), true, k.Zeit.Heute());  // forced
    }
    const std::string neu = b->GetBuchungsmonat();
    b.Schliessen();
    k.Aus << "Monat " << monat << " abgeschlossen; offen ist jetzt " << neu << ".\n";
    for (const std::string& d : b.Start.Dokumente) k.Aus << "Überweisungsliste: " << d << "\n";
    if (!b->GetBankHinweis().empty()) k.Fehler << "Warnung: " << b->GetBankHinweis() << "\n";
    return CliErfolg;
}

int Austreten(Kontext& k) {
    Buchhaltung b(k);
    const std::string name = Gemeint(b, k.Argumente.at(0));
    b.Oeffnen();
    b->Austritt(name);
    b.Schliessen();
    // The exit has happened: a view of it that cannot be read is a warning, no failure.
    std::optional<Geld> auszahlung;
    std::string warnung;
    try {
        if (const auto konto = TUebersicht(k.Fs, k.Zeit).Konto(name))
            auszahlung = konto->AustrittsAuszahlung;
    } catch (const std::exception& e) {
        warnung = e.what();
    }
    k.Aus << name << " ist ausgetreten";
    if (auszahlung) k.Aus << "; ihm stehen " << Euro(*auszahlung) << " zu";
    k.Aus << ".\n";
    if (!warnung.empty())
        k.Fehler << "Warnung: Der Betrag, der ihm zusteht, kann nicht angezeigt werden: " << warnung
                 << "\n";
    return CliErfolg;
}

int Verwerfen(Kontext& k) {
    Buchhaltung b(k);
    KasseVerlangen(b);
    const std::string monat = b->GetBuchungsmonat();
    b.Oeffnen();
    const bool ok = b->MonatVerwerfen(monat);
    const std::string neu = b->GetBuchungsmonat();
    b.Schliessen();
    if (!ok) throw Abgelehnt("Der Monat " + monat + " wurde nicht verworfen.");
    k.Aus << "Monat " << monat << " verworfen; offen ist jetzt " << neu << ".\n";
    return CliErfolg;
}

int Adresse(Kontext& k) {
    const std::string& getippt = k.Argumente.at(0);
    std::vector<std::pair<std::string, std::string>> felder;
    for (std::size_t i = 1; i < k.Argumente.size(); ++i) felder.push_back(FeldWert(k.Argumente[i]));
    // A wrong IBAN refuses the whole call: no field is stored, nothing journaled.
    for (const auto& [feld, wert] : felder)
        if (!wert.empty()) (void)TGemeinhort::AdressfeldPruefen(feld, wert, k.Zeit.Heute());
    Buchhaltung b(k);
    const auto vorhanden = b->TeilhaberFinden(getippt);
    const std::string name = vorhanden.value_or(getippt);
    if (!vorhanden) {
        std::string fehler = TGemeinhort::NeuerNameFehler(getippt);
        // A partner who could never pay in: a deposit refuses a name this short.
        if (fehler.empty() && Zeichen(getippt) < MindestLaengeName)
            fehler = "Der Teilhabername braucht mindestens 4 Zeichen; „" + getippt +
                     "“ wurde nicht angelegt.";
        if (!fehler.empty()) throw Abgelehnt(fehler);
        if (!k.Hat("--neu"))
            throw Abgelehnt("Dieser Teilhaber existiert nicht („" + getippt +
                            "“). Mit --neu wird er angelegt.");
    }
    b.Oeffnen();
    if (!b->TeilhaberOeffnen(name))
        throw Abgelehnt("„" + name + "“ kann keinen Teilhaber benennen.");
    const std::string tag = DatumZuTag(k.Zeit.Heute());
    std::string fehler;
    try {
        for (const auto& [feld, wert] : felder) {
            if (wert.empty()) continue;
            if (!b->SetAdressfeld(feld, wert, tag) && fehler.empty())
                fehler = "Das Feld „" + feld + "“ konnte nicht gespeichert werden.";
        }
    } catch (...) {
        try {
            b->TeilhaberSchliessen();
        } catch (...) {
        }
        throw;
    }
    b->TeilhaberSchliessen();
    if (!vorhanden)
        (void)b->NameAlsGeschriebenMerken(b->TeilhaberFinden(name).value_or(name), getippt);
    b.Schliessen();
    if (!fehler.empty()) throw Abgelehnt(fehler);
    k.Aus << "Adresse von " << getippt << " gespeichert.\n";
    return CliErfolg;
}

int Vertrag(Kontext& k) {
    std::vector<std::pair<std::string, std::string>> angaben;
    for (const std::string& a : k.Argumente) angaben.push_back(FeldWert(a));
    Buchhaltung b(k);
    const bool angelegt = b->IstAngelegt();
    Vertragswerte w{EuroAusGeld(b->GetBeitrag()),
                    EuroAusGeld(b->GetHonorarEingangsbuchung()),
                    EuroAusGeld(b->GetHonorarRechnungsbuchung()),
                    b->GetExtSozialanteil(),
                    b->GetDaempfung(),
                    EuroAusGeld(b->GetGrundsicherung()),
                    EuroAusGeld(b->GetLimitVirtSumme())};
    const std::pair<const char*, double*> betraege[] = {
        {"Beitrag", &w.Beitrag},
        {"HonorarEingangsbuchung", &w.HonorarEingang},
        {"HonorarRechnungsbuchung", &w.HonorarRechnung},
        {"Grundsicherung", &w.Grundsicherung},
        {"LimitVirtSumme", &w.LimitVirtSumme}};
    const std::pair<const char*, double*> anteile[] = {{"Sozialanteil", &w.Sozialanteil},
                                                       {"Daempfung", &w.Daempfung}};
    const std::string anwaltPraefix = "Anwalt.";
    std::vector<std::pair<std::string, std::string>> anwalt;
    for (const auto& [feld, wert] : angaben) {
        bool erkannt = false;
        for (const auto& [name, ziel] : betraege)
            if (GleichOhneFall(feld, name)) {
                *ziel = EuroAusGeld(BetragLesen(wert));
                erkannt = true;
            }
        for (const auto& [name, ziel] : anteile)
            if (GleichOhneFall(feld, name)) {
                const auto zahl = LiesZahl(wert);
                if (!zahl)
                    throw AufrufFehler("„" + wert + "“ ist kein gültiger Anteil für " + feld +
                                       " (Beispiel: 0,65).");
                *ziel = *zahl;
                erkannt = true;
            }
        if (!erkannt && feld.size() > anwaltPraefix.size() &&
            GleichOhneFall(feld.substr(0, anwaltPraefix.size()), anwaltPraefix)) {
            anwalt.emplace_back(feld.substr(anwaltPraefix.size()), wert);
            erkannt = true;
        }
        if (!erkannt) throw AufrufFehler("Unbekanntes Vertragsfeld „" + feld + "“.");
        if (angelegt && GleichOhneFall(feld, "Sozialanteil"))
            throw Abgelehnt(
                "Der Sozialanteil wird nur beim Anlegen des Pakts vereinbart; danach berechnet "
                "ihn jeder Monatsabschluss neu.");
    }
    std::string fehler = VertragswerteFehler(w, !angelegt);
    for (const auto& [feld, wert] : anwalt)
        if (fehler.empty()) fehler = AnwaltFeldFehler(feld, wert);
    if (!fehler.empty()) throw Abgelehnt(fehler);

    b.Oeffnen();
    const DatumZeit heute = k.Zeit.Heute();
    if (angelegt) {
        b->VertragErgaenzen(ProgrammKennung, heute, GeldAusEuro(w.Beitrag),
                            GeldAusEuro(w.HonorarEingang), GeldAusEuro(w.HonorarRechnung),
                            GeldAusEuro(w.Daempfung), GeldAusEuro(w.Grundsicherung),
                            GeldAusEuro(w.LimitVirtSumme));
    } else {
        std::string meldung;
        b->PaktAnlegen(ProgrammKennung, meldung, heute, GeldAusEuro(w.Beitrag),
                       GeldAusEuro(w.HonorarEingang), GeldAusEuro(w.HonorarRechnung),
                       SozialanteilIntern(w.Sozialanteil), w.Daempfung,
                       GeldAusEuro(w.Grundsicherung), GeldAusEuro(w.LimitVirtSumme));
    }
    const std::string tag = DatumZuTag(heute);
    for (const auto& [feld, wert] : anwalt)
        if (!wert.empty()) b->SetAnwalt(feld, wert, tag);
    const std::string monat = b->GetBuchungsmonat();
    b.Schliessen();
    k.Aus << (angelegt ? "Ergänzungsvertrag eingetragen." : "Neuer Pakt angelegt.")
          << " Buchungsmonat: " << monat << ".\n";
    return CliErfolg;
}

}  // namespace gem::cli
