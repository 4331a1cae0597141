// The chart window opened 1100 × 1600 and could not be made smaller than its four charts, so
// on a small screen the last chart was out of reach. It now fits the screen and scrolls; the
// picture for --png keeps the full size.
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtTest>

#include "chart/KurvenFenster.h"
#include "chart/Verlauf.h"
#include "platform/Dateisystem.h"

class KurvenFensterTest : public QObject {
    Q_OBJECT

  private slots:
    void passtAufDenBildschirmUndJedeKurveIstErreichbar() {
        gem::PosixDateisystem fs(std::string(GEM_TESTDATA) + "/chart");
        KurvenFenster fenster(gem::VerlaufLesen(fs), QStringLiteral("chart"));
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        const QRect frei = fenster.screen()->availableGeometry();
        QVERIFY2(frei.contains(fenster.geometry()), "Fenster ragt über den Bildschirm");
        QVERIFY(fenster.minimumSizeHint().height() <= frei.height());

        const auto kurven = fenster.findChildren<QChartView*>();
        QCOMPARE(kurven.size(), 4);
        QScrollArea* rollen = fenster.Rollbereich();
        QVERIFY(rollen);
        // The last chart lies below the window's lower edge until the area scrolls to it.
        auto sichtbar = [&](QWidget* kurve) {
            const QRect lage(kurve->mapTo(rollen->viewport(), QPoint()), kurve->size());
            return rollen->viewport()->rect().intersects(lage);
        };
        QVERIFY(rollen->verticalScrollBar()->maximum() > 0);
        QVERIFY(!sichtbar(kurven.last()));
        rollen->verticalScrollBar()->setValue(rollen->verticalScrollBar()->maximum());
        const QWidget* letzte = kurven.last();
        const int unten = letzte->mapTo(rollen->viewport(), QPoint(0, letzte->height())).y();
        QVERIFY2(unten <= rollen->viewport()->height(), qPrintable(QString::number(unten)));
    }

    // The values under the mouse came only on the few pixels of a line.
    void werteUnterDerMausUeberallImDiagramm() {
        gem::PosixDateisystem fs(std::string(GEM_TESTDATA) + "/chart");
        KurvenFenster fenster(gem::VerlaufLesen(fs), QStringLiteral("chart"));
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QChartView* kurve = fenster.findChildren<QChartView*>().first();
        const QRectF flaeche = kurve->chart()->plotArea();
        const QPoint mitte = kurve->mapFromScene(kurve->chart()->mapToScene(flaeche.center()));
        QMouseEvent bewegung(QEvent::MouseMove, QPointF(mitte), kurve->viewport()->mapToGlobal(QPointF(mitte)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(kurve->viewport(), &bewegung);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith("Monat "), qPrintable(QToolTip::text()));
    }

    void bildBehaeltDieVolleGroesse() {
        gem::PosixDateisystem fs(std::string(GEM_TESTDATA) + "/chart");
        KurvenFenster fenster(gem::VerlaufLesen(fs), QStringLiteral("chart"));
        const QPixmap bild = fenster.Bild();
        QCOMPARE(bild.size(), KurvenFenster::BildGroesse);
        // Taken twice: the charts went back into the window after the first picture.
        QCOMPARE(fenster.Bild().size(), KurvenFenster::BildGroesse);
        QVERIFY(fenster.Rollbereich()->widget());
    }
};

QTEST_MAIN(KurvenFensterTest)
#include "KurvenFensterTest.moc"
