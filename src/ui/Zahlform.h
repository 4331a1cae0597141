// Reading numbers and amounts typed into a window, in the German form whatever the machine's
// locale; the fixed-point display is in platform/Festkomma. Every field of the program that
// takes an amount reads it here, so each one accepts the same forms («1.234,56», «180»,
// «12,50 €») and refuses the same way, naming the field.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "foundations/Geld.h"
#include "platform/Festkomma.h"

namespace gem {

class ZahlFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a typed number: blanks around it are ignored, decimal comma, optional exponent.
// Anything else, an empty text included, throws ZahlFehler with the German conversion
// message «„abc“ ist keine gültige Zahl …», with « (Feld „Beitrag“)» after the number when
// `feld`, the field's caption, is given.
double LiesGleitkomma(const std::string& text, const std::string& feld = {});

// An amount in Euros as typed (LiesBetrag of the platform's text forms: thousands points and
// a trailing euro sign allowed). Throws ZahlFehler naming the field: «Im Feld „Betrag“ steht
// „zwölf“; das ist kein Betrag. …».
double LiesBetragZahl(const std::string& text, const std::string& feld);

// A typed amount as money, rounded to 1/10000 Euro; empty when the text is no amount or lies
// outside what a money value can hold. For displays that follow the typing.
std::optional<Geld> GeldAusText(const std::string& text);

// The same for a booking: the amount or ZahlFehler naming the field.
Geld LiesGeldFeld(const std::string& text, const std::string& feld);

// An amount to book, read as LiesGeldFeld does: money is booked to the cent, so a finer amount
// is refused rather than stored rounded ("0,00001" as 0,00), and so is 0 unless `nullErlaubt`
// (a booking of nothing is none). A negative amount is left to the booking's own rules.
Geld LiesBuchungsbetrag(const std::string& text, const std::string& feld, bool nullErlaubt = false);

}  // namespace gem
