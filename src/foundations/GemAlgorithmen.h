// The pact's arithmetic on money and shares: the split of an amount into social and own
// part, capital-share bounds and rescaling, coverage, the internal/external share curve,
// the monthly recalculation of the social share and the buyer scaling of the replay.
// Pure functions; all rounding of the program lives here. Intermediate results are
// computed in long double (x87 extended precision) and stored to double exactly where the
// rules say so, because the results must agree to the cent.
//
// A "money-typed share" is a fraction passed as money: the fraction × 10000, rounded.
#pragma once

#include <cstdint>

#include "foundations/Geld.h"

namespace gem {

// Decimal rounding of a double to `stellen` places (2 or 3), as the bookings do it.
double DezimalRunden(double wert, int stellen);

// A share as a money-typed share (fraction × 10000, rounded).
Geld AnteilAlsGeld(double anteil);

Geld Sozialbetrag(Geld betrag, Geld anteil);
Geld Eigenbetrag(Geld betrag, Geld anteil);
Geld KapitalanteilBegrenzen(Geld vorher, Geld einzahlungen, Geld eigenanteile, Geld auszahlungen,
                            Geld untergrenze);
Geld Bestandsanteil(Geld teil, Geld bestand, Geld gesamt);
// Undefined where eingezahlt == -offen: returns 0 then.
Geld Anteilsbetrag(Geld eingezahlt, Geld offen, Geld wert);
double Deckungsquote(Geld bestand, Geld bedarf, double ersatz);

// A deposit of `betrag` split in this order: what the month's contribution still lacks
// (`beitrag` less what was paid towards it), then up to the open sum, then the rest as
// credit. Every part is at least 0 and the parts add up to `betrag` (itself at least 0).
struct Einzahlungsteile {
    Geld Beitrag = 0;
    Geld Nachzahlung = 0;
    Geld Guthaben = 0;
};
Einzahlungsteile EinzahlungTeilen(Geld betrag, Geld beitrag, Geld beitragBezahlt, Geld offen);
// Undefined at an internal share of exactly -0.3: returns 0.05 then (the curve's value at 0).
double SozialanteilExtern(std::uint8_t formel, double intern);
// The formula selector every part of the pact passes.
constexpr std::uint8_t PaktFormel = 2;
// First point of the 0.003 grid (summed up step by step in double) whose external share
// reaches `extern_`; 0 for every target <= 0.05 and for NaN. The search gives up at the
// first grid point past 10 (the curve is at about 3.02 there), so targets beyond that, up to
// infinity, return that point at once instead of searching for ever.
double SozialanteilIntern(double extern_);

// Monthly recalculation of the internal social share.
double NeuerSozialanteil(std::int32_t n, Geld e, Geld a, Geld s, Geld g, double i, double d);
Geld Zahlungsquote(Geld e, Geld a);
Geld Reservequote(std::int32_t n, Geld s, Geld g);
double Reservegewicht(Geld r2);
Geld Mischbetrag(Geld r1, Geld r2, double w);
double Daempfen(double i, double t, double d);

// Buyer model of the replay: with code 2 the amount is scaled by
// 0.05 / (1 - external share) + 0.15 (as a money-typed fraction). At an external share of
// 1 the factor has a pole and above 1 it turns negative; from 1 on the amount is returned
// unchanged.
Geld Kaeuferbetrag(int code, Geld betrag, double extern_);

}  // namespace gem
