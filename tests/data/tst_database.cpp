/*
 * Qt Test suite that checks the database layer against either PostgreSQL (when IsPg is true) or
 * the embedded engine. Before each test, init installs a fresh recording sink and a fresh
 * TTestDatabase, then creates an items table with three rows: Id 1..3, Code A1, A2, B1 and Qty
 * 1.5, 3.0, 4.5. Tests go through the Database object's ExecSql, OpenQuery and transaction calls
 * and read results into TMemDataSet. They check row counts, values, the kind and text of each
 * EDatabaseError, and what reached the sink. Helper methods break the connection or remove the
 * database so that reconnection and lost-transaction rules can be checked.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/RecordSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

// Qt runs each private slot as a test and calls init before and cleanup after each one, so every
// test starts from the same three items rows.
class TestDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Replaced in each init; tests read Messages and Last to see what would have been shown to the
    // user, and an empty Messages means nothing was reported.
    TRecordingSink *sink = nullptr;

    // Returns the first column of the first row, or a null QVariant when the query yields no rows;
    // any EDatabaseError from OpenQuery passes through to the caller, which several tests rely on.
    QVariant scalar(const QString &sql, const TDBParameters &params = {})
    {
        TMemDataSet ds;
        Database->OpenQuery(sql, params, ds);
        return ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
    }

    // Builds the items table through the owner login, picking the float and binary column types to
    // suit each engine, then inserts the three rows every test starts from.
    void createItems()
    {
        // The Note column is written in square brackets here as in the tests;
        // bracketsTopAndFunctionsAreAdapted checks that this form runs on both engines.
        db->ExecAsOwner(QStringLiteral("create table items (Id integer primary key, Code varchar(50), "
                                            "[Note] varchar(100), Qty %1, BizDate timestamp, Pic %2)")
                                 .arg(db->IsPg() ? QStringLiteral("double precision") : QStringLiteral("real"),
                                      db->IsPg() ? QStringLiteral("bytea") : QStringLiteral("blob")));
        // Chosen so that 'A%' matches two rows and 'B1' one, which the row counts in
        // execSqlReportsRowsAffected depend on.
        const char *codes[] = {"A1", "A2", "B1"};
        // Qty is 1.5*(i+1), giving 1.5, 3.0 and 4.5; Note gets the same prefix followed by 0, 1
        // and 2.
        for (int i = 0; i < 3; ++i)
            Database->ExecSql(QStringLiteral("insert into items(Id, Code, [Note], Qty) values (:Id, :Code, :Note, :Qty)"),
                              {DBParam(QStringLiteral("Id"), i + 1), DBParam(QStringLiteral("Code"), QString::fromLatin1(codes[i])),
                               DBParam(QStringLiteral("Note"), QStringLiteral("备注%1").arg(i)),
                               DBParam(QStringLiteral("Qty"), 1.5 * (i + 1))});
    }

    // The connection breaks under the program: the server ends the session
    // (as when it restarts). The embedded engine has no server; its
    // connection is closed under the program instead.
    void breakConnection()
    {
        if (!db->IsPg()) {
            Database->SetConnected(false);
            return;
        }
        // The server process id of this program's own session, so that a separate connection can
        // end exactly that session.
        const int pid = VariantToInt(scalar(QStringLiteral("select pg_backend_pid()")));
        // A second connection on the server connection string, apart from Database's session,
        // which it is used to end.
        TDatabase admin;
        QString error;
        QVERIFY2(admin.TryConnect(TTestDatabase::ServerConnectionString(), error), qPrintable(error));
        TMemDataSet ds;
        // The second argument is a timeout in milliseconds: the call waits up to 10 seconds for
        // the session to end and returns true only if it did, which the next line checks.
        admin.OpenQuery(QStringLiteral("select pg_terminate_backend(:Pid, 10000)"), {DBParam(QStringLiteral("Pid"), pid)}, ds);
        QVERIFY(ds.ValueAt(0, 0).toBool());
    }

    // The database is gone for good: dropped from the server, or its file removed.
    void removeDatabase()
    {
        const QString connStr = db->ConnectionString();
        // The parsed settings give the database name on the server or the file path for the
        // embedded engine.
        const TConnectionSettings s = TDatabase::ParseConnectionString(connStr);
        if (db->IsPg()) {
            TDatabase admin;
            QString error;
            QVERIFY2(admin.TryConnect(TTestDatabase::ServerConnectionString(), error), qPrintable(error));
            // with (force) ends the sessions still open on that database, this program's included,
            // so the drop is not refused.
            admin.ExecDirect(QStringLiteral("drop database %1 with (force)").arg(s.Database));
        } else {
            // The embedded connection is closed before its files are deleted; the -wal and -shm
            // companion files go too, so nothing of the database is left to reopen.
            Database->SetConnected(false);
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(s.DataSource + suffix);
        }
    }

private slots:
    // The sink is installed first and the table is created last, so each test sees only its own
    // changes on three known rows.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        createItems();
    }
    // Dropping the TTestDatabase after each test lets the next init build a new one.
    void cleanup() { db.reset(); }

    // Each row pairs a where clause with the number of items rows it matches: none for Z9, one for
    // B1 and two for codes starting with A.
    void execSqlReportsRowsAffected_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("rows");
        QTest::newRow("no row") << "Code='Z9'" << 0;
        QTest::newRow("one row") << "Code='B1'" << 1;
        QTest::newRow("two rows") << "Code like 'A%'" << 2;
    }
    void execSqlReportsRowsAffected()
    {
        QFETCH(QString, where);
        QFETCH(int, rows);
        // ExecSql returns the number of rows the update touched; Qty is set to 9 in each matched
        // row.
        QCOMPARE(Database->ExecSql(QStringLiteral("update items set Qty=:Qty where ") + where,
                                   {DBParam(QStringLiteral("Qty"), 9)}),
                 rows);
    }

    // A failing statement's message carries the driver text, then CR LF, then the SQL exactly as
    // given, with its parameter names still in it.
    void failingStatementEndsWithItsSql()
    {
        const QString sql = QStringLiteral("update nosuchtable set X=:X where Id=1");
        try {
            Database->ExecSql(sql, {DBParam(QStringLiteral("X"), 1)});
            QFAIL("the statement should fail");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().endsWith(QStringLiteral("\r\n") + sql), qPrintable(e.Message()));
            QVERIFY(e.Message().size() > sql.size() + 2); // the driver text comes first
        }
    }

    // A parameter that the SQL does not name is refused before anything runs, even though the
    // named one (Id) is valid.
    void unknownParameterIsAnErrorBeforeExecution()
    {
        try {
            Database->ExecSql(QStringLiteral("update items set Qty=1 where Id=:Id"),
                              {DBParam(QStringLiteral("Id"), 1), DBParam(QStringLiteral("Other"), 2)});
            QFAIL("an unused parameter must be refused");
        } catch (const EDatabaseError &e) {
            // A Parameter error has no CR LF in its message, so it carries no SQL tail the way
            // driver errors do.
            QCOMPARE(e.ErrorKind(), EDatabaseError::Kind::Parameter);
            QVERIFY(!e.Message().contains(QStringLiteral("\r\n")));
        }
        // Row 1 still holds 1.5 from createItems, which shows the update never ran.
        QCOMPARE(scalar(QStringLiteral("select Qty from items where Id=1")).toDouble(), 1.5);
    }

    // After an intended close, the next ExecSql reopens the connection by itself, deletes one row
    // and reports nothing to the sink.
    void execSqlReopensAClosedConnection()
    {
        Database->SetConnected(false);
        QVERIFY(!Database->Connected());
        QCOMPARE(Database->ExecSql(QStringLiteral("delete from items where Id=:Id"), {DBParam(QStringLiteral("Id"), 3)}), 1);
        QVERIFY(Database->Connected());
        QVERIFY(sink->Messages.isEmpty());
        // Three rows less the deleted Id 3 leaves 2.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 2);
    }

    // A broken connection is replaced silently, whatever comes next: a read, a write, or a
    // transaction that began after the break.
    void brokenConnectionIsReplacedByTheNextStatement()
    {
        breakConnection();
        // The read after the break sees all three rows.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
        breakConnection();
        // The write after the second break removes Id 3.
        QCOMPARE(Database->ExecSql(QStringLiteral("delete from items where Id=:Id"), {DBParam(QStringLiteral("Id"), 3)}), 1);
        breakConnection();
        {
            TTransaction t(*Database); // nothing was open when it broke
            Database->ExecSql(QStringLiteral("delete from items where Id=2"));
            t.Commit();
        }
        // Ids 3 and 2 are gone, which leaves only Id 1.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 1);
        // None of the three reconnections was reported to the user.
        QVERIFY(sink->Messages.isEmpty());
    }

    // When the break happens inside an open transaction, every later statement and the commit fail
    // with a connection-lost error rather than running on a new connection.
    void transactionOpenWhenTheConnectionBrokeIsReportedAndNotContinued()
    {
        try {
            TTransaction t(*Database);
            // This delete belongs to the session that breaks; the count of 3 at the end shows it
            // was never kept.
            Database->ExecSql(QStringLiteral("delete from items where Id=1"));
            breakConnection();
            try {
                Database->ExecSql(QStringLiteral("delete from items where Id=2"));
                QFAIL("a statement of the broken transaction must fail");
            } catch (const EDatabaseError &e) {
                // Inside a transaction the message is ConnectionLostInTransactionText, not the
                // ConnectionLostText used when no transaction is open.
                QVERIFY(e.IsConnectionLost());
                QCOMPARE(e.Message(), ConnectionLostInTransactionText);
            }
            // The rest of it never runs on a new connection, outside the transaction.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, Database->ExecSql(QStringLiteral("delete from items where Id=3")));
            // Reads fail as well while the broken transaction is still open, so scalar rethrows.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, scalar(QStringLiteral("select count(*) from items")));
            // Commit throws the same error, which the outer handler catches after t has left its
            // scope.
            t.Commit();
            QFAIL("the commit must fail");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.IsConnectionLost());
            QCOMPARE(e.Message(), ConnectionLostInTransactionText);
        }
        // No transaction level is left open once t is gone.
        QCOMPARE(Database->TransactionDepth(), 0);
        // Once the transaction has ended the next read reconnects: nothing of it stayed.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
        QVERIFY(Database->Connected());
        QVERIFY(sink->Messages.isEmpty());
    }

    // A break inside a nested transaction ends the whole transaction, not just the inner
    // savepoint, and neither delete survives.
    void nestedTransactionBrokenInsideASavepointEndsWhole()
    {
        try {
            TTransaction outer(*Database);
            Database->ExecSql(QStringLiteral("delete from items where Id=1"));
            {
                TTransaction inner(*Database);
                breakConnection();
                // Either this statement or one of the commits must throw; reaching QFAIL fails the
                // test.
                Database->ExecSql(QStringLiteral("delete from items where Id=2"));
                inner.Commit();
            }
            outer.Commit();
            QFAIL("the broken transaction must fail");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.IsConnectionLost());
        }
        // Both levels are closed after the exception has passed through the two scopes.
        QCOMPARE(Database->TransactionDepth(), 0);
        // The outer delete of Id 1 is gone with the rest, so all three rows remain.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
    }

    // Once the database itself is gone, reconnection cannot succeed; each attempt reports
    // ConnectionLostText in the program's own wording and writes nothing to the sink.
    void unreachableDatabaseIsReportedInTheProgramsWords()
    {
        removeDatabase();
        for (int attempt = 0; attempt < 2; ++attempt) { // the next action fails the same way
            try {
                scalar(QStringLiteral("select count(*) from items"));
                QFAIL("the database is gone");
            } catch (const EDatabaseError &e) {
                QVERIFY(e.IsConnectionLost());
                QCOMPARE(e.Message(), ConnectionLostText);
            }
        }
        QVERIFY(sink->Messages.isEmpty());
    }

    // A failed Connect returns false and sends one sink message made of a fixed heading followed
    // by the driver's text; Database stays disconnected until a working string connects it again.
    void connectFailureShowsTheDriverText()
    {
        // In Data Source, the form host,port means port 1 on the local machine for the server; for
        // the embedded engine the file sits in a folder path that must not open. Both connections
        // are expected to fail.
        const QString bad = db->IsPg()
            ? QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1,1;Initial Catalog=x;User ID=postgres;Connect Timeout=5;")
            : QStringLiteral("Provider=QSQLITE;Data Source=/nonexistent/folder/zivur3.db;");
        QVERIFY(!Database->Connect(bad));
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")));
        // The message must be longer than the heading plus a tab, so some driver text has to
        // follow the heading.
        QVERIFY(sink->Last().size() > QStringLiteral("\r\n连接时失败,提示如下:\r\n\t").size());
        QVERIFY(!Database->Connected());
        // The test's own connection string restores access to the three rows.
        QVERIFY(Database->Connect(db->ConnectionString()));
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
    }

    // ConnProperty returns the text after a name and '=' up to the next ';'. A last item without
    // ';' gives an empty string, as does a missing name, and names match only with the same case.
    void connProperty_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("middle item") << "Provider=QSQLITE;Data Source=/d/zivur3.db;Mode=x;" << "Data Source" << "/d/zivur3.db";
        QTest::newRow("first item") << "Provider=QPSQL;Data Source=h;" << "Provider" << "QPSQL";
        QTest::newRow("last item without ;") << "Provider=QPSQL;Data Source=h" << "Data Source" << "";
        QTest::newRow("missing") << "Provider=QPSQL;" << "Data Source" << "";
        QTest::newRow("case-sensitive") << "provider=QPSQL;" << "Provider" << "";
    }
    void connProperty()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, name);
        QFETCH(QString, value);
        TDatabase other;
        QString error;
        other.TryConnect(connStr, error); // the string is kept even when opening fails
        QCOMPARE(other.ConnProperty(name), value);
    }

    // ConnStrValue must quote a value so that ParseConnectionString gives it back unchanged, even
    // when it holds ';', a double quote, outer spaces or nothing at all.
    void connectionStringValuesMayBeQuoted_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "secret";
        QTest::newRow("semicolon and quote") << "a;b\"c";
        QTest::newRow("outer spaces") << " pw ";
        QTest::newRow("empty") << "";
    }
    void connectionStringValuesMayBeQuoted()
    {
        QFETCH(QString, value);
        // Password sits between other items, so misreading the end of the quoted value would spoil
        // User as well.
        const QString connStr = QStringLiteral("Provider=QPSQL;Data Source=h,5433;Password=%1;User ID=u;").arg(ConnStrValue(value));
        const TConnectionSettings s = TDatabase::ParseConnectionString(connStr);
        QCOMPARE(s.Password, value);
        QCOMPARE(s.User, QStringLiteral("u"));
        // A Data Source of h,5433 splits into Host h and Port 5433.
        QCOMPARE(s.Host, QStringLiteral("h"));
        QCOMPARE(s.Port, 5433);
    }

    // IsMsSql is false only for the embedded provider; PostgreSQL and any other provider count as
    // a server.
    void isMsSql_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << "Provider=QSQLITE;Data Source=x.db;" << false;
        QTest::newRow("postgres") << "Provider=QPSQL;Data Source=h;" << true;
        QTest::newRow("any other provider") << "Provider=SQLOLEDB.1;Data Source=h;" << true;
    }
    void isMsSql()
    {
        QFETCH(QString, connStr);
        QFETCH(bool, server);
        TDatabase other;
        QString error;
        other.TryConnect(connStr, error);
        QCOMPARE(other.IsMsSql(), server);
        // For the test database this follows the engine: true on PostgreSQL, false on the embedded
        // engine.
        QCOMPARE(Database->IsMsSql(), db->IsPg());
    }

    // SqlDate always gives a quoted yyyy-MM-dd literal, and any time of day is dropped.
    void sqlDateDropsTheTime()
    {
        QCOMPARE(Database->SqlDate(QDateTime(QDate(2013, 1, 16), QTime(17, 45, 3))), QStringLiteral("'2013-01-16'"));
        QCOMPARE(Database->SqlDate(QDate(2013, 1, 16)), QStringLiteral("'2013-01-16'"));
    }

    // Timestamps written as parameters read back exactly and compare against a SqlDate literal.
    // 2013-01-16 00:00 is <= '2013-01-16', but 2013-01-17 09:30:05 is not, and row 3's BizDate is
    // NULL, so exactly one row matches.
    void datesRoundTripAndCompareWithSqlDate()
    {
        Database->ExecSql(QStringLiteral("update items set BizDate=:D where Id=1"),
                          {DBParam(QStringLiteral("D"), QDateTime(QDate(2013, 1, 16), QTime(0, 0)))});
        Database->ExecSql(QStringLiteral("update items set BizDate=:D where Id=2"),
                          {DBParam(QStringLiteral("D"), QDateTime(QDate(2013, 1, 17), QTime(9, 30, 5)))});
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select Id, BizDate from items where BizDate<=") + Database->SqlDate(QDate(2013, 1, 16))
                                + QStringLiteral(" order by Id"),
                            {}, ds);
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("BizDate"))->AsDateTime(), QDateTime(QDate(2013, 1, 16), QTime(0, 0)));
        // year() and month() must run on both engines, giving 2013 and 1 for row 2.
        Database->OpenQuery(QStringLiteral("select BizDate, year(BizDate) as Y, month(BizDate) as M from items where Id=2"), {}, ds);
        QCOMPARE(ds.FieldByName(QStringLiteral("BizDate"))->AsDateTime(), QDateTime(QDate(2013, 1, 17), QTime(9, 30, 5)));
        QCOMPARE(ds.FieldByName(QStringLiteral("Y"))->AsInteger(), 2013);
        QCOMPARE(ds.FieldByName(QStringLiteral("M"))->AsInteger(), 1);
    }

    // ServerNow must fall within two minutes either side of the local clock. After
    // SetClockOverride it returns the fixed value instead.
    void serverNowComesFromTheServer()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-120);
        const QDateTime now = Database->ServerNow();
        QVERIFY(now.isValid());
        QVERIFY2(now >= before && now <= QDateTime::currentDateTime().addSecs(120), qPrintable(now.toString()));
        const QDateTime fixed(QDate(2013, 1, 16), QTime(8, 0));
        Database->SetClockOverride(fixed);
        QCOMPARE(Database->ServerNow(), fixed);
    }

    // Square brackets, top n and GetDate() are written in one dialect and must run on both
    // engines.
    void bracketsTopAndFunctionsAreAdapted()
    {
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select top 2 Id, [Note] from [items] where [Note] like :p order by Id desc"),
                            {DBParam(QStringLiteral("p"), QStringLiteral("备注%"))}, ds);
        // The like prefix matches all three rows; top 2 with order by Id desc keeps Ids 3 and 2,
        // so the first row's Note ends in 2.
        QCOMPARE(ds.RecordCount(), 2);
        QCOMPARE(ds.FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("备注2"));
        // The bracketed column comes back under its plain name.
        QCOMPARE(ds.Fields(1)->FieldName, QStringLiteral("Note"));
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select year(GetDate())"))), QDate::currentDate().year());
    }

    // Quotes, a statement end and a comment marker in a bound value are stored as they are and
    // never run as SQL.
    void textWithQuotesAndChineseIsBoundNotFormatted()
    {
        const QString tricky = QStringLiteral("O'Brien'); delete from items; --中文");
        QCOMPARE(Database->ExecSql(QStringLiteral("update items set Code=:Code where Id=:Id"),
                                   {DBParam(QStringLiteral("Code"), tricky), DBParam(QStringLiteral("Id"), 1)}),
                 1);
        QCOMPARE(scalar(QStringLiteral("select Code from items where Id=1")).toString(), tricky);
        // Still three rows: the delete inside the text did not execute.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
    }

    // Query parameters of every kind select the rows they name, on the
    // server through the client library's own binding; a '?' in a literal
    // is text, not a parameter.
    void queryParametersOfEveryKindSelect_data()
    {
        // The test first sets Qty to 1, 2, 3 and BizDate to March 1, 2, 3 for Ids 1..3. Qty>1.5
        // then matches Ids 2 and 3, BizDate>=March 2 matches Ids 2 and 3, and comparing with NULL
        // is never true, so that row matches nothing.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("integer") << "Id=:V" << QVariant(2) << 1;
        QTest::newRow("number") << "Qty>:V" << QVariant(1.5) << 2;
        // The literal '?' matches no Code, so only A2 is counted.
        QTest::newRow("text with a question mark") << "Code=:V or Code='?'" << QVariant(QStringLiteral("A2")) << 1;
        QTest::newRow("date") << "BizDate>=:V" << QVariant(QDateTime(QDate(2026, 3, 2), QTime(0, 0))) << 2;
        QTest::newRow("null matches nothing") << "Code=:V" << QVariant() << 0;
    }
    void queryParametersOfEveryKindSelect()
    {
        QFETCH(QString, where);
        QFETCH(QVariant, value);
        QFETCH(int, count);
        // Row Id gets Qty equal to its Id and a BizDate on day Id of March 2026.
        const char *dates[] = {"2026-03-01", "2026-03-02", "2026-03-03"};
        for (int id = 1; id <= 3; ++id)
            Database->ExecSql(QStringLiteral("update items set Qty=:Q, BizDate=:D where Id=:Id"),
                              {DBParam(QStringLiteral("Q"), double(id)),
                               DBParam(QStringLiteral("D"), QDateTime(QDate::fromString(QString::fromLatin1(dates[id - 1]), Qt::ISODate), QTime(0, 0))),
                               DBParam(QStringLiteral("Id"), id)});
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select Id, Code, Qty, BizDate from items where ") + where + QStringLiteral(" order by Id"),
                            {DBParam(QStringLiteral("V"), value)}, ds);
        QCOMPARE(ds.RecordCount(), count);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            // Each returned row must show Qty typed as Float and BizDate as DateTime.
            QCOMPARE(ds.Fields(2)->DataType, TFieldType::Float);
            QCOMPARE(ds.Fields(3)->DataType, TFieldType::DateTime);
            // The day of BizDate equals the Id, so each row is the one its own update wrote.
            QCOMPARE(ds.ValueAt(r, 3).toDateTime().date(), QDate(2026, 3, VariantToInt(ds.ValueAt(r, 0))));
        }
    }

    // Bytes that include zeros, followed by 100000 more, pass through BlobParam and must read back
    // unchanged through AsBytes.
    void blobsRoundTrip()
    {
        QByteArray bytes("\x00\x01\xff\x00zz", 6);
        bytes += QByteArray(100000, '\x7f');
        // Blob parameters go in the third argument, apart from the DBParam values; one row is
        // updated.
        QCOMPARE(Database->ExecSql(QStringLiteral("update items set Pic=:Pic where Id=:Id"), {DBParam(QStringLiteral("Id"), 2)},
                                   {BlobParam(QStringLiteral("Pic"), bytes)}),
                 1);
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select Pic from items where Id=2"), {}, ds);
        QCOMPARE(ds.Fields(0)->AsBytes(), bytes);
    }

    // A statement without parameters is read in the server's bulk format,
    // one with parameters row by row: both give every text back as stored.
    void textsReadBackAsStoredWithAndWithoutParameters_data()
    {
        // Each value could be spoiled by escaping in one of the two read paths: control
        // characters, backslash sequences, the text of a NULL, empty versus NULL, and Chinese
        // mixed with a tab and a backslash.
        QTest::addColumn<QVariant>("note");
        QTest::newRow("tab and line breaks") << QVariant(QStringLiteral("a\tb\nc\r\nd\x0b\x0c\x08"));
        QTest::newRow("backslashes") << QVariant(QStringLiteral("C:\\dir\\x41\\101\\t\\"));
        QTest::newRow("the text of a NULL") << QVariant(QStringLiteral("\\N"));
        QTest::newRow("empty") << QVariant(QStringLiteral(""));
        QTest::newRow("NULL") << QVariant();
        QTest::newRow("Chinese, tab, backslash") << QVariant(QStringLiteral("规格\\型号\t备注"));
    }
    void textsReadBackAsStoredWithAndWithoutParameters()
    {
        QFETCH(QVariant, note);
        Database->ExecSql(QStringLiteral("update items set [Note]=:Note where Id=2"), {DBParam(QStringLiteral("Note"), note)});
        TMemDataSet plain, bound;
        Database->OpenQuery(QStringLiteral("select [Note], Code, Qty from items where Id=2"), {}, plain);
        Database->OpenQuery(QStringLiteral("select [Note], Code, Qty from items where Id=:Id"), {DBParam(QStringLiteral("Id"), 2)},
                            bound);
        for (const TMemDataSet *ds : {&plain, &bound}) {
            QCOMPARE(ds->RecordCount(), 1);
            // Being NULL is checked on its own, since an empty string and NULL both give an empty
            // toString.
            QCOMPARE(ds->ValueAt(0, 0).isNull(), note.isNull());
            QCOMPARE(ds->ValueAt(0, 0).toString(), note.toString());
            QCOMPARE(ds->ValueAt(0, 1).toString(), QStringLiteral("A2"));
            // Row 2's Qty from createItems is 3.0, so the columns after Note must not shift.
            QCOMPARE(ds->ValueAt(0, 2).toDouble(), 3.0);
        }
    }

    // A trailing semicolon, blanks, a line comment, capitals or parentheses around a column must
    // all still return row 3's Code, B1.
    void statementEndingsAndCaseDoNotMatter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("semicolon") << "select Code from items where Id=3;";
        QTest::newRow("semicolon and blanks") << "select Code from items where Id=3 ; \n";
        QTest::newRow("trailing comment") << "select Code from items where Id=3 -- the last one";
        QTest::newRow("leading blanks, capitals") << "\n  SELECT Code FROM items WHERE Id=3";
        QTest::newRow("parenthesised") << "select(Code) as Code from items where Id=3";
    }
    void statementEndingsAndCaseDoNotMatter()
    {
        QFETCH(QString, sql);
        TMemDataSet ds;
        Database->OpenQuery(sql, {}, ds);
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.ValueAt(0, 0).toString(), QStringLiteral("B1"));
    }

    // The columns of a statement read before are not assumed: a column added
    // by another connection, or a table made anew by this one with other
    // types, is read as it is now.
    void changedColumnsAreReadAsTheyAreNow()
    {
        // select * is read before and after a column is added: 6 columns, then 7.
        const QString all = QStringLiteral("select * from items where Id=1");
        TMemDataSet before;
        Database->OpenQuery(all, {}, before);
        QCOMPARE(before.FieldCount(), 6);
        // The default 'x' fills Extra in rows that already exist.
        db->ExecAsOwner(QStringLiteral("alter table items add column Extra varchar(10) default 'x'"));
        TMemDataSet after;
        Database->OpenQuery(all, {}, after);
        QCOMPARE(after.FieldCount(), 7);
        QCOMPARE(after.FieldByName(QStringLiteral("Extra"))->AsString(), QStringLiteral("x"));
        QCOMPARE(after.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("A1"));

        // The first TTestDatabase is reset before the new one, with the Owner login, is made; this
        // connection then creates and drops tables itself.
        db.reset();
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        const QString shapes = QStringLiteral("select A, B from shapes");
        Database->ExecDirect(QStringLiteral("create table shapes (A integer, B varchar(10))"));
        Database->ExecDirect(QStringLiteral("insert into shapes values (7, 'x')"));
        TMemDataSet first;
        Database->OpenQuery(shapes, {}, first);
        QCOMPARE(first.ValueAt(0, 0), QVariant(7));
        // Same statement text, but a new table with the column types swapped; the second read must
        // give text then integer rather than reuse the first read's column types.
        Database->ExecDirect(QStringLiteral("drop table shapes"));
        Database->ExecDirect(QStringLiteral("create table shapes (A varchar(10), B integer)"));
        Database->ExecDirect(QStringLiteral("insert into shapes values ('y', 8)"));
        TMemDataSet second;
        Database->OpenQuery(shapes, {}, second);
        QCOMPARE(second.ValueAt(0, 0), QVariant(QStringLiteral("y")));
        QCOMPARE(second.ValueAt(0, 1), QVariant(8));
    }

    // Long results are read by two threads on the embedded engine; every
    // cell must still arrive as stored, in order, NULLs included.
    void longResultsKeepEveryCell()
    {
        // Ids 4..12000 are added to the three rows from createItems.
        constexpr int kRows = 12000;
        // Each column's value is worked out from the Id, so the read can be checked without
        // keeping the written data: Note is NULL when i%5==0, and Qty is NULL when i%3==0.
        const auto note = [](int i) { return i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("备注%1").arg(i % 7)); };
        const auto qty = [](int i) { return i % 3 == 0 ? QVariant() : QVariant(i * 0.25); };
        // BizDate is set only when i%4==0, on day 1+i%28; for example Id 4 gets January 5.
        const auto date = [](int i) {
            return i % 4 == 0 ? QVariant(QDateTime(QDate(2026, 1, 1 + i % 28), QTime(8, 30))) : QVariant();
        };
        // Pic is non-empty only when i%1000==1; for example Id 1001 gets 1001%97+1 = 32 bytes,
        // each 1001%251 = 248.
        const auto pic = [](int i) { return i % 1000 == 1 ? QByteArray(i % 97 + 1, char(i % 251)) : QByteArray(); };
        {
            // A single transaction around all the inserts makes them land together or not at all.
            TTransaction t(*Database);
            for (int i = 4; i <= kRows; ++i)
                Database->ExecSql(QStringLiteral("insert into items(Id, Code, [Note], Qty, BizDate, Pic) "
                                                 "values (:Id, :Code, :Note, :Qty, :BizDate, :Pic)"),
                                  {DBParam(QStringLiteral("Id"), i), DBParam(QStringLiteral("Code"), QStringLiteral("C%1").arg(i)),
                                   DBParam(QStringLiteral("Note"), note(i)), DBParam(QStringLiteral("Qty"), qty(i)),
                                   DBParam(QStringLiteral("BizDate"), date(i))},
                                  {BlobParam(QStringLiteral("Pic"), pic(i))});
            t.Commit();
        }
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select * from items where Id>=4 order by Id"), {}, ds);
        // kRows-3 = 11997 rows, Ids 4..12000 in order.
        QCOMPARE(ds.RecordCount(), kRows - 3);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const int i = r + 4;
            QCOMPARE(ds.ValueAt(r, 0).toInt(), i);
            QCOMPARE(ds.ValueAt(r, 1).toString(), QStringLiteral("C%1").arg(i));
            QCOMPARE(ds.ValueAt(r, 2), note(i));
            QCOMPARE(ds.ValueAt(r, 3), qty(i));
            // Compared through toDateTime, so NULL gives an invalid QDateTime on both sides.
            QCOMPARE(ds.ValueAt(r, 4).toDateTime(), date(i).toDateTime());
            // An empty array from pic means no picture; toByteArray gives an empty array on the
            // read side as well.
            QCOMPARE(ds.ValueAt(r, 5).toByteArray(), pic(i));
        }
    }

    // A statement failing after thousands of rows leaves no half-read result.
    void failureLateInALongResultClosesTheTarget()
    {
        {
            TTransaction t(*Database);
            // Adds 5997 rows, so Id 5000 lies thousands of rows into the ordered result.
            for (int i = 4; i <= 6000; ++i)
                Database->ExecSql(QStringLiteral("insert into items(Id, Code) values (:Id, :Code)"),
                                  {DBParam(QStringLiteral("Id"), i), DBParam(QStringLiteral("Code"), QStringLiteral("C%1").arg(i))});
            t.Commit();
        }
        TMemDataSet ds;
        // abs() of the smallest integer overflows on both engines.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 Database->OpenQuery(QStringLiteral("select Id, Code, case when Id=5000 then "
                                                                    "abs(-9223372036854775807-1) else Id end as X "
                                                                    "from items order by Id"),
                                                     {}, ds));
        // The target is left closed and empty instead of holding the rows read before the failure.
        QVERIFY(!ds.Active());
        QCOMPARE(ds.RecordCount(), 0);
    }

    // NULL parameters store SQL NULL, which reads as IsNull, as 0 through AsFloat and as an empty
    // string through AsString.
    void nullParametersStoreNull()
    {
        Database->ExecSql(QStringLiteral("update items set Qty=:Qty, Code=:Code where Id=1"),
                          {DBParam(QStringLiteral("Qty"), QVariant()), DBParam(QStringLiteral("Code"), QVariant())});
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select Qty, Code from items where Id=1"), {}, ds);
        QVERIFY(ds.Fields(0)->IsNull());
        QCOMPARE(ds.Fields(0)->AsFloat(), 0.0); // NULL reads as 0
        QCOMPARE(ds.Fields(1)->AsString(), QString());
    }

    // A foreign key from itemlines to items makes deleting item 2 fail with an error recognised as
    // referential.
    void referentialRefusalIsRecognised()
    {
        db->ExecAsOwner(QStringLiteral("create table itemlines (dlId integer primary key, MastId integer, "
                                            "foreign key (MastId) references items (Id))"));
        Database->ExecSql(QStringLiteral("insert into itemlines(dlId, MastId) values (1, 2)"));
        try {
            Database->ExecSql(QStringLiteral("delete from items where Id=:Id"), {DBParam(QStringLiteral("Id"), 2)});
            QFAIL("the delete must be refused");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.IsReferentialError());
            // ShowRefError writes the sink message checked below: a fixed heading, the original
            // text, and at the end the SQL followed by a tab.
            ShowRefError(e.Message());
        }
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\n为了数据的完整性,现在不能删除该记录.\r\n因为至少有一个表已经关联到该记录")));
        QVERIFY(sink->Last().contains(QStringLiteral("以下是原文描述:\r\n\r\n")));
        QVERIFY(sink->Last().endsWith(QStringLiteral("delete from items where Id=:Id\t")));
        // The refused delete left all three rows.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
    }

    // Inserting Id 1 a second time is a unique violation and must not also count as a referential
    // error.
    void duplicateKeyIsRecognised()
    {
        try {
            Database->ExecSql(QStringLiteral("insert into items(Id, Code) values (:Id, 'X')"), {DBParam(QStringLiteral("Id"), 1)});
            QFAIL("a duplicate key must be refused");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.IsUniqueViolation());
            QVERIFY(!e.IsReferentialError());
        }
    }

    // A plain rollback undoes the delete. BeginTrans nests, and its inner rollback undoes only the
    // delete of Id 2, while the outer commit keeps the delete of Id 1.
    void transactionsCommitAndRollBack()
    {
        Database->BeginTrans();
        Database->ExecSql(QStringLiteral("delete from items where Id=1"));
        Database->RollbackTrans();
        // After the rollback all three rows are back.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);

        Database->BeginTrans();
        Database->ExecSql(QStringLiteral("delete from items where Id=1"));
        Database->BeginTrans(); // nested: a savepoint
        Database->ExecSql(QStringLiteral("delete from items where Id=2"));
        Database->RollbackTrans();
        Database->CommitTrans();
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 2);
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items where Id=2"))), 1);
        // Every BeginTrans was matched by a commit or rollback, so no level stays open.
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    // When an exception leaves t's scope before Commit, the whole transaction is rolled back.
    void scopeGuardRollsBackOnFailure()
    {
        try {
            TTransaction t(*Database);
            Database->ExecSql(QStringLiteral("delete from items where Id=3"));
            Database->ExecSql(QStringLiteral("insert into items(Id) values (1)")); // duplicate key
            t.Commit();
            QFAIL("the insert must fail");
        } catch (const EDatabaseError &) {
        }
        QCOMPARE(Database->TransactionDepth(), 0);
        // The delete of Id 3 was undone with the failed insert, so three rows remain.
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select count(*) from items"))), 3);
    }
};

XIANGBO_TEST(TestDatabase);
#include "tst_database.moc"
