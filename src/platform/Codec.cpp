/*
 * Converts text between UTF-8 and Windows-1252 and compares it without regard to letter case.
 * Everything rests on two small steps: NaechstesZeichen and Utf8Anhaengen read and write one UTF-8
 * character, while ByteZuZeichen and ZeichenZuByte map between a code page byte and its character
 * through one shared table. The public functions loop over these and differ in how they treat bad
 * input: Utf8ZuAnsi throws, the two tests return false, and AnsiGross copies it through. Folding
 * case works on the code page byte, so it goes from UTF-8 to the byte and back.
 */
#include "platform/Codec.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace gem {
namespace {

// Unicode of the bytes 0x80-0x9F; the five bytes Windows-1252 leaves undefined keep their
// own value (C1 controls) so that every byte survives the round trip.
constexpr std::array<char32_t, 32> kObereSteuerzone = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Outside 0x80-0x9F byte and character have the same number; inside, the table decides, so 0x80
// becomes U+20AC (€).
char32_t ByteZuZeichen(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kObereSteuerzone[b - 0x80];
    return b;
}

// -1 when the character has no Windows-1252 form.
int ZeichenZuByte(char32_t c) {
    // The range 0x80-0x9F is left to the table search: U+0081 is found at index 1 and gives 0x81,
    // but U+0080 is not in the table and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kObereSteuerzone[i] == c) return 0x80 + i;
    return -1;
}

// Expects a valid character; surrogates and too large values are not checked. U+20AC takes the
// three-byte branch: E0 | 2, 80 | 02, 80 | 2C, which is E2 82 AC.
void Utf8Anhaengen(std::string& aus, char32_t c) {
    if (c < 0x80) {
        aus += static_cast<char>(c);
    } else if (c < 0x800) {
        aus += static_cast<char>(0xC0 | (c >> 6));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        aus += static_cast<char>(0xE0 | (c >> 12));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        aus += static_cast<char>(0xF0 | (c >> 18));
        aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at `pos` and advances past it. Returns false for a malformed
// sequence (overlong forms, surrogates and values beyond U+10FFFF included); `pos` then
// advances by one byte.
bool NaechstesZeichen(std::string_view s, size_t& pos, char32_t& c) {
    // The caller must make sure that `pos` lies inside the text. After a false result `c` may be
    // unset or half built and must not be used.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int laenge;
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        laenge = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        laenge = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        laenge = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + laenge > s.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i < laenge; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // One byte only, so the byte that broke the sequence gets its own turn: C3 41 yields
            // one malformed byte and then "A".
            ++pos;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // `min` is the smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += laenge;
    return true;
}

// `stellen` is a minimum width filled with zeros: 0xE with 2 gives "0E", while 0x1F600 with 4
// keeps its five digits.
std::string Hex(unsigned wert, int stellen) {
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%0*X", stellen, wert);
    return puffer;
}

unsigned char AnsiByteGross(unsigned char b) {
    if (b >= 'a' && b <= 'z') return b - 0x20;
    // Lower and upper case lie 0x20 apart here, as E4 (ä) and C4 (Ä). F7 is the division sign and
    // must not become D7, the multiplication sign. FF is handled below because FF - 20 would be
    // DF, the ß, which itself stays as it is.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return b - 0x20;
    switch (b) {
        case 0x9A:
            return 0x8A;  // š
        case 0x9C:
            return 0x8C;  // œ
        case 0x9E:
            return 0x8E;  // ž
        case 0xFF:
            return 0x9F;  // ÿ
        default:
            return b;
    }
}

}  // namespace

std::string Utf8ZuAnsi(std::string_view utf8) {
    std::string aus;
    aus.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        char32_t c;
        if (!NaechstesZeichen(utf8, pos, c)) {
            // The position counts bytes from 1, not characters: in "ä" followed by a stray FF, the
            // ä takes two bytes and the message says 3.
            throw KodierungsFehler("Der Text enthält an Stelle " + std::to_string(start + 1) +
                                   " das ungültige Byte 0x" +
                                   Hex(static_cast<unsigned char>(utf8[start]), 2) +
                                   " und ist kein gültiger UTF-8-Text.");
        }
        const int b = ZeichenZuByte(c);
        if (b < 0) {
            throw KodierungsFehler("Das Zeichen \"" + std::string(utf8.substr(start, pos - start)) +
                                   "\" (U+" + Hex(static_cast<unsigned>(c), 4) +
                                   ") kann in Windows-1252 nicht gespeichert werden.");
        }
        aus += static_cast<char>(b);
    }
    return aus;
}

std::string AnsiZuUtf8(std::string_view ansi) {
    std::string aus;
    // The extra eighth is only a guess at how many characters need more than one byte; the string
    // grows if it falls short.
    aus.reserve(ansi.size() + ansi.size() / 8);
    for (char ch : ansi) Utf8Anhaengen(aus, ByteZuZeichen(static_cast<unsigned char>(ch)));
    return aus;
}

bool IstAnsiDarstellbar(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        // The order matters: `c` may be read only once the decoding has succeeded.
        if (!NaechstesZeichen(utf8, pos, c) || ZeichenZuByte(c) < 0) return false;
    }
    return true;
}

bool IstGueltigesUtf8(std::string_view text) {
    size_t pos = 0;
    char32_t c;
    while (pos < text.size())
        if (!NaechstesZeichen(text, pos, c)) return false;
    return true;
}

// For ä the path is C3 A4, U+00E4, byte E4, byte C4, U+00C4, C3 84.
std::string AnsiGross(std::string_view utf8) {
    std::string aus;
    aus.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        char32_t c;
        const bool gueltig = NaechstesZeichen(utf8, pos, c);
        const int b = gueltig ? ZeichenZuByte(c) : -1;
        if (b < 0) {
            // Malformed bytes and characters outside the code page pass unchanged.
            aus.append(utf8.substr(start, pos - start));
        } else {
            Utf8Anhaengen(aus, ByteZuZeichen(AnsiByteGross(static_cast<unsigned char>(b))));
        }
    }
    return aus;
}

bool GleichOhneFall(std::string_view a, std::string_view b) {
    // Fast path for the usual ASCII names; falls back to the full mapping otherwise.
    if (a.size() == b.size()) {
        bool nurAscii = true;
        for (size_t i = 0; i < a.size() && nurAscii; ++i) {
            const auto x = static_cast<unsigned char>(a[i]);
            const auto y = static_cast<unsigned char>(b[i]);
            if (x >= 0x80 || y >= 0x80) {
                nurAscii = false;
            } else if (AnsiByteGross(x) != AnsiByteGross(y)) {
                // Everything before this position was ASCII and matched, so both texts are still
                // aligned and one differing pair settles the answer without the full mapping.
                return false;
            }
        }
        // Two empty texts also end here and count as equal.
        if (nurAscii) return true;
    }
    return AnsiGross(a) == AnsiGross(b);
}

}  // namespace gem
