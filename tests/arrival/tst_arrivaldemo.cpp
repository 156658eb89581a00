// "xiangbo-admin demo" makes arrivals through the arrival store (against
// orders: partly, exactly and over-delivered; returns; straight from plans
// and applications; goods without an order; some audited), and "report
// arrivals" prints the arrival lines as CSV.
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminSession.h"
#include "maintenance/DemoArrivals.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/tracking/OrderProgress.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace
{

// Runs one admin command with its output going to an in-memory buffer. It returns the bytes
// written and passes the exit code back through code.
QByteArray runAdmin(const QStringList &args, int &code)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    code = RunAdminCommand(args, out);
    return out.data();
}

// The first column of the first row as an int, or 0 when the query returns no row.
int countOf(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

} // namespace

// The demo is run once, in initTestCase, and both tests read the same target database through
// their own connections.
class TestArrivalDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Either a full connection string, recognised by its Provider= part, or a value that
    // EmbeddedConnectionString turns into one.
    QString target;

    QString connStr() const
    {
        return target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
    }

  private slots:
    void initTestCase()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        target = db->NewTarget();
        int code = -1;
        // The demo at scale 1 must finish with exit code 0.
        runAdmin({S("demo"), S("--scale"), S("1"), target}, code);
        QCOMPARE(code, 0);
    }
    void cleanupTestCase() { db.reset(); }

    void demoMakesArrivalsOfEveryKind()
    {
        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStr(), error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        // One arrival line of each source: against an order, from a plan only, from an application
        // only, and with no source at all.
        QVERIFY(countOf(check, S("select count(*) from buydl where OrdlId is not null")) > 0);
        QVERIFY(countOf(check, S("select count(*) from buydl where OrdlId is null and PlandlId is not null")) > 0);
        QVERIFY(countOf(check, S("select count(*) from buydl where OrdlId is null and AppdlId is not null")) > 0);
        QVERIFY(countOf(check, S("select count(*) from buydl where OrdlId is null and PlandlId is null and "
                                 "AppdlId is null")) > 0);
        // At least one arrival is of a type with a negative Sign, that is, a return.
        QVERIFY(countOf(check, S("select count(*) from buy m inner join buytype t on t.Id=m.TypeId where "
                                 "t.Sign<0")) > 0);
        const int audited = int(DemoArrivals::AuditedArrivals(check).size());
        QVERIFY(audited > 0);
        // Some arrivals are audited, but not all of them.
        QVERIFY(audited < countOf(check, S("select count(*) from buy")));
        // Saved by the store: numbered, every total the sum of its lines.
        QCOMPARE(countOf(check, S("select count(*) from buy where Code not like 'AR%'")), 0);
        // A header counts as wrong only when it differs from the sum of its lines by more than
        // 0.005.
        QCOMPARE(countOf(check, S("select count(*) from buy m where abs(m.TotalFund - (select sum(d.Fund) from "
                                  "buydl d where d.MastId=m.Id)) > 0.005")),
                 0);

        // Every delivery state of an order line.
        TOrderProgress tracking;
        tracking.OpenWhere();
        bool partly = false, exactly = false, over = false;
        // Positions 0 to n−1, so AsDatas reads every tracking row.
        QList<int> positions(tracking.DataSet()->RecordCount());
        for (int r = 0; r < positions.size(); ++r)
            positions[r] = r;
        for (const ROrderProgress &row : tracking.AsDatas(positions)) {
            const double done = VariantToDouble(row.CompleteQty), rest = VariantToDouble(row.ResidualQty);
            // Partly delivered has something done and something left; exactly has nothing left;
            // over-delivered has a negative remainder.
            partly = partly || (done > 0 && rest > 0);
            exactly = exactly || (done > 0 && rest == 0);
            over = over || rest < 0;
        }
        QVERIFY(partly);
        QVERIFY(exactly);
        QVERIFY(over);
        check.SetConnected(false);
    }

    // The report's lines are the arrival line details' rows, returns with
    // negative quantities.
    void reportArrivalsPrintsTheLines()
    {
        int code = -1;
        const QByteArray csv = runAdmin({S("report"), S("arrivals"), target}, code);
        QCOMPARE(code, 0);
        QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStr(), error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        TBuyDetails set;
        set.OpenWhere();
        // The output's first line is the header, so the data rows are one fewer than the lines.
        QCOMPARE(int(lines.size()) - 1, set.DataSet()->RecordCount());
        QVERIFY(set.DataSet()->RecordCount() >= countOf(check, S("select count(*) from buydl")));
        const QStringList header = lines.first().split(QLatin1Char(','));
        QVERIFY(header.contains(set.CodeFld->Caption()));
        QVERIFY(header.contains(set.QtyFld->Caption()));
        // The quantity column is found by the field's caption in the header, and rows whose value
        // starts with '-' are counted.
        const int qtyColumn = int(header.indexOf(set.QtyFld->Caption()));
        int negative = 0;
        for (int i = 1; i < lines.size(); ++i)
            negative += lines[i].split(QLatin1Char(',')).value(qtyColumn).startsWith(QLatin1Char('-')) ? 1 : 0;
        // Exactly the lines of return-type arrivals are negative.
        QCOMPARE(negative, countOf(check, S("select count(*) from buydl d inner join buy m on m.Id=d.MastId inner "
                                            "join buytype t on t.Id=m.TypeId where t.Sign<0")));

        // A date range keeps the lines of the arrivals in it.
        const QByteArray none = runAdmin({S("report"), S("arrivals"), S("--to"), S("2000-01-01"), target}, code);
        QCOMPARE(code, 0);
        QCOMPARE(QString::fromUtf8(none).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
        check.SetConnected(false);
    }
};

XIANGBO_TEST(TestArrivalDemo);

#include "tst_arrivaldemo.moc"
