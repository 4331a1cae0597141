#include "cli/Bank.h"

#include <stdexcept>
#include <utility>

#include "platform/TextFormen.h"

namespace gem::cli {

const char* const BankverbindungHilfe =
    "Zeigt ohne FELD=WERT die Bankverbindung des Pakts und des Anwalts; mit FELD=WERT\n"
    "werden die Felder gesetzt (alle oder keines, wenn eines falsch ist; ein leerer WERT\n"
    "löscht das Feld). Felder: Kontoinhaber, IBAN, BIC, Gläubiger-ID (für Lastschriften),\n"
    "Anwalt-Kontoinhaber, Anwalt-IBAN, Anwalt-BIC. Jede IBAN wird geprüft (Land, Länge,\n"
    "Prüfziffern). Gespeichert in A_Bankverbindung.gem im Arbeitsverzeichnis; ohne IBAN\n"
    "des Pakts schreibt der Monatsabschluss keine Überweisungsdatei TransfersJJJJMM.xml.\n";

const char* const LastschriftHilfe =
    "Schreibt LastschriftenJJJJMM.xml (SEPA-Basislastschrift, wiederkehrend) für jeden\n"
    "Teilhaber mit Mandat (Adressfelder Mandatsreferenz, Mandatsdatum, IBAN), dessen\n"
    "Einzahlungen im MONAT (Standard: der offene Buchungsmonat, JJJJMM) unter dem Beitrag\n"
    "liegen: eingezogen wird der Beitrag minus das Eingezahlte. Braucht IBAN und\n"
    "Gläubiger-ID des Pakts (bankverbindung). Teilhaber mit unvollständigem Mandat werden\n"
    "auf der Fehlerausgabe genannt.\n";

int Bankverbindung(TGemeinhort& engine, const std::vector<std::string>& argumente,
                   std::ostream& aus) {
    if (argumente.empty()) {
        for (const std::string& feld : TGemeinhort::BankverbindungFelder())
            aus << feld << "=" << engine.GetBankverbindung(feld) << "\n";
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> felder;
    for (const std::string& a : argumente) {
        const auto gleich = a.find('=');
        if (gleich == std::string::npos || gleich == 0)
            throw std::invalid_argument("„" + a + "“ ist keine Angabe FELD=WERT.");
        felder.emplace_back(a.substr(0, gleich), a.substr(gleich + 1));
    }
    engine.SetBankverbindung(felder);
    aus << "Bankverbindung gespeichert.\n";
    return 0;
}

int Lastschrift(TGemeinhort& engine, const std::vector<std::string>& argumente,
                std::ostream& aus, std::ostream& fehler) {
    const std::string monat = argumente.empty() ? engine.GetBuchungsmonat() : argumente[0];
    const TGemeinhort::Lastschriftlauf lauf = engine.Lastschriften(monat);
    if (lauf.Datei.empty()) {
        aus << lauf.Hinweis << "\n";
        return 0;
    }
    aus << "Lastschriftdatei " << lauf.Datei << " geschrieben: " << lauf.Anzahl
        << (lauf.Anzahl == 1 ? " Lastschrift über " : " Lastschriften über ")
        << WaehrungText(static_cast<long double>(lauf.Summe) / GeldProEuro) << ".\n";
    if (!lauf.Hinweis.empty()) fehler << "Warnung: " << lauf.Hinweis << "\n";
    return 0;
}

}  // namespace gem::cli
