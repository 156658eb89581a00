/*
 * Tests record sets opened from SQL on a test database: bad SQL reported and aborted, row counts
 * and column names, joining one column's values, deletes held in memory, requery, fields declared
 * before opening, and the report table class that saves new rows under the largest Id plus one.
 * init installs a recording sink and a new TTestDatabase before each slot and cleanup drops it, so
 * rows a slot adds never reach the next.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "print/ReportSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

class TestQuerySet : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // Inserts one syscols row per name, with F02 numbered from 1 in list order, so "order by F02"
    // reads the names back in the order given.
    void addNames(const QStringList &names)
    {
        int id = 0;
        for (const QString &n : names)
            Database->ExecSql(QStringLiteral("insert into syscols(F02, F06) values (:Id, :Text)"),
                              {DBParam(QStringLiteral("Id"), ++id), DBParam(QStringLiteral("Text"), n)});
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    // A failed OpenSql sends one message holding the SQL text and the error, throws EAbort, and
    // leaves the set closed even though it was open before.
    void syntaxErrorIsReportedAndAborts()
    {
        TRecordSet rs;
        rs.OpenSql(QStringLiteral("select * from syscols"));
        QVERIFY(rs.DataSet()->Active());
        const QString bad = QStringLiteral("select * fromm syscols where F02=:Id");
        QVERIFY_THROWS_EXCEPTION(EAbort, rs.OpenSql(bad, {DBParam(QStringLiteral("Id"), 1)}));
        QCOMPARE(sink->Messages.size(), 1);
        const QString msg = sink->Last();
        QVERIFY(msg.startsWith(QStringLiteral("\r\nSQL语句错误,原文如下:\r\n") + bad + QStringLiteral("\r\n\r\n错误提示:\r\n")));
        // The message must be longer than its frame plus the SQL, so some error text follows the
        // frame.
        QVERIFY(msg.size() > QStringLiteral("SQL语句错误,原文如下:\r\n\r\n\r\n错误提示:\r\n").size() + bad.size());
        QVERIFY(!rs.DataSet()->Active());
    }

    // OpenSql returns the number of rows read, and field names keep the case written in the SQL,
    // including the alias LayoutText.
    void openSqlCountsRowsAndRestoresColumnCase()
    {
        addNames({QStringLiteral("x"), QStringLiteral("y")});
        TRecordSet rs;
        QCOMPARE(rs.OpenSql(QStringLiteral("select * from syscols order by F02")), 2);
        QCOMPARE(rs.DataSet()->FieldNames(), QStringList({QStringLiteral("F02"), QStringLiteral("F06")}));
        QCOMPARE(rs.OpenSql(QStringLiteral("select F06 as LayoutText from syscols where F02=:Id"), {DBParam(QStringLiteral("Id"), 2)}), 1);
        QCOMPARE(rs.DataSet()->Fields(0)->FieldName, QStringLiteral("LayoutText"));
        QCOMPARE(rs.DataSet()->Fields(0)->AsString(), QStringLiteral("y"));
    }

    void joinValues_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("joined");
        QTest::newRow("three rows") << QStringList{"x", "y", "z"} << "x,y,z";
        QTest::newRow("empty") << QStringList{} << "";
    }
    // JoinValues walks every record, leaving the set at Eof; on a set that was never opened it
    // returns an empty string.
    void joinValues()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, joined);
        addNames(rows);
        TRecordSet rs;
        rs.OpenSql(QStringLiteral("select F06 from syscols order by F02"));
        QCOMPARE(rs.JoinValues(rs.DataSet()->Fields(0), QStringLiteral(",")), joined);
        QVERIFY(rs.DataSet()->Eof());
        TRecordSet closed;
        closed.AddField(TFieldType::String, QStringLiteral("F06"), 10, true, QString());
        QCOMPARE(closed.JoinValues(closed.DataSet()->Fields(0), QStringLiteral(",")), QString());
    }

    // DeleteCurrent and DeleteAll change only the rows in memory: the count through
    // SharedRecordSet still finds all 3 rows in the table. Both are no-ops on an empty set.
    void deletesStayInMemory()
    {
        addNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        TRecordSet rs;
        rs.OpenSql(QStringLiteral("select * from syscols order by F02"));
        rs.DataSet()->SetRecNo(1);
        rs.DeleteCurrent();
        QCOMPARE(rs.JoinValues(rs.DataSet()->FieldByName(QStringLiteral("F06")), QStringLiteral("")), QStringLiteral("ac"));
        rs.DeleteAll();
        QVERIFY(rs.DataSet()->IsEmpty());
        rs.DeleteAll(); // on an empty set: nothing
        rs.DeleteCurrent();
        SharedRecordSet->OpenSql(QStringLiteral("select count(*) from syscols"));
        QCOMPARE(VariantToInt(SharedRecordSet->FirstValue()), 3);
    }

    // Requery on a set that was never opened leaves it closed; once opened, it reruns the same SQL
    // and parameters, so with Min 1 only the later row with F02 2 is found.
    void requeryRereadsOnlyWhenOpen()
    {
        TRecordSet rs;
        rs.Requery();
        QVERIFY(!rs.DataSet()->Active());
        rs.OpenSql(QStringLiteral("select * from syscols where F02>:Min"), {DBParam(QStringLiteral("Min"), 1)});
        QCOMPARE(rs.DataSet()->RecordCount(), 0);
        addNames({QStringLiteral("a"), QStringLiteral("b")});
        rs.Requery();
        QCOMPARE(rs.DataSet()->RecordCount(), 1); // same SQL and parameters
    }

    // A field declared before opening is kept: the result's other column F02 is not added, the
    // same TField object gets the data, and its caption stays. Size 50 gives a display width of
    // 75. A declared field that the result lacks makes OpenSql throw EAbort.
    void persistentFieldsKeepTheirDeclaration()
    {
        addNames({QStringLiteral("a")});
        TQuerySet qs;
        TField *text = qs.AddField(TFieldType::String, QStringLiteral("F06"), 50, true, QStringLiteral("样式"));
        QCOMPARE(text->DisplayWidth, 75);
        QCOMPARE(qs.OpenSql(QStringLiteral("select * from syscols")), 1);
        QCOMPARE(qs.DataSet()->FieldCount(), 1);
        QCOMPARE(qs.DataSet()->Fields(0), text);
        QCOMPARE(text->AsString(), QStringLiteral("a"));
        QCOMPARE(text->Caption(), QStringLiteral("样式"));

        TRecordSet missing;
        missing.AddField(TFieldType::Integer, QStringLiteral("Nope"), -1, true, QString());
        QVERIFY_THROWS_EXCEPTION(EAbort, missing.OpenSql(QStringLiteral("select * from syscols")));
    }

    // Id 0 marks a new report: Save gives it the largest Id plus one, 1 and then 2. A non-zero Id
    // updates, and Save returns false when no row has that Id. OpenGroup returns its row count,
    // and Delete returns false once the row is gone.
    void tableClassSavesByLargestIdPlusOne()
    {
        RReport first{0, 1054, QStringLiteral("计划单")};
        QVERIFY(TReportSet::Save(first));
        QCOMPARE(first.Id, 1);
        RReport second{0, 1054, QStringLiteral("计划单(横向)")};
        QVERIFY(TReportSet::Save(second));
        QCOMPARE(second.Id, 2);

        second.Title = QStringLiteral("改名");
        QVERIFY(TReportSet::Save(second));
        RReport gone{77, 1054, QStringLiteral("不存在")};
        QVERIFY(!TReportSet::Save(gone)); // the update matches no row

        TReportSet set;
        QCOMPARE(set.OpenGroup(1054), 2);
        QCOMPARE(set.AsData().Title, QStringLiteral("改名")); // ordered by title
        QVERIFY(TReportSet::Delete(1));
        QVERIFY(!TReportSet::Delete(1));
        QCOMPARE(set.OpenGroup(1054), 1);
    }

    // SetAsData changes only the row in memory with a matching Id, or appends one when none
    // matches; Requery reads the table again, bringing back "甲" and dropping the appended row,
    // since neither change was written.
    void asDataWritesOnlyTheScreenCopy()
    {
        RReport r{0, 1, QStringLiteral("甲")};
        TReportSet::Save(r);
        TReportSet set;
        set.OpenGroup(1);
        set.SetAsData({r.Id, 1, QStringLiteral("乙")});
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QCOMPARE(set.AsData().Title, QStringLiteral("乙"));
        set.SetAsData({99, 1, QStringLiteral("丙")}); // unknown Id: appended at the end
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        set.DataSet()->Last();
        QCOMPARE(set.AsData().Id, 99);
        set.Requery();
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QCOMPARE(set.AsData().Title, QStringLiteral("甲"));
    }
};

XIANGBO_TEST(TestQuerySet);
#include "tst_queryset.moc"
