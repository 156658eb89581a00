// "xiangbo-admin report": the rows of the tracking sets as CSV with the
// screens' captions, and the refusals of a bad report name or option.
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminReport.h"
#include "maintenance/AdminSession.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace {

// A target that already holds "Provider=" is used as the connection string unchanged, and any
// other target is passed through EmbeddedConnectionString, so the check connection opens the
// database the command just wrote to.
QString connStrOf(const QString &target)
{
    return target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
}

// Runs the admin command into an in-memory buffer and returns everything it wrote, with its exit
// code placed in code; the buffer is opened for writing before RunAdminCommand receives it.
QByteArray run(const QStringList &args, int &code)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    code = RunAdminCommand(args, out);
    return out.data();
}

// The first column (编号) of every data line, sorted.
QStringList codesOfCsv(const QByteArray &csv)
{
    // SkipEmptyParts drops the empty piece after the final newline, and removeFirst then drops the
    // caption header, so csv must hold at least that header line.
    QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    QStringList codes;
    for (const QString &l : lines)
        codes << l.section(QLatin1Char(','), 0, 0);
    codes.sort();
    return codes;
}

QStringList codesOfSet(const TMemDataSet &ds)
{
    QStringList codes;
    const int code = ds.FieldByName(S("Code"))->Index();
    for (int i = 0; i < ds.RecordCount(); ++i)
        codes << ds.ValueAt(i, code).toString();
    codes.sort();
    return codes;
}

// Builds the header the report is expected to write: the captions of the visible fields in field
// order, joined by commas, leaving out the field named CheckBox.
QString visibleCaptions(const TMemDataSet &ds)
{
    QStringList out;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i)->Visible && ds.Fields(i)->FieldName != S("CheckBox"))
            out << ds.Fields(i)->Caption();
    return out.join(QLatin1Char(','));
}

} // namespace

class TestTrackingReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    QString target;

