/*
 * Turns numbers, dates and euro amounts into German text and reads them back. The number and
 * currency writers get plain decimal digits and an exponent from Wissenschaftlich and then place
 * the comma, the zeros and the points themselves. The readers walk the text by index and return an
 * empty optional as soon as something does not fit, including characters left over at the end.
 * LiesBetrag checks and removes the thousands points and leaves the conversion to LiesZahl;
 * LiesDatum and LiesDatumZeit share LiesDatumAb, which moves a position on for them. The functions
 * keep no state between calls, so their order does not matter.
 */
#include "platform/TextFormen.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace gem {
namespace {

bool IstZiffer(char c) {
    return c >= '0' && c <= '9';
}

// The value 0 to 15 of a hexadecimal digit in either case, or -1, which LiesInteger takes as the
// sign to reject the whole text.
int HexWert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view OhneRandBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A finite value as decimal digits in scientific form: sign, `stellen` significant
// digits (trailing zeros kept) and the decimal exponent of the first digit. std::to_chars
// is used because it does not depend on the process locale.
template <typename T>
void Wissenschaftlich(T wert, int stellen, bool& negativ, std::string& ziffern, int& exponent) {
    char puffer[128];
    // The precision counts the digits after the point, hence one less than `stellen`. 1234.5 with
    // 15 digits gives "1.23450000000000e+03", from which the digits "123450000000000" and the
    // exponent 3 are taken.
    const auto [ende, ec] = std::to_chars(puffer, puffer + sizeof puffer, wert,
                                          std::chars_format::scientific, stellen - 1);
    std::string_view s(puffer, ec == std::errc() ? ende - puffer : 0);
    negativ = !s.empty() && s.front() == '-';
    if (negativ) s.remove_prefix(1);
    ziffern.clear();
    size_t i = 0;
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (IstZiffer(s[i])) ziffern += s[i];
    exponent = 0;
    if (i < s.size()) {
        std::string_view e = s.substr(i + 1);
        // std::from_chars accepts a leading minus but no plus, so "+03" would fail and leave the
        // exponent at 0.
        if (!e.empty() && e.front() == '+') e.remove_prefix(1);
        std::from_chars(e.data(), e.data() + e.size(), exponent);
    }
}

}  // namespace

std::string IntegerText(long long wert) {
    return std::to_string(wert);
}

std::string ZahlText(double wert) {
    if (std::isnan(wert)) return "NAN";
    if (std::isinf(wert)) return wert < 0 ? "-INF" : "INF";
    if (wert == 0) return "0";  // also -0.0
    bool negativ;
    std::string ziffern;
    int exponent;
    // Fifteen digits hide the binary remainder, so 0.1 + 0.2 gives «0,3». The exponent is that of
    // the rounded value: 999999999999999.9 rounds up to exponent 15 and is therefore written as
    // «1E15».
    Wissenschaftlich(wert, 15, negativ, ziffern, exponent);
    while (ziffern.size() > 1 && ziffern.back() == '0') ziffern.pop_back();

    std::string aus = negativ ? "-" : "";
    if (exponent < -5 || exponent >= 15) {
        aus += ziffern[0];
        if (ziffern.size() > 1) aus += "," + ziffern.substr(1);
        aus += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        // The exponent counts the places after the comma up to the first digit, so one zero fewer
        // is needed: 0.00012 has exponent -4 and digits "12", giving «0,» + «000» + «12».
        aus += "0," + std::string(-exponent - 1, '0') + ziffern;
    } else {
        // Digits that belong before the comma. 180 has the digits "18" and exponent 2, so one of
        // its three places is refilled with a zero; 12.5 has "125" and exponent 1, so the comma
        // goes after the second digit.
        const size_t vorKomma = static_cast<size_t>(exponent) + 1;
        if (ziffern.size() <= vorKomma) {
            aus += ziffern + std::string(vorKomma - ziffern.size(), '0');
        } else {
            aus += ziffern.substr(0, vorKomma) + "," + ziffern.substr(vorKomma);
        }
    }
    return aus;
}

