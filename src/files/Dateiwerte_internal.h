// Value forms shared by the four pact file classes: money stored as Euros in the number
// form, counters, the running numbers of booking entries, and the entries of one month.
// Header-only and private to this folder.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/Geldeintrag.h"
#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Codec.h"

namespace gem::dateiwerte {

// Money as stored: the number read (with `standard` for absent or unreadable text) times
// 10000, rounded ties to even.
inline Geld LiesGeld(const TRollMemIniFile& d, const std::string& s, const std::string& k,
                     double standard = FehltWert) {
    return GeldAusEuro(static_cast<long double>(d.ReadFloat(s, k, standard)));
}

inline void SchreibeGeld(TRollMemIniFile& d, const std::string& s, const std::string& k,
                         Geld wert) {
    d.WriteFloat(s, k, EuroAusGeld(wert));
}

// Adds `betrag` to a stored total without rounding the result to 1/10000: the stored
// number is scaled, the amount added and the result scaled back. An absent total starts
// from the missing marker, as the files have always done.
inline void GeldFortschreiben(TRollMemIniFile& d, const std::string& s, const std::string& k,
                              Geld betrag) {
    long double v = static_cast<long double>(d.ReadFloat(s, k, FehltWert)) * 10000.0L +
                    static_cast<long double>(betrag);
    d.WriteFloat(s, k, static_cast<double>(v / 10000.0L));
}

// Takes `betrag` off a stored total and writes the result as its exact money value: a
// subtraction in scaled floating point leaves residue such as «1,25055521493778E-14» where
// the books hold nothing. An absent total is continued as GeldFortschreiben does.
inline void GeldAbziehen(TRollMemIniFile& d, const std::string& s, const std::string& k,
                         Geld betrag) {
    const double alt = d.ReadFloat(s, k, FehltWert);
    if (alt == FehltWert) return GeldFortschreiben(d, s, k, -betrag);
    SchreibeGeld(d, s, k, GeldMinus(GeldAusEuro(static_cast<long double>(alt)), betrag));
}

// A stored counter changed by `schritt`; 32-bit wrap-around instead of overflow on
// hand-edited extremes.
inline void ZaehlerAendern(TRollMemIniFile& d, const std::string& s, const std::string& k,
                           std::int32_t standard, std::int32_t schritt) {
    std::int64_t n = static_cast<std::int64_t>(d.ReadInteger(s, k, standard)) + schritt;
    d.WriteInteger(s, k, static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
}

// --- damage -------------------------------------------------------------------------------
// Each check answers one German sentence naming the file, the section and the key when the
// value is damaged, and nothing when it is sound. `pflicht`: an absent value is damage too
// (where the rules would otherwise pass the missing marker on into a booking).

inline std::string Beschaedigt(const TRollMemIniFile& d, const std::string& s, const std::string& k,
                               const std::string& was) {
    return "Die Datei „" + d.FileName() + "“ ist beschädigt: der Wert „" + k + "“ im Abschnitt „" +
           s + "“ " + was + ".";
}

inline std::optional<std::string> GeldwertFehler(const TRollMemIniFile& d, const std::string& s,
                                                 const std::string& k, bool pflicht) {
    if (!d.ValueExists(s, k))
        return pflicht ? std::optional(Beschaedigt(d, s, k, "fehlt")) : std::nullopt;
    const double wert = d.ReadFloat(s, k, FehltWert);
    if (wert == FehltWert)
        return Beschaedigt(d, s, k, "ist keine Zahl („" + d.ReadString(s, k, "") + "“)");
    if (!IstGueltigerWert(wert))
        return Beschaedigt(
            d, s, k, "liegt außerhalb jedes möglichen Betrags („" + d.ReadString(s, k, "") + "“)");
    return std::nullopt;
}

inline std::optional<std::string> ZaehlerFehler(const TRollMemIniFile& d, const std::string& s,
                                                const std::string& k, bool pflicht) {
    if (!d.ValueExists(s, k))
        return pflicht ? std::optional(Beschaedigt(d, s, k, "fehlt")) : std::nullopt;
    const std::int32_t wert = d.ReadInteger(s, k, FehltInt);
    if (wert == FehltInt || wert < 0)
        return Beschaedigt(d, s, k, "ist keine Anzahl („" + d.ReadString(s, k, "") + "“)");
    return std::nullopt;
}

// The entry `k` of section `s` as it stands.
inline Geldeintrag LiesGeldeintrag(const TRollMemIniFile& d, const std::string& s,
                                   const std::string& k) {
    Geldeintrag e{d.FileName(), s, k, d.ValueExists(s, k), {}, std::nullopt};
    if (!e.Vorhanden) return e;
    e.Text = d.ReadString(s, k, "");
    const double wert = d.ReadFloat(s, k, FehltWert);
    if (wert != FehltWert && IstGueltigerWert(wert)) e.Betrag = GeldAusEuro(wert);
    return e;
}

// Every name the section lists, in file order, with or without a value.
inline std::vector<Geldeintrag> Geldeintraege(const TRollMemIniFile& d, const std::string& s) {
    std::vector<std::string> namen;
    d.ReadSection(s, namen);
    std::vector<Geldeintrag> eintraege;
    for (const std::string& k : namen) eintraege.push_back(LiesGeldeintrag(d, s, k));
    return eintraege;
}

// As Geldeintraege, over every section whose name starts with `praefix` (exact letters).
inline std::vector<Geldeintrag> GeldeintraegeMitPraefix(const TRollMemIniFile& d,
                                                        const std::string& praefix) {
    std::vector<Geldeintrag> eintraege;
    for (const std::string& s : d.Sections()) {
        if (s.compare(0, praefix.size(), praefix) != 0) continue;
        for (Geldeintrag& e : Geldeintraege(d, s)) eintraege.push_back(std::move(e));
    }
    return eintraege;
}

// Appends the finding, if any.
inline void Merken(std::vector<std::string>& befunde, std::optional<std::string> befund) {
    if (befund) befunde.push_back(std::move(*befund));
}

// The first key `praefix` + n (n = 1, 2, ...) that the section does not hold yet.
inline std::string ErsterFreierSchluessel(const TRollMemIniFile& d, const std::string& s,
                                          const std::string& praefix) {
    for (std::uint64_t n = 1;; ++n) {
        std::string k = praefix + std::to_string(n);
        if (!d.ValueExists(s, k)) return k;
    }
}

// Keys of the section of the form `monat` + "_" + n, n in the integer form without leading
// zeros (as the bookings write them) and at least `ab`, each once, in ascending order of n.
// Every number counts, not only 1 to 9: a tenth booking of a month is stored as "_10".
inline std::vector<std::string> MonatsSchluessel(const TRollMemIniFile& d, const std::string& s,
                                                 const std::string& monat, unsigned ab) {
    const std::string praefix = monat + "_";
    // A month key has no letters, so its case-blind comparison is a plain one; the sections
    // hold an entry per month for years and are scanned several times per close.
    const bool ohneBuchstaben = std::none_of(praefix.begin(), praefix.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z');
    });
    std::vector<std::pair<std::string, std::string>> treffer;  // (number, key)
    d.SchluesselDurchlaufen(s, [&](std::string_view name) {
        if (name.size() <= praefix.size()) return;
        const std::string_view vorn = name.substr(0, praefix.size());
        if (ohneBuchstaben ? vorn != praefix : !GleichOhneFall(vorn, praefix)) return;
        const std::string_view zahl = name.substr(praefix.size());
        if (!std::all_of(zahl.begin(), zahl.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        if (zahl.size() > 1 && zahl[0] == '0') return;
        if (zahl.size() == 1 && static_cast<unsigned>(zahl[0] - '0') < ab) return;
        treffer.emplace_back(std::string(zahl), std::string(name));
    });
    // Numbers of any length: order by length, then by digits.
    std::sort(treffer.begin(), treffer.end(), [](const auto& a, const auto& b) {
        if (a.first.size() != b.first.size()) return a.first.size() < b.first.size();
        return a.first < b.first;
    });
    treffer.erase(std::unique(treffer.begin(), treffer.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  treffer.end());
    std::vector<std::string> ergebnis;
    for (auto& t : treffer) ergebnis.push_back(std::move(t.second));
    return ergebnis;
}

}  // namespace gem::dateiwerte
