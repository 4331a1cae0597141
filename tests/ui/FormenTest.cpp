// The number forms of the windows and the value rule of the address memo.
#include <QPlainTextEdit>
#include <QtTest>

#include "ui/Memo.h"
#include "ui/Zahlform.h"

using namespace gem;

// Checks the text forms that stand between the windows and the numbers behind them, without
// opening a window. Numbers are written from a precision and a count of decimals and read back
// strictly, and memo values are cut out between a key and a terminator.
class FormenTest : public QObject {
    Q_OBJECT

  private slots:
    void festkomma_data() {
        QTest::addColumn<double>("wert");
        QTest::addColumn<int>("praezision");
        QTest::addColumn<QString>("text");
        QTest::newRow("Anteil") << 0.6543 << 8 << "0,65";
        QTest::newRow("Beitrag") << 180.0 << 8 << "180,00";
        QTest::newRow("negativ") << -300.0 << 8 << "-300,00";
        QTest::newRow("Null") << 0.0 << 8 << "0,00";
        QTest::newRow("klein negativ wird Null") << -0.001 << 8 << "0,00";
        QTest::newRow("Hälfte aufgerundet") << 0.125 << 8 << "0,13";
        QTest::newRow("Übertrag") << 9.999 << 8 << "10,00";
        // The precision counts significant digits and is applied before the two decimals: at 8
        // digits 1234567.891 becomes 1234567.9 and is padded to 1234567,90. Nine digits before the
        // comma no longer fit into 8, so the next-but-one row switches to the exponent form.
        QTest::newRow("acht Stellen") << 1234567.891 << 8 << "1234567,90";
        QTest::newRow("vier Stellen") << 123.456 << 4 << "123,50";
        QTest::newRow("zu viele Stellen") << 123456789.0 << 8 << "1,2345679E8";
        QTest::newRow("Anteil Präzision 4") << 0.5 << 4 << "0,50";
    }
    void festkomma() {
        QFETCH(double, wert);
        QFETCH(int, praezision);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FestkommaText(wert, praezision, 2)), text);
    }

    void gleitkommaLesen() {
        QCOMPARE(LiesGleitkomma(" 0,65 "), 0.65);
        QCOMPARE(LiesGleitkomma("-300"), -300.0);
        QCOMPARE(LiesGleitkomma("1,5E3"), 1500.0);
        // The comma is the sole decimal sign here, trailing text is refused, and 1e999 lies beyond
        // the range of a double.
        for (const char* falsch : {"", "abc", "1.5", "1,5 €", "1e999"})
            QVERIFY_THROWS_EXCEPTION(ZahlFehler, LiesGleitkomma(falsch));
    }

    void wertAusDemMemo() {
        const std::string text = "Name=Anna;\r\nVorname=Maria;\r\nPLZ=12\r\n345;\r\nOrt=Bonn\r\n";
        QCOMPARE(GetStringFromMemo(text, "Name=", ";"), std::string("Anna"));
        QCOMPARE(GetStringFromMemo(text, "PLZ=", ";"), std::string("12\r\n345"));
        // No terminator after the key: empty.
        QCOMPARE(GetStringFromMemo(text, "Ort=", ";"), std::string());

        QPlainTextEdit memo;
        memo.setPlainText("Name= Anna ;\nPLZ=12\n345;\nTel.=;");
        // Unlike GetStringFromMemo, MemoWert trims the value and turns a line break inside it into
        // one blank.
        QCOMPARE(MemoWert(&memo, "Name"), std::string("Anna"));
        QCOMPARE(MemoWert(&memo, "PLZ"), std::string("12 345"));
        QCOMPARE(MemoWert(&memo, "Tel."), std::string());
    }
};

QTEST_MAIN(FormenTest)
#include "FormenTest.moc"
