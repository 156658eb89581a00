#include "maintenance/DatabaseBackup.h"

#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/PgTools.h"
#include "session/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <future>
#include <sys/stat.h>

namespace backupimpl {

const QString kCopyFailed =
    QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");
const QString kRestoreFailed = QStringLiteral("恢复失败,数据库没有改动.");
// Safety backups: "before-restore-" + yyyyMMdd-hhmmss + ".bak" in the backup folder.
const QString kSafetyPrefix = QStringLiteral("before-restore-");

QString native(const QString &file) { return QDir::toNativeSeparators(file); }

QString notABackup(const QString &file, const QString &why)
{
    if (why.startsWith(QStringLiteral("文件已损坏")))
        return QStringLiteral("备份文件 %1 已损坏,没有恢复,数据库没有改动.\r\n%2").arg(native(file), why);
    return QStringLiteral("文件 %1 不是本系统的备份文件,没有恢复,数据库没有改动.").arg(native(file))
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

bool statFile(const QString &path, struct stat &st) { return ::stat(QFile::encodeName(path).constData(), &st) == 0; }

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The embedded database file of Db and the files beside it that belong to
// it; nothing for the server.
QStringList liveFiles(TDatabase &db)
{
    if (db.IsMsSql())
        return {};
    const QString file = TDatabase::ParseConnectionString(db.ConnectionString()).DataSource;
    return {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), file + QStringLiteral("-journal")};
}

bool isLive(TDatabase &db, const struct stat &target)
{
    for (const QString &live : liveFiles(db)) {
        struct stat st {};
        if (statFile(live, st) && sameFile(st, target))
            return true;
    }
    return false;
}

// Whether this process holds Target open (its open descriptors, as the
// system lists them).
bool isOpenHere(const struct stat &target)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (statFile(descriptors.filePath(fd), st) && S_ISREG(st.st_mode) && sameFile(st, target))
            return true;
    }
    return false;
}

// ---- older backups: pg_dump archives of the server ----

bool isDumpArchive(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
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

QString dumpToolProblem(const QString &file, const QString &errors)
{
    return QStringLiteral("文件 %1 是旧版程序用 pg_dump 做的服务器备份,本机的 pg_restore 读不了它,没有恢复,数据库没有改动.\r\n"
                          "请安装与服务器版本相同或更新的 PostgreSQL 客户端工具(postgresql-client)后再试.\r\n%2")
        .arg(native(file), errors);
}

// The data of a dump archive as a plain script; throws with the user's words.
QByteArray dumpData(TDatabase &db, const QString &file)
{
    const TConnectionSettings s = TDatabase::ParseConnectionString(db.ConnectionString());
    PgTools::TResult data;
    try {
        // Reads the file only; nothing connects to the server.
        data = PgTools::Run(QStringLiteral("pg_restore"), s, {QStringLiteral("--data-only"), QStringLiteral("--file=-"), file});
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(dumpToolProblem(file, e.Message()));
    }
    if (data.ExitCode != 0)
        throw EDatabaseError(dumpToolProblem(file, data.Errors));
    return data.Output;
}

bool inspectDump(TDatabase &db, const QString &file, TBackupInfo &info, QString &problem)
{
    if (!db.IsMsSql()) {
        problem = QStringLiteral("文件 %1 是旧版程序做的服务器数据库备份(pg_dump),只能恢复到服务器上的数据库,没有恢复,"
                                 "数据库没有改动.")
                      .arg(native(file));
        return false;
    }
    QByteArray script;
    try {
        script = dumpData(db, file);
    } catch (const EDatabaseError &e) {
        problem = e.Message();
        return false;
    }
    static const QRegularExpression operatorTable(QStringLiteral("^COPY [^ ]*operator "), QRegularExpression::MultilineOption);
    info.Format = 0;
    info.Engine = QStringLiteral("postgresql");
    info.Created = QFileInfo(file).lastModified();
    info.SchemaVersion = QString::fromUtf8(script).contains(operatorTable) ? versionInDump(script) : 0;
    if (info.SchemaVersion <= 0) {
        problem = notABackup(file, QString());
        return false;
    }
    return true;
}

// The file's identity and state: device, inode, size, modification and
// change times (the last cannot be set back by hand).
QByteArray stampOf(const QString &file)
{
    struct stat st {};
    if (!statFile(file, st))
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
        + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

// What is known about File without reading it: it exists and is not the
// live database.
bool quickCheck(TDatabase &db, const QString &file, QString &problem)
{
    struct stat st {};
    if (!QFileInfo(file).isFile() || !statFile(file, st)) {
        problem = notABackup(file, QStringLiteral("文件不存在."));
        return false;
    }
    if (isLive(db, st)) {
        problem = QStringLiteral("文件 %1 就是正在使用的数据库,不能从它恢复,数据库没有改动.").arg(native(file));
        return false;
    }
    return true;
}

// The whole check of a backup file of this program's own format (or a copy
// of the embedded file); touches no database.
bool checkFile(const QString &file, TBackupInfo &info, QString &problem)
{
    const QByteArray stamp = stampOf(file);
    QString why;
    if (!BackupFile::Inspect(file, info, why)) {
        problem = notABackup(file, why);
        return false;
    }
    if (info.SchemaVersion > SchemaVersion()) {
        problem = QStringLiteral("备份文件的版本(%1)比程序新(%2),不能恢复,数据库没有改动.")
                      .arg(info.SchemaVersion)
                      .arg(SchemaVersion());
        return false;
    }
    // Changed while it was read: the check says nothing of what is there now.
    info.Stamp = stamp == stampOf(file) ? stamp : QByteArray();
    return true;
}

// Writes a backup of Db to FileName with Write, through a part file that
// replaces FileName only when complete.
void writeBackup(TDatabase &db, const QString &fileName, void (*write)(TDatabase &, const QString &));

// Backs up the data a restore is about to replace (on the embedded file a
// page copy, restorable as an older program's backup).
QString writeSafetyBackup(TDatabase &db)
{
    const QString folder = TDatabaseBackup::BackupFolder(db);
    QDir().mkpath(folder);
    const QString stem =
        QDir(folder).filePath(kSafetyPrefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    // Never the name of an earlier one (it may be the backup being restored).
    QString safety = stem + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(safety); ++n)
        safety = QStringLiteral("%1-%2.bak").arg(stem).arg(n);
    try {
        writeBackup(db, safety, db.Dialect() == TSqlDialect::Postgres ? BackupFile::Write : BackupFile::WritePageCopy);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("恢复前没能先备份当前的数据(%1),没有恢复,数据库没有改动.\r\n%2")
                                 .arg(native(safety), e.Message()));
    }
    return safety;
}

// The safety backups of earlier restores go; Kept and the one restored from
// (RestoredFrom) stay.
void removeEarlierSafetyBackups(TDatabase &db, const QString &kept, const QString &restoredFrom)
{
    const QString folder = TDatabaseBackup::BackupFolder(db);
    struct stat source {};
    const bool sourceKnown = statFile(restoredFrom, source);
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kSafetyPrefix + QStringLiteral("*.bak")}, QDir::Files)) {
        const QString earlier = dir.filePath(name);
        struct stat st {};
        if (earlier == kept || (sourceKnown && statFile(earlier, st) && sameFile(st, source)))
            continue;
        QFile::remove(earlier);
    }
}

} // namespace backupimpl


