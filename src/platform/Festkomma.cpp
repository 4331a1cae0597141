/*
 * Prints and rounds numbers on their decimal digits instead of in binary, so a tiny binary error
 * does not decide a half. Zerlegen splits a value into sign, digits and point position, Runden
 * cuts the digits, and FestkommaText lays them out with a decimal comma or passes to Allgemein
 * when too many digits stand before it. SignifikantRunden takes the same path but reads the digits
 * back into a number.
 */
#include "platform/Festkomma.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/TextFormen.h"

namespace gem {

namespace {

// The decimal digits of a value: 0.D × 10^Punkt, as far as the extended format carries them.
struct Ziffern {
    bool Negativ = false;
    std::string D;
    int Punkt = 0;
};

// Yields 18 digits: 123.456 prints as 1.23456...e+02 and becomes D = "123456" plus twelve zeros
// with Punkt 3. NaN and infinity must be filtered out before the call, since their text has no
// exponent to find.
Ziffern Zerlegen(long double wert) {
    Ziffern z;
    z.Negativ = std::signbit(wert);
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.17Le", std::fabs(wert));
    // "d.ddddddddddddddddde±XX"
    std::string s = puffer;
    const auto e = s.find('e');
    z.D = s.substr(0, 1) + s.substr(2, e - 2);
    z.Punkt = std::atoi(s.c_str() + e + 1) + 1;
    if (wert == 0) z.D.assign(z.D.size(), '0');
    return z;
}

// Keeps the first `anzahl` digits, rounding half up on the next one.
void Runden(Ziffern& z, int anzahl) {
    if (anzahl < 0) {
        z.D.clear();
        return;
    }
    if (anzahl >= static_cast<int>(z.D.size())) return;
    const bool auf = z.D[anzahl] >= '5';
    z.D.resize(anzahl);
    if (!auf) return;
    int i = anzahl - 1;
    while (i >= 0 && z.D[i] == '9') z.D[i--] = '0';
    if (i >= 0) {
        ++z.D[i];
    } else {
        // The carry ran through all kept digits: "99" is now "00" and becomes "100", one place
        // further left. With `anzahl` 0 this also lifts 0.006 to 0.01 at two decimals.
        z.D.insert(z.D.begin(), '1');
        ++z.Punkt;
    }
}

bool IstNull(const Ziffern& z) {
    return z.D.find_first_not_of('0') == std::string::npos;
}

std::string Allgemein(long double wert, int praezision) {
    Ziffern z = Zerlegen(wert);
    Runden(z, praezision);
    while (!z.D.empty() && z.D.back() == '0') z.D.pop_back();
    if (z.D.empty()) return "0";
    std::string s = z.Negativ ? "-" : "";
    if (z.Punkt > praezision || z.Punkt < -4) {
        s += z.D[0];
        if (z.D.size() > 1) s += "," + z.D.substr(1);
        return s + "E" + std::to_string(z.Punkt - 1);
    }
    if (z.Punkt <= 0) return s + "0," + std::string(-z.Punkt, '0') + z.D;
    std::string ganz = z.D.substr(0, std::min<std::size_t>(z.Punkt, z.D.size()));
    ganz.append(z.Punkt - ganz.size(), '0');
    s += ganz;
    if (static_cast<int>(z.D.size()) > z.Punkt) s += "," + z.D.substr(z.Punkt);
    return s;
}

}  // namespace

std::string FestkommaText(long double wert, int praezision, int stellen) {
    if (std::isnan(wert)) return "NAN";
    if (std::isinf(wert)) return wert < 0 ? "-INF" : "INF";
    Ziffern z = Zerlegen(wert);
    if (z.Punkt > praezision) return Allgemein(wert, praezision);
    Runden(z, std::min(praezision, z.Punkt + stellen));
    // Rounding can add a digit before the comma: 99999999.6 at 8 digits grows to nine and comes
    // out as "1E8".
    if (z.Punkt > praezision) return Allgemein(wert, praezision);
    // -0.001 at two decimals keeps no digit other than zero, so it shows "0,00" without a minus.
    std::string s = (z.Negativ && !IstNull(z)) ? "-" : "";
    // Digit at position i (0 = the first after "0."), zero beyond the kept digits.
    auto ziffer = [&](int i) {
        return (i >= 0 && i < static_cast<int>(z.D.size())) ? z.D[i] : '0';
    };
    if (z.Punkt <= 0) {
        s += '0';
    } else {
        for (int i = 0; i < z.Punkt; ++i) s += ziffer(i);
    }
    if (stellen > 0) {
        s += ',';
        for (int i = 0; i < stellen; ++i) s += ziffer(z.Punkt + i);
    }
    return s;
}

long double SignifikantRunden(long double wert, int praezision) {
    if (!std::isfinite(wert) || wert == 0) return wert;
    Ziffern z = Zerlegen(wert);
    Runden(z, praezision);
    if (IstNull(z)) return 0;
    const std::string text = (z.Negativ ? "-0." : "0.") + z.D + "e" + std::to_string(z.Punkt);
    return std::strtold(text.c_str(), nullptr);
}

std::string StatusWaehrungText(long double euro) {
    return WaehrungText(SignifikantRunden(euro, 8));
}

}  // namespace gem
