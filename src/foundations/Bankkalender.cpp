/*
 * Tells open from closed settlement days and counts forward over the open ones. Target2Tag asks
 * IstTarget2Tag about one day after another, which places Good Friday and Easter Monday around
 * Ostersonntag. Comparisons use whole day numbers, so the time of day has no effect.
 */
#include "foundations/Bankkalender.h"

#include <cstdint>

namespace gem {

namespace {

std::int64_t Nummer(const DatumZeit& d) {
    return static_cast<std::int64_t>(d.NurDatum().Tagnummer());
}

}  // namespace

// The anonymous Gregorian computus (Meeus/Jones/Butcher), exact for every Gregorian year.
DatumZeit Ostersonntag(int jahr) {
    const int a = jahr % 19;
    const int b = jahr / 100;
    const int c = jahr % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2024, h is 4, l is 5 and m is 0: the sum 123 gives month 3 and remainder 30, so 31
    // March.
    const int monat = (h + l - 7 * m + 114) / 31;
    const int tag = (h + l - 7 * m + 114) % 31 + 1;
    return DatumZeit::Datum(jahr, monat, tag);
}

bool IstTarget2Tag(const DatumZeit& tag) {
    const std::int64_t n = Nummer(tag);
    // Day 0 (30.12.1899) was a Saturday: remainders 0 and 1 are the weekend.
    const std::int64_t wochentag = ((n % 7) + 7) % 7;
    if (wochentag < 2) return false;
    const int m = tag.Monat;
    const int t = tag.Tag;
    if ((m == 1 && t == 1) || (m == 5 && t == 1) || (m == 12 && (t == 25 || t == 26))) return false;
    const std::int64_t ostern = Nummer(Ostersonntag(tag.Jahr));
    return n != ostern - 2 && n != ostern + 1;
}

DatumZeit Target2Tag(const DatumZeit& ab, int tage) {
    double nummer = static_cast<double>(Nummer(ab));
    auto offen = [](double n) { return IstTarget2Tag(DatumZeit::AusTagnummer(n)); };
    // Closed days are stepped over without lowering the count: from the Thursday before Easter, 1
    // leads to Tuesday. A negative count acts like 0.
    while (tage > 0 || !offen(nummer)) {
        nummer += 1;
        if (offen(nummer) && tage > 0) --tage;
    }
    return DatumZeit::AusTagnummer(nummer);
}

}  // namespace gem
