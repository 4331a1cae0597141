// Matching a bank statement with the partners: for every payment of the statement one
// proposal (partner, kind, state), never a payment dropped. Pure: the caller hands in what
// the books say (the partners with their accounts and what they owe, the references of
// payments already imported), nothing here reads or writes a file.
//
// Rules, in this order:
// - A payment whose reference was imported before is "bereits eingelesen", whatever it is.
// - A credit is matched to a partner by the payer's IBAN; else by the mandate reference of a
//   direct debit the program collected; else by the partner's name found in the payer's
//   name or the purpose, spelled as names are normalised ("Müller" = "Mueller", letter case
//   ignored). A match by name is never sure.
// - The amount decides the kind against what the partner still owes: the month's
//   contribution, a back payment of the open sum, a payment ahead (more than is due), or
//   "unklar". Only a match by IBAN or own reference with an amount that fits without doubt
//   is sure; everything else waits for the user.
// - A debit with one of the program's own transfer ids ("GH" + month + "-" + n) is a payout
//   that the bank has executed. A returned direct debit is offered as the cancellation of
//   the deposit it returns, never booked without the user. Other debits book nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bank/Bankauszug.h"
#include "foundations/Geld.h"

namespace gem {

enum class Zahlungsart { Beitrag, Nachzahlung, Vorauszahlung, Unklar, Storno, Auszahlung, Keine };
// "Beitrag", "Nachzahlung", "Vorauszahlung", "unklar", "Storno", "Auszahlung", "keine".
const char* ZahlungsartText(Zahlungsart art);
// The kinds a user may give a credit of a partner, in the order a choice lists them.
const std::vector<Zahlungsart>& Einzahlungsarten();

enum class Abgleichstand { Neu, Bekannt, Unklar, KeinTeilhaber, OhneBuchung };
// "neu", "bereits eingelesen", "unklar", "kein Teilhaber", "nichts zu buchen".
const char* AbgleichstandText(Abgleichstand stand);

enum class Fundart { Keine, Iban, Referenz, Name };
// "", "IBAN", "Referenz", "Name".
const char* FundartText(Fundart fund);

// A partner as matching needs him.
struct AbgleichTeilhaber {
    std::string Name;                // as his file carries it
    std::string Anzeige;             // as written
    std::string Iban;                // normal form, may be empty
    std::string Mandatsreferenz;     // may be empty
    std::string Kontoinhaber;        // may be empty
    Geld Bezahlt = 0;                // paid towards the open month's contribution
    Geld Offen = 0;                  // contributions owed from earlier months
    std::vector<Geld> Einzahlungen;  // the open month's deposits, for a return to cancel
};

struct AbgleichRahmen {
    Geld Beitrag = 0;
    // Keys (Zahlungsschluessel) of the payments imported before, each with what became of
    // it as the import's file records it ("2006-08-05,190,Beitrag,Mueller_Hans").
    std::unordered_map<std::string, std::string> Bekannt;
};

struct Abgleichzeile {
    std::size_t Zahlung = 0;  // index into the statement's payments
    std::string Schluessel;
    std::string Teilhaber;                // the proposed partner's name; empty for none
    std::vector<std::string> Kandidaten;  // several partners fit: their names
    Fundart Fund = Fundart::Keine;
    Zahlungsart Art = Zahlungsart::Unklar;
    Abgleichstand Stand = Abgleichstand::Unklar;
    bool Sicher = false;  // booked without asking (the command line's --buchen)
    std::string Hinweis;  // why, in German, for the user
};

// One key per payment, in the statement's order: the bank's own reference where it gives
// one, else a fingerprint of account, day, direction, amount, payer and purpose; the n-th
// of several identical payments of one statement gets its own key, so two equal transfers
// on one day are both imported, and an overlapping statement finds both again.
std::vector<std::string> Zahlungsschluessel(const TBankauszug& auszug);

// The kind of a credit of `betrag` from a partner who has paid `bezahlt` towards the
// month's `beitrag` and owes `offen` from earlier months. `eindeutig` says whether the
// amount leaves no doubt; `hinweis` explains a doubt.
Zahlungsart ArtNachBetrag(Geld betrag, Geld beitrag, Geld bezahlt, Geld offen, bool& eindeutig,
                          std::string& hinweis);

// "GH200607-3": a credit transfer of the program's own SEPA file.
bool IstEigeneUeberweisung(std::string_view endToEndId);
// "GH200607-B3": a direct debit of the program's own SEPA file.
bool IstEigeneLastschrift(std::string_view endToEndId);

// A return reason for people: "AC04 (Konto erloschen)"; unknown codes and texts as given.
std::string RueckgabegrundText(const std::string& grund);

// The tokens a name is compared by: normalised as partner names are, upper case, split at
// everything that is no letter or digit.
std::vector<std::string> Namensteile(const std::string& text);

std::vector<Abgleichzeile> Abgleichen(const TBankauszug& auszug,
                                      const std::vector<AbgleichTeilhaber>& teilhaber,
                                      const AbgleichRahmen& rahmen);

}  // namespace gem
