#include <QComboBox>
#include <cmath>
#include <string>

#include "platform/Festkomma.h"
#include "platform/TextFormen.h"
#include "ui/GemBuchungForm_internal.h"

namespace gem::ui {

QString KassenText(Geld betrag) {
    if (betrag == FehltGeld) return KeinWert;
    return Q(StatusWaehrungText(static_cast<long double>(betrag) / GeldProEuro));
}

QString AnzahlText(std::int32_t anzahl) {
    if (anzahl == FehltInt) return KeinWert;
    return Q(IntegerText(anzahl));
}

QString ProzentText(long double anteil) {
    if (!std::isfinite(anteil) || anteil == FehltWert) return KeinWert;
    // Two decimals, as the chart program and the contract dialog show shares.
    return Q(FestkommaText(anteil * 100.0L, 6, 2));
}

QString BetragText(Geld betrag) {
    return Q(WaehrungText(static_cast<long double>(betrag) / GeldProEuro));
}

QString Teilhabername(const QComboBox* box) {
    const QString text = box->currentText().trimmed();
    const int nr = box->findText(text, Qt::MatchFixedString);  // letter case ignored
    if (nr < 0) return text;
    // The list shows names as written; the partner's file name travels with each entry.
    const QVariant datei = box->itemData(nr);
    return datei.isValid() ? datei.toString() : box->itemText(nr);
}

}  // namespace gem::ui
