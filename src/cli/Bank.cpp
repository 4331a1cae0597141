// The bank commands: `bankverbindung` shows or sets the pact's and the trustee's accounts,
// `lastschrift` writes the direct debits of a month.
#include <utility>

#include "cli/Kommandozeile_internal.h"
#include "platform/TextFormen.h"

namespace gem::cli {

// Both commands open the books through a Buchhaltung, reach the engine with its arrow operator,
// and close it with Schliessen before they return success. Results go to k.Aus and warnings about
// debtors left out go to k.Fehler, so a script can keep the two apart. A refusal leaves as an
// exception instead of a return code.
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
    "Gläubiger-ID des Pakts (bankverbindung). Fällig am zweiten TARGET2-Geschäftstag nach\n"
    "heute. Wer nicht eingezogen werden kann (Mandat oder Konto unvollständig, Konto\n"
    "außerhalb des EWR ohne BIC oder ohne Stadt und Land), wird mit Betrag und Grund auf\n"
    "der Fehlerausgabe genannt.\n";

// The number of arguments picks the mode: none lists the fields, any at all sets them.
int Bankverbindung(Kontext& k) {
    Buchhaltung b(k);
    if (k.Argumente.empty()) {
        // Prints each field in the FELD=WERT form that the command also accepts as an argument.
        for (const std::string& feld : TGemeinhort::BankverbindungFelder())
            k.Aus << feld << "=" << b->GetBankverbindung(feld) << "\n";
        b.Schliessen();
        return CliErfolg;
    }
    // The pairs are collected first and handed over in a single call, because the engine can keep
    // the all-or-none rule only if it sees the whole set.
    std::vector<std::pair<std::string, std::string>> felder;
    for (const std::string& a : k.Argumente) felder.push_back(FeldWert(a));
    b->SetBankverbindung(felder);
    b.Schliessen();
    k.Aus << "Bankverbindung gespeichert.\n";
    return CliErfolg;
}

int Lastschrift(Kontext& k) {
    Buchhaltung b(k);
    if (!b->PaktExistiert()) throw Abgelehnt("Im Arbeitsverzeichnis ist kein Pakt angelegt.");
    // Without an argument the open booking month is used; a given month is passed on as typed.
    const std::string monat = k.Argumente.empty() ? b->GetBuchungsmonat() : k.Argumente[0];
    const TGemeinhort::Lastschriftlauf lauf = b->Lastschriften(monat);
    b.Schliessen();
    // An empty file name means that no file was written. That still counts as success, and
    // Ausgelassen only decides which stream carries the notice.
    if (lauf.Datei.empty()) {
        // Debtors left out are a warning wherever they are named.
        if (lauf.Ausgelassen > 0)
            k.Fehler << "Warnung: " << lauf.Hinweis << "\n";
        else
            k.Aus << lauf.Hinweis << "\n";
        return CliErfolg;
    }
    // The cast comes before the division so that the cents are not cut off by integer arithmetic.
    k.Aus << "Lastschriftdatei " << lauf.Datei << " geschrieben: " << lauf.Anzahl
          << (lauf.Anzahl == 1 ? " Lastschrift über " : " Lastschriften über ")
          << WaehrungText(static_cast<long double>(lauf.Summe) / GeldProEuro) << ".\n";
    // A file can be written although some debtors were left out, so the notice is given in
    // addition to the success message.
    if (!lauf.Hinweis.empty()) k.Fehler << "Warnung: " << lauf.Hinweis << "\n";
    return CliErfolg;
}

}  // namespace gem::cli
