#include "maintenance/DatabaseBackup.h"

#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/SchemaCheck.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/PgTools.h"
#include "session/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace backupimpl {

int restoreStepPages = 4096;

const QString kCopyFailed =
    QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");

QString notABackup(const QString &file, const QString &why)
{
    return QStringLiteral("文件 %1 不是本系统的备份文件,没有恢复,数据库没有改动.").arg(QDir::toNativeSeparators(file))
        + (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why);
}

// The file a backup is written to before it replaces the target.
QString partFile(const QString &target)
{
    return QStringLiteral("%1.%2.part").arg(target).arg(QCoreApplication::applicationPid());
}

// Moves the finished Part over Target (one step where the platform can).
bool replaceWith(const QString &part, const QString &target)
{
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(target);
    return QFile::rename(part, target);
}

// An sqlite3 connection of its own, closed on every way out.
class TRawSqlite {
public:
    TRawSqlite(const QString &path, int flags)
    {
        rc_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_, flags, nullptr);
        if (rc_ == SQLITE_OK)
            sqlite3_busy_timeout(handle_, 10000);
    }
    ~TRawSqlite() { sqlite3_close_v2(handle_); }
    TRawSqlite(const TRawSqlite &) = delete;
    TRawSqlite &operator=(const TRawSqlite &) = delete;
    bool Ok() const { return rc_ == SQLITE_OK; }
    sqlite3 *Handle() const { return handle_; }
    QString Error() const { return QString::fromUtf8(handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc_)); }
    bool Exec(const char *sql)
    {
        rc_ = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
        return rc_ == SQLITE_OK;
    }

private:
    sqlite3 *handle_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Copies the main database of Source into Target; Steps pages at a time
// (-1: all at once, one read of a consistent state). False with Error.
bool copyDatabase(sqlite3 *target, sqlite3 *source, int steps, const TDatabaseBackup::TProgress &progress,
                  QString &error)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) {
        error = QString::fromUtf8(sqlite3_errmsg(target));
        return false;
    }
    int rc = SQLITE_OK;
    int waits = 0;
    for (;;) {
        rc = sqlite3_backup_step(backup, steps);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Another connection holds the file for a moment.
            if (++waits > 200)
                break;
            QThread::msleep(50);
            continue;
        }
        if (rc != SQLITE_OK)
            break;
        if (progress) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total > 0 ? double(total - sqlite3_backup_remaining(backup)) / total : 0.0);
        }
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) {
        if (progress)
            progress(1.0);
        return true;
    }
    error = QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

void sqliteBackup(TDatabase &db, const QString &fileName)
{
    const QString source = TDatabase::ParseConnectionString(db.ConnectionString()).DataSource;
    const QString part = partFile(fileName);
    QString error;
    bool ok = false;
    {
        // A connection of its own reads only committed data, whatever the
        // program's connection has open.
        TRawSqlite from(source, SQLITE_OPEN_READONLY);
        TRawSqlite to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!from.Ok())
            error = from.Error();
        else if (!to.Ok())
            error = to.Error();
        else
            ok = copyDatabase(to.Handle(), from.Handle(), -1, {}, error);
    }
    if (ok) {
        // The copy carries the live file's write-ahead mode; the backup is
        // one self-contained file.
        TRawSqlite copy(part, SQLITE_OPEN_READWRITE);
        ok = copy.Ok() && copy.Exec("PRAGMA journal_mode=DELETE");
        if (!ok)
            error = copy.Error();
    }
    if (ok && !replaceWith(part, fileName)) {
        ok = false;
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), QStringLiteral("无法写入"));
    }
    if (!ok) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw EDatabaseError(kCopyFailed + QStringLiteral("\r\n") + error);
    }
}

int sqliteBackupVersion(const QString &fileName, QString &problem)
{
    if (!QFileInfo(fileName).isFile()) {
        problem = notABackup(fileName, QStringLiteral("文件不存在."));
        return 0;
    }
    TDatabase probe;
    QString error;
    if (!probe.TryConnect(EmbeddedConnectionString(fileName) + QStringLiteral("Mode=Read;"), error)) {
        problem = notABackup(fileName, error);
        return 0;
    }
    int version = 0;
    try {
        if (InspectDatabase(probe) != TDatabaseState::Program) {
            problem = notABackup(fileName, QString());
        } else {
            // A damaged or cut-off file is refused before it replaces anything.
            const QString check = probe.QueryValue(QStringLiteral("pragma quick_check")).toString();
            if (check != QLatin1String("ok"))
                problem = notABackup(fileName, QStringLiteral("文件已损坏: %1").arg(check));
            else
                version = StoredSchemaVersion(probe);
        }
    } catch (const EDatabaseError &e) {
        problem = notABackup(fileName, e.Message().section(QStringLiteral("\r\n"), 0, 0));
        version = 0;
    }
    probe.SetConnected(false);
    return version;
}

