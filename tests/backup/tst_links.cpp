/*
 * Tests TLinkStore and the link-running helpers on a test database. Links are inserted, then
 * loaded, updated and deleted by Id. A web link keeps the TLink::WebProgram() mark in lpFile and
 * its address in lpParameters. LoadLinks reads the stored rows, and LinkCommand turns one into a
 * URL to browse, a document to open or a program to run. TLinkStore::Problems checks editor input
 * against an existence check it can be given, and ProblemsText joins the problems into one prompt.
 */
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
// This existence check is passed to Problems: only this one path counts as existing, so the
// results do not depend on the host's files.
bool existsForTest(const QString &path) { return path == QLatin1String("/opt/tool/run.sh"); }
} // namespace

// Each test gets a fresh TTestDatabase, so link Ids and counts start from an empty link table.
class TestLinks : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // InsertLink returns only success, so the new Id is read as the largest Id in the table.
    static int lastId() { return VariantToInt(Database->QueryValue(QStringLiteral("select max(Id) from link"))); }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    // The quotes in the title and the SQL-looking text in the note must come back unchanged, and
    // the delete in the note must not remove anything.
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
        // A link inserted without a group reads back with GroupId 0.
        QCOMPARE(loaded.GroupId, 0);
        QCOMPARE(loaded.Title, link.Title);
        // WebProgram() gives this mark; IsWebLink is true because of it.
        QCOMPARE(loaded.lpFile, QStringLiteral("IEXPLORE.EXE"));
        QCOMPARE(loaded.lpParameters, QStringLiteral("http://x"));
        QCOMPARE(loaded.Note, link.Note);
        QVERIFY(loaded.IsWebLink());
        // The menu opens it in the browser.
        const QList<RLink> links = LoadLinks();
        QCOMPARE(links.size(), 1);
        // A web link's command is its address as a URL, so it opens in the browser.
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
        // Ids grow with each insert, so b gets the larger one.
        QVERIFY(idB > idA);

        TLink edited;
        QVERIFY(TLinkStore::LoadLink(idA, edited));
        edited.Title = QStringLiteral("甲改");
        edited.lpParameters = QStringLiteral("--version");
        // The update targets the loaded link's Id, changing title and parameters on that row only.
        QVERIFY(TLinkStore::UpdateLink(edited));
        QVERIFY(!TLinkStore::DeleteLink(b)); // Id -1: not stored, no row
        TLink second;
        QVERIFY(TLinkStore::LoadLink(idB, second));
        // A link loaded from the table carries its Id, so deleting it succeeds.
        QVERIFY(TLinkStore::DeleteLink(second));

        const QList<RLink> links = LoadLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].Title, QStringLiteral("甲改"));
        QCOMPARE(links[0].lpParameters, QStringLiteral("--version"));
        TLink gone;
        // A failed load leaves the Id at -1, and updating the deleted link returns false.
        QVERIFY(!TLinkStore::LoadLink(idB, gone));
        QCOMPARE(gone.Id, -1);
        QVERIFY(!TLinkStore::UpdateLink(second));
    }

    // A link to a document opens with the desktop's program for its kind;
    // only a program is started, and a page goes to the browser.
    void howALinkRuns_data()
    {
        // executable says whether the created file gets the owner execute bit.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("runs"); // url, document or program
        // The browser mark is never made into a file and runs as a URL.
        QTest::newRow("web page") << QStringLiteral("IEXPLORE.EXE") << false << QStringLiteral("url");
        QTest::newRow("pdf") << QStringLiteral("手册.pdf") << false << QStringLiteral("document");
        // A workbook with the execute bit still opens as a document, because its kind decides.
        QTest::newRow("workbook marked executable") << QStringLiteral("报价.xlsx") << true << QStringLiteral("document");
        // A name with no extension and no execute bit opens as a document.
        QTest::newRow("file of no known kind, not executable") << QStringLiteral("notes") << false
                                                               << QStringLiteral("document");
        // A script with the execute bit runs as a program, and a bare name like "touch" runs as
        // one because it is found on the PATH.
        QTest::newRow("script") << QStringLiteral("run.sh") << true << QStringLiteral("program");
        QTest::newRow("program on the path") << QStringLiteral("touch") << false << QStringLiteral("program");
    }
    void howALinkRuns()
    {
        QFETCH(QString, file);
        QFETCH(bool, executable);
        QFETCH(QString, runs);
        QTemporaryDir dir;
        RLink link;
        link.lpFile = file;
        link.lpParameters = QStringLiteral("http://example.test/a");
        // Names with a dot, and "notes", become real files in the temporary directory; the browser
        // mark and "touch" are left as given.
        if (file.contains(u'.') || file == QLatin1String("notes")) {
            if (file != QLatin1String("IEXPLORE.EXE")) {
                link.lpFile = dir.filePath(file);
                QFile f(link.lpFile);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // A shebang line gives the file content that a shell can run.
                f.write("#!/bin/sh\n");
                f.close();
                // The execute bit is added only when the row asks for it.
                if (executable)
                    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
            }
        }
        const TLinkCommand command = LinkCommand(link);
        // The kind is taken from the first non-empty field, checked in the order Url, Document,
        // Program.
        const QString got = !command.Url.isEmpty() ? QStringLiteral("url")
            : !command.Document.isEmpty()         ? QStringLiteral("document")
            : !command.Program.isEmpty()          ? QStringLiteral("program")
                                                  : QString();
        QCOMPARE(got, runs);
        if (runs == QLatin1String("document"))
            QCOMPARE(command.Document, QFileInfo(link.lpFile).absoluteFilePath());
        // Every kind of command has non-empty display text.
        QVERIFY(!LinkCommandText(command).isEmpty());
    }

    void problemsOfTheEditor_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The complete rows expect no message; the document row uses the one path existsForTest
        // accepts.
        QTest::newRow("web link complete") << true << QStringLiteral("网站") << QStringLiteral("http://x") << QString() << QString();
        QTest::newRow("document complete") << false << QStringLiteral("工具") << QString() << QStringLiteral("/opt/tool/run.sh") << QString();
        // A title of spaces counts as empty, and both problems appear in one message, the title
        // first.
        QTest::newRow("empty title and missing file")
            << false << QStringLiteral("  ") << QString() << QStringLiteral("/opt/none.exe")
            << QStringLiteral("请按以下提示完成各项内容:\t\r\"标题\" 不能为空\r文件 /opt/none.exe 不存在.");
        QTest::newRow("web link without address")
            << true << QStringLiteral("网站") << QString() << QString()
            << QStringLiteral("请按以下提示完成各项内容:\t\r\"网址\" 不能为空且应以 \"http://\" 开头.");
        // For a document link the address is ignored, so only the title and the file are reported.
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
        // ProblemsText is only called when there are problems; none compares as an empty string.
        QCOMPARE(problems.isEmpty() ? QString() : TLinkStore::ProblemsText(problems), message);
    }

    void aProgramOnThePathCountsAsExisting()
    {
        // Without an injected check, a bare program name found on the PATH counts as existing, and
        // an unknown name gives one problem.
        QVERIFY(TLinkStore::Problems(false, QStringLiteral("壳"), QString(), QStringLiteral("sh")).isEmpty());
        QCOMPARE(TLinkStore::Problems(false, QStringLiteral("壳"), QString(), QStringLiteral("no-such-program-xb")).size(), 1);
    }
};

// Registers the class with the shared test main.
XIANGBO_TEST(TestLinks);
#include "tst_links.moc"
