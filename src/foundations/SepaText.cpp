/*
 * Turns UTF-8 text into the narrow character set that SEPA fields take. SepaText walks the input
 * one character at a time: Naechstes decodes it, IstSepaZeichen lets it through as it stands, a
 * few signs become a plus or a blank, and Umschrift spells out the rest. Broken bytes do not stop
 * the walk; they come back as 0xFFFD, for which Umschrift gives a point.
 */
#include "foundations/SepaText.h"

#include <cstdint>

namespace gem {

namespace {

// Letters of Latin-1 and Latin Extended-A that have a plain spelling; what is not listed
// becomes ".".
std::string_view Umschrift(std::uint32_t z) {
    // These cases must come before the ranges below: 0xE4 (ä) lies between 0xE0 and 0xE5 and would
    // otherwise turn into "a" instead of "ae".
    switch (z) {
        case 0xC4: return "Ae";
        case 0xD6: return "Oe";
        case 0xDC: return "Ue";
        case 0xE4: return "ae";
        case 0xF6: return "oe";
        case 0xFC: return "ue";
        case 0xDF: return "ss";
        case 0xC6: return "AE";
        case 0xE6: return "ae";
        case 0x152: return "OE";
        case 0x153: return "oe";
        case 0xC7: case 0x106: case 0x10C: return "C";
        case 0xE7: case 0x107: case 0x10D: return "c";
        case 0xD1: case 0x143: case 0x147: return "N";
        case 0xF1: case 0x144: case 0x148: return "n";
        case 0xD0: case 0x10E: case 0x110: return "D";
        case 0xF0: case 0x10F: case 0x111: return "d";
        case 0xDD: case 0x178: return "Y";
        case 0xFD: case 0xFF: return "y";
        case 0x141: case 0x139: case 0x13D: return "L";
        case 0x142: case 0x13A: case 0x13E: return "l";
        case 0x160: case 0x15A: case 0x15E: return "S";
        case 0x161: case 0x15B: case 0x15F: return "s";
        case 0x17D: case 0x179: case 0x17B: return "Z";
        case 0x17E: case 0x17A: case 0x17C: return "z";
        case 0x158: return "R";
        case 0x159: return "r";
        case 0x164: case 0x162: return "T";
        case 0x165: case 0x163: return "t";
        case 0x11E: return "G";
        case 0x11F: return "g";
        case 0x130: return "I";
        case 0x131: return "i";
        case 0xDE: return "Th";
        case 0xFE: return "th";
        default: break;
    }
    // Vowels with accents, in the order of the Latin-1 block.
    if (z >= 0xC0 && z <= 0xC5) return "A";
    if (z >= 0xE0 && z <= 0xE5) return "a";
    if (z >= 0xC8 && z <= 0xCB) return "E";
    if (z >= 0xE8 && z <= 0xEB) return "e";
    if (z >= 0xCC && z <= 0xCF) return "I";
    if (z >= 0xEC && z <= 0xEF) return "i";
    // The ranges leave out 0xD7 and 0xF7, the multiplication and division signs that sit among the
    // letters, so both end as ".".
    if ((z >= 0xD2 && z <= 0xD5) || z == 0xD8 || z == 0x150) return "O";
    if ((z >= 0xF2 && z <= 0xF5) || z == 0xF8 || z == 0x151) return "o";
    if ((z >= 0xD9 && z <= 0xDB) || z == 0x16E || z == 0x170) return "U";
    if ((z >= 0xF9 && z <= 0xFB) || z == 0x16F || z == 0x171) return "u";
    if (z == 0x100 || z == 0x102 || z == 0x104) return "A";
    if (z == 0x101 || z == 0x103 || z == 0x105) return "a";
    if (z == 0x112 || z == 0x116 || z == 0x118 || z == 0x11A) return "E";
    if (z == 0x113 || z == 0x117 || z == 0x119 || z == 0x11B) return "e";
    return ".";
}

// Decodes one UTF-8 character at `pos` and moves past it; a broken sequence yields
// 0xFFFD and skips one byte.
std::uint32_t Naechstes(std::string_view text, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    // Number of continuation bytes the lead byte announces; -1 marks a byte that cannot begin a
    // character, such as 0x82.
    int folge = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A longer form must end inside the text: 0xC3 as the last of 5 bytes gives 4 + 1 >= 5 and
    // counts as broken. For ASCII the added 1 keeps the last byte of the text valid.
    if (folge < 0 || pos + folge >= text.size() + (folge == 0 ? 1 : 0)) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte. ü is C3 BC: 0xC3 & 0x1F = 3, then (3 << 6)
    // | 0x3C = 0xFC.
    std::uint32_t z = folge == 0 ? b : b & (0x3F >> folge);
    for (int i = 1; i <= folge; ++i) {
        const auto f = static_cast<unsigned char>(text[pos + i]);
        if ((f & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        z = (z << 6) | (f & 0x3F);
    }
    pos += folge + 1;
    return z;
}

}  // namespace

bool IstSepaZeichen(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" /-?:().,'+").find(c) != std::string_view::npos;
}

std::string SepaText(std::string_view utf8, std::size_t laenge) {
    std::string text;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::uint32_t z = Naechstes(utf8, pos);
        std::string_view ersatz;
        char einzeln = 0;
        if (z < 0x80 && IstSepaZeichen(static_cast<char>(z)))
            einzeln = static_cast<char>(z);
        else if (z == '&')
            einzeln = '+';
        else if (z == '_' || z == '\t' || z == '\r' || z == '\n' || z == 0xA0)
            einzeln = ' ';
        else
            ersatz = Umschrift(z);
        if (einzeln) ersatz = std::string_view(&einzeln, 1);
        for (char c : ersatz) {
            // Skips leading blanks and repeated ones, whether they were blanks, tabs or
            // underscores in the input.
            if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
            text += c;
        }
    }
    // The text is ASCII by now, so bytes equal characters. The cut can split a spelling ("Mü" at
    // length 2 gives "Mu") and can leave a blank at the end, so trimming has to follow it.
    if (text.size() > laenge) text.resize(laenge);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace gem
