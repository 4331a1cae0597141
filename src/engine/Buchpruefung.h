// The check of the books: reads every data file of a working directory and reports, one
// German sentence per finding naming the file and the key, where the books do not agree
// with themselves. It never writes, repairs or deletes anything, so it may run on damaged
// books and beside a running program.
//
// What it checks: each data file reads as sections and entries; the values bookings compute
// with are numbers within any possible amount; month by month the master file's history
// and the cash files agree and each month starts with the balance the month before closed
// with; a cash file's totals and counters equal its entries; a partner's totals equal his
// entries; the capital shares of a closed month add up to its balance; every booking of the
// open month stands in its journal; no commit is left half done and no temporary file lies
// about.
#pragma once

#include <string>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

// The findings in a stable order (files by name); empty when the books are sound.
std::vector<std::string> BuecherPruefen(Dateisystem& fs);

}  // namespace gem
