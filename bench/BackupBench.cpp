// Backup and restore of a demo database on both engines (a million document
// lines with --lines 1000000), beside the engines' own tools on the same data in
// the same run: "sqlite3 .backup"/".restore" for the embedded file, pg_dump
// and pg_restore (custom format, into a new database) for the server (when
// XIANGBO_TEST_PG names one). Aim: each under 30 s, and under twice the
// tools. A restore here is all the user waits for: the whole check of the
// backup, the safety backup of the data it replaces, and the rows.
//
// "xiangbo-backup-bench [--lines N] [scale] [demo.db]": another scale, or a
// demo database generated before ("xiangbo-admin demo --scale 30 demo.db"),
// copied so that it is left as it is; --lines copies document lines until
// there are about N (scale 30 generates about 17,000).
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/BackupFile.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DemoData.h"
#include "maintenance/PgTools.h"
#include "session/Project.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double seconds(const TTiming &t) { return t.Wall / 1000.0; }

// The rows of every document line table.
long long documentLines(TDatabase &db)
{
    long long lines = 0;
    for (const TTableDef &t : SchemaTables())
        if (t.Name.endsWith(QLatin1String("dl"), Qt::CaseInsensitive))
            lines += db.QueryValue(QStringLiteral("select count(*) from %1").arg(t.Name)).toLongLong();
    return lines;
}

// Copies of every document line, their ids and the ids of the lines they
// name moved past the stored ones alike, until the line tables hold about
// Target rows: the volume of a large company without generating its
// whole history (which takes far longer than the backup).
void growLines(TDatabase &db, long long target)
{
    const long long have = documentLines(db);
    if (have == 0 || have >= target)
        return;
    const long long copies = (target + have - 1) / have - 1;
    QList<const TTableDef *> lineTables;
    long long step = 1;
    for (const TTableDef &t : SchemaTables())
        if (t.Name.endsWith(QLatin1String("dl"), Qt::CaseInsensitive)) {
            lineTables << &t;
            step = qMax(step, db.QueryValue(QStringLiteral("select coalesce(max(dlId), 0) + 1 from %1").arg(t.Name)).toLongLong());
        }
    TTransaction transaction(db);
    for (const TTableDef *t : std::as_const(lineTables)) {
        QStringList columns, values;
        for (const TColumnDef &c : t->Columns) {
            columns << c.Name;
            values << (c.Name.endsWith(QLatin1String("dlId"), Qt::CaseInsensitive)
                           ? QStringLiteral("%1 + %2 * k.n").arg(c.Name).arg(step)
                           : c.Name);
        }
        db.ExecDirect(QStringLiteral("insert into %1 (%2) select %3 from %1, (with recursive c(n) as (select 1 union all "
                                     "select n + 1 from c where n < %4) select n from c) k where dlId < %5")
                          .arg(t->Name, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
                          .arg(copies)
                          .arg(step));
    }
    transaction.Commit();
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return false;
    }
    return true;
}

void report(const char *engine, const char *what, const TTiming &ours, const TTiming &tool, const char *toolName)
{
    std::printf("%-10s %-8s %6.1f s wall %6.1f s CPU   %-24s %6.1f s   ratio %.2f\n", engine, what, seconds(ours),
                ours.Cpu / 1000.0, toolName, seconds(tool), tool.Wall > 0 ? ours.Wall / tool.Wall : 0.0);
}

