#include "foundations/GemKonst.h"

#include <string_view>

namespace gem {

namespace {

std::string ZweiStellen(int wert) {
    std::string text = std::to_string(wert);
    return text.size() == 1 ? "0" + text : text;
}

// A part of a month key as a decimal integer with an optional sign, as the keys have
// always been read; anything else (letters, an empty or missing part) is refused.
int MonatsteilLesen(const std::string& monat, std::size_t von, std::size_t laenge) {
    const std::string teil = von < monat.size() ? monat.substr(von, laenge) : std::string();
    std::size_t i = 0;
    bool negativ = false;
    if (i < teil.size() && (teil[i] == '+' || teil[i] == '-')) negativ = teil[i++] == '-';
    if (i == teil.size())
        throw KonvertierungsFehler("Der Monatsschlüssel \"" + monat + "\" ist keine gültige Zahl.");
    int wert = 0;
    for (; i < teil.size(); ++i) {
        if (teil[i] < '0' || teil[i] > '9')
            throw KonvertierungsFehler("Der Monatsschlüssel \"" + monat +
                                       "\" ist keine gültige Zahl.");
        wert = wert * 10 + (teil[i] - '0');  // at most four digits: no overflow
    }
    return negativ ? -wert : wert;
}

bool IstSchluesselzeichen(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u != 127 && c != '=' && c != '[' && c != ']' && c != ';';
}

std::string MonatText(int jahr, int monat) {
    return std::to_string(jahr) + ZweiStellen(monat);
}

void AlleErsetzen(std::string& text, std::string_view alt, std::string_view neu) {
    std::string ergebnis;
    ergebnis.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t treffer; (treffer = text.find(alt, pos)) != std::string::npos;
         pos = treffer + alt.size()) {
        ergebnis.append(text, pos, treffer - pos);
        ergebnis.append(neu);
    }
    ergebnis.append(text, pos, std::string::npos);
    text = std::move(ergebnis);
}

}  // namespace

std::string DatumZuMonat(const DatumZeit& datum) {
    return MonatText(datum.Jahr, datum.Monat);
}

std::string DatumZuVertragsmonat(const DatumZeit& datum) {
    return DatumZuMonat(datum);
}

std::string DatumZuTag(const DatumZeit& datum) {
    return DatumZuMonat(datum) + ZweiStellen(datum.Tag);
}

std::string Vormonat(const std::string& monat) {
    const int jahr = MonatsteilLesen(monat, 0, 4);
    const int m = MonatsteilLesen(monat, 4, 2);
    return m <= 1 ? MonatText(jahr - 1, 12) : MonatText(jahr, m - 1);
}

std::string Folgemonat(const std::string& monat) {
    const int jahr = MonatsteilLesen(monat, 0, 4);
    const int m = MonatsteilLesen(monat, 4, 2);
    return m >= 12 ? MonatText(jahr + 1, 1) : MonatText(jahr, m + 1);
}

std::string NameBereinigen(const std::string& name) {
    // The order matters only for "__", which must come last; the umlauts are UTF-8
    // byte sequences that no other replacement touches.
    static constexpr std::string_view ersetzungen[][2] = {
        {"Ä", "Ae"}, {"ä", "ae"}, {"Ö", "Oe"}, {"ö", "oe"}, {"Ü", "Ue"}, {"ü", "ue"}, {"ß", "ss"},
        {",", "_"},  {".", "_"},  {";", "_"},  {":", "_"},  {"+", "_"},  {"/", "_"},  {" ", "_"},
    };
    std::string text = name;
    for (const auto& e : ersetzungen) AlleErsetzen(text, e[0], e[1]);
    // The name becomes the key of the cash file's entries ("Hans_1=180"): "=" would split
    // the key, "[" and "]" read as a section heading and control characters break the
    // line. Like the characters a file name cannot hold, they become "_".
    // A NUL stays: such a name is refused as a whole (IstSichererName).
    for (char& c : text)
        if (c != '\0' && !IstSchluesselzeichen(c)) c = '_';
    while (text.find("__") != std::string::npos) AlleErsetzen(text, "__", "_");
    return text;
}

bool IstSchluesselname(const std::string& name) {
    for (char c : name)
        if (!IstSchluesselzeichen(c)) return false;
    return true;
}

std::string TeilhaberDatei(const std::string& name) {
    return "T_" + name + ".gem";
}

std::string TeilhaberAusDatei(const std::string& datei) {
    const std::size_t pos = datei.find(".gem");
    if (pos == std::string::npos || pos <= 2) return {};
    return datei.substr(2, pos - 2);
}

bool IstSichererName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace gem
