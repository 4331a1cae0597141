#include "foundations/Bankdaten.h"

#include <algorithm>
#include <cstdint>

namespace gem {

namespace {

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

bool IstZiffer(char c) { return c >= '0' && c <= '9'; }
bool IstGrossbuchstabe(char c) { return c >= 'A' && c <= 'Z'; }
bool IstAlnum(char c) { return IstZiffer(c) || IstGrossbuchstabe(c); }

const IbanLaenge* LandSuchen(std::string_view land) {
    for (const IbanLaenge& e : IbanLaengen)
        if (land == e.Land) return &e;
    return nullptr;
}

// The remainder modulo 97 of the number formed when letters count as 10 (A) to 35 (Z), as
// both the IBAN and the creditor identifier compute their check digits.
int Rest97(std::string_view text) {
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
    for (char c : eingabe) {
        if (c == ' ' || c == '\t') continue;
        text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

std::string IbanLand(std::string_view iban) {
    return KontoNormalisieren(iban).substr(0, 2);
}

std::string IbanPruefen(std::string_view eingabe) {
    const std::string iban = KontoNormalisieren(eingabe);
    const std::string vorn = "Die IBAN " + Zitat(eingabe) + " ist ungültig: ";
    if (iban.empty()) throw BankdatenFehler("Die IBAN fehlt.");
    if (!std::all_of(iban.begin(), iban.end(), IstAlnum))
        throw BankdatenFehler(vorn + "sie darf nur Buchstaben und Ziffern enthalten.");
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
    if (land->Land == std::string_view("DE") &&
        !std::all_of(iban.begin() + 4, iban.end(), IstZiffer))
        throw BankdatenFehler(vorn + "nach „DE“ folgen nur Ziffern.");
    if (Rest97(iban.substr(4) + iban.substr(0, 4)) != 1)
        throw BankdatenFehler(vorn + "die Prüfziffern stimmen nicht. Bitte die IBAN "
                                     "noch einmal vom Kontoauszug abschreiben.");
    return iban;
}

bool IstIbanGueltig(std::string_view iban) {
    try {
        (void)IbanPruefen(iban);
        return true;
    } catch (const BankdatenFehler&) {
        return false;
    }
}

std::string BicPruefen(std::string_view eingabe) {
    const std::string bic = KontoNormalisieren(eingabe);
    const bool ok = (bic.size() == 8 || bic.size() == 11) &&
                    std::all_of(bic.begin(), bic.begin() + std::min<std::size_t>(6, bic.size()),
                                IstGrossbuchstabe) &&
                    std::all_of(bic.begin(), bic.end(), IstAlnum);
    if (!ok)
        throw BankdatenFehler("Die BIC " + Zitat(eingabe) +
                              " ist ungültig: sie hat 8 oder 11 Stellen, die ersten sechs "
                              "sind Buchstaben (z. B. COBADEFFXXX).");
    return bic;
}

std::string GlaeubigerIdPruefen(std::string_view eingabe) {
    const std::string id = KontoNormalisieren(eingabe);
    const std::string vorn = "Die Gläubiger-ID " + Zitat(eingabe) + " ist ungültig: ";
    if (id.size() < 8 || id.size() > 35 || !std::all_of(id.begin(), id.end(), IstAlnum) ||
        !IstGrossbuchstabe(id[0]) || !IstGrossbuchstabe(id[1]) || !IstZiffer(id[2]) ||
        !IstZiffer(id[3]))
        throw BankdatenFehler(vorn + "erwartet wird z. B. DE98ZZZ09999999999 (Land, zwei "
                                     "Prüfziffern, Geschäftsbereich, Kennung).");
    if (id.compare(0, 2, "DE") == 0 && id.size() != 18)
        throw BankdatenFehler(vorn + "eine deutsche Gläubiger-ID hat 18 Stellen.");
    // The business code (characters 5 to 7) does not enter the check digits.
    if (Rest97(id.substr(7) + id.substr(0, 4)) != 1)
        throw BankdatenFehler(vorn + "die Prüfziffern stimmen nicht.");
    return id;
}

std::string MandatsreferenzPruefen(std::string_view eingabe) {
    std::string ref(eingabe);
    const auto erlaubt = [](char c) {
        return IstAlnum(c) || (c >= 'a' && c <= 'z') ||
               std::string_view("+?/-:().,'").find(c) != std::string_view::npos;
    };
    if (ref.empty() || ref.size() > 35 || !std::all_of(ref.begin(), ref.end(), erlaubt))
        throw BankdatenFehler("Die Mandatsreferenz " + Zitat(eingabe) +
                              " ist ungültig: höchstens 35 Zeichen aus Buchstaben ohne "
                              "Umlaute, Ziffern und + ? / - : ( ) . , ' (ohne Leerzeichen).");
    return ref;
}

}  // namespace gem
