/*
 * Pins the money type and the share formulas built on it to worked values. Euro amounts pass
 * through E into counts of 1/10000 Euro and are mostly compared exactly, so a changed rounding
 * step shows up as a failure. NeuerSozialanteil is tested first as a whole and then through its
 * steps, from the two quotes over their weighted blend to the damping against the old share. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundations/GemAlgorithmen.h"

namespace gem {
namespace {

// Amounts in the tests are written in Euros and converted the way every caller does.
Geld E(long double euro) {
    return GeldAusEuro(euro);
}

// Counts are in 1/10000 Euro and a tie goes to the even count: 0.00005 is 0.5 and becomes 0,
// 0.00015 is 1.5 and becomes 2.
TEST(Geld, RundetHalbeZurGeradenZahl) {
    EXPECT_EQ(GeldAusEuro(0.00005L), 0);
    EXPECT_EQ(GeldAusEuro(0.00015L), 2);
    EXPECT_EQ(GeldAusEuro(-0.00015L), -2);
    EXPECT_EQ(GeldAusEuro(12.5L), 125000);
    EXPECT_EQ(GeldAusEuro(-2147483648.0L), FehltGeld);
    EXPECT_DOUBLE_EQ(EuroAusGeld(125000), 12.5);
    EXPECT_EQ(EuroAusGeld(E(0.207L)), 0.207);
}

// Converting NaN or an out-of-range floating value to an integer is undefined in C++, so the
// answers are fixed: 0 for NaN, otherwise the end of the range on that side.
TEST(Geld, UnsinnigeWerteSindDefiniert) {
    EXPECT_EQ(GeldAusEuro(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(GeldAusEuro(std::numeric_limits<long double>::infinity()),
              std::numeric_limits<Geld>::max());
    EXPECT_EQ(GeldAusEuro(-1e30L), std::numeric_limits<Geld>::min());
}

struct Aufteilung {
    long double betrag, anteil, sozial, eigen;
};

// The first part is rounded to cents and the second is the rest: 33.33 * 0.775 = 25.83075 gives
// 25.83 and leaves 7.50. The product 0.125 is exact in binary, so it is a true tie and goes to the
// even 0.12. The double nearest to 0.025 lies above it, which agrees with 0.03.
TEST(GemAlgorithmen, SozialUndEigenbetrag) {
    const Aufteilung faelle[] = {
        {120.00L, 0.775L, 93.00L, 27.00L},
        {33.33L, 0.775L, 25.83L, 7.50L},
        // A division in double precision would give 50.00 / 49.99 here.
        {99.99L, 0.5L, 49.99L, 50.00L},
        {0.25L, 0.5L, 0.12L, 0.13L},
        {0.05L, 0.5L, 0.03L, 0.02L},
        {0.00L, 0.775L, 0.00L, 0.00L},
        {-10.00L, 0.775L, 0.00L, 0.00L},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(static_cast<double>(f.betrag));
        EXPECT_EQ(Sozialbetrag(E(f.betrag), E(f.anteil)), E(f.sozial));
        EXPECT_EQ(Eigenbetrag(E(f.betrag), E(f.anteil)), E(f.eigen));
    }
}

TEST(GemAlgorithmen, ZweiTeileErgebenDenBetrag) {
    // Every amount with two decimals splits without losing a cent, at every share.
    for (Geld cent = 1; cent <= 20000; cent += 7) {
        for (Geld anteil : {E(0.05L), E(0.5L), E(0.775L), E(0.999L), E(1.019L)}) {
            const Geld b = cent * 100;
            ASSERT_EQ(Sozialbetrag(b, anteil) + Eigenbetrag(b, anteil), b) << b << " " << anteil;
        }
    }
}

// The binary value decides, not the decimal text. As a tie 49.995 would go to 50.00, but its
// nearest double lies below; -0.125 is stored exactly and goes to the even -0.12.
TEST(GemAlgorithmen, DezimalRunden) {
    EXPECT_EQ(DezimalRunden(49.995, 2), 49.99);
    EXPECT_EQ(DezimalRunden(0.7745, 3), 0.774);
    // The double nearest to 1.0185 lies below it.
    EXPECT_DOUBLE_EQ(DezimalRunden(1.0185, 3), 1.018);
    EXPECT_EQ(DezimalRunden(-0.125, 2), -0.12);
}

TEST(GemAlgorithmen, KapitalanteilBestandAnteilsbetragDeckung) {
    // The result is first + second + third - fourth, but at least the fifth: 500 + 180 + 20 - 200
    // = 500, while 100 - 600 = -500 is lifted to -300.
    EXPECT_EQ(KapitalanteilBegrenzen(E(500), E(180), E(20), E(200), E(-300)), E(500));
    EXPECT_EQ(KapitalanteilBegrenzen(E(100), 0, 0, E(600), E(-300)), E(-300));
    EXPECT_EQ(KapitalanteilBegrenzen(E(100), 0, 0, E(400), E(-300)), E(-300));

    EXPECT_EQ(Bestandsanteil(E(500), E(9000), E(10000)), E(450));
    EXPECT_EQ(Bestandsanteil(E(500), E(9000), 0), 0);
    EXPECT_EQ(Bestandsanteil(E(500), E(9000), E(-1)), 0);
    EXPECT_EQ(Bestandsanteil(5, 1, 2), 2);  // 2.5 counts: tie to even

    // 900 * 0.775 / (900 + 180) = 0.64583, rounded to 0.6458.
    EXPECT_EQ(Anteilsbetrag(E(900), E(180), E(0.775L)), E(0.6458L));
    EXPECT_EQ(Anteilsbetrag(E(900), 0, E(0.775L)), E(0.775L));
    // The formula divides by zero here; the documented answer is 0.
    EXPECT_EQ(Anteilsbetrag(E(-180), E(180), E(0.775L)), 0);
    // Counted in 1/10000 the product was exactly a half and rounded down to 0,6532; as
    // real Euros it lands just above the half.
    EXPECT_EQ(Anteilsbetrag(E(540), E(180), 8710), 6533);

    EXPECT_EQ(Deckungsquote(E(3000), E(4000), 0.775), 0.75);
    EXPECT_EQ(Deckungsquote(E(5000), E(4000), 0.775), 1.25);
    EXPECT_EQ(Deckungsquote(E(5000), 0, 0.775), 0.775);
}

// A damaged stored share (1e23 Euro reads as the largest money value) made the sum
// overflow a signed 64-bit integer.
TEST(GemAlgorithmen, KapitalanteilUeberlaeuftNicht) {
    // Sums stop at the ends of the 64-bit range. 0 - klein would be one more than gross, because
    // the range holds one more negative value than positive ones.
    const Geld gross = std::numeric_limits<Geld>::max();
    const Geld klein = std::numeric_limits<Geld>::min();
    EXPECT_EQ(KapitalanteilBegrenzen(gross, E(180), E(20), 0, E(-300)), gross);
    EXPECT_EQ(KapitalanteilBegrenzen(klein, 0, 0, E(600), E(-300)), E(-300));
    EXPECT_EQ(KapitalanteilBegrenzen(0, 0, 0, klein, E(-300)), gross);
    EXPECT_EQ(GeldPlus(gross, 1), gross);
    EXPECT_EQ(GeldMinus(klein, 1), klein);
    EXPECT_EQ(GeldMinus(5, 7), -2);
}

// An empty text means the amount is accepted, GroessterBetrag included. The flag true admits
// negative amounts, yet the size bound then holds on that side too.
TEST(Geld, BetragFehlerUndGueltigerWert) {
    EXPECT_EQ(BetragFehler(E(180), "Der Beitrag"), "");
    EXPECT_EQ(BetragFehler(0, "Der Beitrag"), "");
    EXPECT_EQ(BetragFehler(GroessterBetrag, "Der Beitrag"), "");
    EXPECT_NE(BetragFehler(E(-0.01L), "Der Beitrag").find("Der Beitrag darf nicht negativ"),
              std::string::npos);
    EXPECT_EQ(BetragFehler(E(-300), "Das Limit", true), "");
    EXPECT_NE(BetragFehler(GroessterBetrag + 1, "Der Beitrag").find("zu groß"), std::string::npos);
    EXPECT_NE(BetragFehler(-GroessterBetrag - 1, "Das Limit", true).find("zu groß"),
              std::string::npos);
    // This check takes the unconverted value: after GeldAusEuro, NaN would look like 0 and
    // infinity like the largest amount.
    EXPECT_TRUE(IstGueltigerWert(-459.44L));
    EXPECT_TRUE(IstGueltigerWert(1e12L));
    EXPECT_FALSE(IstGueltigerWert(1e23L));
    EXPECT_FALSE(IstGueltigerWert(-9.2e18L));
    EXPECT_FALSE(IstGueltigerWert(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_FALSE(IstGueltigerWert(std::numeric_limits<long double>::infinity()));
}

TEST(GemAlgorithmen, SozialanteilExternTabelle) {
    const std::pair<double, double> tabelle[] = {
        {0, 0.05},    {0.1, 0.32},   {0.2, 0.49},  {0.207, 0.5}, {0.3, 0.61},
        {0.5, 0.775}, {0.65, 0.864}, {0.8, 0.937}, {0.9, 0.98},  {1, 1.019},
    };
    for (const auto& [intern, extern_] : tabelle)
        EXPECT_DOUBLE_EQ(SozialanteilExtern(2, intern), extern_) << intern;
    EXPECT_EQ(SozialanteilExtern(1, 0.12345), 0.123);
    // The pole of the curve gets a defined answer instead of an infinite share.
    EXPECT_EQ(SozialanteilExtern(2, -0.3), 0.05);
}

// The search climbs from 0 in steps of 0.003 to the first point whose external share reaches the
// target. For 0.775 that is step 167, since step 166 at 0.498 is still below the 0.5 that yields
// 0.775.
TEST(GemAlgorithmen, SozialanteilInternFolgtDemRaster) {
    const std::pair<double, int> faelle[] = {
        {0.3, 31}, {0.5, 69}, {0.6, 97}, {0.775, 167}, {0.9, 240}, {1.0, 317},
    };
    for (const auto& [ziel, schritte] : faelle) {
        double s = 0;
        // The sum repeats the search's additions, rounded to double after each step. A single 69 *
        // 0.003 need not give the same bits, and the comparison is exact.
        for (int i = 0; i < schritte; ++i) s = static_cast<double>(s + 0.003L);
        EXPECT_EQ(SozialanteilIntern(ziel), s) << ziel;
    }
    EXPECT_EQ(SozialanteilIntern(0.5), 0.20700000000000013);
    EXPECT_EQ(SozialanteilIntern(0.01), 0);
    EXPECT_EQ(SozialanteilIntern(0.05), 0);
    EXPECT_EQ(SozialanteilIntern(-1), 0);
    EXPECT_EQ(SozialanteilIntern(std::nan("")), 0);
}

TEST(GemAlgorithmen, SozialanteilInternEndetBeiUnerreichbarenZielen) {
    // Before the bound these targets made the search run (practically) for ever.
    for (double ziel : {1000.0, 1e12, std::numeric_limits<double>::infinity()}) {
        const double s = SozialanteilIntern(ziel);
        EXPECT_GT(s, 10.0) << ziel;
        EXPECT_LT(s, 10.01) << ziel;
    }
}

// A negative extern_ means that the row does not check the external share.
struct Neuberechnung {
    std::int32_t n;
    long double e, a, s, g;
    double i;
    double neu, extern_;
};

TEST(GemAlgorithmen, NeuerSozialanteil) {
    const Neuberechnung faelle[] = {
        {10, 1800, 1200, 15000, 3000, 0.207, 0.462675, 0.749},
        {10, 1800, 1500, 6000, 3000, 0.3, 0.43867, 0.732},
        {0, 0, 0, 0, 3000, 0.3, 0.195, -1},
        {10, 1800, 0, 40000, 3000, 0.3, 0.545, -1},
        {10, 0, 900, -500, 3000, 0.5, 0.325, -1},
        {10, 1800, 1200, 15000, 0, 0.207, 0.48455, -1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.neu);
        const double neu = NeuerSozialanteil(f.n, E(f.e), E(f.a), E(f.s), E(f.g), f.i, 0.65);
        EXPECT_NEAR(neu, f.neu, 1e-15);
        if (f.extern_ >= 0) {
            EXPECT_DOUBLE_EQ(SozialanteilExtern(2, neu), f.extern_);
        }
    }
}

TEST(GemAlgorithmen, NeuberechnungZwischenschritte) {
    EXPECT_EQ(Zahlungsquote(E(1800), E(1200)), E(1));
    EXPECT_EQ(Zahlungsquote(E(1800), E(1500)), E(0.7002L));
    EXPECT_EQ(Zahlungsquote(E(1000), E(1000)), E(0.5L));
    EXPECT_EQ(Zahlungsquote(0, 0), 0);
    EXPECT_EQ(Zahlungsquote(E(1800), 0), E(0.5L));

    EXPECT_EQ(Reservequote(10, E(15000), E(3000)), E(0.5L));
    EXPECT_EQ(Reservequote(10, E(6000), E(3000)), E(0.2L));
    EXPECT_EQ(Reservequote(10, E(-500), E(3000)), 0);
    EXPECT_EQ(Reservequote(0, E(9000), E(3000)), E(1));
    EXPECT_EQ(Reservequote(10, E(15000), 0), E(1));
    EXPECT_EQ(Reservequote(10, E(5), 0), E(0.5L));  // balance per deposit in Euros

    // The weight is the cube of the quote, so a small reserve hardly counts: 0.2 gives 0.008, and
    // 0.7002 * 0.992 + 0.2 * 0.008 = 0.6961984 rounds to 0.6962.
    EXPECT_EQ(Reservegewicht(E(0.5L)), 0.125);
    EXPECT_EQ(Reservegewicht(-E(0.5L)), 0);
    EXPECT_EQ(Mischbetrag(E(0.7002L), E(0.2L), Reservegewicht(E(0.2L))), E(0.6962L));
    EXPECT_EQ(Mischbetrag(E(1), E(1), 1.0), E(1));
    EXPECT_DOUBLE_EQ(Daempfen(0.3, 0, 0.65), 0.195);
}

TEST(GemAlgorithmen, Kaeuferbetrag) {
    // The factors follow 0.15 + 0.05 / (1 - share); at 0.9 that is 0.15 + 0.5 = 0.65.
    const std::pair<double, long double> faktoren[] = {
        {0.5, 0.25L}, {0.775, 0.3722L}, {0.9, 0.65L}, {0.95, 1.15L}};
    for (const auto& [extern_, faktor] : faktoren)
        EXPECT_EQ(Kaeuferbetrag(2, E(100), extern_), E(100 * faktor)) << extern_;
    EXPECT_EQ(Kaeuferbetrag(1, E(100), 0.5), E(100));
    EXPECT_EQ(Kaeuferbetrag(0, E(33.33L), 0.9), E(33.33L));
    // At an external share of 1 the model has a pole, above 1 it would book a negative
    // invoice; from 1 on the amount stays as it is.
    EXPECT_EQ(Kaeuferbetrag(2, E(100), 1.0), E(100));
    EXPECT_EQ(Kaeuferbetrag(2, E(100), 1.02), E(100));
    EXPECT_EQ(Kaeuferbetrag(2, E(100), 1.5), E(100));
}

// A payment first fills what is missing from the contribution, then the open debt, and the rest
// becomes credit: 360 with 80 open gives 180, 80 and 100. With 200 already paid the contribution
// part is 0, not -20.
TEST(GemAlgorithmen, EinzahlungTeilen) {
    struct Fall {
        long double Betrag, Bezahlt, Offen, Beitrag, Nachzahlung, Guthaben;
    };
    // Contribution 180.
    const Fall faelle[] = {
        {180, 0, 0, 180, 0, 0},     {100, 0, 80, 100, 0, 0},  {260, 0, 80, 180, 80, 0},
        {360, 0, 80, 180, 80, 100}, {80, 180, 80, 0, 80, 0},  {720, 0, 0, 180, 0, 540},
        {50, 180, 0, 0, 0, 50},     {100, 150, 0, 30, 0, 70}, {0, 0, 80, 0, 0, 0},
        {100, 200, 0, 0, 0, 100},   {100, 0, -20, 100, 0, 0},
    };
    for (const Fall& f : faelle) {
        const Einzahlungsteile t = EinzahlungTeilen(E(f.Betrag), E(180), E(f.Bezahlt), E(f.Offen));
        EXPECT_EQ(t.Beitrag, E(f.Beitrag)) << f.Betrag << " " << f.Bezahlt << " " << f.Offen;
        EXPECT_EQ(t.Nachzahlung, E(f.Nachzahlung)) << f.Betrag << " " << f.Bezahlt;
        EXPECT_EQ(t.Guthaben, E(f.Guthaben)) << f.Betrag << " " << f.Bezahlt;
    }
}

}  // namespace
}  // namespace gem
