/*
 * Start-up helpers for configuration, schema and links. They write a default embedded-provider
 * configuration when none exists and create that embedded database file. They bring a non-SQL
 * Server schema up to date or refuse a SQL Server database older than the program. They also read
 * the link table into RLink records and turn a link into either a program launch or a URL.
 */
#include "app/Project.h"

#include "app/Configer.h"
#include "app/DesktopPositions.h"
#include "data/Database.h"
#include "data/DataAccess.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QFileInfo>
#include <QProcess>

bool EnsureDefaultConfig(const QString &folder, QString &error)
{
    TConfiger config(folder);
    // An existing configuration file is left untouched, whatever it holds.
    if (QFileInfo::exists(config.FileName()))
        return true;
    config.ProviderIdx = kProviderEmbedded;
    config.DefaultCon = true;
    if (config.Save())
        return true;
    error = QStringLiteral("无法写入配置文件 %1").arg(config.FileName());
    return false;
}

bool EnsureDefaultDatabaseFile(const QString &folder, QString &error)
{
    TConfiger config(folder);
    // Only the default embedded configuration gets a database file; any other setup returns true
    // without touching the disk.
    if (config.ProviderIdx != kProviderEmbedded || !config.DefaultCon)
        return true;
    return CreateEmbeddedFile(config.DefaultDatabaseFile(), error);
}

void UpgradeSchema()
{
    if (!Database || !Database->Connected())
        return;
    // Databases other than SQL Server are upgraded in place. SQL Server is only checked against
    // the program's version.
    if (!Database->IsMsSql()) {
        EnsureSchemaAndDefaults(*Database);
        return;
    }
    const int stored = StoredSchemaVersion(*Database);
    // Only an older schema throws. For example, a program version of 5 rejects a stored 3 but
    // accepts 5 or 6.
    if (stored < SchemaVersion())
        throw EDatabaseError(QStringLiteral("数据库版本(%1)比程序旧(%2),请管理员先用 xiangbo-admin init 升级数据库.")
                                 .arg(stored)
                                 .arg(SchemaVersion()));
}

void EnsureSchemaAndDefaults(TDatabase &db)
{
    // The version is read before EnsureSchema, because afterwards it would no longer be 0. This is
    // how the 'sa' operator gets the starter layout only when the schema is first created.
    const bool created = StoredSchemaVersion(db) == 0;
    EnsureSchema(db);
    if (created)
        db.ExecSql(QStringLiteral("update operator set Menus=:Menus where LoginId='sa'"),
                   {DBParam(QStringLiteral("Menus"), TDesktopPositions::StarterLayout())});
}

QList<RLink> LoadLinks()
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id"));
    QList<RLink> links;
    const TMemDataSet *ds = rs.DataSet();
    for (int i = 0; i < ds->RecordCount(); ++i) {
        RLink link;
        // Columns are read by position, so this must follow the order of the select list.
        link.Id = ds->ValueAt(i, 0).toInt();
        link.GroupId = ds->ValueAt(i, 1).toInt();
        link.Title = ds->ValueAt(i, 2).toString();
        link.lpFile = ds->ValueAt(i, 3).toString();
        link.lpParameters = ds->ValueAt(i, 4).toString();
        link.Note = ds->ValueAt(i, 5).toString();
        links.append(link);
    }
    return links;
}

TLinkCommand LinkCommand(const RLink &link)
{
    TLinkCommand command;
    const QString file = link.lpFile.trimmed();
    // Matches a bare IEXPLORE.EXE or a path ending in it with either separator. For such a link,
    // the parameters are opened as a URL instead of running the program.
    if (file.compare(QStringLiteral("IEXPLORE.EXE"), Qt::CaseInsensitive) == 0
        || file.endsWith(QStringLiteral("/IEXPLORE.EXE"), Qt::CaseInsensitive)
        || file.endsWith(QStringLiteral("\\IEXPLORE.EXE"), Qt::CaseInsensitive)) {
        command.Url = link.lpParameters.trimmed();
        return command;
    }
    command.Program = file;
    // splitCommand honours quotes: a "b c" gives the two arguments a and b c.
    command.Arguments = QProcess::splitCommand(link.lpParameters);
    return command;
}
