/*
 * Turns money counts into whole cents and cents into text, working on unsigned magnitudes because
 * the smallest signed value has no positive counterpart.
 */
#include "foundations/Cent.h"

namespace gem {

std::int64_t CentAusGeld(Geld betrag) {
    const bool negativ = betrag < 0;
    const std::uint64_t betragAbs =
        negativ ? 0 - static_cast<std::uint64_t>(betrag) : static_cast<std::uint64_t>(betrag);
    // Adding 50 before the division rounds halves up in magnitude: 12350 gives 124, -12350 gives
    // -124.
    const auto cent = static_cast<std::int64_t>((betragAbs + 50) / 100);
    return negativ ? -cent : cent;
}

std::string CentText(std::int64_t cent) {
    const bool negativ = cent < 0;
    const std::uint64_t c =
        negativ ? 0 - static_cast<std::uint64_t>(cent) : static_cast<std::uint64_t>(cent);
    const std::uint64_t rest = c % 100;
    return (negativ ? "-" : "") + std::to_string(c / 100) + (rest < 10 ? ".0" : ".") +
           std::to_string(rest);
}

std::string CentKommaText(Geld betrag) {
    std::string text = CentText(CentAusGeld(betrag));
    // CentText ends in a point and two digits, so this position holds the point.
    text[text.size() - 3] = ',';
    return text;
}

}  // namespace gem
