#pragma once

#include <QDate>
#include <QString>
#include <functional>

class TDatabase;

// The whole database of a connection written to one file and read back.
//
// Embedded file: SQLite's online backup, a consistent copy of the committed
// data even while other connections write (never a copy of the live file).
// A restore runs the same backup into the open connection as one write
// transaction: stopped half-way, the database is the old one.
//
// Server: pg_dump in its custom format; a restore fills a new database with
// pg_restore and only then swaps it in under the old name, so a failed or
// stopped restore leaves the old database as it was. The tools run with an
// argument list and the password in their environment only.
//
// A backup goes to a file beside the target and replaces the target only
// when complete. Failures are thrown as EDatabaseError with the text the
// user reads.
class TDatabaseBackup {
public:
    // Called during a restore of the embedded file with the part done
    // (0 to 1).
    using TProgress = std::function<void(double)>;

    static void BackupTo(TDatabase &db, const QString &fileName);
    // Refuses (database untouched) a file that is no backup of this
    // system, or one of a newer program; a backup of an older schema is
    // brought up to date after the restore.
    static void RestoreFrom(TDatabase &db, const QString &fileName, const TProgress &progress = {});

    // The schema version of a backup file of Db's engine; 0 with Problem
    // when the file is no backup of this system.
    static int BackupVersion(TDatabase &db, const QString &fileName, QString &problem);

    // The backup of the closing program: when the schedule of [backup] is
    // due on Day, writes "bak" + yyyymmdd + ".bak" in its directory (the
    // data folder when none is set) and returns that file; else empty.
    static QString BackupOnExit(TDatabase &db, const QDate &day);

    // Pages the embedded restore copies per step (tests make it small).
    static void SetRestoreStepPages(int pages);
};
