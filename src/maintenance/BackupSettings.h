#pragma once

#include <QDate>
#include <QString>

class TDatabase;

// The backup schedule and directory: the one row of the table [backup].
struct TBackupSettings {
    enum Schedule { Never = 0, EveryExit = 1, Mondays = 2, FirstOfMonth = 3 };

    int TypeId = Never;
    QString BackDir;

    // The row of Db; a database without it reads as "never" and no directory.
    static TBackupSettings Load(TDatabase &db);
    // Updates the row (the dialog's "确定"); without a row nothing changes.
    void Save(TDatabase &db) const;

    // Whether the closing program backs up on Day.
    bool DueOn(const QDate &day) const;
    // The file of a scheduled backup: BackDir + "bak" + yyyymmdd + ".bak".
    QString ScheduledFile(const QDate &day) const;
};

// A directory as the dialog stores it: in the platform's form, ending with
// its separator ("D:\bak" -> "D:\bak\", "/srv/bak" -> "/srv/bak/"); empty
// stays empty.
QString BackupDirWithSeparator(const QString &dir);
