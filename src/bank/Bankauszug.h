// An account statement as the bank delivered it (camt.052/053/054 or MT940), reduced to
// what matching and booking need. Every reader fills the same form, so matching never
// knows which format a payment came from.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/Geld.h"

namespace gem {

// Raised for a file that cannot be read as a statement: the German message names the
// file and, where known, the line.
class AuszugFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TBankzahlung {
    std::string Buchungstag;       // "JJJJ-MM-TT"
    std::string Valuta;            // "JJJJ-MM-TT", may be empty
    Geld Betrag = 0;               // always positive; the direction is `Gutschrift`
    bool Gutschrift = true;        // money in (credit) or out (debit)
    std::string Name;              // the other side: payer of a credit, payee of a debit (UTF-8)
    std::string Iban;              // the other side's IBAN, upper case, no spaces
    std::string Bic;
    std::string Zweck;             // purpose text, the unstructured lines joined by a space
    std::string EndToEndId;
    std::string Mandatsreferenz;
    std::string Bankreferenz;      // account servicer reference, else entry reference; may be empty
    bool Rueckgabe = false;        // a returned or reversed payment
    std::string Rueckgabegrund;    // ISO reason code ("AC04", "MD06") or the bank's text
    int Zeile = 0;                 // line of the entry in the file, for messages
    std::string AbweichenderName;  // the ultimate payer or payee on whose behalf it was paid
};

struct TBankauszug {
    std::string Datei;             // file name as given, for messages
    std::string Format;            // "camt.053.001.08", "camt.054.001.02", "MT940"
    std::string Konto;             // the account the statement is for (IBAN, else the MT940 :25:)
    std::string Waehrung;          // "EUR"
    std::vector<TBankzahlung> Zahlungen;
    int Vorgemerkt = 0;            // entries the bank has not booked yet (pending), left out
};

// The largest statement file read (bytes): far beyond a year of a pact's account, small
// enough that a hostile file cannot exhaust memory.
constexpr std::size_t GroessterAuszug = 64u * 1024u * 1024u;

// Reads the file and picks the reader by its content (XML -> camt, ":20:" -> MT940).
// Throws AuszugFehler; never returns a half-read statement.
TBankauszug KontoauszugDateiLesen(const std::string& pfad);
TBankauszug CamtLesen(std::string_view inhalt, const std::string& datei);
TBankauszug Mt940Lesen(std::string_view inhalt, const std::string& datei);

}  // namespace gem
