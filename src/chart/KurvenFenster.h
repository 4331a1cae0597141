// The window of the chart program: three charts of a pact's course (money, social share,
// partners) over the closed months, with the months of contract amendments marked and the
// exact values of a month in a tooltip.
#pragma once

#include <QWidget>

#include "chart/Verlauf.h"

class QChart;

class KurvenFenster : public QWidget {
    Q_OBJECT
  public:
    KurvenFenster(gem::Verlauf verlauf, const QString& ordner, QWidget* parent = nullptr);

    // True when there is at least one closed month to draw.
    bool HatKurven() const { return !FVerlauf.Monate.empty(); }

  private:
    QWidget* Diagramm(
        const QString& titel, const QString& achse,
        const QList<QPair<QString, std::function<std::optional<double>(const gem::MonatsWerte&)>>>&
            reihen);
    QString Tooltip(int index) const;

    gem::Verlauf FVerlauf;
};
