// "xiangbo-admin report summary --by OBJECT" prints the rows of the same
// summary sets as the screen, as CSV, over the arrivals of SummaryFixtures.h.
#include "SummaryFixtures.h"

#include "data/Database.h"
#include "maintenance/AdminCommand.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

using namespace sumfix;

// Runs the admin command in-process against the per-test database and collects its output lines
// and exit code.
class TestSummaryReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // The admin tool's target: the file of the embedded engine, else the
    // connection string.
    QString target() const
    {
        // The data source is taken from the parsed connection string.
        return db->IsPg() ? db->ConnectionString()
                          : TDatabase::ParseConnectionString(db->ConnectionString()).DataSource;
    }

    QStringList run(const QStringList &args, int &code)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // "report" comes first and the database target last, with the test's arguments between
        // them.
        code = RunAdminCommand(QStringList{S("report")} + args + QStringList{target()}, out);
        // Empty pieces are dropped, so a final newline adds no empty row.
        return QString::fromUtf8(out.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertArrivals();
    }
    void cleanup() { db.reset(); }

    void summaryByObject_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("month") << QStringList{S("summary"), S("--by"), S("month")}
                               << QStringList{S("年,月,年月,数量,金额"), S("2025,11,202511,-4,-10"),
                                              S("2026,3,202603,5,40"), S("2026,11,202611,7,13")};
        // 2026-01-01 to 2026-03-20 leaves only March, where A1 and A2 net to 5 units and 40.
        QTest::newRow("month, period") << QStringList{S("summary"),    S("--by"), S("month"),     S("--from"),
                                                      S("2026-01-01"), S("--to"), S("2026-03-20")}
                                       << QStringList{S("年,月,年月,数量,金额"), S("2026,3,202603,5,40")};
        // A1 is dated on the end day and still counts in full, beside A4.
        QTest::newRow("day, to a day that counts whole")
            << QStringList{S("summary"), S("--by"), S("day"), S("--to"), S("2026-03-02")}
            << QStringList{S("日期,数量,金额"), S("2025-11-30,-4,-10"), S("2026-03-02,10,90")};
        // From 2026 drops the return A4, so 五金 shows A3's 4 units and 10 instead of the 0 and 0 it
        // nets to over all arrivals.
        QTest::newRow("catalogue, from 2026")
            << QStringList{S("summary"), S("--by"), S("catalogue"), S("--from"), S("2026-01-01")}
            << QStringList{S("货品类别,货品分类,数量,金额"), S(",,3,3"), S("钢材,\\钢材\\,2,10"),
                           S("板材,\\钢材\\板材\\,3,30"), S("五金,\\五金\\,4,10")};
    }
    void summaryByObject()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, lines);
        int code = -1;
        QStringList out = run(args, code);
        QCOMPARE(code, 0);
        // The header first; the rows in any order.
        QVERIFY(!out.isEmpty());
        // Only the header's place is fixed. The data lines are sorted on both sides before
        // comparing.
        QCOMPARE(out.takeFirst(), lines.takeFirst());
        out.sort();
        lines.sort();
        QCOMPARE(out, lines);
    }

    void goodsLinesEndWithTheAveragePrice()
    {
        int code = -1;
        const QStringList out = run({S("summary"), S("--by"), S("ware")}, code);
        QCOMPARE(code, 0);
        // One header line plus one line for each of the four goods.
        QCOMPARE(out.size(), 5);
        QVERIFY2(out[0].endsWith(S(",数量,金额,平均单价")), qPrintable(out[0]));
        // Returns the first line that begins with the code followed by a comma, or an empty string
        // if there is none.
        auto lineOf = [&out](const QString &code) {
            for (const QString &l : out)
                if (l.startsWith(code + QLatin1Char(',')))
                    return l;
            return QString();
        };
        // W001's line ends with its unit, then 3 units, 30, and the average 30 / 3 = 10.
        QVERIFY2(lineOf(S("W001")).endsWith(S(",张,3,30,10")), qPrintable(lineOf(S("W001"))));
        // Netting to nothing: no average.
        QVERIFY2(lineOf(S("W003")).endsWith(S(",盒,0,0,")), qPrintable(lineOf(S("W003"))));
    }

    void badRequests_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no --by") << QStringList{S("summary")};
        QTest::newRow("unknown object") << QStringList{S("summary"), S("--by"), S("week")};
        QTest::newRow("--by without a value") << QStringList{S("summary"), S("--by")};
        QTest::newRow("--by on another report") << QStringList{S("order-summary"), S("--by"), S("day")};
    }
    void badRequests()
    {
        QFETCH(QStringList, args);
        int code = -1;
        const QStringList out = run(args, code);
        // Each bad request must give exit code 2 and write nothing to the output.
        QCOMPARE(code, 2);
        QVERIFY(out.isEmpty());
    }
};

XIANGBO_TEST(TestSummaryReport);
#include "tst_summaryreport.moc"
