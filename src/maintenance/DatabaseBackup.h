#pragma once

#include "maintenance/BackupFile.h"

#include <QDate>
#include <QString>
#include <functional>

class TDatabase;

// The whole data of a connection written to one backup file and read back
// (maintenance/BackupFile.h: one format for both engines).
//
// A backup goes to a file beside the target, readable by its owner only,
// and replaces the target only when complete; the live database and any
// file the program has open are never a target. A restore checks the whole
// backup first, keeps a safety backup of the data it replaces, and then
// replaces every table's rows in one transaction of the same database: a
// failed or stopped restore leaves the data as it was, and on the server
// the owners and grants of the tables stay. Failures are thrown as
// EDatabaseError with the text the user reads.
class TDatabaseBackup {
public:
    // Called during a restore with the part done (0 to 1).
    using TProgress = std::function<void(double)>;

    static void BackupTo(TDatabase &db, const QString &fileName);
    // Refuses (database untouched) a file that is no complete backup of
    // this system, or one of a newer program; a backup of an older schema
    // is brought up to date after the restore. Before replacing anything
    // the current data is backed up into the backup folder; returns that
    // file (empty when the database held no schema yet), which the next
    // restore removes. Checked: what Inspect found in the file before (the
    // question to the user); unchanged since, it is not checked again.
    static QString RestoreFrom(TDatabase &db, const QString &fileName, const TProgress &progress = {},
                               const TBackupInfo *checked = nullptr);

    // Checks the whole file for a restore into Db: false with Problem (the
    // user's words, saying that nothing was changed) when it cannot be
    // restored.
    static bool Inspect(TDatabase &db, const QString &fileName, TBackupInfo &info, QString &problem);
    // The schema version of a backup file; 0 with Problem when it cannot
    // be restored.
    static int BackupVersion(TDatabase &db, const QString &fileName, QString &problem);
    // The question before a restore of the backup Info.
    static QString RestoreQuestion(const TBackupInfo &info);

    // Why no backup may be written to File: it is the live database (after
    // links are followed) or a file this program has open; empty when it
    // may.
    static QString TargetProblem(TDatabase &db, const QString &fileName);

    // The folder of backups: the one of [backup], else the data folder;
    // ends with its separator.
    static QString BackupFolder(TDatabase &db);

    // The backup of the closing program: when the schedule of [backup] is
    // due on Day, writes "bak" + yyyymmdd + ".bak" in its directory (the
    // data folder when none is set) and returns that file; else empty.
    static QString BackupOnExit(TDatabase &db, const QDate &day);
};
