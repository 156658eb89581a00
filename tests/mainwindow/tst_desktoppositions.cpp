/*
 * Tests how desktop icon positions are read, defaulted and written back for each operator, plus
 * the default configuration for a new folder and the reading of tool links.
 * TDesktopPositions::ParseValue turns a stored "x,y" value into a point. LoadFor reads an
 * operator's menus text, which is made of CRLF-separated "name=x,y" lines, into one item per given
 * action name. SetPosition changes a loaded item. SaveFor writes the items back into the
 * operator's menus. Every test that uses the database first creates a TTestDatabase, so that the
 * operator and menus calls have a connection.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "session/DesktopPositions.h"
#include "session/Operator.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates an operator with a fixed password and PasswordChanged set. Menus are written only for a
// non-empty argument, so calling it with the default leaves the operator with whatever menus
// saving gave it. A failing QVERIFY here returns only from this helper.
void addOperator(const QString &loginId, const QString &menus = QString())
{
    ROperator op;
    op.LoginId = loginId;
    op.Password = QStringLiteral("pw");
    op.PasswordChanged = true;
    QVERIFY(TOperator::SaveOperator(op, true));
    if (!menus.isEmpty())
        SetMenus(loginId, menus);
}

// Skipping empty parts keeps a trailing or doubled CRLF from counting, so the line totals the
// tests check are the stored entries only.
QStringList menuLines(const QString &loginId)
{
    return GetMenus(loginId).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class TestDesktopPositions : public QObject {
    Q_OBJECT

private slots:
    // Installs a new recording sink before each test function, so messages do not carry over from
    // one test to the next.
    void init() { TRecordingSink::Install(); }

    // Only the exact pair "0,0", a value without a comma, and an empty value fall back to the
    // default (10,10). A zero x on its own ("0,40") and negative coordinates are kept as stored.
    void parseValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("stored") << QStringLiteral("130,10") << QPoint(130, 10);
        QTest::newRow("zero x only") << QStringLiteral("0,40") << QPoint(0, 40);
        QTest::newRow("0,0 means default") << QStringLiteral("0,0") << QPoint(10, 10);
        QTest::newRow("no comma") << QStringLiteral("130") << QPoint(10, 10);
        QTest::newRow("missing") << QString() << QPoint(10, 10);
        QTest::newRow("negative") << QStringLiteral("-5,300") << QPoint(-5, 300);
    }
    void parseValue()
    {
        QFETCH(QString, value);
        QFETCH(QPoint, expected);
        QCOMPARE(TDesktopPositions::ParseValue(value), expected);
    }

    // The set built from the full list must still hold 27 entries, which proves that no name
    // repeats. Each of the 21 desktop names must also appear in the full list. The first and last
    // desktop names pin the order that icons take.
    void theActionLists()
    {
        const QStringList all = TDesktopPositions::AllActionNames();
        const QStringList desktop = TDesktopPositions::DesktopActionNames();
        QCOMPARE(all.size(), 27);
        QCOMPARE(desktop.size(), 21);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 27);
        for (const QString &name : desktop)
            QVERIFY2(all.contains(name), qPrintable(name));
        QCOMPARE(desktop.first(), QStringLiteral("PlanBillAction1"));
        QCOMPARE(desktop.last(), QStringLiteral("ShldoutBookAction1"));
    }

    // An operator with no menus text still gets one item for each of the 27 names, and every item
    // sits at the default.
    void emptyMenusPutsEveryIconAtTheDefault()
    {
        TTestDatabase db;
        addOperator(QStringLiteral("li"));
        TDesktopPositions positions;
        positions.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        QCOMPARE(positions.Items().size(), 27);
        for (const auto &item : positions.Items())
            QCOMPARE(QPoint(item.X, item.Y), QPoint(10, 10));
    }

    // Traced: "PlanBillAction1=0,0" and "AppBillAction1=77" (no comma) both parse to (10,10).
    // ByQuaBillAction1 has no line at all and also gets (10,10). The two well-formed lines keep
    // their coordinates.
    void readsStoredLinesAndDefaultsTheRest()
    {
        TTestDatabase db;
        addOperator(QStringLiteral("li"), QStringLiteral("PlanBillAction1=0,0\r\nOrderBillAction1=130,10\r\n"
                                                          "AppBillAction1=77\r\nWareAction1=200,90\r\n"));
        TDesktopPositions positions;
        positions.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        QCOMPARE(positions.Position(QStringLiteral("PlanBillAction1")), QPoint(10, 10));
        QCOMPARE(positions.Position(QStringLiteral("OrderBillAction1")), QPoint(130, 10));
        QCOMPARE(positions.Position(QStringLiteral("AppBillAction1")), QPoint(10, 10));
        QCOMPARE(positions.Position(QStringLiteral("WareAction1")), QPoint(200, 90));
        QCOMPARE(positions.Position(QStringLiteral("ByQuaBillAction1")), QPoint(10, 10));
    }

    // SetPosition succeeds only for names that LoadFor loaded, so an unknown name returns false
    // and adds nothing.
    void savingWritesEveryActionAndKeepsOtherLines()
    {
        TTestDatabase db;
        addOperator(QStringLiteral("li"), QStringLiteral("Toolbar=left\r\nPlanBillAction1=5,6"));
        TDesktopPositions positions;
        positions.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        QVERIFY(positions.SetPosition(QStringLiteral("PlanBillAction1"), QPoint(130, 10)));
        QVERIFY(positions.SetPosition(QStringLiteral("ShldoutBookAction1"), QPoint(300, 220)));
        QVERIFY(!positions.SetPosition(QStringLiteral("NoSuchAction1"), QPoint(1, 1)));
        // A line written by someone else after loading survives the save.
        SetMenus(QStringLiteral("li"), GetMenus(QStringLiteral("li")) + QStringLiteral("\r\nColour=blue"));
        // Colour=blue was written after LoadFor and still survives. SaveFor therefore merges into
        // the menus as they stand at save time rather than into the text it loaded.
        positions.SaveFor(QStringLiteral("li"));

        const QStringList lines = menuLines(QStringLiteral("li"));
        // 29 lines are the 27 action lines plus Toolbar and Colour. The existing PlanBillAction1
        // line is replaced, not duplicated, and Toolbar keeps its place at the top.
        QCOMPARE(lines.size(), 29);
        QCOMPARE(lines.first(), QStringLiteral("Toolbar=left"));
        QVERIFY(lines.contains(QStringLiteral("Colour=blue")));
        QVERIFY(lines.contains(QStringLiteral("PlanBillAction1=130,10")));
        QVERIFY(lines.contains(QStringLiteral("ShldoutBookAction1=300,220")));
        // WareAction1 was never set, yet it is written out with its default, because saving writes
        // every loaded action.
        QVERIFY(lines.contains(QStringLiteral("WareAction1=10,10")));
        QCOMPARE(lines.filter(QStringLiteral("PlanBillAction1=")).size(), 1);

        // A second object reads the stored text back, which checks the round trip rather than the
        // in-memory items.
        TDesktopPositions again;
        again.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        QCOMPARE(again.Position(QStringLiteral("ShldoutBookAction1")), QPoint(300, 220));
    }

    void emptyMenusHolds27LinesAfterSaving()
    {
        TTestDatabase db;
        addOperator(QStringLiteral("li"));
        TDesktopPositions positions;
        positions.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        positions.SetPosition(QStringLiteral("OrderSumAction1"), QPoint(44, 55));
        positions.SaveFor(QStringLiteral("li"));
        const QStringList lines = menuLines(QStringLiteral("li"));
        // Starting from empty menus, the save produces exactly one line for each of the 27
        // actions.
        QCOMPARE(lines.size(), 27);
        QVERIFY(lines.contains(QStringLiteral("OrderSumAction1=44,55")));
    }

    // Positions are keyed by login ID. wang starts at the default even after li saved, and wang's
    // save does not disturb li's stored line.
    void twoOperatorsKeepSeparatePositions()
    {
        TTestDatabase db;
        addOperator(QStringLiteral("li"));
        addOperator(QStringLiteral("wang"));
        TDesktopPositions li;
        li.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        li.SetPosition(QStringLiteral("PlanBillAction1"), QPoint(130, 10));
        li.SaveFor(QStringLiteral("li"));
        TDesktopPositions wang;
        wang.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("wang"));
        QCOMPARE(wang.Position(QStringLiteral("PlanBillAction1")), QPoint(10, 10));
        wang.SetPosition(QStringLiteral("PlanBillAction1"), QPoint(400, 300));
        wang.SaveFor(QStringLiteral("wang"));

        TDesktopPositions liAgain;
        liAgain.LoadFor(TDesktopPositions::AllActionNames(), QStringLiteral("li"));
        QCOMPARE(liAgain.Position(QStringLiteral("PlanBillAction1")), QPoint(130, 10));
        QVERIFY(GetMenus(QStringLiteral("wang")).contains(QStringLiteral("PlanBillAction1=400,300")));
    }

    void aFreshFolderGetsTheDefaultEmbeddedDatabase()
    {
        QTemporaryDir dir;
        QString error;
        // A folder without a configuration gets one that selects the embedded provider as the
        // default connection.
        QVERIFY(EnsureDefaultConfig(dir.path(), error));
        {
            const TConfiger config(dir.path());
            QCOMPARE(config.ProviderIdx, kProviderEmbedded);
            QVERIFY(config.DefaultCon);
        }
        // The database file is created only because the configuration selects the embedded
        // provider; the next test shows that no file appears for a server configuration.
        QVERIFY(EnsureDefaultDatabaseFile(dir.path(), error));
        QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("zivur3.db"))));

        // The new file must accept a connection, a schema upgrade to the current version, and a
        // login as sa with an empty password.
        QVERIFY(ConnectDatabase(nullptr, dir.path()));
        QVERIFY(!Database->IsMsSql());
        UpgradeSchema();
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        QVERIFY(TOperator().Login(QStringLiteral("sa"), QString()));
        // Drops the connection to the temporary folder's database before QTemporaryDir removes the
        // folder at the end of the scope.
        Database->SetConnected(false);
    }

    // With a saved server configuration, both Ensure calls still report success but leave the
    // settings as they are and create no database file.
    void anExistingConfigurationIsLeftAlone()
    {
        QTemporaryDir dir;
        {
            TConfiger config(dir.path());
            config.ProviderIdx = kProviderServer;
            config.MssqlServer = QStringLiteral("db.example.com");
            QVERIFY(config.Save());
        }
        QString error;
        QVERIFY(EnsureDefaultConfig(dir.path(), error));
        QVERIFY(EnsureDefaultDatabaseFile(dir.path(), error));
        const TConfiger config(dir.path());
        QCOMPARE(config.ProviderIdx, kProviderServer);
        QCOMPARE(config.MssqlServer, QStringLiteral("db.example.com"));
        QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("zivur3.db"))));
    }

    void toolLinksAreReadInOrderAndRunWithoutAShell()
    {
        TTestDatabase db;
        // Inserts directly into the link table, so the test depends only on LoadLinks and
        // LinkCommand, not on any setup screen.
        const auto addLink = [](int id, const QString &title, const QString &file, const QString &params) {
            Database->ExecSql(QStringLiteral("insert into link(Id,GroupId,Title,lpFile,lpParameters,[Note]) "
                                             "values (:Id,0,:Title,:lpFile,:lpParameters,'')"),
                              {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Title"), title),
                               DBParam(QStringLiteral("lpFile"), file), DBParam(QStringLiteral("lpParameters"), params)});
        };
        addLink(2, QStringLiteral("编辑器"), QStringLiteral("/usr/bin/editor"), QStringLiteral("-n \"a b.txt\"; rm x"));
        addLink(1, QStringLiteral("网站"), QStringLiteral("IEXPLORE.EXE"), QStringLiteral("https://www.example.com/"));
        // Id 2 is inserted before Id 1, yet Id 1 comes first, so links are returned in Id order.
        const QList<RLink> links = LoadLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links.at(0).Title, QStringLiteral("网站"));

        // A link whose parameter is a web address gives a Url and no Program.
        const TLinkCommand web = LinkCommand(links.at(0));
        QCOMPARE(web.Url, QStringLiteral("https://www.example.com/"));
        QVERIFY(web.Program.isEmpty());

        // The shell's characters are plain arguments.
        const TLinkCommand tool = LinkCommand(links.at(1));
        QVERIFY(tool.Url.isEmpty());
        QCOMPARE(tool.Program, QStringLiteral("/usr/bin/editor"));
        // Traced: `-n "a b.txt"; rm x` splits into -n, then a b.txt; (the quotes group the blank
        // and the ';' stays attached), then rm and x. No part is treated as a second command.
        QCOMPARE(tool.Arguments, (QStringList{QStringLiteral("-n"), QStringLiteral("a b.txt;"), QStringLiteral("rm"),
                                              QStringLiteral("x")}));
    }
};

XIANGBO_TEST(TestDesktopPositions);
#include "tst_desktoppositions.moc"
