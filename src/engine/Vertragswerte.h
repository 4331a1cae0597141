// The contract values that the partners agree on, as typed (Euros and fractions), and the
// checks every front end applies before it creates a pact or records an amendment, so the
// contract dialog and the command line refuse the same values with the same words.
#pragma once

#include <string>

namespace gem {

// The identification of this booking program in the contract records.
inline constexpr const char* ProgrammKennung = "core B.01";

struct Vertragswerte {
    double Beitrag = 0;
    double HonorarEingang = 0;
    double HonorarRechnung = 0;
    double Sozialanteil = 0;  // the share the partners see (external), only for a new pact
    double Daempfung = 0;
    double Grundsicherung = 0;
    double LimitVirtSumme = 0;
};

// The German message for the first value that cannot be meant; empty when all can.
std::string VertragswerteFehler(const Vertragswerte& w, bool neuerPakt);

// The message for a trustee field the master file cannot hold; empty when it can.
std::string AnwaltFeldFehler(const std::string& feld, const std::string& wert);

}  // namespace gem
