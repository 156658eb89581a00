/*
 * Sets up a fresh installation's cfg.ini and default embedded database file, brings the connected
 * database's schema up to the program's version, and loads and classifies tool-menu links.
 * EnsureDefaultConfig has to run before EnsureDefaultDatabaseFile, because the latter reads the
 * cfg.ini the former may write. UpgradeSchema works on the global Database and treats read-only,
 * embedded and server engines differently; only the embedded, writable case reaches
 * EnsureSchemaAndDefaults. LoadLinks yields RLink rows, LinkCommand turns each into a browser URL,
 * a document to open or a program with split arguments, and LinkCommandText words that choice.
 */
#include "session/Project.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "data/SchemaCheck.h"
#include "session/Configer.h"
#include "session/DesktopPositions.h"

#include <QFileInfo>
#include <QProcess>

bool EnsureDefaultConfig(const QString &folder, QString &error)
{
    TConfiger config(folder);
    // Whatever lies there (a folder, a link, a damaged file) is said as
    // such by the connect loop, not replaced.
    const QFileInfo info(config.FileName());
    // An existing entry of any kind counts as present, and so does a dangling link, which exists()
    // reports as absent because it follows links; in none of these cases is anything written.
    if (info.exists() || info.isSymLink())
        return true;
    // Only the provider and DefaultCon are set; every other key is saved with the value TConfiger
    // read when no file was there.
    config.ProviderIdx = kProviderEmbedded;
    config.DefaultCon = true;
    if (config.Save())
        return true;
    // Reached only when Save reports failure; the message names the full path of cfg.ini.
    error = QStringLiteral("无法写入配置文件 %1").arg(config.FileName());
    return false;
}

bool EnsureDefaultDatabaseFile(const QString &folder, QString &error)
{
    TConfiger config(folder);
    // A server or RUR setup, or an embedded one that names its own file, needs nothing created
    // here; true then means no failure, not that a file was made.
    if (config.ProviderIdx != kProviderEmbedded || !config.DefaultCon)
        return true;
    return CreateEmbeddedFile(config.DefaultDatabaseFile(), error);
}

void UpgradeSchema()
{
    // Without a connection there is nothing to upgrade, and this is not an error.
    if (!Database || !Database->Connected())
        return;
    const TDatabaseState state = InspectDatabase(*Database);
    // A non-empty problem stops the call before the stored version is even read.
    const QString problem = DatabaseStateProblem(state, *Database);
    if (!problem.isEmpty())
        throw EDatabaseError(problem);
    // Nothing is written to a database that cannot take it; one that is
    // current is read as it is.
    const int stored = state == TDatabaseState::Empty ? 0 : StoredSchemaVersion(*Database);
    // Read-only: a database at or above the program's version is used as it is, and an older one
    // throws. Example: an Empty read-only database counts as stored version 0 and is refused
    // whenever SchemaVersion() is 1 or more.
    if (Database->ReadOnly()) {
        if (stored < SchemaVersion())
            throw EDatabaseError(QStringLiteral("数据库是只读的,它的版本(%1)比程序旧(%2),不能升级.")
                                     .arg(stored)
                                     .arg(SchemaVersion()));
        return;
    }
    // Writable embedded engine: the program creates or upgrades the schema itself.
    if (!Database->IsMsSql()) {
        EnsureSchemaAndDefaults(*Database);
        return;
    }
    // Server engine: an older database throws with the administrator's instruction, and one at or
    // above the version returns without writing anything.
    if (stored < SchemaVersion())
        throw EDatabaseError(QStringLiteral("数据库版本(%1)比程序旧(%2),请管理员先用数据库所有者的登陆名运行 xiangbo-admin init "
                                            "升级数据库.")
                                 .arg(stored)
                                 .arg(SchemaVersion()));
}

