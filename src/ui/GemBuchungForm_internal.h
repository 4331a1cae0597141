// Text forms shared by the files of the main window that neither the files nor the other
// windows use: the figures of the status panel and the partner boxes' names.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "foundations/Geld.h"

class QComboBox;

namespace gem::ui {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// What the status panel shows where the engine answers its missing-value marker (no month
// open, no pact).
inline const QString KeinWert = QStringLiteral("–");

// Cash balance (money) as «1.234.567,90 €»: Euros rounded to 8 significant digits first;
// KeinWert for the marker.
QString KassenText(Geld betrag);

// A count of bookings; KeinWert for the marker.
QString AnzahlText(std::int32_t anzahl);

// A share (0.5) as the percentage the labels announce: «50,00»; KeinWert for the marker or a
// value that is no number.
QString ProzentText(long double anteil);

// An amount in Euros for the status line: «180,00 €».
QString BetragText(Geld betrag);

// The name in a partner box. Completion keeps the letter case the user typed («anna» becomes
// «anna_Muster»), but a partner file is named in the list's spelling, and on the original
// platform both name the same file: a text equal to a list entry apart from letter case is
// taken in the entry's spelling.
QString Teilhabername(const QComboBox* box);

// The outcome of the check of the books as a message window shows it: "in order", or the
// findings, a screenful of them at most.
std::string PruefungsText(const std::vector<std::string>& befunde);

}  // namespace gem::ui
