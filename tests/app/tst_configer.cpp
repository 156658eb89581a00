/*
 * Tests TConfiger's reading and writing of cfg.ini, the reversible ScrambleText, building
 * connection strings, server aliases in alias.ini, and fetching a connection over HTTP from an RUR
 * server. Each test gets an empty QTemporaryDir as its data folder and a TRecordingSink that
 * collects user messages, so tests can assert that nothing was shown. THttpPeer answers RUR
 * requests on the loopback interface, while fileLines and rawValue read files back as raw bytes,
 * so the tests check the exact bytes on disk and not only what TConfiger reads again.
 */
#include "data/Database.h"
#include "data/Schema.h"
#include "session/Configer.h"
#include "session/ServerAlias.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

namespace
{

// The exact text every RUR failure must show once, CR LF and tab included.
const QString kRurFailure = QStringLiteral("\r\n无法获得RUR连接信息,请检查网络是否畅通.\t");

// A minimal HTTP/1.1 peer on the loopback interface: records the target of
// every request and answers each with Status and Body.
class THttpPeer : public QObject
{
  public:
    // Listens on a free loopback port; Url builds on that port, so the object must be alive while
    // TConfiger sends its request.
    THttpPeer()
    {
        connect(&server_, &QTcpServer::newConnection, this, &THttpPeer::accept);
        server_.listen(QHostAddress::LocalHost);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/rur").arg(server_.serverPort()); }

    // Status and Body are set before the request and are used for every answer.
    QByteArray Status = "200 OK";
    QByteArray Body;
    QList<QByteArray> Targets;

  private:
    void accept()
    {
        // Takes every pending connection, not just one, per newConnection signal.
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            // Each socket frees itself once the peer has closed it.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }
    void answer(QTcpSocket *socket)
    {
        // The request builds up in a dynamic property across readyRead chunks until the blank line
        // that ends the headers; any request body is ignored.
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        // Records the second word of the request line, such as "/rur?user=zq", which the tests
        // parse as a URL.
        Targets << request.left(request.indexOf("\r\n")).split(' ').value(1);
        // Content-Length and "Connection: close" tell the client where the body ends; the socket
        // is then closed from this side.
        socket->write("HTTP/1.1 " + Status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

// Splits on LF, drops the empty piece after a final break and strips a trailing CR, so
// "a\r\nb\r\n" gives {"a", "b"}. A file that cannot be opened gives an empty list.
QList<QByteArray> fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// QVERIFY inside this void helper only returns from the helper: the test is marked failed, but the
// caller goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TestConfiger : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Installed afresh in every init; it collects the messages that TConfiger would show the user.
    TRecordingSink *sink = nullptr;

    QString folder() const { return dir->path(); }
    QString cfgPath() const { return QDir(folder()).filePath(QStringLiteral("cfg.ini")); }
    QString aliasPath() const { return QDir(folder()).filePath(QStringLiteral("alias.ini")); }

    // The raw value of the first "Key=" line of cfg.ini; a null array when there is none.
    QByteArray rawValue(const QByteArray &key) const
    {
        // The match is exact and case-sensitive, so "jetfile" and "jetFile" are different keys
        // here.
        for (const QByteArray &line : fileLines(cfgPath()))
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return QByteArray();
    }

  private slots:
    void init()
    {
        // A new empty folder for every test, so cfg.ini and alias.ini always start absent.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        sink = TRecordingSink::Install();
    }
    void cleanup()
    {
        // The sink is detached before the folder goes, so no message reaches a sink from an
        // earlier test.
        SetMessageSink(nullptr);
        dir.reset();
    }

    void scrambleKnownTexts_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("scrambled");
        // Fixed outputs pin the exact bytes written, and the test also scrambles each output back
        // to its input.
        QTest::newRow("empty stays empty") << QByteArray() << QByteArray();
        QTest::newRow("first byte uses the second key character") << QByteArray("a") << QByteArray("f");
        // Eleven bytes, so the eleventh byte is scrambled by the same key position as the first.
        QTest::newRow("key wraps after ten bytes") << QByteArray("12345678901") << QByteArray("637<061?136");
        QTest::newRow("built-in password") << QByteArray("pebtrowl") << QByteArray("wdf|woqk");
        // Multi-byte UTF-8 text is scrambled byte by byte, without regard to character boundaries.
        QTest::newRow("UTF-8 bytes") << QString::fromUtf8("密码").toUtf8() << QByteArray::fromHex("e2ae82efa581");
    }
    void scrambleKnownTexts()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, scrambled);
        QCOMPARE(ScrambleText(plain), scrambled);
        QCOMPARE(ScrambleText(scrambled), plain);
    }

    void scrambleChangesOnlyLowBitsOfAnyByte()
    {
        // Three rounds over all 256 byte values plus one byte give 769 bytes, a length that covers
        // every byte value at several key positions.
        QByteArray all;
        for (int round = 0; round < 3; ++round)
            for (int b = 0; b < 256; ++b)
                all += char(b);
        all += 'x'; // a length that is no multiple of the key length
        const QByteArray scrambled = ScrambleText(all);
        QCOMPARE(scrambled.size(), all.size());
        QCOMPARE(ScrambleText(scrambled), all);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const uchar diff = uchar(all[i]) ^ uchar(scrambled[i]);
            // Each byte is changed by an XOR of at most 9, so only its low four bits can differ.
            QVERIFY2(diff <= 9, qPrintable(QStringLiteral("byte %1 changed by %2").arg(i).arg(diff)));
            // The change repeats every ten bytes: byte i is changed exactly as byte i − 10 was.
            if (i >= 10)
                QCOMPARE(diff, uchar(uchar(all[i - 10]) ^ uchar(scrambled[i - 10])));
        }
    }

