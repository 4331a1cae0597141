/*
 * Pins down how numbers, amounts, dates and times are turned into German text and read back. Most
 * tests walk a table of inputs and expected results, where nullopt means the text is refused.
 * Writing rounds to a fixed form, so the tests that go there and back allow for what rounding
 * loses. The readers differ on purpose in what they accept: LiesZahl takes exponents but no
 * grouping points, LiesBetrag the reverse, and LiesInteger takes no blanks at all.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "platform/TextFormen.h"

namespace gem {
namespace {

TEST(TextFormen, ZahlText) {
    struct Fall {
        double wert;
        const char* text;
    };
    // At most 15 significant digits are written, without trailing zeros. 1234567890123456 has 16,
    // so it is rounded to 1,23456789012346 and gets E15. Plain notation reaches up to 15 digits
    // before the comma and down to 0,00001; beyond that the exponent form is used. Negative zero
    // loses its sign.
    const Fall faelle[] = {
        {180, "180"},
        {12.5, "12,5"},
        {-300, "-300"},
        {0.5, "0,5"},
        {0.207, "0,207"},
        {0.20700000000000013, "0,207"},  // the 15-digit rounding hides the binary tail
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {0, "0"},
        {-0.0, "0"},
        {-2147483648.0, "-2147483648"},
        {38887, "38887"},
        {0.00001, "0,00001"},
        {0.0000015, "1,5E-6"},
        {-0.0000015, "-1,5E-6"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1,23456789012346E15"},
        {999999999999999.9, "1E15"},  // rounding carries into a new digit
        {12345.6789, "12345,6789"},
    };
    for (const auto& f : faelle) EXPECT_EQ(ZahlText(f.wert), f.text) << f.wert;
    EXPECT_EQ(ZahlText(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(ZahlText(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(TextFormen, ZahlTextLiestSichZurueck) {
    for (double w : {0.207, 1.0 / 3.0, -1234.5678, 1.5e-6, 3.2e20, 49.99, 0.1 + 0.2}) {
        const auto zurueck = LiesZahl(ZahlText(w));
        ASSERT_TRUE(zurueck) << ZahlText(w);
        // Equality would be too strict, since 15 digits do not carry every double: 0.1 + 0.2 is
        // written "0,3" and comes back slightly smaller. The tolerance grows with the value, so
        // 3.2e20 and 1.5e-6 are held to the same standard.
        EXPECT_NEAR(*zurueck, w, std::fabs(w) * 1e-14) << ZahlText(w);
    }
}

TEST(TextFormen, LiesZahl) {
    struct Fall {
        const char* text;
        std::optional<double> wert;
    };
    // Blanks are allowed around a number but not inside it, and one side of the comma may be
    // empty, though not both. Too small and too large are treated differently: 1E-400 becomes 0,
    // while 1E400 is refused rather than turned into infinity.
    const Fall faelle[] = {
        {"12,5", 12.5},
        {"-300", -300},
        {"+7", 7},
        {"0,207", 0.207},
        {",5", 0.5},
        {"5,", 5},
        {"1,5E-6", 1.5e-6},
        {"1e3", 1000},
        {"2E+2", 200},
        {" 180 ", 180},
        {"1E-400", 0.0},
        {"0,000", 0.0},
        {"12.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"1E", std::nullopt},
        {"1E+", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1 000", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1E400", std::nullopt},
        {"12,5€", std::nullopt},
    };
    for (const auto& f : faelle) EXPECT_EQ(LiesZahl(f.text), f.wert) << '"' << f.text << '"';
    // Never throws, whatever the input, even one of 100 000 digits.
    EXPECT_EQ(LiesZahl(std::string(100000, '9')), std::nullopt);
    // Far below the smallest double, so this is zero by the same rule as 1E-400, however long the
    // text.
    EXPECT_EQ(LiesZahl("0," + std::string(100000, '0') + "1"), 0.0);
    // The literal is split because "\02" would be read as one octal escape. The length of 3 keeps
    // the zero byte in the string, and text behind it must not be ignored.
    EXPECT_EQ(LiesZahl(std::string("1\0"
                                   "2",
                                   3)),
              std::nullopt);
}

// A typed «1.234,56» was read as no amount at all; the German grouping is what people type.
TEST(TextFormen, LiesBetragMitTausenderpunkten) {
    struct Fall {
        const char* text;
        std::optional<double> wert;
    };
    // Points count only as full grouping: one to three digits, then groups of exactly three.
    // "-1.234.567,5" passes, but "1234.567" has four digits in front and "1.2345" four behind. So
    // "1.234" is 1234 here, while "12.50" is refused instead of being read as 1250. A euro sign
    // may follow the digits, with or without a blank, but not stand alone.
    const Fall faelle[] = {
        {"1.234,56", 1234.56},
        {"1.234", 1234},
        {"-1.234.567,5", -1234567.5},
        {"12,50 \xE2\x82\xAC", 12.5},
        {" 180\xE2\x82\xAC ", 180},
        {"100", 100},
        {"0,5", 0.5},
        {"123.456.789", 123456789},
        {"12.50", std::nullopt},  // a decimal point by mistake, not 1250
        {"1.23", std::nullopt},
        {"1234.567", std::nullopt},
        {"1.2345", std::nullopt},
        {".234", std::nullopt},
        {"1..234", std::nullopt},
        {"1.234.", std::nullopt},
        {"1,234.5", std::nullopt},
        {"1.234E3", std::nullopt},
        {"1e3", std::nullopt},
        {"zw\xC3\xB6lf", std::nullopt},
        {"", std::nullopt},
        {"\xE2\x82\xAC", std::nullopt},
    };
    for (const auto& f : faelle) EXPECT_EQ(LiesBetrag(f.text), f.wert) << '"' << f.text << '"';
}

TEST(TextFormen, LiesZahlUnabhaengigVomLocale) {
    // A German locale must not turn the decimal comma into the only accepted form of C code
    // paths, nor make «12.5» acceptable.
    const std::string alt = std::setlocale(LC_ALL, nullptr);
    // If the locale is not installed, setlocale changes nothing, and the checks below still run
    // under the old one.
    const bool deutsch = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(LiesZahl("12,5"), 12.5);
    EXPECT_EQ(LiesZahl("12.5"), std::nullopt);
    EXPECT_EQ(ZahlText(12.5), "12,5");
    // The locale belongs to the whole process, so it is put back before GTEST_SKIP leaves the
    // function. Otherwise later tests would run under the German one.
    std::setlocale(LC_ALL, alt.c_str());
    if (!deutsch) GTEST_SKIP() << "de_DE.UTF-8 nicht installiert";
}

TEST(TextFormen, LiesInteger) {
    struct Fall {
        const char* text;
        bool nur32Bit;
        std::optional<long long> wert;
    };
    // With nur32Bit, hexadecimal text is taken as a 32-bit pattern: $FFFFFFFF fits and gives -1,
    // $100000000 needs a 33rd bit and is refused. Decimal text is held to the signed range, so
    // 2147483648 is refused there but accepted without the flag.
    const Fall faelle[] = {
        {"180", true, 180},
        {"-2147483648", true, -2147483648LL},
        {"2147483647", true, 2147483647},
        {"+5", true, 5},
        {"0x1F", true, 31},
        {"0XfF", true, 255},
        {"$10", true, 16},
        {"-$10", true, std::nullopt},  // a sign only goes with the decimal form
        {"+0x10", true, std::nullopt},
        {"$FFFFFFFF", true, -1},
        {"2147483648", true, std::nullopt},
        {"-2147483649", true, std::nullopt},
        {"$100000000", true, std::nullopt},
        {"2147483648", false, 2147483648LL},
        {"-9223372036854775808", false, std::numeric_limits<long long>::min()},
        {"9223372036854775808", false, std::nullopt},
        {"99999999999999999999999", false, std::nullopt},
        {"", true, std::nullopt},
        {"-", true, std::nullopt},
        {"0x", true, std::nullopt},
        {"$", true, std::nullopt},
        {" 1", true, std::nullopt},
        {"1 ", true, std::nullopt},
        {"1,0", true, std::nullopt},
        {"12a", true, std::nullopt},
        {"0x1G", true, std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(LiesInteger(f.text, f.nur32Bit), f.wert) << '"' << f.text << '"';
    EXPECT_EQ(IntegerText(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntegerText(0), "0");
}

TEST(TextFormen, DatumUndZeit) {
    DatumZeit d = DatumZeit::Datum(2006, 6, 19);
    EXPECT_EQ(DatumText(d), "19.06.2006");
    EXPECT_EQ(DatumZeitText(d), "19.06.2006");
    // DatumZeitText leaves out a time of midnight, which is why the date alone was expected above
    // and the full form appears once these fields are set.
    d.Stunde = 14, d.Minute = 5, d.Sekunde = 9;
    EXPECT_EQ(ZeitText(d), "14:05:09");
    EXPECT_EQ(DatumZeitText(d), "19.06.2006 14:05:09");
    EXPECT_EQ(DatumText(DatumZeit::Datum(207, 1, 2)), "02.01.0207");
}

TEST(TextFormen, LiesDatum) {
    struct Fall {
        const char* text;
        std::optional<DatumZeit> wert;
    };
    // Day and month may have one or two digits, the year must have four. The day is checked
    // against the month and the leap year rule: 1900 divides by 100 but not by 400 and has no 29
    // February, 2000 has one.
    const Fall faelle[] = {
        {"19.06.2006", DatumZeit::Datum(2006, 6, 19)},
        {"1.7.2006", DatumZeit::Datum(2006, 7, 1)},
        {"29.02.2008", DatumZeit::Datum(2008, 2, 29)},
        {"29.02.2006", std::nullopt},
        {"29.02.1900", std::nullopt},
        {"29.02.2000", DatumZeit::Datum(2000, 2, 29)},
        {"31.04.2006", std::nullopt},
        {"00.01.2006", std::nullopt},
        {"01.13.2006", std::nullopt},
        {"1.1.06", std::nullopt},
        {"001.01.2006", std::nullopt},
        {"19.06.2006 14:05:09", std::nullopt},
        {"2006-06-19", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& f : faelle) EXPECT_EQ(LiesDatum(f.text), f.wert) << f.text;

    EXPECT_EQ(LiesDatumZeit("01.06.2006"), DatumZeit::Datum(2006, 6, 1));
    EXPECT_EQ(LiesDatumZeit("19.06.2006 14:05:09"), (DatumZeit{2006, 6, 19, 14, 5, 9}));
    // Seconds may be missing and count as 0, and the hour may have one digit. Hour 24 is refused,
    // not carried into the next day.
    EXPECT_EQ(LiesDatumZeit("19.06.2006 9:05"), (DatumZeit{2006, 6, 19, 9, 5, 0}));
    EXPECT_EQ(LiesDatumZeit("19.06.2006 24:00:00"), std::nullopt);
    EXPECT_EQ(LiesDatumZeit("19.06.2006 x"), std::nullopt);
}

TEST(TextFormen, Tagnummer) {
    EXPECT_EQ(DatumZeit::Datum(1899, 12, 30).Tagnummer(), 0);
    EXPECT_EQ(DatumZeit::Datum(2006, 6, 19).Tagnummer(), 38887);
    // Day 0 is 30.12.1899, so 1.1.1900 is day 2. January and February add 31 + 28 days, which
    // makes 61.
    EXPECT_EQ(DatumZeit::Datum(1900, 3, 1).Tagnummer(), 61);
    EXPECT_EQ(DatumZeit::Datum(1899, 12, 29).Tagnummer(), -1);
    EXPECT_EQ((DatumZeit{2006, 6, 19, 12, 0, 0}.Tagnummer()), 38887.5);
    // Before day 0 the time of day is subtracted from the whole day, not added: 06:00 on day -1 is
    // -1 - 0.25 = -1.25. Plain addition would give -0.75, so AusTagnummer has to undo the sign in
    // the same way.
    EXPECT_EQ((DatumZeit{1899, 12, 29, 6, 0, 0}.Tagnummer()), -1.25);

    for (const DatumZeit d : {DatumZeit{2006, 6, 19, 14, 5, 9}, DatumZeit{1899, 12, 29, 6, 0, 0},
                              DatumZeit{2000, 2, 29, 23, 59, 59}, DatumZeit::Datum(1, 1, 1),
                              DatumZeit::Datum(9999, 12, 31)}) {
        EXPECT_EQ(DatumZeit::AusTagnummer(d.Tagnummer()), d) << DatumZeitText(d);
    }
    // A time that rounds to midnight belongs to the next day.
    EXPECT_EQ(DatumZeit::AusTagnummer(38887.9999999999), DatumZeit::Datum(2006, 6, 20));
    // Nonsense gives a defined value, not a crash.
    EXPECT_TRUE(DatumZeit::AusTagnummer(std::nan("")).IstGueltig());
    EXPECT_TRUE(DatumZeit::AusTagnummer(1e300).IstGueltig());
}

TEST(TextFormen, WaehrungText) {
    struct Fall {
        long double euro;
        const char* text;
    };
    // Halves round away from zero on both sides: 0.125 gives 0,13 and -0.125 gives -0,13. The sign
    // is decided after rounding, so -0.004 shows no minus. Rounding can also add a group, as
    // 999.995 becomes 1.000,00.
    const Fall faelle[] = {
        {1234567.9L, "1.234.567,90 €"},
        {-12.5L, "-12,50 €"},
        {0, "0,00 €"},
        {-0.004L, "0,00 €"},
        {0.005L, "0,01 €"},
        {0.125L, "0,13 €"},
        {-0.125L, "-0,13 €"},
        {12.345L, "12,35 €"},
        {12.344999L, "12,34 €"},
        {999.995L, "1.000,00 €"},
        {180, "180,00 €"},
        {1000, "1.000,00 €"},
        {-2147483648.0L, "-2.147.483.648,00 €"},
        {1234.5678L, "1.234,57 €"},
    };
    for (const auto& f : faelle) EXPECT_EQ(WaehrungText(f.euro), f.text) << (double)f.euro;
    // Money values arrive as 1/10000 Euro divided by 10000 in extended precision; half a cent
    // rounds up although 49.995 has no exact binary form.
    EXPECT_EQ(WaehrungText(499950 / 10000.0L), "50,00 €");
    EXPECT_EQ(WaehrungText(-499950 / 10000.0L), "-50,00 €");
}

}  // namespace
}  // namespace gem
