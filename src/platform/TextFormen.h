// The German regional text forms of numbers, dates and times, fixed once for the whole
// program whatever the machine's locale: decimal comma, dates «19.06.2006», times
// «14:05:09», currency «1.234,50 €». Files, the journal, lists and windows all use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DatumZeit.h"

namespace gem {

// Integer form: digits with a leading "-" for negative values, no separators.
std::string IntegerText(long long wert);

// Number form: rounded to 15 significant digits, shortest form, decimal comma, no
// thousands separator (180 -> «180», 12.5 -> «12,5», 0.207 -> «0,207»). Magnitudes below
// 1e-5 (other than 0) or at or above 1e15 use an exponent («1,5E-6»).
std::string ZahlText(double wert);

// Reads the integer form with an optional sign; also a text that begins with "0x"/"0X"/"$"
// followed by hexadecimal digits (no sign before the prefix). Surrounding blanks are not
// allowed. Empty on anything else or on overflow of
// 32 bits when nur32Bit is set. With nur32Bit the hexadecimal forms are the bit pattern of
// the 32-bit integer ("$FFFFFFFF" is -1), as the INI readers of the platform do it.
std::optional<long long> LiesInteger(std::string_view text, bool nur32Bit = true);

// Reads the number form: optional sign, digits, optional decimal comma with digits,
// optional exponent (E or e, optional sign, digits). «12.5» is not a number here. Blanks
// around the number are skipped. A value beyond the range of double is not a number; one
// too small for it reads as 0. Never throws and does not depend on the process locale.
std::optional<double> LiesZahl(std::string_view text);

// Reads an amount as a person types it: the number form, whose integer part may also be
// grouped by thousands points («1.234.567,89», «-1.234»), optionally followed by the euro
// sign («12,50 €»); no exponent. A point groups exactly three digits, so «12.50» and «1.23» are no
// amounts: they are a decimal point by mistake, and taking them as thousands would book a
// hundred times the sum. Empty on anything else.
std::optional<double> LiesBetrag(std::string_view text);

// «19.06.2006»
std::string DatumText(const DatumZeit& d);
// «14:05:09»
std::string ZeitText(const DatumZeit& d);
// Date, then a blank and the time; the time is left out when it is 00:00:00.
std::string DatumZeitText(const DatumZeit& d);

// Reads «19.06.2006» (also one-digit day and month, «1.7.2006»); empty when not a valid
// calendar date. Blanks around the date are skipped.
std::optional<DatumZeit> LiesDatum(std::string_view text);

// Reads the date form, optionally followed by blanks and the time form («01.06.2006
// 14:05:09», also «1.6.2006 9:05»); empty when date or time are not valid.
std::optional<DatumZeit> LiesDatumZeit(std::string_view text);

// Currency form of the windows: thousands points, two decimals, blank and euro sign:
// «1.234.567,90 €», «-12,50 €», «0,00 €». Rounds half away from zero at the cent, judged on
// the value's 18 significant decimal digits (12.345 -> «12,35 €»); never «-0,00 €».
std::string WaehrungText(long double euro);

}  // namespace gem
