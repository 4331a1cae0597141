/*
 * Shows the monthly figures of a gem::Verlauf as four line charts, stacked in a scroll area, with
 * dashed vertical lines at the months of contract changes. The constructor has Diagramm build each
 * chart from pairs of a name and a function that fetches one value from a month. In every chart
 * the x value is the index into FVerlauf.Monate, so the mouse handler only has to round it to get
 * the month that Tooltip describes. The charts can also be had as pictures, which are taken from
 * the laid-out content and not from the visible part of the window.
 */
#include "chart/KurvenFenster.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPen>
#include <QScreen>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/TextFormen.h"

namespace {

// A chart that tells the month's figures wherever the mouse rests over its plot, not only
// on the few pixels of a line.
class Kurvenansicht : public QChartView {
  public:
    // `text` gets the rounded x value under the mouse, which may lie outside the months, and
    // returns an empty string where there is nothing to tell.
    Kurvenansicht(QChart* chart, std::function<QString(int)> text, QWidget* eltern)
        : QChartView(chart, eltern), FText(std::move(text)) {
        // The moves arrive at the viewport, which by itself reports only dragging.
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

  protected:
    void mouseMoveEvent(QMouseEvent* ereignis) override {
        QChartView::mouseMoveEvent(ereignis);
        // Three coordinate systems are involved: the event counts in viewport pixels, the scene
        // has its own, and plotArea() is given in those of the chart item.
        const QPointF imBild = chart()->mapFromScene(mapToScene(ereignis->position().toPoint()));
        if (!chart()->plotArea().contains(imBild) || chart()->series().isEmpty()) {
            QToolTip::hideText();
            return;
        }
        // Any series would do for the conversion, as all of them are attached to the same two
        // axes; mapToValue needs one, hence the check for an empty list above.
        const QPointF wert = chart()->mapToValue(imBild, chart()->series().front());
        // The nearest month wins: 3.4 gives month index 3, 3.6 gives 4.
        const QString text = FText(qRound(wert.x()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ereignis->globalPosition().toPoint(), text, this);
    }

  private:
    std::function<QString(int)> FText;
};

QString Deutsch(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing value becomes a dash, so that it can't be mistaken for an amount of zero.
QString Euro(const std::optional<double>& wert) {
    return wert ? Deutsch(gem::WaehrungText(*wert)) : QStringLiteral("–");
}

// Takes a fraction and rounds it to one decimal of a percent: 0.1234 becomes 123.4, is rounded to
// 123 and handed on as 12.3.
QString Prozent(const std::optional<double>& wert) {
    return wert ? Deutsch(gem::ZahlText(std::round(*wert * 1000.0) / 10.0)) + " %"
                : QStringLiteral("–");
}

// Index of the first drawn month at or after `monat`, or -1 when it lies after the last.
int MonatsIndex(const std::vector<gem::MonatsWerte>& monate, const std::string& monat) {
    // The months are compared as text, so this relies on `monate` being in ascending order and on
    // a spelling whose text order is the order in time. A month missing from the list yields the
    // next one present.
    for (size_t i = 0; i < monate.size(); ++i)
        if (monate[i].Monat >= monat) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Without any month the constructor returns before FRollbereich and FSozialanteil are set; Bild
// and SozialanteilBild test these pointers to recognise that case.
KurvenFenster::KurvenFenster(gem::Verlauf verlauf, const QString& ordner, QWidget* parent)
    : QWidget(parent), FVerlauf(std::move(verlauf)) {
    setWindowTitle(QStringLiteral("Kurvenbild – ") + ordner);
    if (FVerlauf.Monate.empty()) {
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(
            QStringLiteral("In diesem Ordner gibt es noch keinen abgeschlossenen Monat.\n"
                           "Kurven entstehen mit dem ersten Monatsabschluss."),
            this);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        resize(640, 240);
        return;
    }
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    FRollbereich = new QScrollArea(this);
    FRollbereich->setObjectName(QStringLiteral("Rollbereich"));
    // The content follows the width and height of the window but is not pressed below its minimum
    // size; from there on the area scrolls.
    FRollbereich->setWidgetResizable(true);
    FRollbereich->setFrameShape(QFrame::NoFrame);
    aussen->addWidget(FRollbereich);
    // Created without a parent, because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("Kurven"));
    auto* layout = new QVBoxLayout(inhalt);
    using Feld = std::function<std::optional<double>(const gem::MonatsWerte&)>;
    // The balance grows to many times a month's flows, so it gets a chart of its own and
    // the flows stay readable.
    layout->addWidget(Diagramm(
        QStringLiteral("Kassenbestand am Monatsende"), QStringLiteral("Euro"),
        {{QStringLiteral("Kassenbestand"), [](const gem::MonatsWerte& m) { return m.Summe; }}}));
    // The order matters: Diagramm draws the first series with a thicker pen.
    layout->addWidget(Diagramm(
        QStringLiteral("Geldflüsse im Monat"), QStringLiteral("Euro"),
        {{QStringLiteral("Einzahlungen"), [](const gem::MonatsWerte& m) { return m.Einzahlungen; }},
         {QStringLiteral("Auszahlungen (mit Honoraren)"),
          [](const gem::MonatsWerte& m) { return m.Auszahlungen; }},
         {QStringLiteral("Eigenanteile"), [](const gem::MonatsWerte& m) { return m.Eigenanteile; }},
         {QStringLiteral("Anwaltshonorare"),
          [](const gem::MonatsWerte& m) { return m.Honorare; }}}));
    // The shares are stored as fractions, the axis counts in percent: 0.25 is drawn at 25. A
    // missing share stays missing and doesn't become a point at zero.
    auto prozent = [](std::optional<double> w) -> std::optional<double> {
        if (w) return *w * 100.0;
        return std::nullopt;
    };
    // The pointer is kept so that SozialanteilBild can find this chart's place in the whole
    // picture.
    layout->addWidget(FSozialanteil = Diagramm(
        QStringLiteral("Sozialanteil"), QStringLiteral("Prozent"),
        {{QStringLiteral("Sozialanteil intern"),
          Feld([prozent](const gem::MonatsWerte& m) { return prozent(m.IntSozialanteil); })},
         {QStringLiteral("Sozialanteil extern (angewandt)"),
          Feld([prozent](const gem::MonatsWerte& m) { return prozent(m.ExtSozialanteil); })}}));
    // A short axis title: a long one is cut off beside a chart of this height.
    layout->addWidget(Diagramm(QStringLiteral("Teilhaber"), QStringLiteral("Buchungen"),
                               {{QStringLiteral("Eingangsbuchungen im Monat"),
                                 Feld([](const gem::MonatsWerte& m) -> std::optional<double> {
                                     if (m.Eingangsbuchungen) return *m.Eingangsbuchungen;
                                     return std::nullopt;
                                 })}}));
    // Comes after the layout has been installed and filled, as QScrollArea expects of the widget
    // it is given.
    FRollbereich->setWidget(inhalt);

    // As large as the picture where the screen allows it, else the screen's free area: the
    // charts scroll, and every one of them stays in reach.
    QRect frei(0, 0, BildGroesse.width(), BildGroesse.height());
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        frei = bildschirm->availableGeometry();
    // Room for the frame and title bar that the window manager adds.
    const QSize rand(16, 48);
    // Width and height are limited separately. A free area of 1280 x 720 allows at most 1264 x
    // 672.
    resize(BildGroesse.boundedTo(frei.size() - rand));
    // Centred with the title bar counted in: a window 672 high on a free height of 720 starts at
    // its very top, since 720 - 672 - 48 is 0.
    move(frei.topLeft() +
         QPoint((frei.width() - width()) / 2, (frei.height() - height() - rand.height()) / 2));
}

QPixmap KurvenFenster::Bild() {
    if (!FRollbereich) return grab();
    // Taken out of the scroll area for the picture and put back, so the window keeps working.
    QWidget* inhalt = FRollbereich->takeWidget();
    // The picture has this fixed size, whatever size the window has at the moment.
    inhalt->resize(BildGroesse);
    // A window that was never shown has had neither its style applied nor its layout computed;
    // both are forced here, before the grab.
    inhalt->ensurePolished();
    if (QLayout* l = inhalt->layout()) l->activate();
    QPixmap bild = inhalt->grab();
    // Gives the ownership back, which takeWidget had passed to this function.
    FRollbereich->setWidget(inhalt);
    return bild;
}

// Works on a temporary window that is never shown. Without any month the result is a null pixmap.
QPixmap KurvenFenster::SozialanteilBild(const gem::Verlauf& verlauf) {
    KurvenFenster fenster(verlauf, QString());
    if (!fenster.FSozialanteil) return {};
    // Laid out at the picture's size, then cut to the one chart.
    const QPixmap alles = fenster.Bild();
    // Widget geometry is in logical units, copy() counts device pixels. At a ratio of 2 a chart
    // starting at y = 600 is cut from pixel row 1200.
    const qreal faktor = alles.devicePixelRatio();
    const QRect r = fenster.FSozialanteil->geometry();
    return alles.copy(QRect(r.topLeft() * faktor, r.size() * faktor));
}

// Each entry of `reihen` is a legend name and the function that reads its value from a month. The
// returned view is first a child of this window; the content's layout then takes it over.
QWidget* KurvenFenster::Diagramm(
    const QString& titel, const QString& achse,
    const QList<QPair<QString, std::function<std::optional<double>(const gem::MonatsWerte&)>>>&
        reihen) {
    auto* chart = new QChart();
    chart->setTitle(titel);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart->setLocalizeNumbers(true);
    const auto& monate = FVerlauf.Monate;
    const int n = static_cast<int>(monate.size());

    auto* x = new QCategoryAxis();
    x->setTitleText(QStringLiteral("Monat"));
    // By default a category label stands in the middle between two limits; here it has to stand at
    // the month's own index, where the points are.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A single month would give the empty range 0 to 0; it gets 0 to 1 instead.
    x->setRange(0, std::max(1, n - 1));
    // Thins out the labels of long histories: 60 months give a step of 5 and 12 labels, while up
    // to 23 months are all labelled.
    const int schritt = std::max(1, n / 12);
    for (int i = 0; i < n; i += schritt) x->append(Deutsch(monate[i].Monat), i);
    auto* y = new QValueAxis();
    y->setTitleText(achse);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -minimum;
    for (const auto& [name, feld] : reihen) {
        auto* reihe = new QLineSeries();
        reihe->setName(name);
        for (int i = 0; i < n; ++i) {
            // A month without a value adds no point, so the line runs straight from the month
            // before the gap to the one after it.
            if (auto wert = feld(monate[i])) {
                reihe->append(i, *wert);
                minimum = std::min(minimum, *wert);
                maximum = std::max(maximum, *wert);
            }
        }
        // Has to be asked before addSeries, after which the list is no longer empty.
        const bool erste = chart->series().isEmpty();
        chart->addSeries(reihe);
        if (erste) {
            QPen stift = reihe->pen();  // coloured by the theme once added
            stift.setWidth(3);          // the first series is the one the chart is about
            reihe->setPen(stift);
        }
        // Attaching works only once both the series and the axis belong to the chart.
        reihe->attachAxis(x);
        reihe->attachAxis(y);
    }
    // Still infinite means that no series had a value. Together with the next line this gives the
    // range 0 to 1, and a flat curve at 500 gets 500 to 501, so the range never has zero height.
    if (!std::isfinite(minimum)) minimum = maximum = 0;
    if (minimum == maximum) maximum = minimum + 1;
    const double rand = (maximum - minimum) * 0.05;
    // Zero stays in view for positive values: 200 to 1200 has a margin of 50 and is drawn from 0
    // to 1250, whereas -100 to 900 is drawn from -150 to 950.
    y->setRange(std::min(0.0, minimum - rand), maximum + rand);
    y->applyNiceNumbers();

    bool beschriftet = false;
    // Runs after the y axis has its final range, because the dashed lines reach from its minimum
    // to its maximum. Being added after the data, they also leave the thick pen to the first data
    // series.
    for (const std::string& monat : FVerlauf.Aenderungsmonate) {
        int index = MonatsIndex(monate, monat);
        // A change after the last drawn month has no place on the axis yet.
        if (index < 0) continue;
        auto* marke = new QLineSeries();
        marke->setName(QStringLiteral("Vertragsänderung"));
        QPen stift(Qt::darkGray);
        stift.setStyle(Qt::DashLine);
        stift.setWidth(2);
        marke->setPen(stift);
        marke->append(index, y->min());
        marke->append(index, y->max());
        chart->addSeries(marke);
        marke->attachAxis(x);
        marke->attachAxis(y);
        // One legend entry explains all the dashed lines.
        if (beschriftet) chart->legend()->markers(marke).first()->setVisible(false);
        // Set only after a line was really drawn, so a skipped month doesn't use up the legend
        // entry.
        beschriftet = true;
    }

    // The view takes ownership of the chart. The function it holds refers to this window, which
    // therefore has to outlive the view; as its descendant, the view is deleted with it.
    auto* ansicht = new Kurvenansicht(
        chart, [this](int index) { return Tooltip(index); }, this);
    ansicht->setRenderHint(QPainter::Antialiasing);
    // This minimum is what makes the charts scroll in a low window where they would otherwise be
    // squeezed.
    ansicht->setMinimumHeight(260);
    return ansicht;
}

QString KurvenFenster::Tooltip(int index) const {
    // Such an index does occur: with a single month the axis runs to 1, and the mouse at its right
    // end asks for month 1. The empty text hides the tooltip.
    if (index < 0 || index >= static_cast<int>(FVerlauf.Monate.size())) return {};
    const gem::MonatsWerte& m = FVerlauf.Monate[index];
    QString text = QStringLiteral("Monat %1\n").arg(Deutsch(m.Monat));
    text += QStringLiteral("Kassenbestand: %1\n").arg(Euro(m.Summe));
    text += QStringLiteral("Einzahlungen: %1\n").arg(Euro(m.Einzahlungen));
    text += QStringLiteral("Auszahlungen: %1\n").arg(Euro(m.Auszahlungen));
    text += QStringLiteral("Eigenanteile: %1\n").arg(Euro(m.Eigenanteile));
    text += QStringLiteral("Anwaltshonorare: %1\n").arg(Euro(m.Honorare));
    text += QStringLiteral("Sozialanteil intern: %1\n").arg(Prozent(m.IntSozialanteil));
    text += QStringLiteral("Sozialanteil extern: %1\n").arg(Prozent(m.ExtSozialanteil));
    text +=
        QStringLiteral("Eingangsbuchungen: %1")
            .arg(m.Eingangsbuchungen ? QString::number(*m.Eingangsbuchungen) : QStringLiteral("–"));
    return text;
}
