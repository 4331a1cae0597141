/*
 * Checks the text conventions that keys and file names depend on: month and day keys made from
 * dates, steps between month keys, and the cleaning and testing of names. The functions are called
 * directly with literal inputs and keep no state between calls. A bad month key raises
 * KonvertierungsFehler, while a file name that does not fit gives an empty string.
 */
#include <gtest/gtest.h>

#include "foundations/GemKonst.h"

namespace gem {
namespace {

TEST(GemKonst, DatumTexte) {
    const auto maerz = DatumZeit::Datum(2006, 3, 5);
    EXPECT_EQ(DatumZuMonat(maerz), "200603");
    EXPECT_EQ(DatumZuVertragsmonat(maerz), "200603");
    EXPECT_EQ(DatumZuTag(maerz), "20060305");
    EXPECT_EQ(DatumZuMonat(DatumZeit::Datum(2006, 10, 19)), "200610");
    EXPECT_EQ(DatumZuVertragsmonat(DatumZeit::Datum(2006, 10, 19)), "200610");
    EXPECT_EQ(DatumZuTag(DatumZeit::Datum(2006, 10, 19)), "20061019");
}

// The keys are six digits, so a step must carry into the year (200601 to 200512) and keep the
// leading zero of the month.
TEST(GemKonst, MonatsSchritte) {
    EXPECT_EQ(Vormonat("200601"), "200512");
    EXPECT_EQ(Vormonat("200603"), "200602");
    EXPECT_EQ(Folgemonat("200612"), "200701");
    EXPECT_EQ(Folgemonat("200603"), "200604");
    EXPECT_EQ(Folgemonat("200609"), "200610");
}

TEST(GemKonst, UngueltigerMonatsschluessel) {
    for (const char* schluessel : {"2006AB", "ABCD01", "2006", "", "2006 1"}) {
        SCOPED_TRACE(schluessel);
        EXPECT_THROW(Vormonat(schluessel), KonvertierungsFehler);
        EXPECT_THROW(Folgemonat(schluessel), KonvertierungsFehler);
    }
    try {
        Vormonat("2006AB");
        FAIL();
    } catch (const KonvertierungsFehler& f) {
        EXPECT_STREQ(f.what(), "Der Monatsschlüssel \"2006AB\" ist keine gültige Zahl.");
    }
}

// A run of separators becomes a single underscore, so ", " and ".+" each leave one. Cleaned names
// are not unique: "Müller" and "Mueller" end up the same. The literal with \x01 is split because a
// following C would be read as part of the hex escape.
TEST(GemKonst, NameBereinigen) {
    const std::pair<const char*, const char*> faelle[] = {
        {"Müller, Hans", "Mueller_Hans"},
        {"Groß / Klein", "Gross_Klein"},
        {"A.+B", "A_B"},
        {"Müller", "Mueller"},
        {"Mueller", "Mueller"},
        {"ÄÖÜäöü", "AeOeUeaeoeue"},
        {"Hans.", "Hans_"},
        {"  a;:b  ", "_a_b_"},
        {"é-\\x", "é-\\x"},
        {"", ""},
        // A name with "=" became the cash-file key «Hans=1_1=180», read back as «Hans».
        {"Hans=1", "Hans_1"},
        {"[Kasse]", "_Kasse_"},
        {"A\tB\x01"
         "C\x7f",
         "A_B_C_"},
        {"Eva;=Maria", "Eva_Maria"},
    };
    for (const auto& [name, erwartet] : faelle) EXPECT_EQ(NameBereinigen(name), erwartet) << name;
}

TEST(GemKonst, IstSchluesselname) {
    EXPECT_TRUE(IstSchluesselname("Mueller_Hans"));
    EXPECT_TRUE(IstSchluesselname("Müller-Lüdenscheidt"));
    for (const char* name : {"Hans=1", "a[b", "a]b", "a;b", "a\nb", "a\x7f"})
        EXPECT_FALSE(IstSchluesselname(name)) << name;
}

// The prefix and the extension must match exactly, including case. The way back is not always the
// inverse: a name "a.gem" would be stored as "T_a.gem.gem" and read as "a".
TEST(GemKonst, TeilhaberDateinamen) {
    EXPECT_EQ(TeilhaberDatei("Mueller_Hans"), "T_Mueller_Hans.gem");
    EXPECT_EQ(TeilhaberDatei("Müller"), "T_Müller.gem");
    EXPECT_EQ(TeilhaberAusDatei("T_Mueller_Hans.gem"), "Mueller_Hans");
    EXPECT_EQ(TeilhaberAusDatei("T_x.GEM"), "");
    EXPECT_EQ(TeilhaberAusDatei("T_a.gem.gem"), "a");
    EXPECT_EQ(TeilhaberAusDatei(".gem"), "");
    EXPECT_EQ(TeilhaberAusDatei("T.gem"), "");
}

TEST(GemKonst, IstSichererName) {
    for (const char* gut : {"Mueller_Hans", "a", "...a", "Müller"})
        EXPECT_TRUE(IstSichererName(gut));
    // The explicit length 3 keeps the NUL inside the string; without it the constructor would stop
    // at "a", which is an accepted name.
    for (std::string schlecht :
         {std::string(""), std::string("."), std::string(".."), std::string("../x"),
          std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)})
        EXPECT_FALSE(IstSichererName(schlecht)) << schlecht;
}

}  // namespace
}  // namespace gem
