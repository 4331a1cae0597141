// A calendar date with time of day, the value behind every date the program writes.
// Day numbers count days since 30 December 1899 (19 June 2006 is 38887), the epoch the
// master file uses for the date of an amendment.
#pragma once

#include <compare>
#include <string>

namespace gem {

struct DatumZeit {
    int Jahr = 1899;
    int Monat = 12;
    int Tag = 30;
    int Stunde = 0;
    int Minute = 0;
    int Sekunde = 0;

    static DatumZeit Datum(int jahr, int monat, int tag) { return {jahr, monat, tag, 0, 0, 0}; }

    bool HatUhrzeit() const { return Stunde != 0 || Minute != 0 || Sekunde != 0; }
    DatumZeit NurDatum() const { return Datum(Jahr, Monat, Tag); }
    // True for a real calendar date (month 1-12, day within the month, time within the day).
    bool IstGueltig() const;

    // Whole days since 30.12.1899, plus the time of day as a fraction.
    double Tagnummer() const;
    static DatumZeit AusTagnummer(double tagnummer);

    auto operator<=>(const DatumZeit&) const = default;
};

}  // namespace gem
