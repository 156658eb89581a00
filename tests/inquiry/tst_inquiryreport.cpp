// "xiangbo-admin report price-history": the executed prices of one goods by
// date and supplier as CSV with the price history's captions, the refusals
// of a missing or unknown goods code, and the demo's inquiries.
#include "InquiryFixtures.h"

#include "data/Schema.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminSession.h"
#include "purchasing/inquiry/InquiryPriceCurve.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace inqfix;

namespace {

// Runs the admin command with args into an in-memory buffer and returns everything it wrote, with
// the exit status stored in code. Tests compare the whole byte array, so any stray output changes
// the result.
QByteArray run(const QStringList &args, int &code)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    code = RunAdminCommand(args, out);
    return out.data();
}

// A target that already contains "Provider=" is used as a full connection string. Any other target
// is passed through EmbeddedConnectionString first.
QString connStrOf(const QString &target)
{
    return target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
}

} // namespace

class TestInquiryReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    // The clock is pinned at 2026-06-01 09:00 while the inquiries are made, so the expected codes
    // IQ26060001 to IQ26060003 follow the order of creation and not the business dates. The
    // 2026-03-02 inquiry gets 0001 even though it sorts last.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        InsertMasterRows();
        // The comma in this supplier's name forces the CSV writer to quote the field, as row c
        // expects.
        master::AddSupplier(S("西部五金, 成都"), 2);
        LogIn(S("zhang"));
        PricedInquiry(QDate(2026, 3, 2), 1, 9, 9, 12.5, 2);
        // The null price is expected to come out as an empty last field in row a, not as zero.
        PricedInquiry(QDate(2024, 11, 30), 1, 9, 9, QVariant());
        PricedInquiry(QDate(2025, 1, 10), 1, 9, 9, 11.25);
        PricedInquiry(QDate(2025, 2, 10), 2, 9, 9, 99); // other goods
        // Logging out and clearing the override means each test body runs with no operator and the
        // real clock.
        CurOperator.Clear();
        Database->SetClockOverride(QDateTime());
    }
    void cleanup() { db.reset(); }

    // Rows are expected in ascending date order whatever their codes, and --from and --to both
    // include their own day. For example, 2025-01-10 as --from keeps b and c, and as --to keeps a
    // and b. A range with no inquiry still prints the header alone.
    void rowsByDateAndSupplier_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("csv");
        const QString header = S("日期,编号,供应商,执行价\n");
        const QString a = S("2024-11-30,IQ26060002,东方钢材,\n"), b = S("2025-01-10,IQ26060003,东方钢材,11.25\n"),
                      c = S("2026-03-02,IQ26060001,\"西部五金, 成都\",12.5\n");
        QTest::newRow("all") << QStringList{} << header + a + b + c;
        QTest::newRow("from") << QStringList{S("--from"), S("2025-01-10")} << header + b + c;
        QTest::newRow("to") << QStringList{S("--to"), S("2025-01-10")} << header + a + b;
        QTest::newRow("none") << QStringList{S("--from"), S("2026-03-03")} << header;
    }
    void rowsByDateAndSupplier()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, csv);
        int code = -1;
        // Options sit between the goods code and the connection string, which comes last as the
        // positional target.
        const QByteArray out =
            run(QStringList{S("report"), S("price-history"), S("--ware"), S("W001")} + options
                    + QStringList{db->ConnectionString()},
                code);
        QCOMPARE(code, 0);
        QCOMPARE(QString::fromUtf8(out), csv);
    }

    // Each of these requests must end with exit status 2 and nothing written to the captured
    // output.
    void badRequestsExitWithTwo_data()
    {
        // "DB" stands for the database.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no goods") << QStringList{S("report"), S("price-history"), S("DB")};
        QTest::newRow("code missing") << QStringList{S("report"), S("price-history"), S("DB"), S("--ware")};
        QTest::newRow("unknown code") << QStringList{S("report"), S("price-history"), S("--ware"), S("W999"), S("DB")};
        // "W00%" must not act as a pattern that matches W001. The code is expected to be looked up
        // literally and refused.
        QTest::newRow("code of no goods, literally")
            << QStringList{S("report"), S("price-history"), S("--ware"), S("W00%"), S("DB")};
        // --ware belongs to price-history only, so plan-tracking must refuse it.
        QTest::newRow("goods on another report")
            << QStringList{S("report"), S("plan-tracking"), S("--ware"), S("W001"), S("DB")};
    }
    void badRequestsExitWithTwo()
    {
        QFETCH(QStringList, args);
        // The anchors replace only an element that is exactly "DB", leaving other arguments that
        // merely contain those letters unchanged.
        args.replaceInStrings(QRegularExpression(S("^DB$")), db->ConnectionString());
        int code = -1;
        const QByteArray out = run(args, code);
        QCOMPARE(code, 2);
        // The refusal must leave the captured output empty, so nothing half-written reaches a CSV
        // consumer.
        QVERIFY(out.isEmpty());
    }

    // The demo leaves inquiries in each of the last five years, of several
    // suppliers, made from plans, from applications and directly, with
    // executed prices for the curve.
    void demoMakesInquiriesOverFiveYears()
    {
        const QString target = db->NewTarget();
        int code = -1;
        // At scale 1 the demo writes its data into the fresh target. Only the exit status of this
        // run is checked.
        run({S("demo"), S("--scale"), S("1"), target}, code);
        QCOMPARE(code, 0);
        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        // The year comes from the server's clock, so the five-year window matches the dates the
        // demo wrote.
        const int thisYear = check.ServerNow().date().year();
        // Each year is checked as the half-open range from January 1 of y to January 1 of y+1.
        for (int y = thisYear - 4; y <= thisYear; ++y)
            QVERIFY2(Count(S("select count(*) from buinquiryfrm where BizDate>=:A and BizDate<:B"),
                           {DBParam(S("A"), QDate(y, 1, 1)), DBParam(S("B"), QDate(y + 1, 1, 1))})
                         > 0,
                     qPrintable(QString::number(y)));
        QVERIFY(Count(S("select count(distinct SupplierId) from buinquiryfrm")) >= 2);
        QVERIFY(Count(S("select count(*) from buinquiryfrmdl where PlandlId is not null")) > 0);
        QVERIFY(Count(S("select count(*) from buinquiryfrmdl where AppdlId is not null")) > 0);
        QVERIFY(Count(S("select count(*) from buinquiryfrmdl where PlandlId is null and AppdlId is null")) > 0);
        QVERIFY(Count(S("select count(*) from buinquiryfrmdl where ExecutePrice is not null")) > 0);
        // Some goods has a price in at least three of the five years.
        const int ware = VariantToInt(Scalar(S("select d.WareId from buinquiryfrmdl d group by d.WareId order by "
                                                "count(*) desc, d.WareId limit 1")));
        int yearsWithPoints = 0;
        // Only non-empty series count, so a year with no executed price adds nothing.
        for (const RPriceSeries &s : TInquiryPriceCurve::Curve(ware, thisYear))
            yearsWithPoints += s.Points.isEmpty() ? 0 : 1;
        QVERIFY(yearsWithPoints >= 3);
        // The total written on save matches the lines.
        QCOMPARE(Count(S("select count(*) from buinquiryfrm m where abs(coalesce(TotalFund,0) - (select "
                         "coalesce(sum(Fund),0) from buinquiryfrmdl d where d.MastId=m.Id)) > 0.005")),
                 0);
        // The check connection is dropped before the test database is torn down.
        check.SetConnected(false);
    }
};

XIANGBO_TEST(TestInquiryReport);
#include "tst_inquiryreport.moc"
