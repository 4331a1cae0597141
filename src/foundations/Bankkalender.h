// The days on which the banks settle euro payments: the TARGET2 business days. TARGET2 is
// closed on Saturdays and Sundays, on 1 January, Good Friday, Easter Monday, 1 May and on
// 25 and 26 December, whatever the country's own holidays. A requested execution or
// collection date that falls on a closed day is refused or moved by the bank, so the SEPA
// files name only open days.
#pragma once

#include "platform/DatumZeit.h"

namespace gem {

// Easter Sunday of the Gregorian calendar.
DatumZeit Ostersonntag(int jahr);

bool IstTarget2Tag(const DatumZeit& tag);

// The business day `tage` business days after `ab` (1: the next business day after `ab`);
// 0 gives `ab` itself when it is a business day, else the next one. The time of day is
// dropped.
DatumZeit Target2Tag(const DatumZeit& ab, int tage);

}  // namespace gem
