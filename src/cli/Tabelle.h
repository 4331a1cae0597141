// A view of the command line as data: a few header values and one or more tables, written
// as an aligned German table for a reader, as CSV (semicolon, decimal comma, as the chart
// program's export) or as JSON (decimal point, money exact to 1/10000 Euro) for programs.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "foundations/Geld.h"

namespace gem {

enum class Ausgabeform { Tabelle, Csv, Json };

// One value: text, money, a share (fraction), a count, or nothing (an empty cell, JSON null).
struct Wert {
    struct Anteil {
        double Bruch;
    };
    struct Betrag_ {
        Geld G;
    };
    std::variant<std::monostate, std::string, Betrag_, Anteil, std::int64_t> W;

    Wert() = default;
    Wert(std::string text) : W(std::move(text)) {}
    Wert(const char* text) : W(std::string(text)) {}
    static Wert Betrag(Geld g) {
        Wert w;
        w.W = Betrag_{g};
        return w;
    }
    static Wert Bruch(double a) {
        Wert w;
        w.W = Anteil{a};
        return w;
    }
    static Wert Zahl(std::int64_t n) {
        Wert w;
        w.W = n;
        return w;
    }
};

struct Spalte {
    std::string Titel;     // heading of the table and the CSV
    std::string Schluessel; // JSON key
};

struct Tabelle {
    std::string Titel;
    std::string Schluessel;  // JSON key of the row list
    std::vector<Spalte> Spalten;
    std::vector<std::vector<Wert>> Zeilen;
};

struct Ansicht {
    // Header values: (label, JSON key, value).
    struct Kopfwert {
        std::string Titel;
        std::string Schluessel;
        Wert W;
    };
    std::vector<Kopfwert> Kopf;
    std::vector<Tabelle> Tabellen;
};

void AnsichtSchreiben(const Ansicht& a, Ausgabeform form, std::ostream& aus);

// Money for a reader: «1.234,50» (cents, halves away from zero), negative with "-".
std::string GeldAnzeige(Geld g);
// Money exactly, for programs: «1234.5» (JSON) or «1234,5» (CSV).
std::string GeldGenau(Geld g, char komma);

}  // namespace gem
