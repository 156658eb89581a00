#include "data/FormatFloat.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Rounding as the stored figures were always rounded: every value read
// through 15 significant digits first.
double reference(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value * scale);
    return std::round(std::strtod(buffer, nullptr)) / scale;
}

} // namespace

class TestFormatFloat : public QObject {
    Q_OBJECT

private slots:
    void roundTo_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // Binary noise just below a half must not round down.
        QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68;
        QTest::newRow("1.005 to 2") << 1.005 << 2 << 1.01;
        QTest::newRow("-1.005 to 2") << -1.005 << 2 << -1.01;
        QTest::newRow("0.285 to 2") << 0.285 << 2 << 0.29;
        QTest::newRow("1.0005 to 3") << 1.0005 << 3 << 1.001;
        QTest::newRow("plain down") << 3.14159 << 2 << 3.14;
        QTest::newRow("plain up") << 3.146 << 2 << 3.15;
        QTest::newRow("whole") << 12.5 << 0 << 13.0;
        QTest::newRow("negative decimals") << 1250.0 << -2 << 1300.0;
        QTest::newRow("large") << 12345678901.235 << 2 << 12345678901.24;
    }

    void roundTo()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(RoundTo(value, decimals), expected);
    }

    // The quick path must give the same figure as the reference for every
    // value, near a half or not: money and quantities of 0 to 4 decimals,
    // typed with up to six.
    void roundToMatchesTheReference()
    {
        QRandomGenerator random(20261213);
        int checked = 0;
        for (int i = 0; i < 50000; ++i) {
            const int typed = random.bounded(7);
            const double whole = random.bounded(2000000) - 1000000;
            const double value = (whole + random.bounded(int(std::pow(10, typed))) / std::pow(10.0, typed));
            for (int decimals = 0; decimals <= 4; ++decimals) {
                const double got = RoundTo(value, decimals), want = reference(value, decimals);
                if (got != want)
                    QFAIL(qPrintable(QStringLiteral("%1 to %2: %3, expected %4")
                                         .arg(value, 0, 'g', 17).arg(decimals).arg(got, 0, 'g', 17).arg(want, 0, 'g', 17)));
                ++checked;
            }
        }
        QCOMPARE(checked, 250000);
    }

    void infinityAndNaNPassThrough()
    {
        QVERIFY(std::isinf(RoundTo(INFINITY, 2)));
        QVERIFY(std::isnan(RoundTo(NAN, 2)));
    }
};

XIANGBO_TEST(TestFormatFloat);
#include "tst_formatfloat.moc"
