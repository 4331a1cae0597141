/*
 * Writes an auto-booking script as a list of lines: the pact's opening, then month by month an
 * optional buyer change and contract, the deposits, the invoices and the close. Every random
 * choice draws from one generator seeded with Startwert, so one draw more or less changes what
 * follows. AutBuchungen counts bookings by the names that begin the lines, so both functions must
 * agree on these.
 */
#include "AutGenerator.h"

#include <random>
#include <string>
#include <vector>

namespace gem::bench {

namespace {

const char* const Vornamen[] = {"Hans",  "Anna", "Karl",  "Eva",  "Fritz",
                                "Greta", "Paul", "Marie", "Otto", "Ilse"};
const char* const Nachnamen[] = {"Mueller", "Schmidt", "Meier",  "Schulz",   "Fischer",
                                 "Weber",   "Wagner",  "Becker", "Hoffmann", "Koch"};

std::string Zweistellig(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Up to 100 partners get a surname and a first name from the two tables, so 42 gives
// "Fischer_Karl"; beyond that they are numbered from 1, and 41 gives "Teilhaber_00042". Deposits
// and invoices must pass the same `anzahl`, or one partner would appear under two names.
std::string Name(int i, int anzahl) {
    if (anzahl <= 100) return std::string(Nachnamen[i / 10]) + "_" + Vornamen[i % 10];
    std::string nr = std::to_string(i + 1);
    return "Teilhaber_" + std::string(nr.size() < 5 ? 5 - nr.size() : 0, '0') + nr;
}

// Expects a month from 1 to 12. February 2008 has 29 days, February 2100 has 28.
int Monatstage(int jahr, int monat) {
    static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool schalt = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
    return monat == 2 && schalt ? 29 : tage[monat - 1];
}

std::string Datum(int tag, int monat, int jahr) {
    return Zweistellig(tag) + "." + Zweistellig(monat) + "." + std::to_string(jahr);
}

}  // namespace

std::vector<std::string> AutSkriptErzeugen(const AutParameter& p) {
    std::mt19937 zufall(p.Startwert);
    std::uniform_real_distribution<double> anteil(0.0, 1.0);
    // Most invoices are small, some medium, a few large, as a year of doctor's bills goes.
    auto rechnungsbetrag = [&]() {
        // The first draw picks the class, the second the amount: 20 to 149, 150 to 599 or 1000 to
        // 2999 Euro.
        const double art = anteil(zufall);
        if (art < 0.70) return 20 + static_cast<int>(anteil(zufall) * 130);
        if (art < 0.95) return 150 + static_cast<int>(anteil(zufall) * 450);
        return 1000 + static_cast<int>(anteil(zufall) * 2000);
    };

    std::vector<std::string> z;
    if (p.Kommentare) {
        z.push_back("# Simulation eines Pakts mit " + std::to_string(p.Teilhaber) +
                    " Teilhabern über " + std::to_string(p.Monate) + " Monate.");
        z.push_back(
            "# Zeilen, deren erstes Feld kein Satzname ist (wie diese), werden übergangen.");
        z.push_back("# Jeden Monat: Einzahlungen (einige setzen aus), ab dem zweiten Monat");
        z.push_back("# Rechnungen eines Teils der Teilhaber, dann der Monatsabschluss.");
        z.push_back("# Käufermodell: 0 bucht Rechnungen unverändert, 2 skaliert sie mit dem");
        z.push_back("# Anteil, den die Kasse trüge; es wechselt jedes Jahr.");
        z.push_back("");
    }
    // The fixed clock in bench/AutobuchungBench.cpp stands in this same month.
    int jahr = 2006, monat = 6;
    int beitrag = 180;
    z.push_back("Kaeufer," + std::to_string(p.Kaeufer));
    if (p.Kommentare)
        z.push_back(
            "# Programm, Start, Beitrag, Honorare, int. Sozialanteil, Dämpfung, "
            "Grundsicherung, Limit");
    z.push_back("NeuPakt,sim.01," + Datum(1, monat, jahr) + "," + std::to_string(beitrag) +
                ",0.5,2,0.207,0.65,3000,-300");
    int vertraege = 1;
    int kaeufer = p.Kaeufer;
    for (int m = 0; m < p.Monate; ++m) {
        const std::string schluessel = std::to_string(jahr) + Zweistellig(monat);
        if (p.Kommentare) z.push_back("");
        if (p.Kaeuferwechsel && monat == 1) {
            // With the start in June, the first change comes at m = 7. Any model other than 2
            // changes to 2.
            kaeufer = kaeufer == 2 ? 0 : 2;
            z.push_back("Kaeufer," + std::to_string(kaeufer));
        }
        // The first test also keeps the modulo from dividing by zero. With 12, m = 12 writes
        // "sim.02" for June 2007 with contribution 185, damping 0.7 and 3200; the deposits below
        // already use the new contribution.
        if (p.VertragAlle > 0 && m > 0 && m % p.VertragAlle == 0) {
            ++vertraege;
            beitrag += 5;
            const char* daempfung = vertraege % 2 == 0 ? "0.7" : "0.65";
            z.push_back("Vertrag,sim." + Zweistellig(vertraege) + "," + Datum(1, monat, jahr) +
                        "," + std::to_string(beitrag) + ",0.5,2," + daempfung + "," +
                        std::to_string(3000 + 100 * vertraege) + ",-300");
        }
        z.push_back("Datum," + Datum(5, monat, jahr));
        for (int i = 0; i < p.Teilhaber; ++i) {
            // In the first month everybody pays and nothing is drawn. Later each partner costs one
            // draw even when Aussetzer is 0, so changing that share leaves the invoices as they
            // were.
            if (m > 0 && anteil(zufall) < p.Aussetzer) continue;
            z.push_back("Einzahlg," + Name(i, p.Teilhaber) + "," + std::to_string(beitrag));
        }
        if (m > 0) {
            z.push_back("Datum," + Datum(20, monat, jahr));
            for (int i = 0; i < p.Teilhaber; ++i)
                if (anteil(zufall) < p.Rechnungsanteil)
                    z.push_back("Rechnung," + Name(i, p.Teilhaber) + "," +
                                std::to_string(rechnungsbetrag()));
        }
        z.push_back("Datum," + Datum(Monatstage(jahr, monat), monat, jahr));
        z.push_back("Monatsab," + schluessel);
        // The comma ties both assignments to the condition: after December the month returns to 1
        // and the year goes up.
        if (++monat > 12) monat = 1, ++jahr;
    }
    return z;
}

long long AutBuchungen(const std::vector<std::string>& zeilen) {
    long long n = 0;
    // rfind from position 0 tests the beginning of the line alone. Missed deposits have no line
    // and so do not count.
    for (const std::string& zeile : zeilen)
        if (zeile.rfind("Einzahlg,", 0) == 0 || zeile.rfind("Rechnung,", 0) == 0) ++n;
    return n;
}

}  // namespace gem::bench
