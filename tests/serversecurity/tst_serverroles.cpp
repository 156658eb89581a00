/*
 * Tests the split between the owner login, which creates and upgrades the schema, and the
 * workstation login, which may only read and write rows. It also covers the administrator
 * command's init and password actions and the rights lists an upgrade rewrites. The command is
 * driven in-process through run, with standard input and output replaced by buffers. Most tests
 * skip on the embedded file, which has no logins. The rights upgrade runs on both back ends. db
 * owns the test database for one test, and cleanup releases it.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/DemoData.h"
#include "session/Operator.h"
#include "session/PasswordHash.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// The two logins of a shared server: the workstation role the program
// runs as (every server test connects with it) and the owner, who creates
// and upgrades the schema. Also the operator passwords the administrator's
// tool sets, and the purchase summary right an upgrade hands out.
namespace {

// Replaces only the User ID value and keeps the password. For example "…;User
// ID=owner;Password=p;" with role xbtest_ws2 becomes "…;User ID=xbtest_ws2;Password=p;".
QString asUser(const QString &connStr, const QString &role)
{
    QString s = connStr;
    s.replace(QRegularExpression(QStringLiteral("User ID=[^;]*")), QStringLiteral("User ID=") + role);
    return s;
}

// A second workstation role of the test server, made once.
QString otherRole()
{
    const QString role = QStringLiteral("xbtest_ws2");
    TDatabase server;
    QString error;
    // Throws runtime_error with the connection error when the test server cannot be reached.
    if (!server.TryConnect(TTestDatabase::ServerConnectionString(), error))
        throw std::runtime_error(error.toStdString());
    // The exception handler turns an existing role into a no-op. Later calls, and concurrent ones
    // that hit unique_violation instead of duplicate_object, therefore succeed and return the same
    // name.
    server.ExecDirect(QStringLiteral("do $$ begin create role %1 login; exception when duplicate_object or "
                                     "unique_violation then null; end $$")
                          .arg(role));
    return role;
}

bool tablePrivilege(TDatabase &db, const QString &role, const QString &table, const QString &privilege)
{
    // Binds role, table and privilege as parameters and lets the server answer with its own
    // has_table_privilege check.
    return db.QueryValue(QStringLiteral("select has_table_privilege(:Role, :Tbl, :Priv)"),
                         {DBParam(QStringLiteral("Role"), role), DBParam(QStringLiteral("Tbl"), table),
                          DBParam(QStringLiteral("Priv"), privilege)})
        .toBool();
}

// Runs the admin command in-process. input is served as standard input, standard output is
// optionally copied to output, and the result is the command's exit code (0 for success, 1 for
// refusal in these tests).
int run(const QStringList &arguments, const QByteArray &input = QByteArray(), QByteArray *output = nullptr)
{
    QBuffer out, in;
    out.open(QIODevice::WriteOnly);
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    const int code = RunAdminCommand(arguments, out, in);
    if (output)
        *output = out.data();
    return code;
}

} // namespace

class TestServerRoles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        // Fixed before each test so that every operator password saved here is hashed with a cost
        // of 1000.
        SetPasswordHashCost(1000);
    }
    void cleanup() { db.reset(); }

    void theWorkstationCannotChangeTheSchema_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("create a table") << "create table xbx (a integer)";
        QTest::newRow("drop a table") << "drop table operator";
        QTest::newRow("add a column") << "alter table operator add column x integer";
        QTest::newRow("empty a table at once") << "truncate table keyvalue";
        QTest::newRow("add an index") << "create index ix_x on operator (Name)";
        QTest::newRow("take a table over") << "alter table operator owner to current_user";
        QTest::newRow("create a schema") << "create schema xbx";
        QTest::newRow("replace a function") << "create or replace function getdate() returns timestamp "
                                                "language sql as 'select localtimestamp(0)'";
    }
    void theWorkstationCannotChangeTheSchema()
    {
        QFETCH(QString, sql);
        db = std::make_unique<TTestDatabase>();
        if (!db->IsPg())
            QSKIP("logins are the server's; the embedded file has none");
        // Proves the test database connected as the workstation role and not as the owner.
        // Otherwise the refusals below would test nothing.
        QCOMPARE(Database->QueryValue(QStringLiteral("select current_user")).toString(), TTestDatabase::WorkstationRole());
        // Each schema-changing statement in the data rows must fail with EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Database->ExecDirect(sql));
        // The rows are the workstation's to change.
        QCOMPARE(Database->ExecSql(QStringLiteral("update operator set [Note]=:Note where LoginId='sa'"),
                                   {DBParam(QStringLiteral("Note"), QStringLiteral("x"))}),
                 1);
    }

    void everyTableGivesRowRightsOnly()
    {
        db = std::make_unique<TTestDatabase>();
        if (!db->IsPg())
            QSKIP("logins are the server's; the embedded file has none");
        const QString role = TTestDatabase::WorkstationRole();
        for (const TTableDef &table : SchemaTables()) {
            // Lowered because has_table_privilege reads the name as an unquoted identifier, which
            // PostgreSQL folds to lower case.
            const QString name = table.Name.toLower();
            for (const char *granted : {"SELECT", "INSERT", "UPDATE", "DELETE"})
                QVERIFY2(tablePrivilege(*Database, role, name, QString::fromLatin1(granted)), qPrintable(name + granted));
            // TRUNCATE, REFERENCES and TRIGGER are table rights beyond row work, and none may be
            // granted to the workstation.
            for (const char *refused : {"TRUNCATE", "REFERENCES", "TRIGGER"})
                QVERIFY2(!tablePrivilege(*Database, role, name, QString::fromLatin1(refused)), qPrintable(name + refused));
        }
        // No table in the public schema may be owned by the workstation role, since an owner could
        // change the table regardless of grants.
        QVERIFY(!Database->QueryValue(QStringLiteral("select exists(select 1 from pg_tables where schemaname='public' "
                                                     "and tableowner=current_user)"))
                     .toBool());
        // The program's own work: a whole demo company through the stores.
        FillDemoData(*Database, 1);
        // Filling a demo company as the workstation shows that the row rights cover the program's
        // real writes.
        QVERIFY(Database->QueryValue(QStringLiteral("select count(*) from buy")).toInt() > 0);
    }

    void grantingIsRefusedForLoginsThatCouldDoMore_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("message");
        QTest::newRow("a superuser") << "postgres" << "postgres 是超级用户";
        QTest::newRow("no such role") << "xbtest_nobody" << "服务器上没有登陆角色 xbtest_nobody";
        QTest::newRow("no role") << "" << "没有给出工作站的登陆角色";
    }
    void grantingIsRefusedForLoginsThatCouldDoMore()
    {
        QFETCH(QString, role);
        QFETCH(QString, message);
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        if (!db->IsPg())
            QSKIP("logins are the server's; the embedded file has none");
        // Each row must end in an EDatabaseError whose message starts with the expected text; a
        // normal return fails the test.
        try {
            ServerRoles::GrantWorkstation(*Database, role);
            QFAIL("granted");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().startsWith(message), qPrintable(e.Message()));
        }
    }

    // init --grant on a new database: the role works and cannot change the
    // schema; a later init gives the roles granted before what an upgrade
    // added; init as a workstation is refused before anything is tried.
    void initGrantsAndKeepsGranting()
    {
        db = std::make_unique<TTestDatabase>(false);
        // A connection string for a database the command has still to create; the embedded back
        // end refuses init --grant with exit code 1.
        const QString target = db->NewTarget();
        if (!db->IsPg()) {
            QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--grant"), QStringLiteral("ws"), target}), 1);
            return;
        }
        const QString role = otherRole();
        QByteArray output;
        // Runs without standard input, so the command cannot ask for sa's password and must say
        // instead that sa has none yet.
        QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--grant"), role, target}, {}, &output), 0);
        QVERIFY2(output.contains("granted the workstation rights to " + role.toUtf8()), output.constData());
        // No terminal to ask on: sa's empty password is said.
        QVERIFY2(output.contains("sa has no password yet"), output.constData());

        TDatabase owner;
        QString error;
        QVERIFY2(owner.TryConnect(target, error), qPrintable(error));
        // Takes one right away by hand to prove that a plain init without --grant restores it for
        // the role granted before.
        owner.ExecDirect(QStringLiteral("revoke all on table link from %1").arg(role));
        QVERIFY(!tablePrivilege(owner, role, QStringLiteral("link"), QStringLiteral("INSERT")));
        QCOMPARE(run({QStringLiteral("init"), target}), 0);
        QVERIFY(tablePrivilege(owner, role, QStringLiteral("link"), QStringLiteral("INSERT")));

        TDatabase workstation;
        QVERIFY2(workstation.TryConnect(asUser(target, role), error), qPrintable(error));
        QCOMPARE(workstation.ExecSql(QStringLiteral("insert into link(GroupId, Title) values (1, 'x')")), 1);
        // Row work succeeds for the workstation, but dropping a table is refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, workstation.ExecDirect(QStringLiteral("drop table link")));
        workstation.SetConnected(false);
        // init over the workstation login is refused with exit code 1.
        QCOMPARE(run({QStringLiteral("init"), asUser(target, role)}), 1);
        owner.SetConnected(false);
    }

    // An older server database: the program as a workstation says who may
    // upgrade it, and the owner's init does.
    void anUpgradeNeedsTheOwner()
    {
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        if (!db->IsPg())
            QSKIP("the embedded file is upgraded by the program itself");
        // Setting the stored version back to 5 makes the database look older than the program.
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=5 where KeyId=:Id"),
                          {DBParam(QStringLiteral("Id"), kSchemaVersionKey)});
        QString error;
        // The global Database is reconnected as the workstation role. UpgradeSchema must then
        // refuse with a message naming the owner's init.
        QVERIFY(Database->TryConnect(asUser(db->ConnectionString(), TTestDatabase::WorkstationRole()), error));
        try {
            UpgradeSchema();
            QFAIL("an old database was used");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("请管理员先用数据库所有者的登陆名运行 xiangbo-admin init")),
                     qPrintable(e.Message()));
        }
        // Init with the workstation's connection string is refused. With the owner's string it
        // succeeds, after which the workstation's UpgradeSchema passes and the stored version
        // equals SchemaVersion().
        QCOMPARE(run({QStringLiteral("init"), Database->ConnectionString()}), 1);
        QCOMPARE(run({QStringLiteral("init"), db->OwnerConnectionString()}), 0);
        UpgradeSchema();
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
    }

    // Whoever opened the purchase summary with the arrival report right
    // keeps it under its own right after the upgrade; nobody else gets it.
    // Whoever holds the purchase summary right gets the supplier scorecard's.
    void theUpgradeHandsOutThePurchaseSummaryRight_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Rights are ids each wrapped in its own commas, so ",1036," matches exactly one id. From
        // version 5, ",1037,,1075," is inserted right after ",1036,", and 1016 and 1071 keep their
        // places. A list without 1036 stays as it is.
        QTest::newRow("arrival reports") << 5 << ",1016,,1036,,1071," << ",1016,,1036,,1037,,1075,,1071,";
        QTest::newRow("arrival reports last") << 5 << ",1036," << ",1036,,1037,,1075,";
        // An id already held is not added a second time.
        QTest::newRow("already held") << 5 << ",1036,,1037," << ",1036,,1037,,1075,";
        QTest::newRow("plan reports only") << 5 << ",1060," << ",1060,";
        QTest::newRow("none") << 5 << "" << "";
        // From version 9 only ",1075," is added, right after ",1037,". ",1036," alone no longer
        // brings anything.
        QTest::newRow("summary: scorecard") << 9 << ",1036,,1037,,1071," << ",1036,,1037,,1075,,1071,";
        QTest::newRow("scorecard already held") << 9 << ",1037,,1075," << ",1037,,1075,";
        QTest::newRow("arrival reports without the summary") << 9 << ",1036," << ",1036,";
        // From 8, ",1074," is also inserted after ",1068,", alongside ",1075," after ",1037,".
        QTest::newRow("summary and invoice reports from 8")
            << 8 << ",1037,,1068," << ",1037,,1075,,1068,,1074,";
    }
    void theUpgradeHandsOutThePurchaseSummaryRight()
    {
        QFETCH(int, version);
        QFETCH(QString, before);
        QFETCH(QString, after);
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        // Operator li gets the starting list, and the stored version is set back so that
        // EnsureSchema applies the upgrade steps from that version.
        Database->ExecSql(QStringLiteral("insert into [operator](LoginId, [Password], Rights) values ('li', 'x', :Rights)"),
                          {DBParam(QStringLiteral("Rights"), before)});
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=:Version where KeyId=:Id"),
                          {DBParam(QStringLiteral("Version"), version), DBParam(QStringLiteral("Id"), kSchemaVersionKey)});
        EnsureSchema(*Database);
        QCOMPARE(Database->QueryValue(QStringLiteral("select Rights from [operator] where LoginId='li'")).toString(), after);
    }

    void passwordComesFromStandardInput_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::newRow("sa") << "sa" << QByteArray("n3w-Pass\n") << 0;
        QTest::newRow("without a line break") << "bob" << QByteArray("密码 with spaces") << 0;
        QTest::newRow("empty") << "sa" << QByteArray("\n") << 1;
        QTest::newRow("nothing") << "sa" << QByteArray() << 1;
        QTest::newRow("unknown operator") << "nobody" << QByteArray("x\n") << 1;
    }
    void passwordComesFromStandardInput()
    {
        QFETCH(QString, login);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        db = std::make_unique<TTestDatabase>();
        ROperator bob;
        bob.LoginId = QStringLiteral("bob");
        bob.Password = QStringLiteral("old");
        // bob starts with the password old, so a refused change can be told from a made one.
        QVERIFY(TOperator::SaveOperator(bob, true));
        QCOMPARE(run({QStringLiteral("password"), login, db->ConnectionString()}, input), code);
        // The password the command should have stored is the input without line breaks. For
        // example "n3w-Pass\n" gives n3w-Pass, and inner spaces stay.
        const QString typed = QString::fromUtf8(input).remove(QLatin1Char('\n'));
        if (code == 0) {
            QVERIFY(TOperator().Login(login, typed));
            // After a change the previous password must fail: the empty one for sa and old for
            // bob.
            QVERIFY(!TOperator().Login(login, login == QLatin1String("sa") ? QString() : QStringLiteral("old")));
        } else {
            // On any refusal, whether an empty line, no input or an unknown login, both operators
            // keep their passwords.
            QVERIFY(TOperator().Login(QStringLiteral("sa"), QString()));
            QVERIFY(TOperator().Login(QStringLiteral("bob"), QStringLiteral("old")));
        }
    }

    void anEmptyPasswordIsNeverStored()
    {
        db = std::make_unique<TTestDatabase>();
        TOperator sa;
        QVERIFY(sa.Login(QStringLiteral("sa"), QString()));
        QVERIFY(sa.HasEmptyPassword());
        // An empty password is refused and the call returns false. Only after a non-empty one is
        // saved does the operator stop reporting an empty password.
        QVERIFY(!sa.SavePassword(QString()));
        QVERIFY(sa.SavePassword(QStringLiteral("x")));
        QVERIFY(!sa.HasEmptyPassword());
    }
};

XIANGBO_TEST(TestServerRoles);
#include "tst_serverroles.moc"
