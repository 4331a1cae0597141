#include "platform/DatumZeit.h"

#include <cmath>

namespace gem {
namespace {

bool IstSchaltjahr(int jahr) {
    return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
}

int TageImMonat(int jahr, int monat) {
    static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monat == 2 && IstSchaltjahr(jahr) ? 29 : tage[monat - 1];
}

// Days since 1.1.1970 of a proleptic Gregorian date (H. Hinnant's civil calendar
// algorithms), valid far beyond the years 1-9999 that a date may have.
long long TageSeit1970(long long j, int m, int d) {
    j -= m <= 2;
    const long long era = (j >= 0 ? j : j - 399) / 400;
    const long long yoe = j - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void AusTagenSeit1970(long long z, int& jahr, int& monat, int& tag) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    tag = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    jahr = static_cast<int>(yoe + era * 400 + (monat <= 2));
}

// 30.12.1899 counted from 1.1.1970.
constexpr long long kEpoche = -25569;

}  // namespace

bool DatumZeit::IstGueltig() const {
    return Jahr >= 1 && Jahr <= 9999 && Monat >= 1 && Monat <= 12 && Tag >= 1 &&
           Tag <= TageImMonat(Jahr, Monat) && Stunde >= 0 && Stunde <= 23 && Minute >= 0 &&
           Minute <= 59 && Sekunde >= 0 && Sekunde <= 59;
}

// Before the epoch the day part counts backwards while the time of day still counts
// forwards (-1.25 is 29.12.1899 06:00), the convention of the files' day numbers.
double DatumZeit::Tagnummer() const {
    const long long tage = TageSeit1970(Jahr, Monat, Tag) - kEpoche;
    const double bruch = (Stunde * 3600.0 + Minute * 60.0 + Sekunde) / 86400.0;
    return tage >= 0 ? static_cast<double>(tage) + bruch : static_cast<double>(tage) - bruch;
}

DatumZeit DatumZeit::AusTagnummer(double tagnummer) {
    if (!std::isfinite(tagnummer) || std::fabs(tagnummer) > 3e6) return DatumZeit{};
    long long tage = static_cast<long long>(std::trunc(tagnummer));
    long long sekunden = std::llround(std::fabs(tagnummer - static_cast<double>(tage)) * 86400.0);
    if (sekunden >= 86400) {  // rounded up to the next midnight
        sekunden -= 86400;
        tage += tagnummer < 0 ? -1 : 1;
    }
    DatumZeit d;
    AusTagenSeit1970(tage + kEpoche, d.Jahr, d.Monat, d.Tag);
    d.Stunde = static_cast<int>(sekunden / 3600);
    d.Minute = static_cast<int>(sekunden / 60 % 60);
    d.Sekunde = static_cast<int>(sekunden % 60);
    return d;
}

}  // namespace gem