private slots:
    // Each test gets a fresh database filled by "demo --scale 1", and stops at once if that
    // command does not exit with 0.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        target = db->NewTarget();
        int code = -1;
        run({S("demo"), S("--scale"), S("1"), target}, code);
        QCOMPARE(code, 0);
    }
    void cleanup() { db.reset(); }

    // An invalid completion means the screen's condition field stays empty; the rows pair the
    // option "unfinished" with 1 and "terminated" with 3, the values set on the screens for
    // comparison.
    void reportRowsAreTheSetsRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QVariant>("completion");
        QTest::newRow("plan tracking") << "plan-tracking" << QStringList{} << QVariant();
        QTest::newRow("plan tracking, unfinished") << "plan-tracking" << QStringList{S("--completion"), S("unfinished")}
                                                   << QVariant(1);
        QTest::newRow("plan tracking, terminated") << "plan-tracking" << QStringList{S("--completion"), S("terminated")}
                                                   << QVariant(3);
        QTest::newRow("application tracking") << "app-tracking" << QStringList{} << QVariant();
        QTest::newRow("application tracking, unfinished")
            << "app-tracking" << QStringList{S("--completion"), S("unfinished")} << QVariant(1);
    }
    void reportRowsAreTheSetsRows()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(QVariant, completion);
        int code = -1;
        // The report name comes first, then its options, and the database target last.
        const QByteArray csv = run(QStringList{S("report"), name} + options + QStringList{target}, code);
        QCOMPARE(code, 0);

        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        // The session is held for the rest of the test while the tracking sets query through this
        // connection.
        const TAdminSession session(check, S("sa"));
        // The captions this database gives the goods fields, as the screens
        // and the report show them.
        struct TKeepSettings {
            QString Qty = QtyFormat, Price = PriceFormat;
            ~TKeepSettings()
            {
                QtyFormat = Qty;
                PriceFormat = Price;
                CommonSettings.Captions.clear();
            }
        } keep;
        LoadCommonSettings();
        std::unique_ptr<TZqClientDataSet> set;
        if (name == S("plan-tracking")) {
            auto *plan = new TPlanProgress;
            plan->Where()->ArriveFld->SetValue(completion);
            plan->Query();
            // The unique_ptr owns whichever set was built, so it is freed on every return path.
            set.reset(plan);
        } else {
            auto *app = new TAppProgress;
            app->Where()->FinishedFld->SetValue(completion);
            app->Query();
            set.reset(app);
        }
        const TMemDataSet &ds = *set->DataSet();
        QVERIFY(ds.RecordCount() > 0); // the demo has rows of every kind
        const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per record plus the header line.
        QCOMPARE(lines.size(), ds.RecordCount() + 1);
        QCOMPARE(lines.first(), visibleCaptions(ds));
        // The quantity caption keeps its "|" part, as ToCsv does with 数量|计划 in the test below.
        QVERIFY(lines.first().contains(S("数量|")));
        QCOMPARE(codesOfCsv(csv), codesOfSet(ds));
        check.SetConnected(false);
    }

    // Every line ends in a newline, so counting '\n' counts lines: the unfiltered report has rows
    // past the header, while the January 2000 window must leave only the header.
    void dateRangeNarrowsTheRows()
    {
        int code = -1;
        const QByteArray all = run({S("report"), S("plan-tracking"), target}, code);
        QCOMPARE(code, 0);
        const QByteArray none = run({S("report"), S("plan-tracking"), S("--from"), S("2000-01-01"), S("--to"),
                                     S("2000-01-31"), target},
                                    code);
        QCOMPARE(code, 0);
        QVERIFY(all.count('\n') > 1);
        QCOMPARE(none.count('\n'), 1); // the header only
    }

    // Worked example: the note a,"b" holds a comma and quotes, so it is wrapped in quotes with
    // each inner quote doubled, giving "a,""b""". The quantity 1234.5 is written as 1234.5, not
    // 1234.50, so DisplayFormat does not apply. Hidden is created not visible, so it is missing
    // from both the header and the row.
    void csvQuotesAndKeepsNumbersPlain()
    {
        TMemDataSet ds;
        ds.AddField(S("Note"), TFieldType::String, 50, true, S("备注"));
        ds.AddField(S("Qty"), TFieldType::Float, 0, true, S("数量|计划"))->DisplayFormat = S("0.00");
        ds.AddField(S("Hidden"), TFieldType::Integer, 0, false, S("隐"));
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName(S("Note"))->SetValue(S("a,\"b\""));
        ds.FieldByName(S("Qty"))->SetValue(1234.5);
        ds.Post();
        QCOMPARE(QString::fromUtf8(AdminReport::ToCsv(ds)), S("备注,数量|计划\n\"a,\"\"b\"\"\",1234.5\n"));
    }

    // Each row must fail before any output is written; the rows naming x.db show that a bad name,
    // option or date is refused whatever the database target is. 2026-02-30 is not a calendar
    // date.
    void badRequestsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no name") << QStringList{S("report")};
        QTest::newRow("unknown name") << QStringList{S("report"), S("buy-tracking"), S("x.db")};
        QTest::newRow("unknown option") << QStringList{S("report"), S("plan-tracking"), S("--dept"), S("1"), S("x.db")};
        QTest::newRow("bad date") << QStringList{S("report"), S("plan-tracking"), S("--from"), S("2026-02-30"), S("x.db")};
        QTest::newRow("date missing") << QStringList{S("report"), S("plan-tracking"), S("--to")};
        QTest::newRow("bad completion")
            << QStringList{S("report"), S("app-tracking"), S("--completion"), S("done"), S("x.db")};
        QTest::newRow("from after to") << QStringList{S("report"), S("plan-tracking"), S("--from"), S("2026-03-02"),
                                                      S("--to"), S("2026-03-01"), S("x.db")};
        QTest::newRow("no database") << QStringList{S("report"), S("plan-tracking")};
    }
    void badRequestsExitWithTwo()
    {
        QFETCH(QStringList, args);
        int code = -1;
        const QByteArray out = run(args, code);
        // A refusal exits with 2 and writes nothing to the output stream.
        QCOMPARE(code, 2);
        QVERIFY(out.isEmpty());
    }
};

XIANGBO_TEST(TestTrackingReport);
#include "tst_trackingreport.moc"