    void missingFileReadsDefaults()
    {
        // With no cfg.ini the fields take their defaults, and reading must neither create the file
        // nor show any message.
        TConfiger cfg(folder());
        QCOMPARE(cfg.ProviderIdx, kProviderServer);
        QVERIFY(cfg.DefaultCon);
        QCOMPARE(cfg.MssqlPort, 5432);
        QVERIFY(cfg.MssqlServer.isEmpty());
        QVERIFY(cfg.MssqlPw.isEmpty());
        QVERIFY(cfg.JetFile.isEmpty());
        QVERIFY(cfg.ConnStr.isEmpty());
        QVERIFY(!cfg.SmartConnect);
        QCOMPARE(cfg.DefaultPw, QStringLiteral("pebtrowl"));
        QVERIFY(cfg.GetConnStr().isEmpty());
        QVERIFY(cfg.GetLastLoginId().isEmpty());
        QVERIFY2(!QFile::exists(cfgPath()), "reading must not create cfg.ini");
        QVERIFY(sink->Messages.isEmpty());
    }

    void defaultFolderIsTheDataFolder()
    {
        // ZQ_HOME chooses the data folder for the default constructor; it is unset at once so
        // later tests keep their own folders.
        qputenv("ZQ_HOME", folder().toUtf8());
        TConfiger cfg;
        qunsetenv("ZQ_HOME");
        QCOMPARE(cfg.FileName(), cfgPath());
        // The embedded provider with the default DefaultCon connects to zivur3.db in the data
        // folder.
        cfg.ProviderIdx = kProviderEmbedded;
        QCOMPARE(TDatabase::ParseConnectionString(cfg.GetConnStr()).DataSource,
                 QDir(folder()).filePath(QStringLiteral("zivur3.db")));
    }

    void readsFileOrFallsBackToDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("providerIdx");
        QTest::addColumn<bool>("defaultCon");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("server");

