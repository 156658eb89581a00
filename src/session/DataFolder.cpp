/*
 * Picks the data folder. It uses $ZQ_HOME when set, creating it and making it absolute, or else
 * the program's folder when it is a writable directory. Otherwise it uses the application-data
 * folder, created on demand.
 */
#include "session/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DataFolder()
{
    const QString home = qEnvironmentVariable("ZQ_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return QDir(home).absolutePath();
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(programDir);
    if (!programDir.isEmpty() && info.isDir() && info.isWritable())
        return programDir;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    return appData;
}

QString DefaultDatabaseFile() { return QDir(DataFolder()).filePath(QStringLiteral("zivur3.db")); }