// The program's backup and restore against the tools on the open server
// database; the rows came from Filled, a backup of the embedded run.
bool benchServer(const QString &filled, const QString &dir)
{
    bool ok = true;
    const TTiming load = TimeOf([&] { TDatabaseBackup::RestoreFrom(*Database, filled); });
    std::printf("PostgreSQL: %lld document lines loaded from the embedded backup in %.1f s\n",
                documentLines(*Database), seconds(load));
    const QString ours = dir + QStringLiteral("/pg.bak");
    const TTiming backup = TimeOf([&] { TDatabaseBackup::BackupTo(*Database, ours); });
    const TTiming restore = TimeOf([&] { TDatabaseBackup::RestoreFrom(*Database, ours); });

    const TConnectionSettings s = TDatabase::ParseConnectionString(Database->ConnectionString());
    const QString dump = dir + QStringLiteral("/pg.dump");
    PgTools::TResult r;
    const TTiming pgDump = TimeOf([&] {
        r = PgTools::Run(QStringLiteral("pg_dump"), s,
                         {QStringLiteral("--format=custom"), QStringLiteral("--file=") + dump, QStringLiteral("--dbname=") + s.Database});
    });
    ok = ok && r.ExitCode == 0;
    const QString copy = s.Database + QStringLiteral("_pgr");
    TDatabase admin;
    QString error;
    static const QRegularExpression catalog(QStringLiteral("Initial Catalog=[^;]*"), QRegularExpression::CaseInsensitiveOption);
    QString server = Database->ConnectionString();
    server.replace(catalog, QStringLiteral("Initial Catalog=postgres"));
    if (!admin.TryConnect(server, error)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(error));
        return false;
    }
    admin.ExecDirect(QStringLiteral("create database %1 encoding 'UTF8'").arg(copy));
    const TTiming pgRestore = TimeOf([&] {
        r = PgTools::Run(QStringLiteral("pg_restore"), s, {QStringLiteral("--dbname=") + copy, dump});
    });
    ok = ok && r.ExitCode == 0;
    admin.ExecDirect(QStringLiteral("drop database if exists %1 with (force)").arg(copy));
    if (!ok)
        std::fprintf(stderr, "pg_dump/pg_restore: %s\n", qPrintable(r.Errors));
    report("PostgreSQL", "backup", backup, pgDump, "pg_dump -Fc");
    report("PostgreSQL", "restore", restore, pgRestore, "pg_restore (new db)");
    std::printf("PostgreSQL backup %.0f MB, pg_dump archive %.0f MB\n", QFileInfo(ours).size() / 1048576.0,
                QFileInfo(dump).size() / 1048576.0);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    long long lines = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--lines")); at >= 0 && at + 1 < args.size()) {
        lines = args.at(at + 1).toLongLong();
        args.remove(at, 2);
    }
    const int scale = !args.isEmpty() ? qMax(1, args.at(0).toInt()) : 30;
    const QString existing = args.size() > 1 ? args.at(1) : QString();
    InitDataAccess();
    int rc = 0;
    {
        QTemporaryDir dir;
        // The data folder takes the safety backups of the restores.
        qputenv("ZQ_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        QString error;
        if (!existing.isEmpty() && !QFile::copy(existing, file)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(existing));
            return 1;
        }
        if (!CreateEmbeddedFile(file, error) || !Database->TryConnect(EmbeddedConnectionString(file), error)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
        EnsureSchemaAndDefaults(*Database);
        if (existing.isEmpty()) {
            const TTiming fill = TimeOf([&] { FillDemoData(*Database, scale); });
            std::printf("demo data, scale %d, generated in %.1f s\n", scale, seconds(fill));
        }
        if (lines > 0) {
            const TTiming grow = TimeOf([&] { growLines(*Database, lines); });
            std::printf("document lines copied up to %lld in %.1f s\n", lines, seconds(grow));
        }
        Database->ExecDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
        std::printf("SQLite: %lld document lines, file %.0f MB\n", documentLines(*Database),
                    QFileInfo(file).size() / 1048576.0);

        const QString ours = dir.filePath(QStringLiteral("ours.bak"));
        const QString theirs = dir.filePath(QStringLiteral("sqlite3.bak"));
        const TTiming backup = TimeOf([&] { TDatabaseBackup::BackupTo(*Database, ours); });
        const TTiming restore = TimeOf([&] { TDatabaseBackup::RestoreFrom(*Database, ours); });
        const TTiming check = TimeOf([&] {
            TBackupInfo info;
            QString why;
            BackupFile::Inspect(ours, info, why);
        });
        bool toolOk = true;
        const TTiming toolBackup = TimeOf([&] {
            toolOk = runTool(QStringLiteral("sqlite3"), {file, QStringLiteral(".backup '%1'").arg(theirs)});
        });
        Database->SetConnected(false);
        const TTiming toolRestore = TimeOf([&] {
            toolOk = runTool(QStringLiteral("sqlite3"), {file, QStringLiteral(".restore '%1'").arg(theirs)}) && toolOk;
        });
        report("SQLite", "backup", backup, toolBackup, "sqlite3 .backup");
        report("SQLite", "restore", restore, toolRestore, "sqlite3 .restore");
        std::printf("SQLite     (the restore's whole check of the backup alone: %.1f s)\n", seconds(check));
        std::printf("SQLite backup %.0f MB, sqlite3 .backup %.0f MB\n", QFileInfo(ours).size() / 1048576.0,
                    QFileInfo(theirs).size() / 1048576.0);
        if (!toolOk)
            rc = 1;

        const QString server = qEnvironmentVariable("XIANGBO_TEST_PG");
        if (!server.isEmpty() && !RunOnScratchPg(server, [&] {
                EnsureSchema(*Database);
                if (!benchServer(ours, dir.path()))
                    rc = 1;
            }))
            rc = 1;
        qunsetenv("ZQ_HOME");
    }
    DoneDataAccess();
    return rc;
}