        QByteArray garbage;
        // 1024 bytes, each (b * 37 + round) & 0xff, none of which form a usable [db] section.
        for (int round = 0; round < 4; ++round)
            for (int b = 255; b >= 0; --b)
                garbage += char((b * 37 + round) & 0xff);
        // Each damaged row expects providerIdx 0, DefaultCon true and port 5432, and an empty
        // server unless the row gives a readable one.
        QTest::newRow("garbage bytes") << garbage << 0 << true << 5432 << QString();
        QTest::newRow("empty file") << QByteArray() << 0 << true << 5432 << QString();
        // Non-numeric numbers fall back to their defaults while string keys of the same section
        // are still read.
        QTest::newRow("non-numeric numbers")
            << QByteArray("[db]\nproviderIdx=abc\nmssqlPort=12x\ndefaultCon=yes\nmssqlServer=h1\n") << 0 << true << 5432
            << QStringLiteral("h1");
        // Too large a port falls back to 5432 instead of wrapping around, and an empty providerIdx
        // falls back as well.
        QTest::newRow("overflowing and empty numbers")
            << QByteArray("[db]\r\nmssqlPort=99999999999\r\nproviderIdx=\r\n") << 0 << true << 5432 << QString();
        // Explicit lengths keep the NUL bytes in the content: 22 bytes for the first part and 15
        // for the second. mssqlServer is then read as the UTF-8 decoding of its two raw bytes.
        QTest::newRow("binary values") << QByteArray("[db]\nConnStr=") +
                                              QByteArray("\xff\xfe\x00\x01garbage\nmssqlPw=\xc3\n", 22) +
                                              QByteArray("mssqlServer=\xe5\x00\n", 15)
                                       << 0 << true << 5432 << QString::fromUtf8("\xe5\x00", 2);
        // Keys count only inside [db]; a section that is present but empty gives the defaults.
        QTest::newRow("keys of another section")
            << QByteArray("[other]\nproviderIdx=2\nmssqlServer=x\n[db]\n") << 0 << true << 5432 << QString();
        // Section and key names match in any case, spaces around the key and the value are
        // dropped, and comments and CR LF are accepted.
        QTest::newRow("hand-written, any case, CRLF")
            << QByteArray("; comment\r\n[DB]\r\n  ProviderIdx = 2 "
                          "\r\nDEFAULTCON=0\r\nmssqlport=5433\r\nmssqlServer=db.local\r\n")
            << 2 << false << 5433 << QStringLiteral("db.local");
    }
    void readsFileOrFallsBackToDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, providerIdx);
        QFETCH(bool, defaultCon);
        QFETCH(int, port);
        QFETCH(QString, server);
        writeFile(cfgPath(), content);

        TConfiger cfg(folder());
        QCOMPARE(cfg.ProviderIdx, providerIdx);
        QCOMPARE(cfg.DefaultCon, defaultCon);
        QCOMPARE(cfg.MssqlPort, port);
        QCOMPARE(cfg.MssqlServer, server);
        // A damaged file is still written over without trouble.
        cfg.MssqlUser = QStringLiteral("after");
        QVERIFY(cfg.Save());
        TConfiger reread(folder());
        QCOMPARE(reread.MssqlUser, QStringLiteral("after"));
        QCOMPARE(reread.ProviderIdx, providerIdx);
    }

    void saveRoundTripsEveryKey_data()
    {
        QTest::addColumn<int>("providerIdx");
        QTest::addColumn<bool>("defaultCon");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<QString>("jetFile");
        QTest::addColumn<QString>("jetUser");
        QTest::addColumn<QString>("jetPw");
        QTest::addColumn<QString>("rurUrl");
        QTest::addColumn<QString>("rurUser");

        QTest::newRow("server, ASCII") << 0 << true << "db.example" << 5432 << "purchase"
                                       << "zq"
                                       << "s3cret"
                                       << "/data/a.db"
                                       << "ju"
                                       << "jp"
                                       << "http://rur.example/rur"
                                       << "ru";
        QTest::newRow("embedded file, Chinese")
            << 1 << false << QStringLiteral("服务器") << 1 << QStringLiteral("采购") << QStringLiteral("用户")
            << QStringLiteral("密码ü") << QStringLiteral("/数据/采购 1.db") << QStringLiteral("张三")
            << QStringLiteral("口令") << QStringLiteral("https://rur/采") << QStringLiteral("李四");
        // Empty values and port 0 must also survive saving and reading back.
        QTest::newRow("empty passwords") << 2 << true << "" << 0 << ""
                                         << ""
                                         << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "http://h/r"
                                         << "u";
        // Scrambled: " `f " (spaces at both ends), "\x7f]u" (DEL) and "=y?4".
        QTest::newRow("scrambles to awkward bytes") << 0 << false << "h" << 7 << "d"
                                                    << "u"
                                                    << "'ab("
                                                    << "x\\q"
                                                    << "x"
                                                    << ":x;<"
                                                    << ""
                                                    << "";
    }
    void saveRoundTripsEveryKey()
    {
        QFETCH(int, providerIdx);
        QFETCH(bool, defaultCon);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, db);
        QFETCH(QString, user);
        QFETCH(QString, pw);
        QFETCH(QString, jetFile);
        QFETCH(QString, jetUser);
        QFETCH(QString, jetPw);
        QFETCH(QString, rurUrl);
        QFETCH(QString, rurUser);

        TConfiger saved(folder());
        saved.ProviderIdx = providerIdx;
        saved.DefaultCon = defaultCon;
        saved.MssqlServer = server;
        saved.MssqlPort = port;
        saved.MssqlDb = db;
        saved.MssqlUser = user;
        saved.MssqlPw = pw;
        saved.JetFile = jetFile;
        saved.JetUser = jetUser;
        saved.JetPw = jetPw;
        saved.RurUrl = rurUrl;
        saved.RurUser = rurUser;
        // Save also rebuilds ConnStr from these fields, which the reading object must then see
        // unchanged.
        QVERIFY(saved.Save());

        TConfiger cfg(folder());
        QCOMPARE(cfg.ProviderIdx, providerIdx);
        QCOMPARE(cfg.DefaultCon, defaultCon);
        QCOMPARE(cfg.MssqlServer, server);
        QCOMPARE(cfg.MssqlPort, port);
        QCOMPARE(cfg.MssqlDb, db);
        QCOMPARE(cfg.MssqlUser, user);
        QCOMPARE(cfg.MssqlPw, pw);
        QCOMPARE(cfg.JetFile, jetFile);
        QCOMPARE(cfg.JetUser, jetUser);
        QCOMPARE(cfg.JetPw, jetPw);
        QCOMPARE(cfg.RurUrl, rurUrl);
        QCOMPARE(cfg.RurUser, rurUser);
        QCOMPARE(cfg.ConnStr, saved.ConnStr);

        // The file: plain key=value lines, numbers in decimal, booleans 1/0,
        // the scrambled values as their raw bytes.
        QCOMPARE(fileLines(cfgPath()).value(0), QByteArray("[db]"));
        // Numbers are written as plain decimal text and booleans as 1 or 0.
        QCOMPARE(rawValue("providerIdx"), QByteArray::number(providerIdx));
        QCOMPARE(rawValue("mssqlPort"), QByteArray::number(port));
        QCOMPARE(rawValue("defaultCon"), QByteArray(defaultCon ? "1" : "0"));
        QCOMPARE(rawValue("mssqlServer"), server.toUtf8());
        QCOMPARE(rawValue("jetUser"), jetUser.toUtf8());
        const QList<QPair<QByteArray, QString>> scrambled = {
            {"mssqlPw", pw}, {"jetfile", jetFile}, {"jetPw", jetPw}, {"ConnStr", saved.ConnStr}};
        for (const auto &[key, value] : scrambled) {
            QCOMPARE(rawValue(key), ScrambleText(value.toUtf8()));
            // A non-empty value must never be stored as written, and an empty one still gets its
            // "key=" line.
            if (!value.isEmpty())
                QVERIFY2(rawValue(key) != value.toUtf8(), key.constData());
            else
                QVERIFY2(fileLines(cfgPath()).contains(key + '='), key.constData());
        }
    }

    // Compares the ConnStr that Save stores with the string GetConnStr connects with; the two
    // differ only for the default embedded file.
    void saveBuildsConnStr_data()
    {
        QTest::addColumn<int>("providerIdx");
        QTest::addColumn<bool>("defaultCon");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("storedSource");
        QTest::addColumn<QString>("connectedSource"); // of GetConnStr; "<default>" for zivur3.db

        QTest::newRow("server") << 0 << true << "QPSQL"
                                << "db.example,5433"
                                << "db.example,5433";
        QTest::newRow("chosen embedded file") << 1 << false << "QSQLITE"
                                              << "/elsewhere/other.db"
                                              << "/elsewhere/other.db";
        // With DefaultCon on the embedded engine, the stored string keeps JetFile while GetConnStr
        // connects to zivur3.db in the data folder.
        QTest::newRow("default embedded file whatever jetfile holds") << 1 << true << "QSQLITE"
                                                                      << "/elsewhere/other.db"
                                                                      << "<default>";
    }
    void saveBuildsConnStr()
    {
        QFETCH(int, providerIdx);
        QFETCH(bool, defaultCon);
        QFETCH(QString, provider);
        QFETCH(QString, storedSource);
        QFETCH(QString, connectedSource);
        if (connectedSource == QLatin1String("<default>"))
            connectedSource = QDir(folder()).filePath(QStringLiteral("zivur3.db"));

        TConfiger saved(folder());
        saved.ProviderIdx = providerIdx;
        saved.DefaultCon = defaultCon;
        saved.MssqlServer = QStringLiteral("db.example");
        saved.MssqlPort = 5433;
        saved.MssqlDb = QStringLiteral("purchase");
        saved.MssqlUser = QStringLiteral("zq");
        saved.MssqlPw = QStringLiteral("s3cret");
        saved.JetFile = QStringLiteral("/elsewhere/other.db");
        QVERIFY(saved.Save());

        TConfiger cfg(folder());
        // Every item ends with ";", which reading one property relies on.
        QVERIFY2(cfg.ConnStr.endsWith(QLatin1Char(';')), qPrintable(cfg.ConnStr));
        const TConnectionSettings stored = TDatabase::ParseConnectionString(cfg.ConnStr);
        QCOMPARE(stored.Provider, provider);
        QCOMPARE(stored.DataSource, storedSource);
        // Host, port, database, user and password are checked only for the server provider, the
        // only one that stores them.
        if (providerIdx == kProviderServer) {
            QCOMPARE(stored.Host, QStringLiteral("db.example"));
            QCOMPARE(stored.Port, 5433);
            QCOMPARE(stored.Database, QStringLiteral("purchase"));
            QCOMPARE(stored.User, QStringLiteral("zq"));
            QCOMPARE(stored.Password, QStringLiteral("s3cret"));
        }
        const QString connStr = cfg.GetConnStr();
        QCOMPARE(TDatabase::ParseConnectionString(connStr).Provider, provider);
        QCOMPARE(TDatabase::ParseConnectionString(connStr).DataSource, connectedSource);
    }

    // Saving with the RUR provider empties ConnStr both in the object and in the file, whatever it
    // held before.
    void rurSavesNoConnStr()
    {
        TConfiger saved(folder());
        saved.ConnStr = QStringLiteral("Provider=QPSQL;Data Source=old;");
        saved.ProviderIdx = kProviderRur;
        QVERIFY(saved.Save());
        QVERIFY(saved.ConnStr.isEmpty());
        QVERIFY(TConfiger(folder()).ConnStr.isEmpty());
    }

    // A hand edit of mssqlServer shows in the field at once, but GetConnStr still uses the stored
    // ConnStr until a Save rebuilds it. SmartConnect keeps Save from writing an alias for the
    // server.
    void handEditedKeyTakesEffectAfterSave()
    {
        TConfiger saved(folder());
        saved.MssqlServer = QStringLiteral("h1");
        saved.SmartConnect = true;
        QVERIFY(saved.Save());
        QByteArray content;
        for (const QByteArray &line : fileLines(cfgPath()))
            content += (line.startsWith("mssqlServer=") ? QByteArray("mssqlServer=h2") : line) + "\r\n";
        writeFile(cfgPath(), content);

        TConfiger edited(folder());
        QCOMPARE(edited.MssqlServer, QStringLiteral("h2"));
        QCOMPARE(TDatabase::ParseConnectionString(edited.GetConnStr()).Host, QStringLiteral("h1"));
        edited.SmartConnect = true;
        QVERIFY(edited.Save());
        QCOMPARE(TDatabase::ParseConnectionString(edited.GetConnStr()).Host, QStringLiteral("h2"));
    }

    void otherContentSurvivesWrites()
    {
        // Holds a comment, a [Login] section and an unknown [db] key, all of which must survive a
        // Save.
        writeFile(cfgPath(),
                  "; kept comment\r\n[Login]\r\nLastLoginId=0007\r\n[db]\r\nextraKey=keep\r\nproviderIdx=1\r\n");
        TConfiger first(folder());
        TConfiger second(folder());
        QCOMPARE(first.GetLastLoginId(), QStringLiteral("0007"));

        // The login id written through one object survives a Save through another.
        second.SetLastLoginId(QStringLiteral("0042"));
        first.MssqlServer = QStringLiteral("x");
        first.SmartConnect = true;
        QVERIFY(first.Save());

        TConfiger cfg(folder());
        QCOMPARE(cfg.GetLastLoginId(), QStringLiteral("0042"));
        QCOMPARE(cfg.MssqlServer, QStringLiteral("x"));
        QCOMPARE(cfg.ProviderIdx, kProviderEmbedded);
        const QList<QByteArray> lines = fileLines(cfgPath());
        QVERIFY(lines.contains("; kept comment"));
        QVERIFY(lines.contains("extraKey=keep"));
        // Each line is counted to show that rewriting the file duplicates neither keys nor section
        // headers.
        QCOMPARE(lines.count("providerIdx=1"), 1);
        QCOMPARE(lines.count("[db]"), 1);
        QCOMPARE(lines.count("[Login]"), 1);
    }

    void lastLoginIdInFreshFile()
    {
        TConfiger cfg(folder());
        cfg.SetLastLoginId(QStringLiteral("张三"));
        QCOMPARE(TConfiger(folder()).GetLastLoginId(), QStringLiteral("张三"));
        // A fresh file written only by SetLastLoginId holds just the [Login] section, with the id
        // as raw UTF-8.
        QCOMPARE(fileLines(cfgPath()), (QList<QByteArray>{"[Login]", QStringLiteral("LastLoginId=张三").toUtf8()}));
    }

    // Both kinds of write leave cfg.ini readable and writable by its owner alone, even when the
    // file was readable by everyone before.
    void cfgIsReadableByItsOwnerOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("viaSave");
        QTest::newRow("new file, Save") << false << true;
        QTest::newRow("new file, SetLastLoginId") << false << false;
        QTest::newRow("world-readable file, Save") << true << true;
        QTest::newRow("world-readable file, SetLastLoginId") << true << false;
    }
    void cfgIsReadableByItsOwnerOnly()
    {
        QFETCH(bool, existing);
        QFETCH(bool, viaSave);
        if (existing) {
            writeFile(cfgPath(), "[db]\r\nproviderIdx=1\r\n");
            QVERIFY(QFile::setPermissions(cfgPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        TConfiger cfg(folder());
        cfg.MssqlPw = QStringLiteral("secret");
        if (viaSave)
            QVERIFY(cfg.Save());
        else
            cfg.SetLastLoginId(QStringLiteral("0001"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions permissions = QFile::permissions(cfgPath());
        QVERIFY(permissions & QFileDevice::ReadOwner);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        // No group or other permission bit may remain set.
        QCOMPARE(permissions & others, QFileDevice::Permissions());
    }

    void getConnStrAppliesServerAlias_data()
    {
        QTest::addColumn<QByteArray>("aliases");
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("expected");
        const QString server =
            QStringLiteral("Provider=QPSQL;Data Source=srv,1433;Initial Catalog=d;User ID=u;Password=p;");

        QTest::newRow("no alias file") << QByteArray() << server << server;
        QTest::newRow("alias with port")
            << QByteArray("srv=DBMSSOCN,10.0.0.5,5433\r\n") << server
            << "Provider=QPSQL;Data Source=10.0.0.5,5433;Initial Catalog=d;User ID=u;Password=p;";
        QTest::newRow("alias without port")
            << QByteArray("srv=DBMSSOCN,10.0.0.5\r\n") << server
            << "Provider=QPSQL;Data Source=10.0.0.5;Initial Catalog=d;User ID=u;Password=p;";
        // The lookup ignores case, and a Data Source without a port takes the alias's host and
        // port.
        QTest::newRow("name without port, any case")
            << QByteArray("other=DBMSSOCN,h,1\nSRV=DBMSSOCN,h2,6000\n") << "Provider=QPSQL;Data Source=srv;User ID=u;"
            << "Provider=QPSQL;Data Source=h2,6000;User ID=u;";
        QTest::newRow("alias of another server") << QByteArray("other=DBMSSOCN,h,1\r\n") << server << server;
        // A named-pipe alias and a DBMSSOCN alias with no host are both ignored.
        QTest::newRow("not a TCP alias") << QByteArray("srv=DBNMPNTW,\\\\srv\\pipe\r\nsrv2=DBMSSOCN\r\n") << server
                                         << server;
        const QString embedded = QStringLiteral("Provider=QSQLITE;Data Source=srv;");
        QTest::newRow("embedded file untouched") << QByteArray("srv=DBMSSOCN,h,1\r\n") << embedded << embedded;
    }
    void getConnStrAppliesServerAlias()
    {
        QFETCH(QByteArray, aliases);
        QFETCH(QString, connStr);
        QFETCH(QString, expected);
        if (!aliases.isEmpty())
            writeFile(aliasPath(), aliases);
        TConfiger cfg(folder());
        cfg.ProviderIdx = kProviderServer;
        // ConnStr is set directly without a Save, so only GetConnStr's alias step is under test.
        cfg.ConnStr = connStr;
        QCOMPARE(cfg.GetConnStr(), expected);
    }

    void setServerAliasWritesOneLine_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("with port") << "5432" << QByteArray("srv=DBMSSOCN,srv,5432");
        QTest::newRow("empty port") << "" << QByteArray("srv=DBMSSOCN,srv");
    }
    void setServerAliasWritesOneLine()
    {
        QFETCH(QString, port);
        QFETCH(QByteArray, line);
        writeFile(aliasPath(), "other=DBMSSOCN,other,1\r\nsrv=DBMSSOCN,srv,1\r\n");
        TConfiger cfg(folder());
        // The third argument false writes the alias: only that line changes, in place, and an
        // empty port leaves off the last field.
        cfg.SetServerAlias(QStringLiteral("srv"), port, false);
        QCOMPARE(fileLines(aliasPath()), (QList<QByteArray>{"other=DBMSSOCN,other,1", line}));
    }

    void setServerAliasRemoves()
    {
        writeFile(aliasPath(), "srv=DBMSSOCN,srv,1\r\nother=DBMSSOCN,other,2\r\n");
        TConfiger cfg(folder());
        // True removes the alias, matching the name in any case; removing a name that is not there
        // leaves the file as it was.
        cfg.SetServerAlias(QStringLiteral("SRV"), QStringLiteral("1"), true);
        QCOMPARE(fileLines(aliasPath()), QList<QByteArray>{"other=DBMSSOCN,other,2"});
        cfg.SetServerAlias(QStringLiteral("missing"), QString(), true);
        QCOMPARE(fileLines(aliasPath()), QList<QByteArray>{"other=DBMSSOCN,other,2"});
    }

    void saveKeepsServerAlias_data()
    {
        QTest::addColumn<bool>("smartConnect");
        QTest::addColumn<QString>("alias");
        QTest::newRow("plain connect writes the alias") << false << "DBMSSOCN,db1,5433";
        QTest::newRow("smart connect removes it") << true << "";
    }
    // Save writes an alias from MssqlServer and MssqlPort unless SmartConnect is set, in which
    // case it removes any alias for that server.
    void saveKeepsServerAlias()
    {
        QFETCH(bool, smartConnect);
        QFETCH(QString, alias);
        writeFile(aliasPath(), "db1=DBMSSOCN,db1,1\r\n");
        TConfiger cfg(folder());
        cfg.MssqlServer = QStringLiteral("db1");
        cfg.MssqlPort = 5433;
        cfg.SmartConnect = smartConnect;
        QVERIFY(cfg.Save());
        QCOMPARE(ReadServerAlias(folder(), QStringLiteral("db1")), alias);
    }

    void unwritableFolderFailsQuietly()
    {
        // A plain file used as the folder makes every write fail.
        const QString notAFolder = QDir(folder()).filePath(QStringLiteral("plain-file"));
        writeFile(notAFolder, "x");
        TConfiger cfg(notAFolder);
        cfg.SetServerAlias(QStringLiteral("srv"), QStringLiteral("1"), false);
        QVERIFY(ReadServerAlias(notAFolder, QStringLiteral("srv")).isEmpty());
        cfg.MssqlServer = QStringLiteral("srv");
        QVERIFY(!cfg.Save());
        cfg.SetLastLoginId(QStringLiteral("1"));
        // The failures stay silent: no message is shown, and only Save reports false.
        QVERIFY(sink->Messages.isEmpty());
    }

    void rurReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("host"); // empty: no connection string
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("alias");

        // A reply must have exactly five lines: host, port, user, password and database.
        QTest::newRow("five lines") << QByteArray("db.example\n5433\nzq\ns3cret\npurchase\n") << "db.example" << 5433
                                    << "DBMSSOCN,db.example,5433";
        QTest::newRow("five lines, CRLF, no final break")
            << QByteArray("db.example\r\n5433\r\nzq\r\ns3cret\r\npurchase") << "db.example" << 5433
            << "DBMSSOCN,db.example,5433";
        // An empty port line gives port 5432 and an alias without a port.
        QTest::newRow("empty port line") << QByteArray("db.example\n\nzq\ns3cret\npurchase\n") << "db.example" << 5432
                                         << "DBMSSOCN,db.example";
        // Four or six lines, or an empty body, give no connection string and write no alias.
        QTest::newRow("four lines") << QByteArray("db.example\n5433\nzq\ns3cret\n") << "" << 0 << "";
        QTest::newRow("six lines") << QByteArray("db.example\n5433\nzq\ns3cret\npurchase\nmore\n") << "" << 0 << "";
        QTest::newRow("empty body") << QByteArray() << "" << 0 << "";
    }
    void rurReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, alias);
        THttpPeer peer;
        peer.Body = body;
        TConfiger cfg(folder());
        cfg.ProviderIdx = kProviderRur;
        cfg.RurUrl = peer.Url();
        cfg.RurUser = QStringLiteral("zq");

        // GetConnStr must finish the whole exchange within the call, since the peer records its
        // request only when events are processed, and exactly one request is sent.
        const QString connStr = cfg.GetConnStr();
        QCOMPARE(peer.Targets.size(), 1);
        QVERIFY(sink->Messages.isEmpty());
        QCOMPARE(ReadServerAlias(folder(), QStringLiteral("db.example")), alias);
        if (host.isEmpty()) {
            QVERIFY(connStr.isEmpty());
            return;
        }
        QVERIFY2(connStr.endsWith(QLatin1Char(';')), qPrintable(connStr));
        const TConnectionSettings s = TDatabase::ParseConnectionString(connStr);
        QCOMPARE(s.Provider, QStringLiteral("QPSQL"));
        QCOMPARE(s.Host, host);
        QCOMPARE(s.Port, port);
        QCOMPARE(s.User, QStringLiteral("zq"));
        QCOMPARE(s.Password, QStringLiteral("s3cret"));
        QCOMPARE(s.Database, QStringLiteral("purchase"));
    }

    void rurUserIsEncoded_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("Chinese and a space") << QStringLiteral("张 三");
        // '&', '=' and '#' must be percent-encoded so the user stays the one "user" query item.
        QTest::newRow("query characters") << QStringLiteral("a&user=b#c");
        QTest::newRow("plus and percent") << QStringLiteral("x+y%20z");
    }
    void rurUserIsEncoded()
    {
        QFETCH(QString, user);
        THttpPeer peer;
        TConfiger cfg(folder());
        cfg.RurUrl = peer.Url();
        cfg.RurUser = user;
        // Called directly, so the fetch is tested apart from the provider and without GetConnStr.
        cfg.FetchRurConnStr();
        QCOMPARE(peer.Targets.size(), 1);
        const QUrl target(QString::fromLatin1(peer.Targets.first()));
        QCOMPARE(target.path(), QStringLiteral("/rur"));
        const QUrlQuery query(target);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), user);
    }

    void rurFailureShowsMessage_data()
    {
        QTest::addColumn<QString>("kind");
        // Three ways to fail: a port with nothing listening, an HTTP 500 carrying an otherwise
        // valid body, and an empty URL.
        QTest::newRow("unreachable address") << "closed";
        QTest::newRow("server error") << "500";
        QTest::newRow("no address") << "empty";
    }
    void rurFailureShowsMessage()
    {
        QFETCH(QString, kind);
        THttpPeer peer;
        peer.Status = "500 Internal Server Error";
        peer.Body = "db.example\n5433\nzq\ns3cret\npurchase\n";
        TConfiger cfg(folder());
        cfg.ProviderIdx = kProviderRur;
        if (kind == QLatin1String("closed")) {
            QTcpServer closed;
            // Listening and then closing leaves a loopback port where the connection is refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            cfg.RurUrl = QStringLiteral("http://127.0.0.1:%1/rur").arg(closed.serverPort());
            closed.close();
        } else if (kind == QLatin1String("500")) {
            cfg.RurUrl = peer.Url();
        }
        QVERIFY(cfg.GetConnStr().isEmpty());
        // Exactly one message is shown, and no alias file is created.
        QCOMPARE(sink->Messages, QStringList{kRurFailure});
        QVERIFY(!QFile::exists(aliasPath()));
    }
};

XIANGBO_TEST(TestConfiger);
#include "tst_configer.moc"
