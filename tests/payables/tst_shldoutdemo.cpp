// "xiangbo-admin demo" makes other payables through their store: several
// suppliers and items, both directions, some audited; and "report
// statement" on that database gives the statement's rows, its last balance
// what the calculator says the supplier is owed.
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminSession.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace ShldoutDemoTest {

// Returns the first cell of the first row as an int, or 0 when the query gives no rows, so it also
// serves to read a single Id and not only counts.
int countOf(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

} // namespace ShldoutDemoTest

class TestShldoutDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    QString target;

  private slots:
    // The demo runs once for the whole class, and both tests read the database it fills, so
    // neither test makes data of its own.
    void initTestCase()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        target = db->NewTarget();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // The command's output goes to a throwaway buffer; only its exit code of 0 is checked.
        QCOMPARE(RunAdminCommand({S("demo"), S("--scale"), S("1"), target}, out), 0);
    }
    void cleanupTestCase() { db.reset(); }

    void demoMakesOtherPayables()
    {
        using ShldoutDemoTest::countOf;
        TDatabase check;
        QString error;
        // A target holding "Provider=" is already a connection string; any other target is turned
        // into one by EmbeddedConnectionString.
        const QString conn = target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
        QVERIFY2(check.TryConnect(conn, error), qPrintable(error));
        QVERIFY(countOf(check, S("select count(distinct SupplierId) from shouldout")) >= 3);
        QVERIFY(countOf(check, S("select count(distinct ItemId) from shouldout")) >= 2);
        QVERIFY(countOf(check, S("select count(*) from shouldout where Sign=1")) > 0);
        QVERIFY(countOf(check, S("select count(*) from shouldout where Sign=-1")) > 0);
        // Every row must have a positive Fund, so the direction lives only in Sign, checked as
        // both 1 and -1 above.
        QVERIFY(countOf(check, S("select count(*) from shouldout where Fund is null or Fund<=0")) == 0);
        // Equal counts mean every code starts with YF.
        QVERIFY(countOf(check, S("select count(*) from shouldout where Code like 'YF%'"))
                == countOf(check, S("select count(*) from shouldout")));
    }

    void reportStatementOfADemoSupplier()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({S("report"), S("statement"), S("--supplier"), S("shwj1"), S("--from"),
                                  S("2000-01-01"), target},
                                 out),
                 0);
        // SkipEmptyParts drops the empty piece after a trailing newline, so lines.last() is the
        // final data row.
        const QStringList lines = QString::fromUtf8(out.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines[0], S("日期,摘要,应付款|增加,应付款|减少,应付款|结余,编号,备注,部门"));
        // The first row is the carried-over balance, dated the day before --from (2000-01-01 gives
        // 1999-12-31), with a balance of 0.
        QVERIFY(lines[1].startsWith(S("1999-12-31,结存,,,0,")));
        // Field 4, counted from zero, is the "应付款|结余" column of the header above.
        const double last = lines.last().section(QLatin1Char(','), 4, 4).toDouble();

        TDatabase check;
        QString error;
        const QString conn = target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
        QVERIFY2(check.TryConnect(conn, error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        // countOf reads the supplier's Id here, and gives 0 if shwj1 does not exist.
        const int supplier = ShldoutDemoTest::countOf(check, S("select Id from supplier where LookId='shwj1'"));
        TShldoutFundCalc calc;
        calc.Calc(supplier, -1, check.ServerNow().date());
        // The calculated balance is rounded to two places so that it can equal the value parsed
        // back from the report text.
        QCOMPARE(last, RoundTo(calc.Funds(supplier).Balance(), 2));
    }
};

XIANGBO_TEST(TestShldoutDemo);
#include "tst_shldoutdemo.moc"
