// The consistency check: silent on the demo data, and each kind of damage
// done by hand to it found and named (inside a transaction rolled back
// afterwards, so every case starts from the same demo database).
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/DatabaseCheck.h"
#include "maintenance/DemoData.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

// One demo database serves the whole class; it is created once in initTestCase rather than before
// each test.
class TestDatabaseCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // One newline-joined text lets a case look for each expected phrase anywhere among the
    // findings, and shows all of them when a check fails.
    static QString findingsText(const QStringList &findings) { return findings.join(QLatin1Char('\n')); }

private slots:
    void initTestCase()
    {
        TRecordingSink::Install();
        // The owner: the damage takes unique indexes away, as an older
        // database never had them.
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        // Demo data at scale 1, the same scale the command test below uses.
        FillDemoData(*Database, 1);
    }
    void cleanupTestCase() { db.reset(); }

    void demoDataHasNoViolation()
    {
        // Run returns one text per finding; an empty list means the data are consistent.
        const QStringList findings = TDatabaseCheck(*Database).Run();
        QVERIFY2(findings.isEmpty(), qPrintable(findingsText(findings)));
    }

    void damageIsFound_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QStringList>("expected");
        // Each row is a list of SQL statements run in order, plus the phrases the findings must
        // contain.
        const auto row = [](const char *name, const QStringList &damage, const QStringList &expected) {
            QTest::newRow(name) << damage << expected;
        };
        // One change can be named by several findings: raising a header total by 50 is reported
        // both against its lines and against the fund summary.
        row("header total off its lines",
            {QStringLiteral("update buy set TotalFund=TotalFund+50 where Id=(select min(Id) from buy)")},
            {QStringLiteral("TotalFund"), QStringLiteral("its lines sum to"),
             QStringLiteral("the fund summary's balance is")});
        row("arrival line naming a missing order line",
            {QStringLiteral("update buydl set OrdlId=999999 where dlId=(select min(dlId) from buydl)")},
            {QStringLiteral("OrdlId 999999 names no line of buorderfrmdl")});
        row("termination mark of a missing line", {QStringLiteral("insert into buordercom(OrdlId) values (999999)")},
            {QStringLiteral("buordercom: OrdlId 999999 names no line of buorderfrmdl")});
        row("payment line naming a missing arrival",
            {QStringLiteral("update paymentdl set BuyCode='NOSUCHAR' where dlId=(select min(dlId) from paymentdl)")},
            {QStringLiteral("BuyCode NOSUCHAR names no arrival")});
        row("invoice of another supplier's arrival",
            {QStringLiteral("update buinvfrm set SupplierId=(select min(s.Id) from supplier s where "
                            "s.Id<>buinvfrm.SupplierId) where Id=(select min(Id) from buinvfrm)")},
            {QStringLiteral("the document to supplier")});
        // Dropping the unique index first lets the second document take the same code.
        row("number used twice",
            {QStringLiteral("drop index ix_buy_code"),
             QStringLiteral("update buy set Code=(select min(Code) from buy) where Id=(select max(Id) from buy)")},
            {QStringLiteral("is used by 2 documents")});
        // Lines an older program could cover twice: the unique index goes
        // first, as the number's does.
        row("arrival line invoiced twice",
            {QStringLiteral("drop index ix_buinvfrmdl_buydlid"),
             QStringLiteral("insert into buinvfrmdl(dlId, MastId, BuydlId) select (select max(dlId) from buinvfrmdl)+1, "
                            "MastId, BuydlId from buinvfrmdl where dlId=(select min(dlId) from buinvfrmdl)")},
            {QStringLiteral("invoiced 2 times")});
        row("arrival line inspected twice",
            {QStringLiteral("drop index ix_buqualifrmdl_buydlid"),
             QStringLiteral("insert into buqualifrmdl(dlId, MastId, BuydlId) select (select max(dlId) from "
                            "buqualifrmdl)+1, MastId, BuydlId from buqualifrmdl where dlId=(select min(dlId) from "
                            "buqualifrmdl)")},
            {QStringLiteral("inspected 2 times")});
    }
    void damageIsFound()
    {
        QFETCH(QStringList, damage);
        QFETCH(QStringList, expected);
        // Its scope spans both the damage and the check run.
        TTransaction undo(*Database);
        for (const QString &sql : damage)
            Database->ExecSql(sql);
        const QString found = findingsText(TDatabaseCheck(*Database).Run());
        // Phrases are matched as substrings in any order, so extra findings do not fail the case.
        for (const QString &text : expected)
            QVERIFY2(found.contains(text), qPrintable(found));
    }

    // The command: findings on standard output and exit code 1; a clean
    // database exits 0 with nothing printed.
    void commandExitCodes()
    {
        // Uses a new target of its own, filled by the demo command, instead of the shared
        // database.
        const QString target = db->NewTarget();
        QCOMPARE(RunAdminCommand({QStringLiteral("demo"), QStringLiteral("--scale"), QStringLiteral("1"), target}), 0);
        // The command writes its findings to the given device, and a buffer captures them here.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({QStringLiteral("check"), target}, out), 0);
        QCOMPARE(out.data(), QByteArray());

        TDatabase other;
        QString error;
        const QString connStr = target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
        QVERIFY2(other.TryConnect(connStr, error), qPrintable(error));
        // An orphan buappcom row is written through a separate connection, which is closed before
        // check opens the target.
        other.ExecSql(QStringLiteral("insert into buappcom(AppdlId) values (777777)"));
        other.SetConnected(false);
        QBuffer again;
        again.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({QStringLiteral("check"), target}, again), 1);
        // Exactly one finding, written as one line ending in a newline.
        QCOMPARE(again.data(), QByteArray("buappcom: AppdlId 777777 names no line of buappfrmdl\n"));
        // Without a target, check is a usage error.
        QCOMPARE(RunAdminCommand({QStringLiteral("check")}), 2);
    }
};

XIANGBO_TEST(TestDatabaseCheck);
#include "tst_databasecheck.moc"
