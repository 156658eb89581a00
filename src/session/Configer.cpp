/*
 * Keeps the database settings of cfg.ini, in its section db, as public fields. Load reads them,
 * unscrambles the scrambled ones, fetches a keyring password when db/pwKeyring is set and records
 * the file's fault. Save writes the fields back, decides whether the server password goes to the
 * keyring or is scrambled into the file, rebuilds ConnStr and writes or removes the server alias.
 * GetConnStr picks the string for the provider: the default embedded file, a string fetched from
 * the RUR service, or the stored one. It then adds a keyring password and applies the alias. The
 * last login id lives in section Login, and the file is refreshed before each access so that
 * writes by others are kept.
 */
#include "session/Configer.h"

#include "data/Database.h"
#include "data/MessageSink.h"
#include "data/Schema.h"
#include "data/ServerTls.h"
#include "session/DataFolder.h"
#include "session/Keyring.h"
#include "session/ServerAlias.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace
{

// Section db holds every connection setting; section Login holds only the last login id.
const QString kDb = QStringLiteral("db");
const QString kLogin = QStringLiteral("Login");

const QString kProviderIdx = QStringLiteral("providerIdx");
const QString kDefaultCon = QStringLiteral("defaultCon");
const QString kMssqlServer = QStringLiteral("mssqlServer");
const QString kMssqlPort = QStringLiteral("mssqlPort");
const QString kMssqlDb = QStringLiteral("mssqlDb");
const QString kMssqlUser = QStringLiteral("mssqlUser");
const QString kMssqlPw = QStringLiteral("mssqlPw");
const QString kJetFile = QStringLiteral("jetfile");
const QString kJetUser = QStringLiteral("jetUser");
const QString kJetPw = QStringLiteral("jetPw");
const QString kRurUrl = QStringLiteral("rurUrl");
const QString kRurUser = QStringLiteral("rurUser");
// The whole stored connection string is scrambled; with a keyring password it holds no Password
// key.
const QString kConnStr = QStringLiteral("ConnStr");
const QString kDefaultPw = QStringLiteral("defaultPw");
const QString kLastLoginId = QStringLiteral("LastLoginId");
const QString kConnectTimeout = QStringLiteral("connectTimeout");
const QString kRurTimeout = QStringLiteral("rurTimeout");
const QString kSslMode = QStringLiteral("sslMode");
// When true, the server password is in the keyring and db/mssqlPw is written empty.
const QString kPwKeyring = QStringLiteral("pwKeyring");
const QString kSslRootCert = QStringLiteral("sslRootCert");

// A time-out in seconds: Def when missing, not a number or not positive.
int readSeconds(const TIniFile &ini, const QString &key, int def)
{
    // A stored 0 or -5 gives Def, so a zero in cfg.ini never turns a time-out off.
    const int value = ini.ReadInteger(kDb, key, def);
    return value > 0 ? value : def;
}

// What the dialog asks for after every fault of cfg.ini.
const QString kWhatToDo = QStringLiteral("\r\n请重新设置数据库连接.");

QString readScrambled(const TIniFile &ini, const QString &key)
{
    // The raw bytes are unscrambled before UTF-8 decoding, because scrambled bytes need not be
    // valid UTF-8.
    return QString::fromUtf8(ScrambleText(ini.ReadBytes(kDb, key)));
}

void writeScrambled(TIniFile &ini, const QString &key, const QString &value)
{
    // The mirror of readScrambled: encode to UTF-8 first, then scramble, and store the result as
    // bytes.
    ini.WriteBytes(kDb, key, ScrambleText(value.toUtf8()));
}

// "host,port", or the host alone when there is no port.
QString serverSource(const QString &host, const QString &port)
{
    // Example: "db1" and "5432" give "db1,5432", and "db1" with an empty port gives "db1";
    // QString::number never yields an empty port, so only a RUR reply can omit it.
    return port.isEmpty() ? host : host + QLatin1Char(',') + port;
}

QString serverConnStr(const QString &source, const QString &db, const QString &user, const QString &password,
                      const QString &sslMode, const QString &sslRootCert)
{
    // One pass of arg(), so a "%1" inside a value stays as it is.
    QString connStr = QStringLiteral("Provider=QPSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;")
                          .arg(ConnStrValue(source), ConnStrValue(db), ConnStrValue(user));
    // Optional keys are added only when their value is non-empty, so an empty password leaves out
    // Password rather than writing an empty one. Example: no password and sslMode "prefer" end the
    // string with "User ID=…;sslmode=…;", each value passed through ConnStrValue.
    if (!password.isEmpty())
        connStr += QStringLiteral("Password=") + ConnStrValue(password) + QLatin1Char(';');
    if (!sslMode.isEmpty())
        connStr += QStringLiteral("sslmode=") + ConnStrValue(sslMode) + QLatin1Char(';');
    if (!sslRootCert.isEmpty())
        connStr += QStringLiteral("sslrootcert=") + ConnStrValue(sslRootCert) + QLatin1Char(';');
    return connStr;
}

// The lines of a reply body, split the way a text list splits them: at "\r\n",
// "\n" or "\r", and a final line break opens no further line.
QStringList replyLines(const QByteArray &body)
{
    // An empty body gives no lines at all rather than one empty line, so the five-line check of
    // FetchRurConnStr rejects it.
    if (body.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = QString::fromUtf8(body).split(lineBreak);
    // Example: "a\r\nb\n" splits into "a", "b", "" and drops the last. Only one trailing empty
    // line goes, so "a\n\n" keeps "a" and "".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QByteArray ScrambleText(const QByteArray &text)
{
    static const char key[] = "quorvintal";
    QByteArray result = text;
    // Positions count from 1 to follow the documented rule: byte i-1 uses key[i % 10], so the
    // tenth byte wraps to key[0]. The length never changes.
    for (qsizetype i = 1; i <= result.size(); ++i)
        result[i - 1] = char(result[i - 1] ^ (uchar(key[i % 10]) % 10));
    return result;
}

// ini_'s path uses folder_, which works only because folder_ is declared before ini_ and is
// therefore initialized first.
TConfiger::TConfiger(const QString &folder)
    : folder_(folder.isEmpty() ? DataFolder() : folder), ini_(QDir(folder_).filePath(QStringLiteral("cfg.ini")))
{
    // It holds passwords, scrambled but not encrypted.
    ini_.SetOwnerOnly(true);
    // Loading here makes the fields and Fault describe the file from construction on.
    Load();
}

QString TConfiger::DefaultDatabaseFile() const
{
    return QDir(folder_).filePath(QStringLiteral("zivur3.db"));
}

void TConfiger::Load()
{
    // Refresh rereads the file, so a Load after the dialog's Save sees what was written.
    ini_.Refresh();
    ProviderIdx = ini_.ReadInteger(kDb, kProviderIdx, kProviderServer);
    DefaultCon = ini_.ReadBool(kDb, kDefaultCon, true);
    MssqlServer = ini_.ReadString(kDb, kMssqlServer);
    MssqlPort = ini_.ReadInteger(kDb, kMssqlPort, kDefaultServerPort);
    MssqlDb = ini_.ReadString(kDb, kMssqlDb);
    MssqlUser = ini_.ReadString(kDb, kMssqlUser);
    MssqlPw = readScrambled(ini_, kMssqlPw);
    // This is the file's answer; a set db/pwKeyring overrides it below. The keyring state is
    // cleared so that a reload carries none from before.
    passwordPlace_ = MssqlPw.isEmpty() ? TPasswordPlace::None : TPasswordPlace::ConfigFile;
    keyringProblem_.clear();
    loadedKeyringKey_.clear();
    JetFile = readScrambled(ini_, kJetFile);
    JetUser = ini_.ReadString(kDb, kJetUser);
    JetPw = readScrambled(ini_, kJetPw);
    RurUrl = ini_.ReadString(kDb, kRurUrl);
    RurUser = ini_.ReadString(kDb, kRurUser);
    ConnStr = readScrambled(ini_, kConnStr);
    // A missing key gets the built-in default, but a key that is present and empty stays empty.
    DefaultPw = ini_.ValueExists(kDb, kDefaultPw) ? readScrambled(ini_, kDefaultPw) : kDefaultDatabasePassword;
    ConnectTimeout = readSeconds(ini_, kConnectTimeout, kDefaultConnectTimeout);
    // The setting is in seconds and the field in milliseconds; rurTimeout=3 gives 3000.
    RurTimeoutMs = readSeconds(ini_, kRurTimeout, kDefaultRurTimeout) * 1000;
    // The mode is trimmed and lowered, so " Require " reads as "require".
    SslMode = ini_.ReadString(kDb, kSslMode, ServerTls::DefaultMode).trimmed().toLower();
    SslRootCert = ini_.ReadString(kDb, kSslRootCert);
    // The key is built from the fields just read, so the entry matches this user, server, port and
    // database. A failed read keeps the place as Keyring and records the error.
    if (ini_.ReadBool(kDb, kPwKeyring, false)) {
        passwordPlace_ = TPasswordPlace::Keyring;
        loadedKeyringKey_ = KeyringKey();
        QString error;
        if (!Keyring::Read(loadedKeyringKey_, MssqlPw, error))
            keyringProblem_ = error;
    }
    // findFault runs last because it uses ProviderIdx, DefaultCon and ConnStr as just read.
    fault_ = findFault();
}

QString TConfiger::KeyringKey() const
{
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(MssqlUser, MssqlServer).arg(MssqlPort).arg(MssqlDb);
}

QString TConfiger::NoConnectionText() const
{
    return QStringLiteral("cfg.ini 中没有数据库连接: %1").arg(QDir::toNativeSeparators(ini_.FileName())) + kWhatToDo;
}

QString TConfiger::findFault() const
{
    const QString file = QDir::toNativeSeparators(ini_.FileName());
    // A missing file is no fault: every field then keeps its default.
    switch (ini_.State()) {
    case TIniFile::TState::Missing:
        return QString();
    case TIniFile::TState::Folder:
        return QStringLiteral("cfg.ini 是一个文件夹,不是配置文件: %1\r\n请移走这个文件夹.").arg(file) + kWhatToDo;
    case TIniFile::TState::Unreadable:
        return QStringLiteral("cfg.ini 无法读取: %1 (%2)").arg(file, ini_.ReadError()) + kWhatToDo;
    case TIniFile::TState::Read:
        break;
    }
    if (ini_.IsEmpty())
        return QStringLiteral("cfg.ini 是空的: %1").arg(file) + kWhatToDo;
    bool idxOk = true;
    // The raw text is checked because ReadInteger would fall back silently. "7" or "x" marks the
    // file as damaged; only 0 to 2 pass.
    if (ini_.ValueExists(kDb, kProviderIdx)) {
        const int idx = ini_.ReadBytes(kDb, kProviderIdx).trimmed().toInt(&idxOk);
        idxOk = idxOk && idx >= kProviderServer && idx <= kProviderRur;
    }
    if (!ini_.WellFormed() || !idxOk)
        return QStringLiteral("cfg.ini 内容损坏: %1").arg(file) + kWhatToDo;
    // The stored string is what GetConnStr uses for the server and for a
    // chosen embedded file.
    if (ProviderIdx == kProviderRur || (ProviderIdx == kProviderEmbedded && DefaultCon))
        return QString();
    // No string at all reads as its default and fails to connect (the
    // connect loop names cfg.ini then).
    if (ConnStr.trimmed().isEmpty())
        return QString();
    // Only a stored provider of QPSQL or QSQLITE, in any letter case, is accepted.
    const QString provider = TDatabase::ParseConnectionString(ConnStr).Provider;
    if (provider.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) != 0
        && provider.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("cfg.ini 中的数据库连接无法识别: %1").arg(file) + kWhatToDo;
    return QString();
}

QString TConfiger::buildConnStr() const
{
    // RUR and any unknown index store no string, because the RUR string is fetched only when
    // connecting.
    switch (ProviderIdx) {
    case kProviderServer:
        // A password kept in the keyring is added when connecting.
        return serverConnStr(serverSource(MssqlServer, QString::number(MssqlPort)), MssqlDb, MssqlUser,
                             passwordPlace_ == TPasswordPlace::Keyring ? QString() : MssqlPw, SslMode, SslRootCert);
    case kProviderEmbedded:
        // Also with defaultCon, although GetConnStr then uses the default file.
        return EmbeddedConnectionString(JetFile);
    default:
        return QString();
    }
}

bool TConfiger::Save()
{
    // Keep what was written since this object read the file (the last login
    // id), but not what is damaged in it.
    ini_.Refresh();
    // Damaged lines are dropped, so the file written next is well formed again.
    ini_.DropDamagedLines();
    ini_.WriteString(kDb, kMssqlServer, MssqlServer);
    ini_.WriteInteger(kDb, kMssqlPort, MssqlPort);
    ini_.WriteString(kDb, kMssqlDb, MssqlDb);
    ini_.WriteString(kDb, kMssqlUser, MssqlUser);
    // The password to the keyring when one takes it, else scrambled here.
    // A password the keyring could not hand out when the file was read
    // stays where it is.
    const bool unread = MssqlPw.isEmpty() && !keyringProblem_.isEmpty() && loadedKeyringKey_ == KeyringKey();
    QString keyringError;
    // The password counts as in the keyring when it could not be read there, none was typed since
    // and the key is unchanged. Otherwise a non-empty password is written to the keyring; if that
    // fails, it goes to the file.
    const bool inKeyring = unread || (!MssqlPw.isEmpty() && Keyring::Write(KeyringKey(), MssqlPw, keyringError));
    // The old entry is removed when the password left the keyring or the key moved. Example:
    // changing the port from 5432 to 5433 writes the new entry and removes the old one.
    if (!unread && !loadedKeyringKey_.isEmpty() && (!inKeyring || loadedKeyringKey_ != KeyringKey()))
        Keyring::Remove(loadedKeyringKey_);
    loadedKeyringKey_ = inKeyring ? KeyringKey() : QString();
    if (!unread)
        keyringProblem_.clear();
    passwordPlace_ = inKeyring           ? TPasswordPlace::Keyring
                     : MssqlPw.isEmpty() ? TPasswordPlace::None
                                         : TPasswordPlace::ConfigFile;
    // With the keyring in use, mssqlPw is written empty so that no old scrambled copy stays
    // behind.
    writeScrambled(ini_, kMssqlPw, inKeyring ? QString() : MssqlPw);
    ini_.WriteBool(kDb, kPwKeyring, inKeyring);
    writeScrambled(ini_, kJetFile, JetFile);
    ini_.WriteString(kDb, kJetUser, JetUser);
    writeScrambled(ini_, kJetPw, JetPw);
    ini_.WriteString(kDb, kRurUrl, RurUrl);
    ini_.WriteString(kDb, kRurUser, RurUser);
    ini_.WriteInteger(kDb, kProviderIdx, ProviderIdx);
    ini_.WriteBool(kDb, kDefaultCon, DefaultCon);
    ini_.WriteString(kDb, kSslMode, SslMode);
    ini_.WriteString(kDb, kSslRootCert, SslRootCert);
    // ConnStr is rebuilt from the fields just saved, so it is empty for RUR.
    ConnStr = buildConnStr();
    // SmartConnect true removes the alias of this server instead of writing it.
    if (ProviderIdx == kProviderServer)
        SetServerAlias(MssqlServer, QString::number(MssqlPort), SmartConnect);
    writeScrambled(ini_, kConnStr, ConnStr);
    // Returns false when the file cannot be written, although the keyring and the fields are
    // already updated.
    return ini_.UpdateFile();
}

QString TConfiger::GetConnStr()
{
    // A chosen default file ignores JetFile and the stored string.
    if (ProviderIdx == kProviderEmbedded && DefaultCon)
        return EmbeddedConnectionString(DefaultDatabaseFile());
    QString connStr = ProviderIdx == kProviderRur ? FetchRurConnStr() : ConnStr;
    // The keyring password is added only to a string that parses with a provider. A missing ';' is
    // added first: "...User ID=u" becomes "...User ID=u;Password=...;".
    if (ProviderIdx == kProviderServer && passwordPlace_ == TPasswordPlace::Keyring && !MssqlPw.isEmpty()
        && !TDatabase::ParseConnectionString(connStr).Provider.isEmpty()) {
        if (!connStr.endsWith(QLatin1Char(';')))
            connStr += QLatin1Char(';');
        connStr += QStringLiteral("Password=") + ConnStrValue(MssqlPw) + QLatin1Char(';');
    }
    // The alias is applied last, so an alias that FetchRurConnStr just wrote takes effect.
    return ResolveServerAlias(connStr, folder_);
}

void TConfiger::SetServerAlias(const QString &server, const QString &port, bool remove)
{
    // The alias value is "DBMSSOCN," plus host and port; removal writes an empty value.
    WriteServerAlias(folder_, server, remove ? QString() : QStringLiteral("DBMSSOCN,") + serverSource(server, port));
}

QString TConfiger::FetchRurConnStr()
{
    // The user name is encoded, so no character of it can end or extend the query.
    const QUrl url(RurUrl + QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(RurUser)));
    QNetworkAccessManager manager;
    // reply is declared after manager, so it is destroyed first.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Abort makes the reply finish with an error, which quits the loop and leads to the network
    // message.
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    if (!reply->isFinished()) {
        deadline.start(RurTimeoutMs);
        // The screen can repaint while waiting, but clicks and keys are held back.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (reply->error() != QNetworkReply::NoError) {
        ShowMsg(QStringLiteral("无法获得RUR连接信息,请检查网络是否畅通."));
        return QString();
    }
    const QStringList lines = replyLines(reply->readAll());
    // The reply must be exactly five lines: server, port, user, password, database. Any other
    // count gives an empty string without a message.
    if (lines.size() != 5)
        return QString();
    const QString &server = lines[0];
    const QString &port = lines[1];
    // The alias is written before returning, so GetConnStr's ResolveServerAlias finds it.
    SetServerAlias(server, port, false);
    // The server it names is reached with the TLS settings of this workstation.
    return serverConnStr(serverSource(server, port), lines[4], lines[2], lines[3], SslMode, SslRootCert);
}

QString TConfiger::GetLastLoginId()
{
    // Refreshing first returns what another instance may have written since.
    ini_.Refresh();
    return ini_.ReadString(kLogin, kLastLoginId);
}

void TConfiger::SetLastLoginId(const QString &loginId)
{
    ini_.Refresh();
    // Refreshing first keeps other keys written by others; the file is written at once.
    ini_.WriteString(kLogin, kLastLoginId, loginId);
    ini_.UpdateFile();
}
