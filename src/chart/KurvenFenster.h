// The window of the chart program: four charts of a pact's course (balance, money flows,
// social share, partners) over the closed months, with the months of contract amendments
// marked and the exact values of a month in a tooltip. The charts sit one under the other in
// a scroll area, so the window fits any screen; the picture written for `--png` keeps the
// full size of all four.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "chart/Verlauf.h"

class QChart;
class QScrollArea;

class KurvenFenster : public QWidget {
    Q_OBJECT
  public:
    KurvenFenster(gem::Verlauf verlauf, const QString& ordner, QWidget* parent = nullptr);

    // True when there is at least one closed month to draw.
    bool HatKurven() const { return !FVerlauf.Monate.empty(); }

    // All charts at their full picture size (1100 × 1600), whatever the window's size.
    QPixmap Bild();
    static constexpr QSize BildGroesse{1100, 1600};

    // The social share chart alone, as the window draws it, at the width of the picture:
    // the yearly report prints it for its months.
    static QPixmap SozialanteilBild(const gem::Verlauf& verlauf);

    // The scroll area that holds the charts (null while there are none).
    QScrollArea* Rollbereich() const { return FRollbereich; }

  private:
    QWidget* Diagramm(
        const QString& titel, const QString& achse,
        const QList<QPair<QString, std::function<std::optional<double>(const gem::MonatsWerte&)>>>&
            reihen);
    QString Tooltip(int index) const;

    gem::Verlauf FVerlauf;
    QScrollArea* FRollbereich = nullptr;
    QWidget* FSozialanteil = nullptr;
};