QString TDatabaseBackup::BackupFolder(TDatabase &db)
{
    const TBackupSettings settings = TBackupSettings::Load(db);
    return settings.BackDir.trimmed().isEmpty() ? BackupDirWithSeparator(DataFolder()) : settings.BackDir;
}

QString TDatabaseBackup::BackupOnExit(TDatabase &db, const QDate &day)
{
    TBackupSettings settings = TBackupSettings::Load(db);
    if (!settings.DueOn(day))
        return QString();
    settings.BackDir = BackupFolder(db);
    const QString file = settings.ScheduledFile(day);
    BackupTo(db, file);
    return file;
}

QString TDatabaseBackup::TargetProblem(TDatabase &db, const QString &fileName)
{
    struct stat target {};
    if (!backupimpl::statFile(fileName, target))
        return QString();
    if (backupimpl::isLive(db, target))
        return QStringLiteral("备份时,目标文件 %1 就是正在使用的数据库,不能覆盖它,请另选一个文件.").arg(backupimpl::native(fileName));
    if (backupimpl::isOpenHere(target))
        return QStringLiteral("备份时,目标文件 %1 正被程序打开,不能覆盖它,请另选一个文件.").arg(backupimpl::native(fileName));
    return QString();
}

void TDatabaseBackup::BackupTo(TDatabase &db, const QString &fileName)
{
    backupimpl::writeBackup(db, fileName, BackupFile::Write);
}

void backupimpl::writeBackup(TDatabase &db, const QString &fileName, void (*write)(TDatabase &, const QString &))
{
    const QString target = QFileInfo(fileName).absoluteFilePath();
    const QString problem = TDatabaseBackup::TargetProblem(db, target);
    if (!problem.isEmpty())
        throw EDatabaseError(problem);
    const QString part = backupimpl::partFile(target);
    QFile::remove(part);
    try {
        write(db, part);
    } catch (const EDatabaseError &e) {
        QFile::remove(part);
        throw EDatabaseError(backupimpl::kCopyFailed + QStringLiteral("\r\n") + e.Message());
    }
    if (!backupimpl::replaceWith(part, target)) {
        QFile::remove(part);
        throw EDatabaseError(backupimpl::kCopyFailed + QStringLiteral("\r\n%1: 无法写入").arg(backupimpl::native(target)));
    }
}

