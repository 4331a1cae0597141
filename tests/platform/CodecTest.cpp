#include <gtest/gtest.h>

#include <string>

#include "platform/Codec.h"

namespace gem {
namespace {

TEST(Codec, AlleBytesUeberstehenDenHinUndRueckweg) {
    std::string alle;
    for (int b = 0; b < 256; ++b) alle += static_cast<char>(b);
    const std::string utf8 = AnsiZuUtf8(alle);
    EXPECT_TRUE(IstAnsiDarstellbar(utf8));
    EXPECT_EQ(Utf8ZuAnsi(utf8), alle);
}

TEST(Codec, BekannteZeichen) {
    struct Fall {
        std::string ansi, utf8;
    };
    const Fall faelle[] = {
        {"\xE4", "ä"},        {"\xC4", "Ä"},        {"\xDF", "ß"},
        {"\x80", "€"},        {"\x8A", "Š"},        {"\x9F", "Ÿ"},
        {"\x81", "\xC2\x81"}, {"\x9D", "\xC2\x9D"}, {"Erg\xE4nzungsvertrag", "Ergänzungsvertrag"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(AnsiZuUtf8(f.ansi), f.utf8);
        EXPECT_EQ(Utf8ZuAnsi(f.utf8), f.ansi);
    }
}

TEST(Codec, NichtDarstellbaresWirdMitNameDesZeichensAbgelehnt) {
    EXPECT_FALSE(IstAnsiDarstellbar("Łódź"));
    try {
        Utf8ZuAnsi("Herr Łukasz");
        FAIL() << "keine Ausnahme";
    } catch (const KodierungsFehler& e) {
        EXPECT_NE(std::string(e.what()).find("\"Ł\" (U+0141)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Windows-1252"), std::string::npos);
    }
    EXPECT_THROW(Utf8ZuAnsi("😀"), KodierungsFehler);
}

TEST(Codec, UngueltigesUtf8WirdAbgelehnt) {
    // Lone continuation byte, truncated sequence, overlong "/", a surrogate, beyond U+10FFFF.
    for (const char* s : {"a\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_FALSE(IstAnsiDarstellbar(s)) << s;
        EXPECT_THROW(Utf8ZuAnsi(s), KodierungsFehler) << s;
        EXPECT_FALSE(IstGueltigesUtf8(s)) << s;
    }
    // Overlong in three and four bytes, a three-byte form cut short, a lead byte past F4.
    for (const char* s : {"\xE0\x80\xAF", "\xF0\x80\x80\xAF", "x\xE2\x82", "\xF5\x80\x80\x80"})
        EXPECT_FALSE(IstGueltigesUtf8(s)) << s;
    // Valid without a Windows-1252 form, and the edges of the ranges.
    for (const char* s : {"", "Łódź 😀", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xC2\x80"})
        EXPECT_TRUE(IstGueltigesUtf8(s)) << s;
}

TEST(Codec, AnsiGrossFolgtWindows1252) {
    EXPECT_EQ(AnsiGross("abc xyz äöü àþ"), "ABC XYZ ÄÖÜ ÀÞ");
    EXPECT_EQ(AnsiGross("ÿšœž"), "ŸŠŒŽ");
    // Without capital in the code page, or outside it: unchanged.
    EXPECT_EQ(AnsiGross("ß÷µ"), "ß÷µ");
    EXPECT_EQ(AnsiGross("łx"), "łX");
    EXPECT_EQ(AnsiGross("a\xFF"), "A\xFF");  // malformed bytes pass
}

TEST(Codec, GleichOhneFall) {
    EXPECT_TRUE(GleichOhneFall("Ergänzungsvertrag", "ERGÄNZUNGSVERTRAG"));
    EXPECT_TRUE(GleichOhneFall("kasse", "Kasse"));
    EXPECT_FALSE(GleichOhneFall("Kasse", "Kasse2"));
    EXPECT_FALSE(GleichOhneFall("ß", "SS"));
    EXPECT_TRUE(GleichOhneFall("", ""));
}

}  // namespace
}  // namespace gem
