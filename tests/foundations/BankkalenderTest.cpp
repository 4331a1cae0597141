// The TARGET2 calendar: Easter, the closing days, and the counting of business days that
// the SEPA files' dates rest on.
#include <gtest/gtest.h>

#include "foundations/Bankkalender.h"

namespace gem {
namespace {

TEST(BankkalenderTest, Ostersonntag) {
    const struct {
        int jahr, monat, tag;
    } faelle[] = {{2006, 4, 16}, {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5},
                  {2027, 3, 28}, {2038, 4, 25}, {2285, 3, 22}, {1943, 4, 25}};
    for (const auto& f : faelle)
        EXPECT_EQ(Ostersonntag(f.jahr), DatumZeit::Datum(f.jahr, f.monat, f.tag)) << f.jahr;
}

TEST(BankkalenderTest, GeschlosseneUndOffeneTage) {
    const struct {
        DatumZeit tag;
        bool offen;
    } faelle[] = {
        {DatumZeit::Datum(2027, 1, 1), false},    // New Year, a Friday
        {DatumZeit::Datum(2027, 3, 26), false},   // Good Friday
        {DatumZeit::Datum(2027, 3, 29), false},   // Easter Monday
        {DatumZeit::Datum(2026, 5, 1), false},    // Labour Day, a Friday
        {DatumZeit::Datum(2026, 12, 25), false},  // Christmas Day, a Friday
        {DatumZeit::Datum(2028, 12, 26), false},  // a Tuesday
        {DatumZeit::Datum(2026, 12, 19), false},  // Saturday
        {DatumZeit::Datum(2026, 12, 20), false},  // Sunday
        {DatumZeit::Datum(2026, 12, 24), true},   // Christmas Eve stays open
        {DatumZeit::Datum(2026, 12, 31), true},   // New Year's Eve too
        {DatumZeit::Datum(2025, 10, 3), true},    // German Unity Day: national holidays
        {DatumZeit::Datum(2027, 5, 6), true},     // Ascension Day
        {DatumZeit{2026, 12, 21, 23, 59, 0}, true},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(IstTarget2Tag(f.tag), f.offen)
            << f.tag.Tag << "." << f.tag.Monat << "." << f.tag.Jahr;
}

TEST(BankkalenderTest, GeschaeftstageZaehlen) {
    const struct {
        DatumZeit ab;
        int tage;
        DatumZeit erwartet;
    } faelle[] = {
        // The debit runs that once fell due on a closed day.
        {DatumZeit::Datum(2026, 12, 23), 2, DatumZeit::Datum(2026, 12, 28)},
        {DatumZeit::Datum(2026, 12, 30), 2, DatumZeit::Datum(2027, 1, 4)},
        {DatumZeit::Datum(2027, 3, 25), 2, DatumZeit::Datum(2027, 3, 31)},
        {DatumZeit::Datum(2026, 4, 29), 2, DatumZeit::Datum(2026, 5, 4)},
        // The next business day of a close on a Sunday, a Friday and before Easter.
        {DatumZeit::Datum(2026, 12, 20), 1, DatumZeit::Datum(2026, 12, 21)},
        {DatumZeit::Datum(2026, 12, 18), 1, DatumZeit::Datum(2026, 12, 21)},
        {DatumZeit::Datum(2027, 3, 25), 1, DatumZeit::Datum(2027, 3, 30)},
        {DatumZeit{2006, 6, 19, 14, 5, 9}, 2, DatumZeit::Datum(2006, 6, 21)},
        // Zero days: the day itself when open, else the next open one.
        {DatumZeit::Datum(2026, 12, 22), 0, DatumZeit::Datum(2026, 12, 22)},
        {DatumZeit::Datum(2026, 12, 25), 0, DatumZeit::Datum(2026, 12, 28)},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Target2Tag(f.ab, f.tage), f.erwartet)
            << f.ab.Tag << "." << f.ab.Monat << "." << f.ab.Jahr << " + " << f.tage;
}

}  // namespace
}  // namespace gem
