// Generated bank statements of any size, in camt.053 and in MT940, for the benchmarks of
// reading, matching and booking. The payers are numbered partners ("Teilhaber 0042") with
// valid German IBANs, so a generated pact can be given the same bank details; every tenth
// payment comes from an account no partner has.
#pragma once

#include <string>

namespace gem::bench {

struct AuszugParameter {
    int Zahlungen = 10000;
    int Teilhaber = 2000;
    // The first day of the statement's month, "JJJJ-MM".
    std::string Monat = "2026-11";
};

// The name and the IBAN of partner `nummer` (0-based).
std::string TeilhaberName(int nummer);
std::string TeilhaberIban(int nummer);

std::string CamtAuszugErzeugen(const AuszugParameter& p);
std::string Mt940AuszugErzeugen(const AuszugParameter& p);

}  // namespace gem::bench
