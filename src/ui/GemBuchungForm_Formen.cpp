#include <QComboBox>
#include <cmath>
#include <string>

#include "platform/TextFormen.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/Zahlform.h"

namespace gem::ui {

std::string KassenText(Geld betrag) {
    return StatusWaehrungText(static_cast<long double>(betrag) / GeldProEuro);
}

std::optional<Geld> LiesGeld(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    const auto zahl = LiesZahl(s);
    if (!zahl || !std::isfinite(*zahl)) return std::nullopt;
    // The range of the original currency type; beyond it the amount does not read.
    if (std::fabs(*zahl) >= 922337203685477.0) return std::nullopt;
    return GeldAusEuro(*zahl);
}

QString Teilhabername(const QComboBox* box) {
    const QString text = box->currentText();
    const int nr = box->findText(text, Qt::MatchFixedString);  // letter case ignored
    return nr >= 0 ? box->itemText(nr) : text;
}

}  // namespace gem::ui
