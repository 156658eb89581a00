/*
 * Keeps the backup schedule and directory, stored in the one row of [backup], and decides when a
 * scheduled backup is due and what its file is called. A directory is stored with a trailing
 * separator because ScheduledFile joins BackDir and the file name directly.
 */
#include "maintenance/BackupSettings.h"

#include "data/DBParameter.h"
#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QDir>

TBackupSettings TBackupSettings::Load(TDatabase &db)
{
    TBackupSettings settings;
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select TypeId, BackDir from [backup]"), {}, ds);
    // Only the first row is read. With no row, the defaults (Never and an empty directory) are
    // returned.
    if (ds.RecordCount() > 0) {
        settings.TypeId = ds.ValueAt(0, 0).toInt();
        settings.BackDir = ds.ValueAt(0, 1).toString();
    }
    return settings;
}

void TBackupSettings::Save(TDatabase &db) const
{
    db.Execute(QStringLiteral("update [backup] set TypeId=:TypeId, BackDir=:BackDir"),
               {DBParam(QStringLiteral("TypeId"), TypeId), DBParam(QStringLiteral("BackDir"), BackDir)});
}

bool TBackupSettings::DueOn(const QDate &day) const
{
    // Never and any value outside the enum fall to default, so they are never due.
    switch (TypeId) {
    case EveryExit: return true;
    case Mondays: return day.dayOfWeek() == Qt::Monday;
    case FirstOfMonth: return day.day() == 1;
    default: return false;
    }
}

QString TBackupSettings::ScheduledFile(const QDate &day) const
{
    // The yyyyMMdd digits follow "bak" with no separator, so BackDir must already end with one, or
    // the file lands beside the directory rather than in it.
    return QStringLiteral("%1bak%2.bak").arg(BackDir, day.toString(QStringLiteral("yyyyMMdd")));
}

QString BackupDirWithSeparator(const QString &dir)
{
    const QString trimmed = dir.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QString native = QDir::toNativeSeparators(trimmed);
    // A directory written with backslashes only ("D:\bak") ends with one.
    const QChar separator = native.contains(QLatin1Char('\\')) && !native.contains(QLatin1Char('/'))
        ? QLatin1Char('\\')
        : QDir::separator();
    if (!native.endsWith(separator))
        native += separator;
    return native;
}
