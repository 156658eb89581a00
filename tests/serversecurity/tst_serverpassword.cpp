#include "data/Database.h"
#include "session/Configer.h"
#include "session/IniFile.h"
#include "session/Keyring.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the server password is kept. Run twice: under with-keyring.sh
// (XIANGBO_TEST_KEYRING=1: a Secret Service must answer) and without a
// session bus, where cfg.ini keeps it scrambled as before.
namespace {

const QString kPassword = QStringLiteral("s3cret;\"密码");

bool keyringExpected() { return qEnvironmentVariable("XIANGBO_TEST_KEYRING") == QLatin1String("1"); }

void fillServer(TConfiger &config, const QString &server = QStringLiteral("db-host"))
{
    config.ProviderIdx = kProviderServer;
    config.MssqlServer = server;
    config.MssqlPort = 5432;
    config.MssqlDb = QStringLiteral("zivur3");
    config.MssqlUser = QStringLiteral("ws1");
    config.MssqlPw = kPassword;
}

QByteArray rawIni(const QString &folder, const QString &key)
{
    return TIniFile(folder + QStringLiteral("/cfg.ini")).ReadBytes(QStringLiteral("db"), key);
}

QString passwordOf(const QString &connStr) { return TDatabase::ParseConnectionString(connStr).Password; }

} // namespace

class TestServerPassword : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path(); }

  private slots:
    void initTestCase()
    {
        // Without the test's keyring there is none: whatever bus the machine has is not used.
        if (!keyringExpected()) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qputenv("XDG_RUNTIME_DIR", "/nonexistent");
        }
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void theKeyringAnswersWhereOneWasStarted() { QCOMPARE(Keyring::Available(), keyringExpected()); }

    void savedWhereItCanBeAndReadBack()
    {
        TConfiger config(folder());
        fillServer(config);
        QVERIFY(config.Save());
        const QByteArray storedPw = rawIni(folder(), QStringLiteral("mssqlPw"));
        const QString storedConnStr = QString::fromUtf8(ScrambleText(rawIni(folder(), QStringLiteral("ConnStr"))));
        if (keyringExpected()) {
            QCOMPARE(config.PasswordPlace(), TPasswordPlace::Keyring);
            // cfg.ini holds no form of it, neither alone nor in the connection string.
            QVERIFY(storedPw.isEmpty());
            QVERIFY(passwordOf(storedConnStr).isEmpty());
            QVERIFY(!storedConnStr.contains(QStringLiteral("s3cret")));
            QCOMPARE(rawIni(folder(), QStringLiteral("pwKeyring")), QByteArray("1"));
            QString secret, error;
            QVERIFY2(Keyring::Read(config.KeyringKey(), secret, error), qPrintable(error));
            QCOMPARE(secret, kPassword);
        } else {
            QCOMPARE(config.PasswordPlace(), TPasswordPlace::ConfigFile);
            QCOMPARE(storedPw, ScrambleText(kPassword.toUtf8()));
            QCOMPARE(passwordOf(storedConnStr), kPassword);
        }
        TConfiger again(folder());
        QCOMPARE(again.MssqlPw, kPassword);
        QCOMPARE(again.PasswordPlace(), config.PasswordPlace());
        QVERIFY(again.KeyringProblem().isEmpty());
        QCOMPARE(passwordOf(again.GetConnStr()), kPassword);
    }

    // A file written before the keyring was used: read as it is, and the
    // next save moves the password where a save puts it now.
    void anOldFileIsReadAndMovedOnSave()
    {
        QFile file(folder() + QStringLiteral("/cfg.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString connStr =
            QStringLiteral("Provider=QPSQL;Data Source=db-host,5432;Initial Catalog=zivur3;User ID=ws1;Password=old-pw;");
        file.write("[db]\r\nproviderIdx=0\r\nmssqlServer=db-host\r\nmssqlPort=5432\r\nmssqlDb=zivur3\r\nmssqlUser=ws1\r\n"
                   "mssqlPw=" + ScrambleText("old-pw") + "\r\nConnStr=" + ScrambleText(connStr.toUtf8()) + "\r\n");
        file.close();
        TConfiger old(folder());
        QCOMPARE(old.MssqlPw, QStringLiteral("old-pw"));
        QCOMPARE(old.PasswordPlace(), TPasswordPlace::ConfigFile);
        QCOMPARE(old.SslMode, QStringLiteral("prefer"));
        QCOMPARE(passwordOf(old.GetConnStr()), QStringLiteral("old-pw"));
        QVERIFY(old.Save());
        QCOMPARE(rawIni(folder(), QStringLiteral("mssqlPw")).isEmpty(), keyringExpected());
        QCOMPARE(TConfiger(folder()).MssqlPw, QStringLiteral("old-pw"));
    }

    // The entry follows the settings: another server gets its own entry and
    // the old one goes; an emptied password leaves no entry behind.
    void theEntryFollowsTheSettings()
    {
        if (!keyringExpected())
            QSKIP("keyring entries exist only where a keyring answers; the fallback run covers cfg.ini");
        TConfiger config(folder());
        fillServer(config);
        QVERIFY(config.Save());
        const QString firstKey = config.KeyringKey();
        fillServer(config, QStringLiteral("other-host"));
        QVERIFY(config.Save());
        QVERIFY(config.KeyringKey() != firstKey);
        QString secret, error;
        QVERIFY(!Keyring::Read(firstKey, secret, error));
        QVERIFY(Keyring::Read(config.KeyringKey(), secret, error));
        config.MssqlPw.clear();
        QVERIFY(config.Save());
        QCOMPARE(config.PasswordPlace(), TPasswordPlace::None);
        QVERIFY(!Keyring::Read(config.KeyringKey(), secret, error));
        QCOMPARE(rawIni(folder(), QStringLiteral("pwKeyring")), QByteArray("0"));
    }

    // A keyring that cannot be reached when cfg.ini is read loses nothing:
    // the entry stays and a save keeps pointing at it.
    void anUnreachableKeyringKeepsTheEntry()
    {
        if (!keyringExpected())
            QSKIP("needs a keyring to lose; the fallback run covers cfg.ini");
        TConfiger config(folder());
        fillServer(config);
        QVERIFY(config.Save());
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", "/nonexistent");
        TConfiger unreachable(folder());
        QVERIFY(unreachable.MssqlPw.isEmpty());
        QCOMPARE(unreachable.PasswordPlace(), TPasswordPlace::Keyring);
        QVERIFY(!unreachable.KeyringProblem().isEmpty());
        QVERIFY(unreachable.Save());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        qputenv("XDG_RUNTIME_DIR", runtime);
        TConfiger back(folder());
        QCOMPARE(back.MssqlPw, kPassword);
        QCOMPARE(passwordOf(back.GetConnStr()), kPassword);
    }
};

XIANGBO_TEST(TestServerPassword);
#include "tst_serverpassword.moc"
