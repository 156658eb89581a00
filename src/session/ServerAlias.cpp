/*
 * Reads and writes server aliases in alias.ini and rewrites the Data Source of a QPSQL connection
 * string from a DBMSSOCN alias. Reads and writes first refuse names that could not come back as
 * the same key, so such a name reads as having no alias and writing it fails. ResolveServerAlias
 * reads through ReadServerAlias, and WriteServerAlias reaches the disk only through UpdateFile.
 */
#include "session/ServerAlias.h"

#include "data/Database.h"
#include "session/IniFile.h"

#include <QDir>
#include <QRegularExpression>

namespace
{

// One section argument shared by reading, writing and deleting, so all three address the same
// keys.
const QString kNoSection;

// A name that would not come back as the same key of the file.
bool unusableName(const QString &server)
{
    const QString trimmed = server.trimmed();
    // Spaces at either end, '=', a line break, or a first character that an ini reader takes as a
    // section header or a comment would change the key on reading back. Example: " srv" is refused
    // because trimming changes it.
    return trimmed.isEmpty() || trimmed != server || server.contains(QLatin1Char('=')) ||
           server.contains(QLatin1Char('\r')) || server.contains(QLatin1Char('\n')) ||
           server.startsWith(QLatin1Char('[')) || server.startsWith(QLatin1Char(';')) ||
           server.startsWith(QLatin1Char('#'));
}

} // namespace

QString AliasFileName(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("alias.ini"));
}

QString ReadServerAlias(const QString &folder, const QString &server)
{
    if (unusableName(server))
        return QString();
    return TIniFile(AliasFileName(folder)).ReadString(kNoSection, server);
}

bool WriteServerAlias(const QString &folder, const QString &server, const QString &data)
{
    if (unusableName(server))
        return false;
    TIniFile file(AliasFileName(folder));
    // Removing a name that has no entry succeeds without rewriting the file.
    if (data.isEmpty()) {
        if (!file.ValueExists(kNoSection, server))
            return true;
        file.DeleteKey(kNoSection, server);
    } else {
        file.WriteString(kNoSection, server, data);
    }
    // The result is whether the file could be written, so a folder that cannot be written gives
    // false.
    return file.UpdateFile();
}

QString ResolveServerAlias(const QString &connStr, const QString &folder)
{
    const TConnectionSettings settings = TDatabase::ParseConnectionString(connStr);
    // Only QPSQL strings are resolved; an embedded string keeps its Data Source even when an alias
    // of the same name exists.
    if (settings.Provider.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) != 0)
        return connStr;
    const QStringList parts = ReadServerAlias(folder, settings.Host).split(QLatin1Char(','));
    // At least "DBMSSOCN" and a host are needed; an alias of another kind, or "DBMSSOCN" alone,
    // leaves the string as it is.
    if (parts.size() < 2 || parts[0].trimmed().compare(QLatin1String("DBMSSOCN"), Qt::CaseInsensitive) != 0)
        return connStr;
    const QString host = parts[1].trimmed();
    const QString port = parts.value(2).trimmed();
    if (host.isEmpty())
        return connStr;
    // Example: "DBMSSOCN,h2,6000" gives "h2,6000", and "DBMSSOCN,h2" gives "h2" alone.
    const QString source = port.isEmpty() ? host : host + QLatin1Char(',') + port;

    // Matches the first Data Source item at the start or after a ';', in any case and with spaces
    // allowed before the key; group 2 is the value up to the next ';'.
    static const QRegularExpression item(QStringLiteral("(^|;)\\s*Data Source\\s*=([^;]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = item.match(connStr);
    if (!match.hasMatch())
        return connStr;
    QString resolved = connStr;
    // Only the value after '=' is replaced, so every other item keeps its text and its place.
    resolved.replace(match.capturedStart(2), match.capturedLength(2), source);
    return resolved;
}
