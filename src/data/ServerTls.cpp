/*
 * Reads the TLS items of a connection string into TConnectionSettings and later turns those
 * settings into libpq driver options. TakeItem is called once per item: recognised keys set
 * SslMode or SslRootCert, and unusable values set Fault. DriverOptions then builds the sslmode and
 * sslrootcert options and checks the CA file on disk. Explain matches known driver failure texts
 * and puts a sentence in the system's words before them.
 */
#include "data/ServerTls.h"

#include "data/SqlEngine.h"

#include <QFileInfo>
#include <QList>
#include <QPair>

namespace ServerTls {

namespace {

bool isModeKey(const QString &key)
{
    // Expects a key already trimmed and lowered, as TakeItem and optionPairs both supply it, so
    // "SSL Mode" arrives as "ssl mode".
    return key == QLatin1String("sslmode") || key == QLatin1String("ssl mode");
}

bool isCaKey(const QString &key)
{
    return key == QLatin1String("sslrootcert") || key == QLatin1String("ssl ca")
        || key == QLatin1String("ssl root cert");
}

void setMode(const QString &value, TConnectionSettings &settings)
{
    const QString mode = value.trimmed().toLower();
    // The value is trimmed and lowered first, so " Require " is accepted as "require". An unknown
    // value sets Fault and leaves SslMode as it was.
    if (!Modes().contains(mode)) {
        settings.Fault = QStringLiteral("连接字符串中的加密方式(sslmode) \"%1\" 无法识别,可选: %2.")
                             .arg(value, Modes().join(QStringLiteral(", ")));
        return;
    }
    settings.SslMode = mode;
}

// The "key=value key='quoted value'" pairs of an Options item, as libpq
// writes them: a quoted value keeps its spaces, a backslash escapes the
// next character.
QList<QPair<QString, QString>> optionPairs(const QString &text, bool &ok)
{
    // Example: sslmode=require sslrootcert='my ca.pem' gives the pairs (sslmode, require) and
    // (sslrootcert, my ca.pem).
    QList<QPair<QString, QString>> pairs;
    ok = true;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        // The key is everything up to the next '=', trimmed and lowered. Text with no further '='
        // fails the whole parse with ok false.
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) {
            ok = false;
            return pairs;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                // A backslash as the very last character has nothing to escape and falls through
                // to be kept as itself.
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            // A quote left open at the end of the text fails the parse.
            if (!closed) {
                ok = false;
                return pairs;
            }
        } else {
            // An unquoted value runs to the next whitespace and may be empty, as in "sslmode=" at
            // the end.
            while (i < n && !text[i].isSpace())
                value += text[i++];
        }
        pairs.append({key, value});
    }
    return pairs;
}

// A value in the client library's quoting: between single quotes, with a
// backslash before a quote or a backslash.
QString libpqQuoted(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, or the backslash added for each quote
    // would be doubled too; a'b\c becomes 'a\'b\\c'.
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

const QStringList &Modes()
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

bool Verifies(const QString &mode)
{
    return mode == QLatin1String("verify-ca") || mode == QLatin1String("verify-full");
}

bool TakeItem(const QString &rawKey, const QString &value, TConnectionSettings &settings)
{
    // Returns true for every TLS-related key, even when the value only sets Fault; false lets the
    // caller handle the item.
    const QString key = rawKey.trimmed().toLower();
    if (isModeKey(key)) {
        setMode(value, settings);
        return true;
    }
    if (isCaKey(key)) {
        settings.SslRootCert = value.trimmed();
        return true;
    }
    if (key != QLatin1String("options"))
        return false;
    bool ok = false;
    const auto pairs = optionPairs(value, ok);
    if (!ok) {
        settings.Fault = QStringLiteral("连接字符串中的 Options \"%1\" 无法识别.").arg(value);
        return true;
    }
    // Pairs are applied in order, so a later sslmode overrides an earlier one. Fault keeps the
    // message for the last unaccepted name.
    for (const auto &[name, option] : pairs) {
        if (isModeKey(name))
            setMode(option, settings);
        else if (isCaKey(name))
            settings.SslRootCert = option;
        else
            // Anything else could send the connection elsewhere or change
            // the session behind the program's back.
            settings.Fault = QStringLiteral("连接字符串的 Options 中的 %1 不是本系统使用的连接选项(只接受 sslmode 和 "
                                            "sslrootcert).")
                                 .arg(name);
    }
    return true;
}

QStringList DriverOptions(const TConnectionSettings &settings, QString &error)
{
    // Cleared up front so an empty error reliably means success.
    error.clear();
    QStringList options;
    // With no mode set, no sslmode option is passed and the library's own default applies.
    if (!settings.SslMode.isEmpty())
        options << QStringLiteral("sslmode=") + settings.SslMode;
    if (!settings.SslRootCert.isEmpty()) {
        // The driver turns every ";" of its options into a space.
        if (settings.SslRootCert.contains(QLatin1Char(';'))) {
            error = QStringLiteral("CA 证书文件的路径中不能有分号(;): %1").arg(settings.SslRootCert);
            return {};
        }
        // Checked here so a missing file is reported by name instead of as a connection failure.
        if (!QFileInfo(settings.SslRootCert).isFile()) {
            error = QStringLiteral("找不到 CA 证书文件: %1").arg(settings.SslRootCert);
            return {};
        }
        // Quoted so spaces, quotes and backslashes in the path reach the library intact.
        options << QStringLiteral("sslrootcert=") + libpqQuoted(settings.SslRootCert);
    }
    return options;
}

QString Explain(const QString &driverText, const TConnectionSettings &settings)
{
    // Messages name DefaultMode when no mode was set, since that is the mode in effect.
    const QString mode = settings.SslMode.isEmpty() ? DefaultMode : settings.SslMode;
    QString sentence;
    // The tests run in order and the first match wins; the last case needs both phrases.
    if (driverText.contains(QLatin1String("root certificate file")))
        sentence = QStringLiteral("加密方式 %1 要校验数据库服务器的证书,但没有设置 CA 证书文件.").arg(mode);
    else if (driverText.contains(QLatin1String("does not match host name")))
        sentence = QStringLiteral("数据库服务器的证书与服务器名 %1 不符,连接已中止,以免数据被第三方读取.").arg(settings.Host);
    else if (driverText.contains(QLatin1String("certificate verify failed")))
        sentence = QStringLiteral("数据库服务器的证书没有通过校验(不是由所设的 CA 签发),连接已中止,以免数据被第三方读取.");
    else if (driverText.contains(QLatin1String("server does not support SSL")))
        sentence = QStringLiteral("数据库服务器不支持加密连接(TLS),而加密方式 %1 要求加密.").arg(mode);
    else if (driverText.contains(QLatin1String("no encryption")) && driverText.contains(QLatin1String("pg_hba.conf")))
        sentence = QStringLiteral("数据库服务器只接受加密连接(TLS),而加密方式是 %1.").arg(mode);
    // Driver texts not about TLS are returned unchanged.
    if (sentence.isEmpty())
        return driverText;
    return sentence + QStringLiteral("\r\n") + driverText;
}

} // namespace ServerTls