bool TDatabaseBackup::Inspect(TDatabase &db, const QString &fileName, TBackupInfo &info, QString &problem)
{
    info = TBackupInfo();
    problem.clear();
    if (!backupimpl::quickCheck(db, fileName, problem))
        return false;
    if (!backupimpl::isDumpArchive(fileName))
        return backupimpl::checkFile(fileName, info, problem);
    if (!backupimpl::inspectDump(db, fileName, info, problem))
        return false;
    if (info.SchemaVersion > SchemaVersion()) {
        problem = QStringLiteral("备份文件的版本(%1)比程序新(%2),不能恢复,数据库没有改动.")
                      .arg(info.SchemaVersion)
                      .arg(SchemaVersion());
        return false;
    }
    return true;
}

int TDatabaseBackup::BackupVersion(TDatabase &db, const QString &fileName, QString &problem)
{
    TBackupInfo info;
    return Inspect(db, fileName, info, problem) ? info.SchemaVersion : 0;
}

QString TDatabaseBackup::RestoreQuestion(const TBackupInfo &info)
{
    return QStringLiteral("\r\n要恢复的备份:\r\n公司: %1\r\n备份时间: %2\r\n\r\n"
                          "恢复后,数据库中到今天为止的全部数据都将被这个备份中的数据替换"
                          "(恢复前会先把当前数据另存一份备份).\r\n您确定要进行数据恢复操作吗?\t")
        .arg(info.Company.trimmed().isEmpty() ? QStringLiteral("(未填写公司名称)") : info.Company,
             info.Created.isValid() ? info.Created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QStringLiteral("不详"));
}

QString TDatabaseBackup::RestoreFrom(TDatabase &db, const QString &fileName, const TProgress &progress,
                                     const TBackupInfo *checked)
{
    if (db.TransactionDepth() > 0)
        throw EDatabaseError(QStringLiteral("恢复不能在事务中进行."));
    TBackupInfo info;
    QString problem;
    const bool dump = backupimpl::isDumpArchive(fileName);
    const bool hadSchema = StoredSchemaVersion(db) > 0;
    const bool checkedBefore =
        !dump && checked && !checked->Stamp.isEmpty() && checked->Stamp == backupimpl::stampOf(fileName);
    // The whole check of a file not checked before runs beside the safety
    // backup of the data it would replace: the two take most of the time.
    const bool checkBeside = !dump && !checkedBefore && hadSchema;
    if (checkedBefore)
        info = *checked;
    if (checkedBefore || checkBeside ? !backupimpl::quickCheck(db, fileName, problem)
                                     : !Inspect(db, fileName, info, problem))
        throw EDatabaseError(problem);
    // Replacing every table's rows is the owner's work on the server.
    const QString ownerProblem = ServerRoles::OwnerProblem(db);
    if (!ownerProblem.isEmpty())
        throw EDatabaseError(backupimpl::kRestoreFailed + QStringLiteral("\r\n") + ownerProblem);
    QString safety;
    if (!hadSchema) {
        EnsureSchema(db); // a new database gets the tables the rows go into
    } else if (!checkBeside) {
        safety = backupimpl::writeSafetyBackup(db);
    } else {
        std::future<bool> check =
            std::async(std::launch::async, [&] { return backupimpl::checkFile(fileName, info, problem); });
        QString failure;
        try {
            safety = backupimpl::writeSafetyBackup(db);
        } catch (const EDatabaseError &e) {
            failure = e.Message();
        }
        if (!check.get()) {
            if (!safety.isEmpty())
                QFile::remove(safety);
            throw EDatabaseError(problem);
        }
        if (!failure.isEmpty())
            throw EDatabaseError(failure);
    }
    if (!safety.isEmpty())
        backupimpl::removeEarlierSafetyBackups(db, safety, fileName);
    try {
        if (backupimpl::isDumpArchive(fileName))
            BackupFile::RestoreDumpData(db, backupimpl::dumpData(db, fileName));
        else
            BackupFile::Restore(db, fileName, progress);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(backupimpl::kRestoreFailed + QStringLiteral("\r\n") + e.Message()
                             + (safety.isEmpty() ? QString()
                                                 : QStringLiteral("\r\n恢复前的数据另存在 %1.").arg(backupimpl::native(safety))));
    }
    // A backup of an older program gets the tables and columns of this one.
    if (info.SchemaVersion < SchemaVersion())
        EnsureSchema(db);
    return safety;
}
