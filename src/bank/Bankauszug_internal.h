// What the statement readers share: exact amounts and dates from text, the German
// messages, and the codes by which a bank marks a returned payment. A reader reports a
// fault inside one entry as a Befund (the reason alone) and adds the file and the line
// where it knows them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "bank/Bankauszug.h"

namespace gem::bank {

class Befund : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "Der Kontoauszug „datei“ kann nicht eingelesen werden (Zeile n): grund" (without the
// line when `zeile` is 0).
AuszugFehler Fehler(const std::string& datei, long zeile, const std::string& grund);

// An amount in Euro as exact decimal text ("1234.50" in XML, "1234,50" in MT940; the
// separator is `trenner`) into money, without ever passing through a double. More than two
// decimals are accepted only as zeros: a bank books whole cents, and a third decimal means
// the file is not what it claims to be. Throws Befund for anything else, and for amounts
// beyond `hoechstens` (the largest payment; a balance may be larger).
Geld BetragLesen(std::string_view text, char trenner, Geld hoechstens = GroessterBetrag);

// "JJJJ-MM-TT" for a real calendar date; throws Befund naming `text` otherwise.
std::string DatumText(int jahr, int monat, int tag, std::string_view text);

// Leading and trailing blanks, tabs and line breaks removed.
std::string_view Getrimmt(std::string_view text);

// An ISO reason code of a returned SEPA payment ("AC04", "MD06") standing as a word of its
// own in `text`; empty when there is none.
std::string RueckgabegrundImText(std::string_view text);

// German business transaction codes (GVC) of returned payments: a returned direct debit
// (108 for business-to-business, 109 for the core scheme) and a returned transfer (159).
bool IstRueckgabeGvc(std::string_view gvc);

// Text for `feld` shortened for a message, so that a damaged file of megabytes does not
// end up in a message window.
std::string FuerMeldung(std::string_view feld);

}  // namespace gem::bank
