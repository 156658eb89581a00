// "xiangbo-admin report arrival-details": the line details as CSV with the
// screen's captions under the supplier, invoice and quality options, and
// the refusals of values the screen's lists do not offer.
#include "arrivalreports/ArrivalReportsFixture.h"

#include "maintenance/AdminCommand.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

using namespace arrrep;

// Runs the admin command "report arrival-details" on a test database filled by InsertReportRows,
// capturing its CSV in a memory buffer along with the exit code. Each accepted option set is
// checked by reading the 编号 column of the data lines, in order, against the expected arrival
// codes. Refused values must give exit code 2 with nothing written. The same options are also
// refused by the order-tracking report.
class TestArrivalAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // The connection string always goes last, after the options; the exit code comes back through
    // code and the output as the buffer's bytes.
    QByteArray run(const QStringList &options, int &code)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        code = RunAdminCommand(
            QStringList{S("report"), S("arrival-details")} + options + QStringList{db->ConnectionString()}, out);
        return out.data();
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertReportRows();
        // Supplier 2 gets a look-up code, so "--supplier" can find it either by name or by "XB".
        Exec(S("update supplier set LookId='XB' where Id=2"));
    }
    void cleanup() { db.reset(); }

    void rows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("codes"); // the 编号 column, in order
        const QString a1 = S("AR1"), a2 = S("AR2"), a3 = S("AR3");
        QTest::newRow("all") << QStringList{} << QStringList{a1, a1, a1, a1, a2, a3};
        QTest::newRow("supplier by name") << QStringList{S("--supplier"), S("西部五金")} << QStringList{a2};
        QTest::newRow("supplier by look-up code") << QStringList{S("--supplier"), S("XB")} << QStringList{a2};
        QTest::newRow("not invoiced") << QStringList{S("--inv"), S("1")} << QStringList{a1, a1, a3};
        QTest::newRow("unqualified units") << QStringList{S("--qua"), S("1")} << QStringList{a1, a2};
        QTest::newRow("invoiced from 03-03")
            << QStringList{S("--from"), S("2026-03-03"), S("--inv"), S("0")} << QStringList{a2};
    }
    void rows()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, codes);
        int code = -1;
        // Skipping empty parts keeps a trailing newline from adding an empty row.
        const QStringList lines = QString::fromUtf8(run(options, code)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(code, 0);
        QVERIFY(!lines.isEmpty());
        const QStringList header = lines.first().split(QLatin1Char(','));
        for (const char *caption : {"编号", "数量", "去税金额", "订单号", "发票号码", "质检情况"})
            QVERIFY2(header.contains(S(caption)), caption);
        // The column is found by its caption, so the check holds whatever order the columns come
        // in.
        const int column = int(header.indexOf(S("编号")));
        QStringList got;
        for (int i = 1; i < lines.size(); ++i)
            got << lines[i].split(QLatin1Char(',')).value(column);
        QCOMPARE(got, codes);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("invoice state out of the list") << QStringList{S("--inv"), S("2")};
        QTest::newRow("quality state not a number") << QStringList{S("--qua"), S("x")};
        QTest::newRow("quality state missing") << QStringList{S("--qua")};
        QTest::newRow("unknown supplier") << QStringList{S("--supplier"), S("无此供应商")};
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        int code = -1;
        QVERIFY(run(args, code).isEmpty());
        QCOMPARE(code, 2);
    }

    // The options belong to the arrival details only.
    void otherReportsRefuseTheOptions()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const int code =
            RunAdminCommand({S("report"), S("order-tracking"), S("--inv"), S("0"), db->ConnectionString()}, out);
        QCOMPARE(code, 2);
        QVERIFY(out.data().isEmpty());
    }
};

XIANGBO_TEST(TestArrivalAdmin);
#include "tst_arrivaladmin.moc"
