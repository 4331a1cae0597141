// Generator of auto-booking scripts for the replay benchmark and the example simulations:
// a pact of P partners over M months, each month every partner's deposit, invoices of a
// chosen share of the partners, and the month close. Same parameters, same script.
#pragma once

#include <string>
#include <vector>

namespace gem::bench {

struct AutParameter {
    int Teilhaber = 200;
    int Monate = 120;
    // Share of the partners that hand in an invoice each month (0 to 1).
    double Rechnungsanteil = 0.3;
    unsigned Startwert = 1;
    // Months between contract amendments; 0 for none.
    int VertragAlle = 0;
    // Buyer model: 0 unscaled, 2 scaled by the pact's share; with Kaeuferwechsel the script
    // switches between the two every year.
    int Kaeufer = 0;
    bool Kaeuferwechsel = false;
    // Share of deposits that are missed (the shortfall is carried forward by the close).
    double Aussetzer = 0.0;
    // Comment lines that explain the script (for examples).
    bool Kommentare = false;
};

// The script's lines (UTF-8, without line ends).
std::vector<std::string> AutSkriptErzeugen(const AutParameter& p);

// Deposits and invoices in a script.
long long AutBuchungen(const std::vector<std::string>& zeilen);

}  // namespace gem::bench
