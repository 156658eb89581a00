/*
 * Tests building and upgrading the schema on a test database: a fresh database's tables and seed
 * rows, repeat EnsureSchema runs that add nothing, in-place upgrade of an older database, refusal
 * of a newer one, the different start-up path of the server and embedded engines, label captions
 * filled at upgrade, and a unique index held back while rows break it. The stored schema version
 * sits in the keyvalue row with KeyId 9000 (column Vint), which several slots write directly to
 * make the database look older or newer. Each slot creates its own TTestDatabase, the false
 * argument giving a database without the schema, and cleanup drops it.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/Labels.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "session/Project.h"
#include "support/CoveredTwice.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

class TestSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Runs a one-value query through the shared record set and returns that value as an int.
    int count(const QString &sql)
    {
        SharedRecordSet->OpenSql(sql);
        return VariantToInt(SharedRecordSet->FirstValue());
    }

private slots:
    // Installs a recording sink before each slot so messages raised during schema work are
    // captured rather than shown.
    void init() { TRecordingSink::Install(); }
    void cleanup() { db.reset(); }

    void freshDatabaseHasEveryTableAndItsSeeds()
    {
        db = std::make_unique<TTestDatabase>();
        for (const TTableDef &t : SchemaTables()) {
            // keyvalue holds one row beyond its seeds, the schema version row.
            const int versionRow = t.Name == QLatin1String("keyvalue") ? 1 : 0;
            QVERIFY2(count(QStringLiteral("select count(*) from [%1]").arg(t.Name)) == t.SeedRows.size() + versionRow,
                     qPrintable(t.Name));
        }
        SharedRecordSet->OpenSql(QStringLiteral("select LoginId, [Password], Rights from [operator]"));
        QCOMPARE(SharedRecordSet->DataSet()->RecordCount(), 1);
        QCOMPARE(SharedRecordSet->DataSet()->FieldByName(QStringLiteral("LoginId"))->AsString(), QStringLiteral("sa"));
        // The seeded sa operator starts with an empty password.
        QCOMPARE(SharedRecordSet->DataSet()->FieldByName(QStringLiteral("Password"))->AsString(), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from [backup]")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from options")), 4);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
    }

    void ensureSchemaTwiceChangesNothing()
    {
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        // Changes a seeded row before running EnsureSchema again; the counts after it show no seed
        // row or version row was inserted a second time.
        Database->ExecSql(QStringLiteral("update Company set CompanyName='x'"));
        EnsureSchema(*Database);
        QCOMPARE(count(QStringLiteral("select count(*) from [operator]")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from options")), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from keyvalue where KeyId=9000")), 1);
    }

    void olderDatabaseIsUpgradedInPlace()
    {
        db = std::make_unique<TTestDatabase>(false);
        // An older database: a link table without its Note column and a row in it.
        Database->ExecDirect(QStringLiteral("create table link (Id integer primary key, GroupId integer, Title varchar(100), "
                                            "lpFile varchar(255), lpParameters varchar(255))"));
        Database->ExecSql(QStringLiteral("insert into link(Id, GroupId, Title) values (1, 0, '旧链接')"));
        // A database made without the schema has no stored version and reads as 0.
        QCOMPARE(StoredSchemaVersion(*Database), 0);
        EnsureSchema(*Database);
        SharedRecordSet->OpenSql(QStringLiteral("select Title, [Note] from link"));
        QCOMPARE(SharedRecordSet->DataSet()->FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("旧链接"));
        QVERIFY(SharedRecordSet->DataSet()->FieldByName(QStringLiteral("Note"))->IsNull());
        QCOMPARE(count(QStringLiteral("select count(*) from [operator]")), 1);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
    }

    void newerDatabaseIsRefused()
    {
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        // A stored version one above the program's makes EnsureSchema throw instead of touching
        // the database.
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=:V where KeyId=9000"), {DBParam(QStringLiteral("V"), SchemaVersion() + 1)});
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, EnsureSchema(*Database));
    }

    // A program newer than its database: the embedded file is upgraded at
    // start, an older server database is refused with the versions named.
    void olderDatabaseAtStart()
    {
        db = std::make_unique<TTestDatabase>();
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=:V where KeyId=9000"), {DBParam(QStringLiteral("V"), SchemaVersion() - 1)});
        // On the server engine UpgradeSchema refuses, names the admin command and the stored
        // version, and leaves the version as it was; on the embedded engine it upgrades in place.
        if (TTestDatabase::EngineIsPg()) {
            try {
                UpgradeSchema();
                QFAIL("an older server database was accepted");
            } catch (const EDatabaseError &e) {
                QVERIFY2(e.Message().contains(QStringLiteral("xiangbo-admin init")), qPrintable(e.Message()));
                QVERIFY2(e.Message().contains(QString::number(SchemaVersion() - 1)), qPrintable(e.Message()));
            }
            QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion() - 1);
        } else {
            UpgradeSchema();
            QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        }
    }

    // A database of the previous version gets the captions it lacks at the
    // upgrade (the program's start on the embedded engine, xiangbo-admin init
    // on the server); the captions its users chose stay.
    void upgradeFillsTheCaptionsAndKeepsTheUsers_data()
    {
        QTest::addColumn<bool>("labelRow");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no row: name") << false << "" << "WareS02" << "品名";
        QTest::newRow("no row: unit") << false << "" << "WareS12" << "基本单位";
        QTest::newRow("no row: inquiry") << false << "" << "InquiryBillName" << "询价单";
        QTest::newRow("empty row") << true << "" << "WareS12" << "基本单位";
        // A caption the user chose is kept, a line whose caption is just the raw name
        // (WareS12=WareS12) gets the default caption, and a name missing from the stored text is
        // added with its default.
        QTest::newRow("user's caption") << true << "WareS02=货品名称\r\nWareS12=WareS12" << "WareS02" << "货品名称";
        QTest::newRow("raw name beside it") << true << "WareS02=货品名称\r\nWareS12=WareS12" << "WareS12" << "基本单位";
        QTest::newRow("missing beside it") << true << "WareS02=货品名称" << "WareF02" << "数值2";
    }
    void upgradeFillsTheCaptionsAndKeepsTheUsers()
    {
        QFETCH(bool, labelRow);
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        // Removes keyvalue row 37 and, for the labelRow rows, stores the given label text again,
        // then writes an older version so EnsureSchema runs the upgrade; row 37 must exist once
        // afterwards either way.
        Database->ExecSql(QStringLiteral("delete from keyvalue where KeyId=37"));
        if (labelRow)
            QVERIFY(TKeyValueSet::SetStr(SettingKey::Labels, stored));
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=2 where KeyId=9000"));
        EnsureSchema(*Database);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        QCOMPARE(count(QStringLiteral("select count(*) from keyvalue where KeyId=37")), 1);
        // The stored labels are one name=caption pair per line, separated by CR LF.
        const QStringList lines = TKeyValueSet::GetStr(SettingKey::Labels).split(QStringLiteral("\r\n"));
        QVERIFY2(lines.contains(name + QLatin1Char('=') + caption), qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(TLabels().GetLabel(name), caption);
    }

    // An empty database made ready the way each engine's is: the program's
    // first start on the embedded file, the administrator's tool on the
    // server (the program refuses a server database without the schema).
    void firstStartStoresTheCaptions()
    {
        db = std::make_unique<TTestDatabase>(false);
        if (TTestDatabase::EngineIsPg()) {
            // A server database without the schema is refused at start; EnsureSchemaAndDefaults
            // then prepares it, after which the captions are checked the same way as on the
            // embedded engine.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, UpgradeSchema());
            EnsureSchemaAndDefaults(*Database);
        } else {
            UpgradeSchema();
        }
        const QStringList lines = TKeyValueSet::GetStr(SettingKey::Labels).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(QStringLiteral("WareS02=品名")));
        QVERIFY(lines.contains(QStringLiteral("WareS12=基本单位")));
        QCOMPARE(TLabels().GetLabel(QStringLiteral("WareS02")), QStringLiteral("品名"));
    }

    // Once upgraded, later runs leave the captions alone, even a caption
    // set back to its raw name.
    void currentDatabaseKeepsItsCaptions()
    {
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        // WareS08=WareS08 is a caption equal to its raw name; on a current database it is kept as
        // stored, unlike during the upgrade above.
        const QString chosen = QStringLiteral("WareS02=货品名称\r\nWareS08=WareS08");
        QVERIFY(TKeyValueSet::SetStr(SettingKey::Labels, chosen));
        EnsureSchema(*Database);
        QCOMPARE(TKeyValueSet::GetStr(SettingKey::Labels), chosen);
    }

    // An older database with an arrival line invoiced twice: the upgrade
    // keeps the invoice lines' plain index and names the line and both
    // invoices (the inspection lines, clean, get their unique index); once
    // the duplicate is gone the next run makes the index unique.
    void uniqueIndexWaitsUntilNoRowBreaksIt()
    {
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        TRecordingSink *sink = TRecordingSink::Install();
        AllowArrivalLinesCoveredTwice();
        Database->ExecSql(QStringLiteral("insert into buy(Id, Code, Billman) values (1, 'AR1', 'sa')"));
        Database->ExecSql(QStringLiteral("insert into buydl(dlId, MastId, Qty) values (5, 1, 2)"));
        for (int id : {1, 2}) {
            Database->ExecSql(QStringLiteral("insert into buinvfrm(Id, Code, Billman) values (:Id, :Code, 'sa')"),
                              {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("IV%1").arg(id))});
            Database->ExecSql(QStringLiteral("insert into buinvfrmdl(dlId, MastId, BuydlId) values (:Id, :Id, 5)"),
                              {DBParam(QStringLiteral("Id"), id)});
        }
        // Stores version 5 so that the next EnsureSchema runs the upgrade that creates these
        // indexes.
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=5 where KeyId=9000"));
        const QString secondInspection = QStringLiteral("insert into buqualifrmdl(dlId, MastId, BuydlId) values (:Id, 1, 5)");
        Database->ExecSql(QStringLiteral("insert into buqualifrm(Id, Code, Billman) values (1, 'QA1', 'sa')"));
        Database->ExecSql(secondInspection, {DBParam(QStringLiteral("Id"), 1)});

        // The upgrade reports once, naming the invoice lines' index and the arrival line with both
        // invoices, keeps both invoice lines, and does not mention the inspection lines.
        EnsureSchema(*Database);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY2(sink->Last().contains(QStringLiteral("ix_buinvfrmdl_buydlid")), qPrintable(sink->Last()));
        QVERIFY2(sink->Last().contains(QStringLiteral("到货单AR1 明细5: 发票单IV1, 发票单IV2")), qPrintable(sink->Last()));
        QVERIFY(!sink->Last().contains(QStringLiteral("buqualifrmdl")));
        QCOMPARE(count(QStringLiteral("select count(*) from buinvfrmdl")), 2);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Database->ExecSql(secondInspection, {DBParam(QStringLiteral("Id"), 2)}));

        Database->ExecSql(QStringLiteral("delete from buinvfrmdl where MastId=2"));
        sink->Clear();
        EnsureSchema(*Database);
        QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Last()));
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            Database->ExecSql(QStringLiteral("insert into buinvfrmdl(dlId, MastId, BuydlId) values (3, 2, 5)")));
    }

    // The inserts give no Id, so the database assigns 1 and 2 and the largest Id is 2.
    void linkIdsComeFromTheDatabase()
    {
        db = std::make_unique<TTestDatabase>();
        for (int i = 0; i < 2; ++i)
            Database->ExecSql(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(0,:T,'a','b','c')"),
                              {DBParam(QStringLiteral("T"), QString::number(i))});
        QCOMPARE(count(QStringLiteral("select max(Id) from link")), 2);
    }
};

XIANGBO_TEST(TestSchema);
#include "tst_schema.moc"
