/*
 * Checks that each way cfg.ini can be damaged is reported by ConnectDatabase in one message that
 * names the file and the kind of damage, that the configuration dialog is then asked for exactly
 * once, and that the damaged entry is left as it was. Each test gets a fresh temporary folder in
 * init, plants one fault there with makeFault, and drives ConnectDatabase with a dialog callback
 * that counts its calls while TRecordingSink collects the messages. Further tests check that OK in
 * the dialog rewrites a damaged file, that a UTF-8 byte-order mark is read through, and that a
 * folder in place of the database file is named as a folder.
 */
#include "RobustnessSupport.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace
{

// The kinds of damage makeFault can plant, one per data row.
enum class TFault { Empty, Folder, LinkLoop, NoPermission, Garbage, BadProvider, NoConnection, UnknownConnection };

} // namespace
// Registers TFault with Qt's meta-type system so QTest::addColumn and QFETCH accept it; the macro
// must stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TFault)

// Each fault of cfg.ini is said in words that name the file and the fault,
// and leads to the configuration dialog.
class TestConfigFaults : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Made anew in init and dropped in cleanup, so every data row starts from an empty folder;
    // cleanup still uses it for cfgPath before the reset.
    std::unique_ptr<QTemporaryDir> dir;

    // The configuration path the tests damage and later expect to see, in native form, inside the
    // message.
    QString cfgPath() const { return QDir(dir->path()).filePath(QStringLiteral("cfg.ini")); }

    // True only if the file opened and every byte was written; an empty array writes 0 of 0 bytes
    // and counts as success, which is how the Empty fault gets a zero-length file.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A failed QVERIFY here returns only from makeFault, so each caller checks
    // QTest::currentTestFailed afterwards.
    void makeFault(TFault fault)
    {
        const QString path = cfgPath();
        switch (fault) {
        case TFault::Empty:
            QVERIFY(writeFile(path, QByteArray()));
            break;
        case TFault::Folder:
            // Makes a directory named cfg.ini, so the path exists but is no file.
            QVERIFY(QDir().mkpath(path));
            break;
        case TFault::LinkLoop:
            // A symbolic link pointing at itself: resolving it loops, so the name exists yet the
            // file cannot be read.
            QVERIFY(QFile::link(path, path));
            break;
        case TFault::NoPermission:
            // The content itself is valid, so only the missing read right can be at fault; cleanup
            // gives read and write back.
            QVERIFY(writeFile(path, "[db]\r\nproviderIdx=1\r\n"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            break;
        case TFault::Garbage: {
            QByteArray bytes;
            // Fixed, repeatable bytes: byte i is (i*37+11) mod 256, so byte 0 is 11, byte 1 is 48
            // and byte 7 is 270 mod 256 = 14; since 37 is odd the 512 bytes run through all 256
            // values twice.
            for (int i = 0; i < 512; ++i)
                bytes += char((i * 37 + 11) % 256);
            QVERIFY(writeFile(path, bytes));
            break;
        }
        case TFault::BadProvider:
            // Section and key are right, but the index is a word where a number is expected.
            QVERIFY(writeFile(path, "[db]\r\nproviderIdx=server\r\n"));
            break;
        case TFault::NoConnection:
            // A well-formed file naming a server but holding no ConnStr; the message for this row
            // must also start with the connection-failure heading, checked below.
            QVERIFY(writeFile(path, "[db]\r\nproviderIdx=0\r\nmssqlServer=db-host\r\n"));
            break;
        case TFault::UnknownConnection:
            QVERIFY(writeFile(path,
                              "[db]\r\nproviderIdx=0\r\nConnStr=" + ScrambleText("Data Source=db-host;junk") + "\r\n"));
            break;
        }
    }

  private slots:
    // The global Database is disconnected so ConnectDatabase has to read cfg.ini instead of
    // reusing an open connection.
    void init()
    {
        sink = TRecordingSink::Install();
        InitDataAccess();
        Database->SetConnected(false);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        // Gives back the read right taken by the NoPermission row; on rows where the path is a
        // folder, a link or absent the call's result is ignored.
        QFile::setPermissions(cfgPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dir.reset();
        SetMessageSink(nullptr);
    }

    // Each row pairs a fault with the words its message must contain; the self-link and the
    // missing read right share one wording.
    void faultIsNamedAndLeadsToTheDialog_data()
    {
        QTest::addColumn<TFault>("fault");
        QTest::addColumn<QString>("words");
        QTest::newRow("empty file") << TFault::Empty << "cfg.ini 是空的";
        QTest::newRow("folder in its place") << TFault::Folder << "cfg.ini 是一个文件夹";
        QTest::newRow("link that cannot be read") << TFault::LinkLoop << "cfg.ini 无法读取";
        QTest::newRow("no read permission") << TFault::NoPermission << "cfg.ini 无法读取";
        QTest::newRow("binary garbage") << TFault::Garbage << "cfg.ini 内容损坏";
        QTest::newRow("provider index no number") << TFault::BadProvider << "cfg.ini 内容损坏";
        QTest::newRow("no connection string") << TFault::NoConnection << "cfg.ini 中没有数据库连接";
        QTest::newRow("connection string unreadable") << TFault::UnknownConnection << "cfg.ini 中的数据库连接无法识别";
    }
    void faultIsNamedAndLeadsToTheDialog()
    {
        QFETCH(TFault, fault);
        QFETCH(QString, words);
        const QString path = cfgPath();
        // Running as root, the permission bits would not stop the read, so this row could not
        // produce its fault.
        if (fault == TFault::NoPermission && geteuid() == 0)
            QSKIP("the superuser reads a file without read permission; the unreadable link covers the fault");
        makeFault(fault);
        // makeFault's own failures end only makeFault, so the test stops here itself.
        if (QTest::currentTestFailed())
            return;
        // Snapshot of the damaged entry, compared at the end to prove nothing replaced or rewrote
        // it.
        const QFileInfo before(path);
        // Start-up leaves whatever lies there alone.
        QString error;
        // Start-up's default-config step must still report success with a damaged file present.
        QVERIFY(EnsureDefaultConfig(dir->path(), error));

        int dialogs = 0;
        // The callback returns false, as a declined dialog, so ConnectDatabase must give up and
        // report failure after one dialog.
        QVERIFY(!ConnectDatabase(
            [&](TConfiger &) {
                ++dialogs;
                return false;
            },
            dir->path()));
        QCOMPARE(dialogs, 1);
        // The fault is reported once, not once per reader or per retry.
        QCOMPARE(sink->Messages.size(), 1);
        const QString message = sink->Last();
        QVERIFY2(message.contains(words), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("请重新设置数据库连接")), qPrintable(message));
        if (fault == TFault::NoConnection) // no fault of the file: the connection fails
            QVERIFY2(message.startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")), qPrintable(message));
        // The unreadable-connection row is the only one whose message need not carry the file's
        // native path.
        if (fault != TFault::UnknownConnection)
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        // No row may fall through to the generic provider message.
        QVERIFY(!message.contains(QStringLiteral("未知的数据库提供者")));
        const QFileInfo after(path);
        // Same kind of entry and same size means neither start-up nor the failed connect touched
        // it.
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.size(), before.size());
    }

    // After OK in the dialog the file is written anew, and the next attempt
    // connects: a damaged file does not bring the dialog back for ever.
    void okInTheDialogRepairsTheFile_data()
    {
        QTest::addColumn<TFault>("fault");
        QTest::newRow("empty file") << TFault::Empty;
        QTest::newRow("binary garbage") << TFault::Garbage;
        QTest::newRow("provider index no number") << TFault::BadProvider;
        QTest::newRow("connection string unreadable") << TFault::UnknownConnection;
    }
    void okInTheDialogRepairsTheFile()
    {
        QFETCH(TFault, fault);
        // The test database is set up first and the global connection dropped right after, so
        // ConnectDatabase has to start from the damaged file.
        TTestDatabase db;
        Database->SetConnected(false);
        makeFault(fault);
        if (QTest::currentTestFailed())
            return;
        int dialogs = 0;
        // The callback fills the dialog's TConfiger with the test database and returns whether
        // Save wrote it; ConnectDatabase then tries again with those settings and must connect.
        QVERIFY(ConnectDatabase(
            [&](TConfiger &config) {
                ++dialogs;
                PointAtTestDatabase(config, db);
                return config.Save();
            },
            dir->path()));
        QCOMPARE(dialogs, 1);
        // The one message is the fault report given before the dialog; the successful retry adds
        // none.
        QCOMPARE(sink->Messages.size(), 1);
        // A TConfiger read afresh from the folder finds no fault in the rewritten file.
        QCOMPARE(TConfiger(dir->path()).Fault(), QString());
    }

    // A byte-order mark before "[db]" is no fault: the file reads as without it.
    void byteOrderMarkIsAccepted()
    {
        TTestDatabase db;
        Database->SetConnected(false);
        TConfiger config(dir->path());
        PointAtTestDatabase(config, db);
        // A good file is saved first so its plain bytes serve as the reference.
        QVERIFY(config.Save());
        QFile file(cfgPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray plain = file.readAll();
        file.close();
        // The mark is only meaningful directly before the section header, so the saved file must
        // begin with it.
        QVERIFY(plain.startsWith("[db]"));
        // Same bytes again, now led by the three-byte UTF-8 byte-order mark.
        QVERIFY(writeFile(cfgPath(), "\xEF\xBB\xBF" + plain));
        const TConfiger withMark(dir->path());
        QCOMPARE(withMark.Fault(), QString());
        // Values read through the mark must equal those saved, not merely parse without a fault.
        QCOMPARE(withMark.ProviderIdx, config.ProviderIdx);
        QCOMPARE(withMark.ConnStr, config.ConnStr);
        int dialogs = 0;
        QVERIFY(ConnectDatabase(
            [&](TConfiger &) {
                ++dialogs;
                return false;
            },
            dir->path()));
        // No dialog and no message: the mark causes no fault at any stage of the connect.
        QCOMPARE(dialogs, 0);
        QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Messages.join(QLatin1Char('|'))));
    }

    // A folder where the database file should be is named as a folder, the
    // chosen file and the default file alike.
    void folderInPlaceOfTheDatabaseFile_data()
    {
        QTest::addColumn<bool>("defaultFile");
        QTest::newRow("default file") << true;
        QTest::newRow("chosen file") << false;
    }
    void folderInPlaceOfTheDatabaseFile()
    {
        QFETCH(bool, defaultFile);
        TConfiger config(dir->path());
        config.ProviderIdx = kProviderEmbedded;
        config.DefaultCon = defaultFile;
        // The default row uses the path TConfiger derives itself; the chosen row uses a file
        // inside the temporary folder.
        const QString dbPath =
            defaultFile ? config.DefaultDatabaseFile() : QDir(dir->path()).filePath(QStringLiteral("data.db"));
        config.JetFile = dbPath;
        QVERIFY(config.Save());
        // The folder is made after saving, so the configuration is sound and only the database
        // path is wrong.
        QVERIFY(QDir().mkpath(dbPath));
        QString error;
        // Preparing the default database file must succeed without replacing the folder.
        QVERIFY(EnsureDefaultDatabaseFile(dir->path(), error));
        int dialogs = 0;
        QVERIFY(!ConnectDatabase(
            [&](TConfiger &) {
                ++dialogs;
                return false;
            },
            dir->path()));
        QCOMPARE(dialogs, 1);
        QCOMPARE(sink->Messages.size(), 1);
        // The message carries the exact path followed by the folder wording.
        QVERIFY2(sink->Last().contains(dbPath + QStringLiteral(" 是一个文件夹,不是数据库文件")),
                 qPrintable(sink->Last()));
        // The folder is still there: nothing put a database file in its place.
        QVERIFY(QFileInfo(dbPath).isDir());
    }
};

XIANGBO_TEST(TestConfigFaults);
#include "tst_configfaults.moc"
