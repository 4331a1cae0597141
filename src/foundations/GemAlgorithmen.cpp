#include "foundations/GemAlgorithmen.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Every intermediate value is a long double (64-bit mantissa); a static_cast<double> marks
// each point where the rules store a value as a double. On x86-64 double arithmetic is done
// in SSE registers without excess precision, so the casts are real roundings. Constants
// inside the long double formulas are long double literals: the formulas were defined with
// extended-precision constants.

namespace gem {

namespace {

long double AlsEuro(Geld geld) {
    return static_cast<long double>(geld) / 10000.0L;
}

// Rounds a result that is already a count of 1/10000 Euro, ties to even. A detour through
// Euros would blur exact ties in counts.
Geld ZaehlerRunden(long double zaehler) {
    const long double gerundet = std::nearbyintl(zaehler);
    if (std::isnan(gerundet)) return 0;
    constexpr long double grenze = 9223372036854775807.0L;
    if (gerundet >= grenze) return std::numeric_limits<Geld>::max();
    if (gerundet < -grenze) return std::numeric_limits<Geld>::min();
    return static_cast<Geld>(gerundet);
}

// The counts of a money-typed share as a fraction.
long double AlsAnteil(Geld anteil) {
    return static_cast<long double>(anteil) / 10000.0L;
}

}  // namespace

double DezimalRunden(double wert, int stellen) {
    const double schritt = stellen == 3 ? 0.001 : 0.01;
    const long double quotient = std::nearbyintl(static_cast<long double>(wert) / schritt);
    return static_cast<double>(quotient * static_cast<long double>(schritt));
}

Geld AnteilAlsGeld(double anteil) {
    return GeldAusEuro(anteil);
}

Geld Sozialbetrag(Geld betrag, Geld anteil) {
    if (betrag <= 0) return 0;
    const double x = static_cast<double>(static_cast<long double>(betrag) *
                                         static_cast<long double>(anteil) / 100000000.0L);
    return GeldAusEuro(DezimalRunden(x, 2));
}

Geld Eigenbetrag(Geld betrag, Geld anteil) {
    if (betrag <= 0) return 0;
    const double x = static_cast<double>(AlsEuro(betrag - Sozialbetrag(betrag, anteil)));
    return GeldAusEuro(DezimalRunden(x, 2));
}

Geld KapitalanteilBegrenzen(Geld vorher, Geld einzahlungen, Geld eigenanteile, Geld auszahlungen,
                            Geld untergrenze) {
    // Saturating: a damaged stored share must not make the sum undefined.
    const Geld t = GeldMinus(GeldPlus(GeldPlus(vorher, einzahlungen), eigenanteile), auszahlungen);
    return untergrenze > t ? untergrenze : t;
}

Geld Bestandsanteil(Geld teil, Geld bestand, Geld gesamt) {
    if (gesamt <= 0) return 0;
    const long double produkt = static_cast<long double>(teil) * static_cast<long double>(bestand);
    return ZaehlerRunden(produkt / static_cast<long double>(gesamt));
}

Geld Anteilsbetrag(Geld eingezahlt, Geld offen, Geld wert) {
    if (offen <= 0) return wert;
    // In Euros as real numbers, not in counts: at an exact half count the two round apart
    // (540 paid, 180 open, share 0,8710 gives 0,6533, in counts 0,6532).
    const long double e = AlsEuro(eingezahlt);
    const long double summe = e + AlsEuro(offen);
    // Only a negative paid-in sum that cancels the open sum gets here; its share of
    // nothing is nothing.
    if (summe == 0) return 0;
    return GeldAusEuro(e / summe * AlsEuro(wert));
}

double Deckungsquote(Geld bestand, Geld bedarf, double ersatz) {
    if (bedarf <= 0) return ersatz;
    const long double fehlt = static_cast<long double>(bedarf - bestand);
    return static_cast<double>(1.0L - fehlt / static_cast<long double>(bedarf));
}

double SozialanteilExtern(std::uint8_t formel, double intern) {
    double y = intern;
    if (formel == 2) {
        // The curve has a pole at -0.3, far outside any share; there it answers with its
        // value at 0 instead of an infinite share.
        if (intern == -0.3) return 0.05;
        y = static_cast<double>(1.0L - 0.3L / (intern + 0.3L) + 0.2L * intern);
        y = static_cast<double>(y + 0.05L);
    }
    return DezimalRunden(y, 3);
}

double SozialanteilIntern(double extern_) {
    // The grid sums 0.003 step by step in double, so its points carry the rounding of the
    // additions; stored shares were found that way, so the search keeps it instead of
    // solving the curve. The curve passes 3 before s = 10, far above any external share
    // that makes sense (1 is "everything"), so the search ends at the first grid point past
    // 10: an absurd target (1000, infinity) cannot hold the program.
    constexpr double grenze = 10.0;
    double s = 0.0;
    while (SozialanteilExtern(2, s) < extern_ && s <= grenze) s = static_cast<double>(s + 0.003L);
    return s;
}

Geld Zahlungsquote(Geld e, Geld a) {
    Geld f = 5000;
    const Geld t = e + a;
    if (t > 0) {
        const Geld anteilE = GeldAusEuro(static_cast<long double>(e) / t);
        const Geld anteilA = GeldAusEuro(static_cast<long double>(a) / t);
        f = 10000;
        if (anteilA > 0)
            f = GeldAusEuro(static_cast<long double>(anteilE) / static_cast<long double>(anteilA));
    }
    Geld r1 = f - 5000;
    if (r1 > 10000) r1 = 10000;
    if (r1 < 0) r1 = 0;
    return r1;
}

Geld Reservequote(std::int32_t n, Geld s, Geld g) {
    Geld v = s;
    if (n > 0) v = ZaehlerRunden(static_cast<long double>(v) / n);
    if (g > 0) v = GeldAusEuro(static_cast<long double>(v) / static_cast<long double>(g));
    if (v < 0) v = 0;
    if (v > 10000) v = 10000;
    return v;
}

double Reservegewicht(Geld r2) {
    const long double r = AlsAnteil(r2);
    const double w = static_cast<double>(r * r * r);
    return w < 0 ? 0.0 : w;
}

Geld Mischbetrag(Geld r1, Geld r2, double w) {
    const long double gewicht = w;
    return GeldAusEuro((1.0L - gewicht) * AlsAnteil(r1) + gewicht * AlsAnteil(r2));
}

double Daempfen(double i, double t, double d) {
    const long double dd = d;
    return static_cast<double>(static_cast<long double>(i) * dd +
                               (1.0L - dd) * static_cast<long double>(t));
}

double NeuerSozialanteil(std::int32_t n, Geld e, Geld a, Geld s, Geld g, double i, double d) {
    const Geld r1 = Zahlungsquote(e, a);
    const Geld r2 = Reservequote(n, s, g);
    const double w = Reservegewicht(r2);
    const Geld t = Mischbetrag(r1, r2, w);
    return Daempfen(i, static_cast<double>(AlsAnteil(t)), d);
}

Geld Kaeuferbetrag(int code, Geld betrag, double extern_) {
    if (code != 2) return betrag;
    // At an external share of 1 the buyer model has a pole (the pact pays all, so a buyer
    // would buy without limit), and above 1 it turns negative; from 1 on the invoice keeps
    // its amount instead of becoming infinite or a credit.
    const long double rest = 1.0L - static_cast<long double>(extern_);
    if (rest <= 0) return betrag;
    const Geld faktor = GeldAusEuro(0.05L / rest + 0.15L);
    return ZaehlerRunden(AlsAnteil(faktor) * static_cast<long double>(betrag));
}

Einzahlungsteile EinzahlungTeilen(Geld betrag, Geld beitrag, Geld beitragBezahlt, Geld offen) {
    Einzahlungsteile t;
    if (betrag <= 0) return t;
    t.Beitrag = std::clamp<Geld>(GeldMinus(beitrag, beitragBezahlt), 0, betrag);
    t.Nachzahlung = std::clamp<Geld>(offen, 0, betrag - t.Beitrag);
    t.Guthaben = betrag - t.Beitrag - t.Nachzahlung;
    return t;
}

}  // namespace gem
