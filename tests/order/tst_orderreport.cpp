// "xiangbo-admin demo" makes orders of every source with arrivals and
// termination marks; "report order-tracking" and "report order-summary"
// print the rows of the same sets as the screens.
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminSession.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/OrderWareSums.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace
{

// A target that already holds "Provider=" is used as the connection string as it stands; any other
// target is taken as a database path and wrapped by EmbeddedConnectionString.
QString connStrOf(const QString &target)
{
    return target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
}

// Runs one admin command against an in-memory buffer and returns all it wrote, so a test can split
// the report text line by line; the exit code comes back through code.
QByteArray run(const QStringList &args, int &code)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    code = RunAdminCommand(args, out);
    return out.data();
}

// Joins the captions of the visible fields, in field order, with commas, to match the header line
// the report command writes; hidden fields are left out, as they are on the screen.
QString visibleCaptions(const TMemDataSet &ds)
{
    QStringList out;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i)->Visible)
            out << ds.Fields(i)->Caption();
    return out.join(QLatin1Char(','));
}

// The first column of every data line, sorted.
QStringList firstColumn(const QByteArray &csv)
{
    QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Drops the header line, so only data rows are compared.
    lines.removeFirst();
    QStringList out;
    for (const QString &l : lines)
        out << l.section(QLatin1Char(','), 0, 0);
    // Sorting makes the comparison independent of the order in which the command and the set emit
    // their rows.
    out.sort();
    return out;
}

QStringList firstColumn(const TMemDataSet &ds, const QString &field)
{
    QStringList out;
    // The key field is looked up by name, so the field must exist in the set.
    const int index = ds.FieldByName(field)->Index();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.ValueAt(i, index).toString();
    out.sort();
    return out;
}

// Runs the query through the global Database and reads the first cell of the first row as an int;
// a query with no rows yields 0.
int scalar(const QString &sql)
{
    TMemDataSet ds;
    Database->OpenQuery(sql, {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

} // namespace

class TestOrderReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // The one database that initTestCase fills with demo data; every test function reads it and
    // none writes to it, so its contents stay the same across tests.
    QString target;

  private slots:
    void initTestCase()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        target = db->NewTarget();
        int code = -1;
        // Scale 1 keeps the demo data small; the later tests assume that this command succeeded.
        run({S("demo"), S("--scale"), S("1"), target}, code);
        QCOMPARE(code, 0);
    }
    void cleanupTestCase() { db.reset(); }

    void demoMakesOrdersOfEverySource()
    {
        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        // The demo must write at least four order headers, and it must write lines taken from
        // plans, lines taken from applications, lines left without a discount, termination marks,
        // and arrivals tied to order lines.
        QVERIFY(scalar(S("select count(*) from buorderfrm")) >= 4);
        QVERIFY(scalar(S("select count(*) from buorderfrmdl where PlandlId is not null")) > 0);
        QVERIFY(scalar(S("select count(*) from buorderfrmdl where AppdlId is not null")) > 0);
        QVERIFY(scalar(S("select count(*) from buorderfrmdl where Discount is null")) > 0);
        QVERIFY(scalar(S("select count(*) from buordercom")) > 0);
        QVERIFY(scalar(S("select count(*) from buydl where OrdlId is not null")) > 0);
        // Every order's total is the sum of its lines.
        QCOMPARE(scalar(S("select count(*) from buorderfrm m where abs(m.TotalFund - (select sum(d.Fund) from "
                          "buorderfrmdl d where d.MastId=m.Id)) > 0.005")),
                 0);
        // Closes the checking connection so the next test can open its own.
        check.SetConnected(false);
    }

    // A null completion leaves the finish condition unset. The numbers match the finish statuses
    // used in the tracking tests (1 open, 3 terminated), so "--completion terminated" must select
    // the same rows as condition 3, and "unfinished" the same rows as condition 1.
    void reportRowsAreTheSetsRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QVariant>("completion");
        QTest::newRow("tracking") << "order-tracking" << QStringList{} << QVariant();
        QTest::newRow("tracking, terminated")
            << "order-tracking" << QStringList{S("--completion"), S("terminated")} << QVariant(3);
        QTest::newRow("summary") << "order-summary" << QStringList{} << QVariant();
        QTest::newRow("summary, unfinished")
            << "order-summary" << QStringList{S("--completion"), S("unfinished")} << QVariant(1);
    }
    void reportRowsAreTheSetsRows()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(QVariant, completion);
        int code = -1;
        // The arguments run in the order: report, report name, any options, then the database
        // target last.
        const QByteArray csv = run(QStringList{S("report"), name} + options + QStringList{target}, code);
        QCOMPARE(code, 0);

        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        // The settings loaded below change global formats and captions; this guard restores them
        // when the function returns, including the early return of a failed QCOMPARE, so later
        // tests see the settings they set up themselves.
        struct TKeepSettings {
            QString Qty = QtyFormat, Price = PriceFormat;
            ~TKeepSettings()
            {
                QtyFormat = Qty;
                PriceFormat = Price;
                CommonSettings.Captions.clear();
            }
        } keep;
        // Loads the settings from the opened database, so the set formats and captions its columns
        // the same way the command does.
        LoadCommonSettings();
        std::unique_ptr<TZqClientDataSet> set;
        QString key;
        // Tracking rows are keyed by order code and summary rows by the goods column WareS01;
        // these key columns must also be the first column of the report.
        if (name == S("order-tracking")) {
            auto *tracking = new TOrderProgress;
            tracking->Where()->FinishedFld->SetValue(completion);
            tracking->OpenWhere();
            set.reset(tracking);
            key = S("Code");
        } else {
            auto *sums = new TOrderWareSums;
            sums->Where()->FinishedFld->SetValue(completion);
            sums->OpenWhere();
            set.reset(sums);
            key = S("WareS01");
        }
        const TMemDataSet &ds = *set->DataSet();
        // An empty set would make the checks below pass trivially, so the set must hold at least
        // one row.
        QVERIFY(ds.RecordCount() > 0);
        const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One header line plus one line per record.
        QCOMPARE(lines.size(), ds.RecordCount() + 1);
        QCOMPARE(lines.first(), visibleCaptions(ds));
        // The header must carry the grouped caption text, with its "|" separator, as the set shows
        // it.
        QVERIFY(lines.first().contains(S("数量|订单")));
        QCOMPARE(firstColumn(csv), firstColumn(ds, key));
        check.SetConnected(false);
    }

    // An unknown completion value must give exit code 2, and a database file that cannot be opened
    // must give exit code 1.
    void badRequests_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("bad completion") << QStringList{S("report"), S("order-summary"), S("--completion"), S("open"),
                                                       S("x.db")}
                                        << 2;
        QTest::newRow("no database file") << QStringList{S("report"), S("order-tracking"), S("/nonexistent/x.db")} << 1;
    }
    void badRequests()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        int code = -1;
        const QByteArray out = run(args, code);
        QCOMPARE(code, exitCode);
        // On either failure the command writes no report text at all.
        QVERIFY(out.isEmpty());
    }
};

XIANGBO_TEST(TestOrderReport);
#include "tst_orderreport.moc"