void sqliteRestore(TDatabase &db, const QString &fileName, const TDatabaseBackup::TProgress &progress)
{
    const QVariant h = db.DriverHandle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("SQLite driver handle unavailable"));
    sqlite3 *target = *static_cast<sqlite3 *const *>(h.constData());
    TRawSqlite from(fileName, SQLITE_OPEN_READONLY);
    QString error;
    // One write transaction on the open connection from the first page to
    // the last: until the end, every other reader sees the old database.
    if (!from.Ok() || !copyDatabase(target, from.Handle(), restoreStepPages, progress, error))
        throw EDatabaseError(QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.\r\n")
                             + (from.Ok() ? error : from.Error()));
}

// ---- server ----

QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The connection string of the server's maintenance database.
QString maintenanceConnection(const QString &connStr)
{
    static const QRegularExpression catalog(QStringLiteral("(Initial Catalog|Database)=(\"([^\"]|\"\")*\"|[^;]*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString s = connStr;
    if (s.contains(catalog))
        s.replace(catalog, QStringLiteral("Initial Catalog=postgres"));
    else
        s += QStringLiteral(";Initial Catalog=postgres;");
    return s;
}

void pgBackup(TDatabase &db, const QString &fileName)
{
    const TConnectionSettings s = TDatabase::ParseConnectionString(db.ConnectionString());
    const QString part = partFile(fileName);
    // One snapshot of the database, whatever is saved meanwhile.
    const PgTools::TResult r = PgTools::Run(QStringLiteral("pg_dump"), s,
                                            {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part,
                                             QStringLiteral("--dbname=") + s.Database});
    if (r.ExitCode != 0 || !replaceWith(part, fileName)) {
        QFile::remove(part);
        throw EDatabaseError(QStringLiteral("备份失败,请检查备份路径是否正确.\r\n") + r.Errors);
    }
}

// The value of the schema version key in the keyvalue data of a dump
// (pg_restore's plain-text COPY block); 0 when it holds none.
int versionInDump(const QByteArray &script)
{
    const QList<QByteArray> lines = script.split('\n');
    int keyColumn = -1, valueColumn = -1;
    bool inData = false;
    static const QRegularExpression copy(QStringLiteral("^COPY [^ ]*keyvalue \\(([^)]*)\\) FROM stdin;"));
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (!inData) {
            const QRegularExpressionMatch m = copy.match(line);
            if (!m.hasMatch())
                continue;
            const QStringList columns = m.captured(1).split(QStringLiteral(", "));
            keyColumn = columns.indexOf(QStringLiteral("keyid"));
            valueColumn = columns.indexOf(QStringLiteral("vint"));
            inData = keyColumn >= 0 && valueColumn >= 0;
            continue;
        }
        if (line == QLatin1String("\\."))
            break;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.value(keyColumn) == QString::number(kSchemaVersionKey))
            return cells.value(valueColumn).toInt();
    }
    return 0;
}

int pgBackupVersion(TDatabase &db, const QString &fileName, QString &problem)
{
    if (!QFileInfo(fileName).isFile()) {
        problem = notABackup(fileName, QStringLiteral("文件不存在."));
        return 0;
    }
    const TConnectionSettings s = TDatabase::ParseConnectionString(db.ConnectionString());
    // Reads the file only; nothing connects to the server.
    const PgTools::TResult list = PgTools::Run(QStringLiteral("pg_restore"), s, {QStringLiteral("--list"), fileName});
    if (list.ExitCode != 0) {
        problem = notABackup(fileName, list.Errors);
        return 0;
    }
    static const QRegularExpression operatorTable(QStringLiteral("\\bTABLE [^ ]+ operator\\b"));
    if (!QString::fromUtf8(list.Output).contains(operatorTable)) {
        problem = notABackup(fileName, QString());
        return 0;
    }
    const PgTools::TResult data = PgTools::Run(
        QStringLiteral("pg_restore"), s,
        {QStringLiteral("--data-only"), QStringLiteral("--table=keyvalue"), QStringLiteral("--file=-"), fileName});
    const int version = data.ExitCode == 0 ? versionInDump(data.Output) : 0;
    if (version <= 0)
        problem = notABackup(fileName, data.ExitCode == 0 ? QString() : data.Errors);
    return version;
}

void dropDatabase(TDatabase &admin, const QString &name)
{
    admin.ExecDirect(QStringLiteral("drop database if exists %1").arg(quotedName(name)));
}