std::optional<long long> LiesInteger(std::string_view text, bool nur32Bit) {
    std::string_view s = text;
    bool negativ = false;
    int basis = 10;
    // Only a text that begins with the prefix is hexadecimal; a sign belongs to the decimal
    // form alone, so "-$10" is no integer.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        basis = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && s.front() == '$') {
        basis = 16;
        s.remove_prefix(1);
    } else if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negativ = s.front() == '-';
        s.remove_prefix(1);
    }
    // A sign or prefix alone, such as "-", "$" or "0x", is no integer.
    if (s.empty()) return std::nullopt;

    // Accumulated with a ceiling just above every allowed magnitude, so that no overflow of
    // the accumulator can occur however long the text is.
    constexpr unsigned long long kDecke = 0xFFFFFFFFFFFFFFFFULL / 16;
    unsigned long long betrag = 0;
    bool zuGross = false;
    for (char c : s) {
        const int z = basis == 16 ? HexWert(c) : (IstZiffer(c) ? c - '0' : -1);
        if (z < 0) return std::nullopt;
        // Up to the ceiling of 2^60 - 1, times 16 plus 15 is at most 2^64 - 1 and still fits.
        // Above it a further digit makes at least ten times 2^60, which exceeds every limit
        // checked below.
        if (betrag > kDecke) {
            zuGross = true;
        } else {
            betrag = betrag * basis + z;
        }
    }
    if (zuGross) return std::nullopt;

    if (nur32Bit && basis == 16) {
        // Hexadecimal is a bit pattern of the 32-bit integer: "$FFFFFFFF" is -1.
        if (betrag > 0xFFFFFFFFULL) return std::nullopt;
        return static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(betrag)));
    }
    // The negative side reaches one further: "-2147483648" is accepted in 32 bits, "2147483648" is
    // not. Without nur32Bit a hexadecimal text is held to the positive limit too and is not taken
    // as a bit pattern.
    const unsigned long long grenze =
        nur32Bit ? (negativ ? 0x80000000ULL : 0x7FFFFFFFULL)
                 : (negativ ? 0x8000000000000000ULL : 0x7FFFFFFFFFFFFFFFULL);
    if (betrag > grenze) return std::nullopt;
    if (negativ) return static_cast<long long>(0 - betrag);  // two's complement, no overflow
    return static_cast<long long>(betrag);
}

