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

    // The values where reading through 15 digits decides: a half met
    // exactly, and values on either side of half a unit of the 15th digit
    // away from a half, at every size up to where the digits reach the
    // whole part; each must give what the written form gives.
    void roundToMatchesTheReferenceAtItsEdges_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::newRow("exact half") << 2.5 << 0;
        QTest::newRow("exact negative half") << -2.5 << 0;
        QTest::newRow("just under a half") << 0.49999999999999994 << 0;
        QTest::newRow("1e9 and a half") << 1000000000.5 << 0;
        QTest::newRow("large money") << 123456789012.345 << 2;
        QTest::newRow("largest quick size") << 99999999999999.5 << 0;
        QTest::newRow("beyond the quick sizes") << 999999999999999.5 << 0;
        QTest::newRow("huge") << 1.2345678901234567e18 << 0;
        QTest::newRow("1.0005 to 3") << 1.0005 << 3;
        QTest::newRow("8.345 to 2") << 8.345 << 2;
        QTest::newRow("-8.345 to 2") << -8.345 << 2;
    }
    void roundToMatchesTheReferenceAtItsEdges()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QCOMPARE(RoundTo(value, decimals), reference(value, decimals));
    }

    void roundToMatchesTheReferenceAroundEveryHalfBound()
    {
        int checked = 0;
        for (int exponent = -1; exponent < 16; ++exponent) {
            for (double whole : {0.0, 1.0, 7.0, 3.0e5}) {
                const double base = std::floor(std::pow(10.0, exponent) + whole);
                const double half = base + 0.5;
                const int kept = 14 - int(std::floor(std::log10(half)));
                const double reach = kept >= 0 ? 5.0 / std::pow(10.0, kept + 1) : 0.5;
                for (double offset : {0.0, reach, -reach, reach * 0.999, -reach * 0.999, reach * 1.001, -reach * 1.001}) {
                    double value = half + offset;
                    for (int step = -3; step <= 3; ++step) {
                        double probe = value;
                        for (int i = 0; i < std::abs(step); ++i)
                            probe = std::nextafter(probe, step < 0 ? -INFINITY : INFINITY);
                        for (double sign : {1.0, -1.0}) {
                            const double got = RoundTo(sign * probe, 0), want = reference(sign * probe, 0);
                            if (got != want)
                                QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                                     .arg(sign * probe, 0, 'g', 17)
                                                     .arg(got, 0, 'g', 17)
                                                     .arg(want, 0, 'g', 17)));
                            ++checked;
                        }
                    }
                }
            }
        }
        QCOMPARE(checked, 17 * 4 * 7 * 7 * 2);
    }

    void infinityAndNaNPassThrough()
    {
        QVERIFY(std::isinf(RoundTo(INFINITY, 2)));
        QVERIFY(std::isnan(RoundTo(NAN, 2)));
    }
};

XIANGBO_TEST(TestFormatFloat);
#include "tst_formatfloat.moc"
