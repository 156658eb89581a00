/*
 * Tests RunGuarded, which runs an action and returns false when it fails. It shows one message to
 * the user and leaves no transaction open. Each data row picks an action (a statement, a
 * record-set read, or a statement inside a TTransaction) and a cause. The cause is either the
 * database vanishing under the connected program or an SQL error against a missing table. The row
 * then checks which message prefix is shown.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "session/ErrorHandler.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>
#include <memory>

// What the user sees of an action that fails: a broken connection in the
// program's words, a fault of the program as the question whether to report it.
class TestErrorHandler : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // The database is gone under the connected program: dropped from the
    // server, or its file removed.
    void removeDatabase()
    {
        const TConnectionSettings s = TDatabase::ParseConnectionString(db->ConnectionString());
        if (db->IsPg()) {
            // A separate connection to the server itself, because the test database is the one
            // being dropped.
            TDatabase admin;
            QString error;
            QVERIFY2(admin.TryConnect(TTestDatabase::ServerConnectionString(), error), qPrintable(error));
            // "with (force)" ends the sessions still open on the database, the program's own
            // connection included, so its next statement meets a lost connection.
            admin.ExecDirect(QStringLiteral("drop database %1 with (force)").arg(s.Database));
        } else {
            // Disconnecting first lets the file be deleted; the WAL and shared-memory side files
            // go too, so nothing of the database remains.
            Database->SetConnected(false);
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(s.DataSource + suffix);
        }
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup()
    {
        db.reset();
        SetMessageSink(nullptr);
    }

    void failuresReachTheUser_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("databaseGone");
        QTest::addColumn<QString>("shown");
        const QString lost = QStringLiteral("\r\n") + ConnectionLostText + QStringLiteral("\t");
        QTest::newRow("statement, database gone") << "exec" << true << lost;
        QTest::newRow("list read, database gone") << "read" << true << lost;
        QTest::newRow("transaction, database gone") << "transaction" << true << lost;
        QTest::newRow("statement fault") << "exec" << false << "\r\r\n非常抱歉,系统遇到如下异常:";
    }
    void failuresReachTheUser()
    {
        QFETCH(QString, action);
        QFETCH(bool, databaseGone);
        QFETCH(QString, shown);
        if (databaseGone)
            removeDatabase();
        // With the database gone, an existing table is used so the failure comes only from the
        // lost connection; otherwise a missing table produces an ordinary program fault.
        const QString table = databaseGone ? QStringLiteral("keyvalue") : QStringLiteral("nosuchtable");
        const bool finished = RunGuarded([&] {
            if (action == QLatin1String("read")) {
                TRecordSet rs;
                rs.OpenSql(QStringLiteral("select * from %1").arg(table));
            } else if (action == QLatin1String("transaction")) {
                TTransaction t(*Database);
                Database->ExecSql(QStringLiteral("delete from %1").arg(table));
                t.Commit();
            } else {
                Database->ExecSql(QStringLiteral("delete from %1").arg(table));
            }
        });
        QVERIFY(!finished);
        QCOMPARE(sink->Messages.size(), 1); // one box, no second one with the SQL alone
        QVERIFY2(sink->Last().startsWith(shown), qPrintable(sink->Last()));
        // Even when the failure hits inside a TTransaction before Commit, nothing may stay open
        // afterwards.
        QCOMPARE(Database->TransactionDepth(), 0);
    }
};

XIANGBO_TEST(TestErrorHandler);
#include "tst_errorhandler.moc"
