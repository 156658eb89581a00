// Backup of a 1 GB embedded database through the online backup API (aim:
// under 20 s), and the restore of that backup into the open connection.
// The database is generated (large blobs, a few seconds) in a temporary
// folder and removed afterwards. "xiangbo-backup-bench [MB]" sets the size.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/DatabaseBackup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1024;
    InitDataAccess();
    int rc = 0;
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        const QString backup = dir.filePath(QStringLiteral("bench.bak"));
        QString error;
        if (!CreateEmbeddedFile(file, error) || !Database->TryConnect(EmbeddedConnectionString(file), error)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
        EnsureSchema(*Database);
        // Print templates are the largest rows the program stores: 1 MB each.
        const TTiming fill = TimeOf([&] {
            TTransaction transaction(*Database);
            Database->ExecDirect(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where "
                                                "i < %1) insert into report(Id, GrpId, Title, Fr3File) select i, 0, "
                                                "'bench', randomblob(1048576) from n")
                                     .arg(megabytes));
            transaction.Commit();
            Database->ExecDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
        });
        const double size = QFileInfo(file).size() / 1048576.0;
        std::printf("database: %.0f MB generated in %.1f s\n", size, fill.Wall / 1000.0);

        const TTiming save = TimeOf([&] { TDatabaseBackup::BackupTo(*Database, backup); });
        std::printf("backup:   %.1f s wall, %.1f s CPU (aim: under 20 s for 1 GB), file %.0f MB\n", save.Wall / 1000.0,
                    save.Cpu / 1000.0, QFileInfo(backup).size() / 1048576.0);

        const TTiming restore = TimeOf([&] { TDatabaseBackup::RestoreFrom(*Database, backup); });
        std::printf("restore:  %.1f s wall, %.1f s CPU\n", restore.Wall / 1000.0, restore.Cpu / 1000.0);
        if (Database->QueryValue(QStringLiteral("select count(*) from report")).toInt() != megabytes) {
            std::fprintf(stderr, "restore lost rows\n");
            rc = 1;
        }
        Database->SetConnected(false);
    }
    DoneDataAccess();
    return rc;
}
