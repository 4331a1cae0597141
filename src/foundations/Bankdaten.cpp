/*
 * Checks IBANs, BICs, creditor identifiers and mandate references, and turns country names into
 * two-letter codes. The check functions return the text to go on with, or throw BankdatenFehler
 * with a German message that quotes the input as it was typed. The IBAN check goes from the
 * characters over country and length to the account form and the check digits, so the message
 * names the first thing that is wrong. Constant tables supply lengths, forms and names; no state
 * is kept between calls, so the functions can be used in any order.
 */
#include "foundations/Bankdaten.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/Codec.h"

namespace gem {

namespace {

// `Land` has room for two letters and the terminating null, so it can be compared and appended
// like a string. `Laenge` counts the whole IBAN including country and check digits: 22 for DE is 4
// plus 18.
struct IbanLaenge {
    char Land[3];
    int Laenge;
};

// Countries of the IBAN registry (ISO 13616) with the full length of their IBANs.
constexpr IbanLaenge IbanLaengen[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16},
    {"BG", 22}, {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22},
    {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20},
    {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22},
    {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21},
    {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30},
    {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20},
    {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
    {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22},
    {"RU", 33}, {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24},
    {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26},
    {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

// The account part (BBAN) of every SEPA country as the IBAN registry gives it: a digit
// count and a kind per group, n digits, a capital letters, c letters or digits. Countries
// outside SEPA are checked for length and check digits only: their IBANs never go into a
// SEPA file.
struct Kontoform {
    // An entry must agree with the one in IbanLaengen: the counts of the form plus the four
    // leading characters give the length there, as 4 + 14 + 4 = 22 for GB. If they differ, no IBAN
    // of that country can pass both checks.
    char Land[3];
    const char* Form;
    // In the EEA since 2016 no BIC is needed; the other SEPA countries still need one, and
    // their debtors' address.
    bool Ewr;
};

// IstSepaLand and IstEwrLand read this table too, so adding a row changes more than the check of
// the account part.
constexpr Kontoform SepaLaender[] = {
    {"AD", "4n4n12c", false}, {"AL", "8n16c", false},    {"AT", "16n", true},
    {"BE", "12n", true},      {"BG", "4a6n8c", true},    {"CH", "5n12c", false},
    {"CY", "8n16c", true},    {"CZ", "20n", true},       {"DE", "18n", true},
    {"DK", "14n", true},      {"EE", "16n", true},       {"ES", "20n", true},
    {"FI", "14n", true},      {"FR", "10n11c2n", true},  {"GB", "4a14n", false},
    {"GI", "4a15c", false},   {"GR", "7n16c", true},     {"HR", "17n", true},
    {"HU", "24n", true},      {"IE", "4a14n", true},     {"IS", "22n", true},
    {"IT", "1a10n12c", true}, {"LI", "5n12c", true},     {"LT", "16n", true},
    {"LU", "3n13c", true},    {"LV", "4a13c", true},     {"MC", "10n11c2n", false},
    {"MD", "20c", false},     {"ME", "18n", false},      {"MK", "3n10c2n", false},
    {"MT", "4a5n18c", true},  {"NL", "4a10n", true},     {"NO", "11n", true},
    {"PL", "24n", true},      {"PT", "21n", true},       {"RO", "4a16c", true},
    {"RS", "18n", false},     {"SE", "20n", true},       {"SI", "15n", true},
    {"SK", "20n", true},      {"SM", "1a10n12c", false}, {"VA", "18n", false},
};

// The comparison is exact, so the code must come in capital letters. Null means that the country
// is not in the SEPA table, and callers test for it.
const Kontoform* SepaLandSuchen(std::string_view land) {
    for (const Kontoform& k : SepaLaender)
        if (land == k.Land) return &k;
    return nullptr;
}

// Plain range comparisons are used because they do not depend on the locale and also hold for
// negative char values, such as the bytes of an umlaut, which the standard isdigit must not be
// given.
bool IstZiffer(char c) { return c >= '0' && c <= '9'; }
bool IstGrossbuchstabe(char c) { return c >= 'A' && c <= 'Z'; }
bool IstAlnum(char c) { return IstZiffer(c) || IstGrossbuchstabe(c); }

const IbanLaenge* LandSuchen(std::string_view land) {
    for (const IbanLaenge& e : IbanLaengen)
        if (land == e.Land) return &e;
    return nullptr;
}

// ISO 3166-1 alpha-2, two letters each, and XK, which the IBAN registry uses for Kosovo.
constexpr char IsoLaender[] =
    "ADAEAFAGAIALAMAOAQARASATAUAWAXAZBABBBDBEBFBGBHBIBJBLBMBNBOBQBRBSBTBVBWBYBZCACCCDCFCGCH"
    "CICKCLCMCNCOCRCUCVCWCXCYCZDEDJDKDMDODZECEEEGEHERESETFIFJFKFMFOFRGAGBGDGEGFGGGHGIGLGMGN"
    "GPGQGRGSGTGUGWGYHKHMHNHRHTHUIDIEILIMINIOIQIRISITJEJMJOJPKEKGKHKIKMKNKPKRKWKYKZLALBLCLI"
    "LKLRLSLTLULVLYMAMCMDMEMFMGMHMKMLMMMNMOMPMQMRMSMTMUMVMWMXMYMZNANCNENFNGNINLNONPNRNUNZOM"
    "PAPEPFPGPHPKPLPMPNPRPSPTPWPYQARERORSRURWSASBSCSDSESGSHSISJSKSLSMSNSOSRSSSTSVSXSYSZTCTD"
    "TFTGTHTJTKTLTMTNTOTRTTTVTWTZUAUGUMUSUYUZVAVCVEVGVIVNVUWFWSXKYEYTZAZMZW";

struct LandName {
    const char* Name;
    const char* Code;
};

// The German names a user writes into the address field "Land", for the SEPA countries and
// a few more; blanks and points do not count, letter case neither.
constexpr LandName LandNamen[] = {
    {"Deutschland", "DE"},
    {"Österreich", "AT"},
    {"Oesterreich", "AT"},
    {"Schweiz", "CH"},
    {"Liechtenstein", "LI"},
    {"Frankreich", "FR"},
    {"Belgien", "BE"},
    {"Niederlande", "NL"},
    {"Holland", "NL"},
    {"Luxemburg", "LU"},
    {"Italien", "IT"},
    {"Spanien", "ES"},
    {"Portugal", "PT"},
    {"Irland", "IE"},
    {"Großbritannien", "GB"},
    {"Grossbritannien", "GB"},
    {"Vereinigtes Königreich", "GB"},
    {"England", "GB"},
    {"Schottland", "GB"},
    {"Wales", "GB"},
    {"Nordirland", "GB"},
    {"Dänemark", "DK"},
    {"Daenemark", "DK"},
    {"Schweden", "SE"},
    {"Norwegen", "NO"},
    {"Finnland", "FI"},
    {"Island", "IS"},
    {"Polen", "PL"},
    {"Tschechien", "CZ"},
    {"Tschechische Republik", "CZ"},
    {"Slowakei", "SK"},
    {"Ungarn", "HU"},
    {"Slowenien", "SI"},
    {"Kroatien", "HR"},
    {"Rumänien", "RO"},
    {"Rumaenien", "RO"},
    {"Bulgarien", "BG"},
    {"Griechenland", "GR"},
    {"Zypern", "CY"},
    {"Malta", "MT"},
    {"Estland", "EE"},
    {"Lettland", "LV"},
    {"Litauen", "LT"},
    {"Monaco", "MC"},
    {"San Marino", "SM"},
    {"Vatikanstadt", "VA"},
    {"Vatikan", "VA"},
    {"Andorra", "AD"},
    {"Gibraltar", "GI"},
    {"Albanien", "AL"},
    {"Moldau", "MD"},
    {"Moldawien", "MD"},
    {"Republik Moldau", "MD"},
    {"Montenegro", "ME"},
    {"Nordmazedonien", "MK"},
    {"Serbien", "RS"},
    {"Jersey", "JE"},
    {"Guernsey", "GG"},
    {"Isle of Man", "IM"},
    {"Türkei", "TR"},
    {"Tuerkei", "TR"},
    {"USA", "US"},
    {"Vereinigte Staaten", "US"},
};

// Calls `gruppe` with the count and kind of each group of a registry form.
template <class F>
void FormGruppen(std::string_view form, F gruppe) {
    // Digits build up the count until a letter closes the group, so "10n11c2n" leads to the calls
    // (10, n), (11, c) and (2, n). Resetting the count keeps groups apart.
    int zahl = 0;
    for (char c : form) {
        if (IstZiffer(c)) {
            zahl = zahl * 10 + (c - '0');
        } else {
            gruppe(zahl, c);
            zahl = 0;
        }
    }
}

bool PasstZurForm(std::string_view bban, std::string_view form) {
    std::size_t pos = 0;
    bool ok = true;
    FormGruppen(form, [&](int zahl, char art) {
        for (int i = 0; i < zahl; ++i, ++pos) {
            // Past the end of the text a null character is used, which fits none of the kinds, so
            // an account part that is too short fails without being read out of range.
            const char c = pos < bban.size() ? bban[pos] : '\0';
            ok = ok && (art == 'n'   ? IstZiffer(c)
                        : art == 'a' ? IstGrossbuchstabe(c)
                                     : IstAlnum(c));
        }
    });
    // Comparing the position catches the opposite case, surplus characters after the last group.
    return ok && pos == bban.size();
}

// "4 Buchstaben, 10 Ziffern" for the message that names the expected form.
std::string FormText(std::string_view form) {
    std::string text;
    FormGruppen(form, [&](int zahl, char art) {
        text += (text.empty() ? "" : ", ") + std::to_string(zahl) +
                (art == 'n'   ? " Ziffern"
                 : art == 'a' ? " Buchstaben"
                              : " Buchstaben oder Ziffern");
    });
    return text;
}

// The remainder modulo 97 of the number formed when letters count as 10 (A) to 35 (Z), as
// both the IBAN and the creditor identifier compute their check digits.
int Rest97(std::string_view text) {
    // Reducing after each character keeps the number small, at most 96 * 100 + 35, although the
    // whole number would have dozens of digits. A letter stands for two digits and therefore
    // shifts by 100: "1A" gives 1 and then 110 % 97 = 13. The text must consist of digits and
    // capital letters, since anything else is counted as a letter.
    int rest = 0;
    for (char c : text) {
        const int wert = IstZiffer(c) ? c - '0' : c - 'A' + 10;
        rest = wert >= 10 ? (rest * 100 + wert) % 97 : (rest * 10 + wert) % 97;
    }
    return rest;
}

std::string Zitat(std::string_view eingabe) {
    return "„" + std::string(eingabe) + "“";
}

}  // namespace

std::string KontoNormalisieren(std::string_view eingabe) {
    std::string text;
    // Blanks and tabs go and small ASCII letters become capitals, so "de89 3704" becomes
    // "DE893704". Other characters, hyphens and line breaks among them, stay in the text for the
    // checks to reject.
    for (char c : eingabe) {
        if (c == ' ' || c == '\t') continue;
        text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

std::string IbanLand(std::string_view iban) {
    // Nothing is checked here: the result is whatever the first two characters are, and it is
    // shorter or empty when the input is.
    return KontoNormalisieren(iban).substr(0, 2);
}

std::string IbanPruefen(std::string_view eingabe) {
    // The checks run on the normalized text, and that is what is returned, so callers should store
    // the result and not their input.
    const std::string iban = KontoNormalisieren(eingabe);
    const std::string vorn = "Die IBAN " + Zitat(eingabe) + " ist ungültig: ";
    // Input of nothing but blanks ends up here too. The test comes first because all_of is true
    // for an empty text.
    if (iban.empty()) throw BankdatenFehler("Die IBAN fehlt.");
    if (!std::all_of(iban.begin(), iban.end(), IstAlnum))
        throw BankdatenFehler(vorn + "sie darf nur Buchstaben und Ziffern enthalten.");
    // The length is tested first, so the four index accesses, and later the cut after the fourth
    // character, stay within the text.
    if (iban.size() < 4 || !IstGrossbuchstabe(iban[0]) || !IstGrossbuchstabe(iban[1]) ||
        !IstZiffer(iban[2]) || !IstZiffer(iban[3]))
        throw BankdatenFehler(
            vorn + "sie beginnt mit dem Länderkennzeichen und zwei Prüfziffern (z. B. DE89).");
    const IbanLaenge* land = LandSuchen(std::string_view(iban).substr(0, 2));
    if (!land)
        throw BankdatenFehler(vorn + "das Land „" + iban.substr(0, 2) +
                              "“ vergibt keine IBAN.");
    if (static_cast<int>(iban.size()) != land->Laenge)
        throw BankdatenFehler(vorn + "eine IBAN aus " + land->Land + " hat " +
                              std::to_string(land->Laenge) + " Stellen, diese hat " +
                              std::to_string(iban.size()) + ".");
    // A country without an entry in SepaLaender skips this step and goes straight to the check
    // digits. The cut drops country and check digits, because the form describes the account part
    // alone.
    if (const Kontoform* sepa = SepaLandSuchen(land->Land);
        sepa && !PasstZurForm(std::string_view(iban).substr(4), sepa->Form)) {
        // A form without "a" or "c", such as "18n" for DE, gets a shorter sentence; the others
        // have their groups spelled out by FormText.
        const bool nurZiffern =
            std::string_view(sepa->Form).find_first_of("ac") == std::string_view::npos;
        throw BankdatenFehler(
            vorn + (nurZiffern ? "nach „" + std::string(land->Land) + "“ folgen nur Ziffern."
                               : "der Kontoteil einer IBAN aus " + std::string(land->Land) +
                                     " besteht aus " + FormText(sepa->Form) + "."));
    }
    // The first four characters move to the end before the remainder is taken, as the IBAN rule
    // demands, so a German IBAN ends in the digits 1314 for DE followed by its check digits. A
    // correct IBAN leaves 1.
    if (Rest97(iban.substr(4) + iban.substr(0, 4)) != 1)
        throw BankdatenFehler(vorn + "die Prüfziffern stimmen nicht. Bitte die IBAN "
                                     "noch einmal vom Kontoauszug abschreiben.");
    return iban;
}

bool IstIbanGueltig(std::string_view iban) {
    // Runs the full check and drops its message. Other exceptions, such as a lack of memory, still
    // reach the caller.
    try {
        (void)IbanPruefen(iban);
        return true;
    } catch (const BankdatenFehler&) {
        return false;
    }
}

std::string BicPruefen(std::string_view eingabe) {
    // Form alone is checked. The country letters at positions 5 and 6 are not looked up in a
    // table, so a well-formed BIC with an unassigned country passes.
    const std::string bic = KontoNormalisieren(eingabe);
    // ISO 9362:2022: the party prefix (first four) may hold digits; the country code is
    // two letters; location and branch letters or digits.
    const bool ok = (bic.size() == 8 || bic.size() == 11) &&
                    std::all_of(bic.begin(), bic.end(), IstAlnum) && IstGrossbuchstabe(bic[4]) &&
                    IstGrossbuchstabe(bic[5]);
    if (!ok)
        throw BankdatenFehler("Die BIC " + Zitat(eingabe) +
                              " ist ungültig: sie hat 8 oder 11 Buchstaben oder Ziffern, die "
                              "Stellen 5 und 6 sind das Land (z. B. COBADEFFXXX).");
    return bic;
}

std::string GlaeubigerIdPruefen(std::string_view eingabe) {
    // In DE98ZZZ09999999999 the check covers "09999999999" followed by "DE98"; the ZZZ between
    // them is left out. As in an IBAN, the remainder must be 1.
    const std::string id = KontoNormalisieren(eingabe);
    const std::string vorn = "Die Gläubiger-ID " + Zitat(eingabe) + " ist ungültig: ";
    // The lower limit of 8 is four leading characters, three for the business code and at least
    // one of the identifier, so the cut at position 7 further down leaves something to check.
    if (id.size() < 8 || id.size() > 35 || !std::all_of(id.begin(), id.end(), IstAlnum) ||
        !IstGrossbuchstabe(id[0]) || !IstGrossbuchstabe(id[1]) || !IstZiffer(id[2]) ||
        !IstZiffer(id[3]))
        throw BankdatenFehler(vorn + "erwartet wird z. B. DE98ZZZ09999999999 (Land, zwei "
                                     "Prüfziffern, Geschäftsbereich, Kennung).");
    // The exact length is checked for German identifiers; those of other countries have to meet
    // the general limits and the check digits.
    if (id.compare(0, 2, "DE") == 0 && id.size() != 18)
        throw BankdatenFehler(vorn + "eine deutsche Gläubiger-ID hat 18 Stellen.");
    // The business code (characters 5 to 7) does not enter the check digits.
    if (Rest97(id.substr(7) + id.substr(0, 4)) != 1)
        throw BankdatenFehler(vorn + "die Prüfziffern stimmen nicht.");
    return id;
}

std::string MandatsreferenzPruefen(std::string_view eingabe) {
    // Unlike the other inputs, a reference is not normalized: small letters are kept as typed, and
    // a blank leads to a refusal instead of being removed.
    std::string ref(eingabe);
    const auto erlaubt = [](char c) {
        return IstAlnum(c) || (c >= 'a' && c <= 'z') ||
               std::string_view("+?/-:().,'").find(c) != std::string_view::npos;
    };
    // An empty reference is refused here, which the slash test below needs, since front and back
    // require at least one character.
    if (ref.empty() || ref.size() > 35 || !std::all_of(ref.begin(), ref.end(), erlaubt))
        throw BankdatenFehler("Die Mandatsreferenz " + Zitat(eingabe) +
                              " ist ungültig: höchstens 35 Zeichen aus Buchstaben ohne "
                              "Umlaute, Ziffern und + ? / - : ( ) . , ' (ohne Leerzeichen).");
    // The banks' rule for every reference of a SEPA file.
    if (ref.front() == '/' || ref.back() == '/' || ref.find("//") != std::string::npos)
        throw BankdatenFehler("Die Mandatsreferenz " + Zitat(eingabe) +
                              " ist ungültig: sie darf nicht mit „/“ beginnen oder enden und "
                              "kein „//“ enthalten.");
    return ref;
}

// Expects a code in capital letters, such as LaenderCode returns; "de" or a country name gives
// false.
bool IstSepaLand(std::string_view land) {
    return SepaLandSuchen(land) != nullptr;
}

bool IstEwrLand(std::string_view land) {
    const Kontoform* k = SepaLandSuchen(land);
    // False has two meanings: a SEPA country outside the EEA, such as CH, or a country that is not
    // in the SEPA table at all. Use IstSepaLand to tell them apart.
    return k && k->Ewr;
}

std::string LaenderCode(std::string_view land) {
    // Points and blanks are dropped before the length is looked at, so "d.e." counts as a
    // two-letter code and "U.S.A." as the name "USA".
    std::string text;
    for (char c : land)
        if (c != ' ' && c != '.') text += c;
    if (text.size() == 2) {
        const std::string code = KontoNormalisieren(text);
        // The step of two keeps the comparison on pair boundaries, so the "DA" inside "ADAE" is
        // not taken for a code. The bound leaves out the terminating null of the literal.
        for (std::size_t i = 0; i + 1 < std::size(IsoLaender); i += 2)
            if (code[0] == IsoLaender[i] && code[1] == IsoLaender[i + 1]) return code;
        // Two characters that are no known code end the search here; they are not tried as a name.
        return "";
    }
    for (const LandName& n : LandNamen) {
        std::string name;
        for (char c : std::string_view(n.Name))
            if (c != ' ' && c != '.') name += c;
        // Both sides have lost their blanks and points, so "isle of man" meets "IsleofMan". The
        // whole name has to match; a part of it is not enough.
        if (GleichOhneFall(text, name)) return n.Code;
    }
    // Empty input ends here as well, so an empty result covers both a missing and an unknown
    // country.
    return "";
}

}  // namespace gem