bool EnsureSchemaAndDefaults(TDatabase &db, bool repair)
{
    const TDatabaseState state = InspectDatabase(db);
    // Repair only skips the check for a missing operator table; any other problem state still
    // throws below, even when Repair is set.
    const bool repairing = repair && state == TDatabaseState::NoOperatorTable;
    if (!repairing) {
        const QString problem = DatabaseStateProblem(state, db);
        if (!problem.isEmpty())
            throw EDatabaseError(problem);
    }
    // A server database at the program's version is left as it is unless
    // repairing: changing its schema is its owner's work, and the
    // workstation login of a report may not.
    if (!repair && db.IsMsSql() && state == TDatabaseState::Program && StoredSchemaVersion(db) == SchemaVersion())
        return false;
    // Reached for every embedded database, for a server database at another version, and whenever
    // Repair is set.
    EnsureSchema(db);
    // State was taken before EnsureSchema ran, so only a database that was empty at the start gets
    // the starter desktop for "sa".
    if (state == TDatabaseState::Empty)
        db.ExecSql(QStringLiteral("update operator set Menus=:Menus where LoginId='sa'"),
                   {DBParam(QStringLiteral("Menus"), TDesktopPositions::StarterLayout())});
    // True only when a missing operator table was repaired; every other path that reaches here
    // returns false.
    return repairing;
}

QList<RLink> LoadLinks()
{
    TRecordSet rs;
    // Columns are read by position below, so the select list and the ValueAt indexes must change
    // together.
    rs.OpenSql(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id"));
    QList<RLink> links;
    const TMemDataSet *ds = rs.DataSet();
    for (int i = 0; i < ds->RecordCount(); ++i) {
        RLink link;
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

namespace {

// Files of these kinds are read, never run, even where the file system
// marks every file executable (a shared folder, a USB stick).
bool isDocumentKind(const QFileInfo &info)
{
    // Built once; it is compared with the lower-cased suffix, so "Report.PDF" matches, while a
    // file without a suffix never does.
    static const QStringList kinds{
        QStringLiteral("pdf"),  QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("csv"),  QStringLiteral("txt"),  QStringLiteral("rtf"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),  QStringLiteral("ppt"),
        QStringLiteral("pptx"), QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("png"),
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),  QStringLiteral("bmp")};
    return kinds.contains(info.suffix().toLower());
}

} // namespace

TLinkCommand LinkCommand(const RLink &link)
{
    TLinkCommand command;
    const QString file = link.lpFile.trimmed();
    // A link naming IEXPLORE.EXE, bare or at the end of a path with either separator and in any
    // case, opens its parameters as a URL instead of starting that program.
    if (file.compare(QStringLiteral("IEXPLORE.EXE"), Qt::CaseInsensitive) == 0
        || file.endsWith(QStringLiteral("/IEXPLORE.EXE"), Qt::CaseInsensitive)
        || file.endsWith(QStringLiteral("\\IEXPLORE.EXE"), Qt::CaseInsensitive)) {
        // Empty parameters give an empty Url, which leaves the whole command empty, and
        // LinkCommandText then returns an empty text.
        command.Url = link.lpParameters.trimmed();
        return command;
    }
    const QFileInfo info(file);
    // Only an existing regular file can be a document: a listed kind opens as a document even when
    // it is marked executable, and any file not marked executable opens that way too. A missing
    // path or a folder falls through to Program.
    if (info.isFile() && (isDocumentKind(info) || !info.isExecutable())) {
        // The path is made absolute here, so a relative lpFile is resolved against the current
        // working directory at the time of this call.
        command.Document = info.absoluteFilePath();
        return command;
    }
    command.Program = file;
    // The parameters are split by QProcess's quoting rules into separate arguments, so no shell
    // ever sees them.
    command.Arguments = QProcess::splitCommand(link.lpParameters);
    return command;
}

QString LinkCommandText(const TLinkCommand &command)
{
    // The order of tests follows the precedence of LinkCommand; a command with all three fields
    // empty gives an empty text.
    if (!command.Url.isEmpty())
        return QStringLiteral("将在浏览器中打开 %1").arg(command.Url);
    if (!command.Document.isEmpty())
        return QStringLiteral("将用桌面为这类文件设定的程序打开它");
    if (!command.Program.isEmpty())
        return QStringLiteral("将作为程序运行");
    return QString();
}
