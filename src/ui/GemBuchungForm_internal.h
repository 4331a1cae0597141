// Text forms shared by the files of the main window that neither the files nor the other
// windows use: the cash balance of the status panel and the typed invoice amount.
#pragma once

#include <QString>

class QComboBox;
#include <optional>
#include <string>

#include "foundations/Geld.h"

namespace gem::ui {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// Cash balance (money) as «1.234.567,90 €»: Euros rounded to 8 significant digits first.
std::string KassenText(Geld betrag);

// Reads an amount typed by the user in the German form («100», «12,5», « -3,25 »): blanks
// around it are allowed, a decimal point or letters are not. Rounded to 1/10000 Euro.
// Empty when the text is no amount or lies outside what a money value can hold.
std::optional<Geld> LiesGeld(const QString& text);

// The name in a partner box. Completion keeps the letter case the user typed («anna» becomes
// «anna_Muster»), but a partner file is named in the list's spelling, and on the original
// platform both name the same file: a text equal to a list entry apart from letter case is
// taken in the entry's spelling.
QString Teilhabername(const QComboBox* box);

}  // namespace gem::ui