void pgRestore(TDatabase &db, const QString &fileName)
{
    const QString connStr = db.ConnectionString();
    const TConnectionSettings s = TDatabase::ParseConnectionString(connStr);
    // Names derived from the database's own; what an earlier restore that
    // was stopped left behind goes first.
    const QString fresh = (s.Database + QStringLiteral("_xbrestore")).left(63);
    const QString replaced = (s.Database + QStringLiteral("_xbreplaced")).left(63);
    TDatabase admin;
    QString error;
    if (!admin.TryConnect(maintenanceConnection(connStr), error))
        throw EDatabaseError(QStringLiteral("恢复失败,无法连接服务器: ") + error);
    dropDatabase(admin, fresh);
    dropDatabase(admin, replaced);
    admin.ExecDirect(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(quotedName(fresh)));

    // The whole backup into the new database, or nothing of it.
    const PgTools::TResult r = PgTools::Run(
        QStringLiteral("pg_restore"), s,
        {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
         QStringLiteral("--dbname=") + fresh, fileName});
    if (r.ExitCode != 0) {
        dropDatabase(admin, fresh);
        throw EDatabaseError(QStringLiteral("恢复失败,数据库没有改动.\r\n") + r.Errors);
    }

    // Both names change in one transaction: the database under the name is
    // the old one or the restored one.
    db.SetConnected(false);
    try {
        TTransaction swap(admin);
        admin.ExecDirect(QStringLiteral("alter database %1 rename to %2").arg(quotedName(s.Database), quotedName(replaced)));
        admin.ExecDirect(QStringLiteral("alter database %1 rename to %2").arg(quotedName(fresh), quotedName(s.Database)));
        swap.Commit();
    } catch (const EDatabaseError &e) {
        dropDatabase(admin, fresh);
        db.SetConnected(true);
        if (e.Message().contains(QLatin1String("other users")))
            throw EDatabaseError(QStringLiteral("恢复失败,数据库没有改动:其他工作站正在使用数据库 %1,"
                                                "请先关闭它们上面的程序再恢复.")
                                     .arg(s.Database));
        throw EDatabaseError(QStringLiteral("恢复失败,数据库没有改动.\r\n") + e.Message());
    }
    db.SetConnected(true);
    try {
        dropDatabase(admin, replaced);
    } catch (const EDatabaseError &) {
        // Dropped by the next restore.
    }
}

} // namespace backupimpl

QString TDatabaseBackup::BackupOnExit(TDatabase &db, const QDate &day)
{
    TBackupSettings settings = TBackupSettings::Load(db);
    if (!settings.DueOn(day))
        return QString();
    if (settings.BackDir.trimmed().isEmpty())
        settings.BackDir = BackupDirWithSeparator(DataFolder());
    const QString file = settings.ScheduledFile(day);
    BackupTo(db, file);
    return file;
}

void TDatabaseBackup::SetRestoreStepPages(int pages) { backupimpl::restoreStepPages = qMax(1, pages); }

void TDatabaseBackup::BackupTo(TDatabase &db, const QString &fileName)
{
    if (db.IsMsSql())
        backupimpl::pgBackup(db, fileName);
    else
        backupimpl::sqliteBackup(db, fileName);
}

int TDatabaseBackup::BackupVersion(TDatabase &db, const QString &fileName, QString &problem)
{
    problem.clear();
    return db.IsMsSql() ? backupimpl::pgBackupVersion(db, fileName, problem)
                        : backupimpl::sqliteBackupVersion(fileName, problem);
}

void TDatabaseBackup::RestoreFrom(TDatabase &db, const QString &fileName, const TProgress &progress)
{
    if (db.TransactionDepth() > 0)
        throw EDatabaseError(QStringLiteral("恢复不能在事务中进行."));
    QString problem;
    const int version = BackupVersion(db, fileName, problem);
    if (version <= 0)
        throw EDatabaseError(problem);
    if (!db.IsMsSql()
        && QFileInfo(fileName).canonicalFilePath()
            == QFileInfo(TDatabase::ParseConnectionString(db.ConnectionString()).DataSource).canonicalFilePath())
        throw EDatabaseError(QStringLiteral("文件 %1 就是正在使用的数据库,不能从它恢复.").arg(QDir::toNativeSeparators(fileName)));
    if (version > SchemaVersion())
        throw EDatabaseError(QStringLiteral("备份文件的版本(%1)比程序新(%2),不能恢复,数据库没有改动.")
                                 .arg(version)
                                 .arg(SchemaVersion()));
    if (db.IsMsSql())
        backupimpl::pgRestore(db, fileName);
    else
        backupimpl::sqliteRestore(db, fileName, progress);
    // A backup of an older program gets the tables and columns of this one.
    if (version < SchemaVersion())
        EnsureSchema(db);
}
