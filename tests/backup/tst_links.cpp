#include "data/DataAccess.h"
#include "data/Database.h"
#include "maintenance/LinkStore.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {
bool existsForTest(const QString &path) { return path == QLatin1String("/opt/tool/run.sh"); }
} // namespace

class TestLinks : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    static int lastId() { return VariantToInt(Database->QueryValue(QStringLiteral("select max(Id) from link"))); }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    void aWebLinkIsStoredWithTheBrowserMarkAndReadBack()
    {
        TLink link;
        link.Title = QStringLiteral("供应商门户 \"A\"");
        link.lpFile = TLink::WebProgram();
        link.lpParameters = QStringLiteral("http://x");
        link.Note = QStringLiteral("说明'); delete from link; --");
        QVERIFY(TLinkStore::InsertLink(link));
        const int id = lastId();
        QVERIFY(id > 0);

        TLink loaded;
        QVERIFY(TLinkStore::LoadLink(id, loaded));
        QCOMPARE(loaded.Id, id);
        QCOMPARE(loaded.GroupId, 0);
        QCOMPARE(loaded.Title, link.Title);
        QCOMPARE(loaded.lpFile, QStringLiteral("IEXPLORE.EXE"));
        QCOMPARE(loaded.lpParameters, QStringLiteral("http://x"));
        QCOMPARE(loaded.Note, link.Note);
        QVERIFY(loaded.IsWebLink());
        // The menu opens it in the browser.
        const QList<RLink> links = LoadLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(LinkCommand(links[0]).Url, QStringLiteral("http://x"));
    }

    void updateAndDeleteWorkOnTheirRowOnly()
    {
        TLink a, b;
        a.Title = QStringLiteral("甲");
        a.lpFile = QStringLiteral("/usr/bin/env");
        b.Title = QStringLiteral("乙");
        b.lpFile = TLink::WebProgram();
        b.lpParameters = QStringLiteral("http://b");
        QVERIFY(TLinkStore::InsertLink(a));
        const int idA = lastId();
        QVERIFY(TLinkStore::InsertLink(b));
        const int idB = lastId();
        QVERIFY(idB > idA);

        TLink edited;
        QVERIFY(TLinkStore::LoadLink(idA, edited));
        edited.Title = QStringLiteral("甲改");
        edited.lpParameters = QStringLiteral("--version");
        QVERIFY(TLinkStore::UpdateLink(edited));
        QVERIFY(!TLinkStore::DeleteLink(b)); // Id -1: not stored, no row
        TLink second;
        QVERIFY(TLinkStore::LoadLink(idB, second));
        QVERIFY(TLinkStore::DeleteLink(second));

        const QList<RLink> links = LoadLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].Title, QStringLiteral("甲改"));
        QCOMPARE(links[0].lpParameters, QStringLiteral("--version"));
        TLink gone;
        QVERIFY(!TLinkStore::LoadLink(idB, gone));
        QCOMPARE(gone.Id, -1);
        QVERIFY(!TLinkStore::UpdateLink(second));
    }

    void problemsOfTheEditor_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("web link complete") << true << QStringLiteral("网站") << QStringLiteral("http://x") << QString() << QString();
        QTest::newRow("document complete") << false << QStringLiteral("工具") << QString() << QStringLiteral("/opt/tool/run.sh") << QString();
        QTest::newRow("empty title and missing file")
            << false << QStringLiteral("  ") << QString() << QStringLiteral("/opt/none.exe")
            << QStringLiteral("请按以下提示完成各项内容:\t\r\"标题\" 不能为空\r文件 /opt/none.exe 不存在.");
        QTest::newRow("web link without address")
            << true << QStringLiteral("网站") << QString() << QString()
            << QStringLiteral("请按以下提示完成各项内容:\t\r\"网址\" 不能为空且应以 \"http://\" 开头.");
        QTest::newRow("document without file")
            << false << QString() << QStringLiteral("http://ignored") << QString()
            << QStringLiteral("请按以下提示完成各项内容:\t\r\"标题\" 不能为空\r\"文件地址\" 不能为空.");
    }
    void problemsOfTheEditor()
    {
        QFETCH(bool, web);
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QStringList problems = TLinkStore::Problems(web, title, address, file, existsForTest);
        QCOMPARE(problems.isEmpty() ? QString() : TLinkStore::ProblemsText(problems), message);
    }

    void aProgramOnThePathCountsAsExisting()
    {
        QVERIFY(TLinkStore::Problems(false, QStringLiteral("壳"), QString(), QStringLiteral("sh")).isEmpty());
        QCOMPARE(TLinkStore::Problems(false, QStringLiteral("壳"), QString(), QStringLiteral("no-such-program-xb")).size(), 1);
    }
};

XIANGBO_TEST(TestLinks);
#include "tst_links.moc"