std::optional<double> LiesZahl(std::string_view text) {
    const std::string_view s = OhneRandBlanks(text);
    size_t i = 0;
    bool negativ = false;
    // The sign is kept out of the mantissa and applied to the finished value.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativ = s[i++] == '-';

    std::string mantisse;  // digits only, for from_chars
    int ziffernVorKomma = 0;
    int fuehrendeNullen = 0;  // of the integer part, before the first other digit
    bool ersteAndere = false;
    int nachkommaBisErsteAndere = 0;
    // The counters kept beside the digits serve the range decision further down, where
    // std::from_chars does not say whether the value was too large or too small.
    for (; i < s.size() && IstZiffer(s[i]); ++i, ++ziffernVorKomma) {
        if (s[i] == '0' && !ersteAndere) ++fuehrendeNullen;
        ersteAndere = ersteAndere || s[i] != '0';
        mantisse += s[i];
    }
    int ziffernNachKomma = 0;
    if (i < s.size() && s[i] == ',') {
        mantisse += '.';
        for (++i; i < s.size() && IstZiffer(s[i]); ++i, ++ziffernNachKomma) {
            if (!ersteAndere) {
                ++nachkommaBisErsteAndere;
                ersteAndere = s[i] != '0';
            }
            mantisse += s[i];
        }
    }
    // One digit on either side of the comma is enough: «5,» and «,5» are numbers, a lone comma is
    // not.
    if (ziffernVorKomma + ziffernNachKomma == 0) return std::nullopt;

    long long exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool expNegativ = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegativ = s[i++] == '-';
        const size_t start = i;
        // The exponent stops growing once it has six digits, so it cannot overflow, while the
        // remaining digits are still consumed. A value of that size is far outside the range of
        // double for any text of ordinary length.
        for (; i < s.size() && IstZiffer(s[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        if (i == start) return std::nullopt;
        if (expNegativ) exponent = -exponent;
    }
    // Anything left over makes the text invalid; for «12.5» reading stops at the point.
    if (i != s.size()) return std::nullopt;
    // Zero is settled before the conversion, so a huge exponent as in «0E999999» cannot turn it
    // into a range error.
    if (!ersteAndere) return negativ ? -0.0 : 0.0;

    const std::string zahl = mantisse + "e" + std::to_string(exponent);
    double wert = 0;
    const auto [ende, ec] =
        std::from_chars(zahl.data(), zahl.data() + zahl.size(), wert, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large is not a number; too small is zero. The decimal exponent of the first
        // significant digit tells which.
        const long long lage = ziffernVorKomma - fuehrendeNullen > 0
                                   ? ziffernVorKomma - fuehrendeNullen - 1 + exponent
                                   : -nachkommaBisErsteAndere + exponent;
        if (lage > 0) return std::nullopt;
        wert = 0;
    } else if (ec != std::errc() || ende != zahl.data() + zahl.size() || !std::isfinite(wert)) {
        return std::nullopt;
    }
    return negativ ? -wert : wert;
}

std::optional<double> LiesBetrag(std::string_view text) {
    std::string_view s = OhneRandBlanks(text);
    // The three UTF-8 bytes of the euro sign. Blanks are trimmed again after it is cut off,
    // because one may stand between amount and sign.
    constexpr std::string_view euro = "\xE2\x82\xAC";
    if (s.size() >= euro.size() && s.substr(s.size() - euro.size()) == euro)
        s = OhneRandBlanks(s.substr(0, s.size() - euro.size()));
    // Digits, a sign and a decimal comma; an exponent is no way to write an amount.
    if (s.find_first_not_of("+-.,0123456789") != std::string_view::npos) return std::nullopt;
    if (s.find('.') == std::string_view::npos) return LiesZahl(s);

    // Thousands points: groups of three digits after a first group of one to three, only in
    // the integer part and then without an exponent.
    std::string ohnePunkte;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ohnePunkte += s[i++];
    // Digits since the last point or the start; `erste` holds until the first point, since the
    // first group may be shorter than three.
    int gruppe = 0;
    bool erste = true;
    for (; i < s.size() && s[i] != ','; ++i) {
        if (s[i] == '.') {
            // Rejects a leading or doubled point, «1234.567» for its first group of four and
            // «1.23.456» for its middle group of two.
            if (gruppe == 0 || (erste && gruppe > 3) || (!erste && gruppe != 3))
                return std::nullopt;
            erste = false;
            gruppe = 0;
        } else if (IstZiffer(s[i])) {
            ++gruppe;
            ohnePunkte += s[i];
        } else {
            return std::nullopt;
        }
    }
    // The last group ends at the comma or the end of the text, not at a point, so it is checked
    // here; «12.50» fails with two digits.
    if (gruppe != 3) return std::nullopt;
    for (; i < s.size(); ++i) {
        // A point after the comma, as in «123,4.5», gets this far and is refused here. A second
        // comma passes and is refused by LiesZahl, which stops at it.
        if (s[i] != ',' && !IstZiffer(s[i])) return std::nullopt;
        ohnePunkte += s[i];
    }
    return LiesZahl(ohnePunkte);
}

std::string DatumText(const DatumZeit& d) {
    char puffer[48];
    // The year is padded to four places because LiesDatumAb demands exactly four digits when
    // reading it back.
    std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d", d.Tag, d.Monat, d.Jahr);
    return puffer;
}

std::string ZeitText(const DatumZeit& d) {
    char puffer[48];
    std::snprintf(puffer, sizeof puffer, "%02d:%02d:%02d", d.Stunde, d.Minute, d.Sekunde);
    return puffer;
}

std::string DatumZeitText(const DatumZeit& d) {
    return d.HatUhrzeit() ? DatumText(d) + " " + ZeitText(d) : DatumText(d);
}

namespace {

// Reads 1 to `max` digits (exactly `max` when `genau`) at `pos`.
std::optional<int> Zahlfeld(std::string_view s, size_t& pos, size_t max, bool genau) {
    // `pos` stays advanced even when the field is refused, so a caller must give up then. Digits
    // beyond `max` are left for the caller's next check: «123.1.2006» fails because a 3 stands
    // where the point should be.
    const size_t start = pos;
    int wert = 0;
    while (pos < s.size() && IstZiffer(s[pos]) && pos - start < max)
        wert = wert * 10 + (s[pos++] - '0');
    const size_t n = pos - start;
    if (n == 0 || (genau && n != max)) return std::nullopt;
    return wert;
}

// Reads the date from `pos` and leaves `pos` just behind the year, so that each caller decides
// what may follow. Each separator is read only after the bounds check before it in the same
// condition.
std::optional<DatumZeit> LiesDatumAb(std::string_view s, size_t& pos) {
    const auto tag = Zahlfeld(s, pos, 2, false);
    if (!tag || pos >= s.size() || s[pos++] != '.') return std::nullopt;
    const auto monat = Zahlfeld(s, pos, 2, false);
    if (!monat || pos >= s.size() || s[pos++] != '.') return std::nullopt;
    const auto jahr = Zahlfeld(s, pos, 4, true);
    if (!jahr) return std::nullopt;
    const DatumZeit d = DatumZeit::Datum(*jahr, *monat, *tag);
    if (!d.IstGueltig()) return std::nullopt;
    return d;
}

}  // namespace

std::optional<DatumZeit> LiesDatum(std::string_view text) {
    const std::string_view s = OhneRandBlanks(text);
    size_t pos = 0;
    auto d = LiesDatumAb(s, pos);
    if (!d || pos != s.size()) return std::nullopt;
    return d;
}

std::optional<DatumZeit> LiesDatumZeit(std::string_view text) {
    const std::string_view s = OhneRandBlanks(text);
    size_t pos = 0;
    auto d = LiesDatumAb(s, pos);
    if (!d) return std::nullopt;
    if (pos == s.size()) return d;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    const auto stunde = Zahlfeld(s, pos, 2, false);
    if (!stunde || pos >= s.size() || s[pos++] != ':') return std::nullopt;
    const auto minute = Zahlfeld(s, pos, 2, false);
    if (!minute) return std::nullopt;
    // Seconds may be missing and then count as 0; if anything follows the minutes, it must be a
    // colon and a field that ends the text.
    int sekunde = 0;
    if (pos < s.size()) {
        if (s[pos++] != ':') return std::nullopt;
        const auto sek = Zahlfeld(s, pos, 2, false);
        if (!sek || pos != s.size()) return std::nullopt;
        sekunde = *sek;
    }
    d->Stunde = *stunde;
    d->Minute = *minute;
    d->Sekunde = sekunde;
    // The fields let values up to 99 through, so the whole is checked again now that the time is
    // set.
    if (!d->IstGueltig()) return std::nullopt;
    return d;
}

std::string WaehrungText(long double euro) {
    if (std::isnan(euro)) return "NAN €";
    if (std::isinf(euro)) return euro < 0 ? "-INF €" : "INF €";

    // Rounded half away from zero at the cent, judged on the value's 18 significant decimal
    // digits: 0.125 and 12.345 (not exact in binary) both round up, as a reader expects.
    std::string cents;  // digits of the amount in cents, before rounding
    bool negativ = false;
    bool aufrunden = false;
    if (euro != 0) {
        std::string ziffern;
        int exponent;
        Wissenschaftlich(euro, 18, negativ, ziffern, exponent);
        // One digit more than the exponent stands before the comma, plus two for the cents. 12.345
        // has exponent 1, so four digits "1234" are kept and the following 5 rounds them up to
        // 1235.
        const long long behalten = static_cast<long long>(exponent) + 3;  // digits up to cents
        // At 0 no digit is kept but the first one still decides the rounding: 0.006 becomes one
        // cent. Below 0 the amount is under a tenth of a cent and stays zero.
        if (behalten >= 0) {
            if (behalten < static_cast<long long>(ziffern.size())) {
                cents = ziffern.substr(0, behalten);
                aufrunden = ziffern[behalten] >= '5';
            } else {
                // Amounts with more places than the 18 digits are filled up with zeros to the
                // cent.
                cents = ziffern + std::string(behalten - ziffern.size(), '0');
            }
        }
    }
    if (aufrunden) {
        // The carry runs left through the nines. 9.999 keeps "999", which turns to "000" and gets
        // a 1 in front: «10,00 €». With no digit kept the loop does not run and the 1 becomes the
        // only digit.
        int i = static_cast<int>(cents.size()) - 1;
        for (; i >= 0 && cents[i] == '9'; --i) cents[i] = '0';
        if (i >= 0) {
            ++cents[i];
        } else {
            cents.insert(cents.begin(), '1');
        }
    }
    const size_t erste = cents.find_first_not_of('0');
    cents = erste == std::string::npos ? "" : cents.substr(erste);
    if (cents.empty()) negativ = false;  // no "-0,00 €"
    // At least three digits are needed for one place before the comma and two after it: "5"
    // becomes "005" and then «0,05 €».
    if (cents.size() < 3) cents.insert(0, 3 - cents.size(), '0');

    const std::string ganz = cents.substr(0, cents.size() - 2);
    std::string aus = negativ ? "-" : "";
    for (size_t i = 0; i < ganz.size(); ++i) {
        // A point goes in where the digits still to come make whole groups of three; for "1234567"
        // that is before the 2 and the 5. The test on i keeps "123" from starting with one.
        if (i > 0 && (ganz.size() - i) % 3 == 0) aus += '.';
        aus += ganz[i];
    }
    aus += "," + cents.substr(cents.size() - 2) + " €";
    return aus;
}

}  // namespace gem
