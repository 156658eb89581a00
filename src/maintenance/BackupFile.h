#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class TDatabase;

// What a backup file says about itself.
struct TBackupInfo {
    // 1: this program's backup (header and checksum); 0: a plain copy of
    // an embedded database file, as older programs wrote it.
    int Format = 0;
    int SchemaVersion = 0;
    QString Engine;  // "sqlite" or "postgresql": where the rows came from
    QString Company; // the company name of the backed-up data
    QDateTime Created;
    // The file as it was when checked (device, inode, size, change time):
    // a restore of the same unchanged file needs no second check.
    QByteArray Stamp;
};

// The program's own backup file, the same for both engines: an SQLite file
// with every table of the program (the rows only, in key order), and a
// header table naming the format, the schema version, the engine, the
// company, the time and a checksum of the rows. The program writes and
// reads it itself: no client tools, whatever the server's version.
namespace BackupFile {

// Called with the part done (0 to 1).
using TProgress = std::function<void(double)>;

// Writes the data of Db to the new file Part (readable by its owner only);
// on the server the tables are read in one snapshot through Db's own
// connection. Throws EDatabaseError; Part may then be left behind.
void Write(TDatabase &db, const QString &part);

// Writes a page copy of the embedded database Db (indexes and all, as an
// older program's backup) to the new file Part, readable by its owner only:
// what a restore keeps of the data it replaces, in a fraction of the time
// of Write. Throws EDatabaseError.
void WritePageCopy(TDatabase &db, const QString &part);

// Checks the whole file (every page, the header and the checksum of the
// rows); false with Why (the user's words) when it is no complete backup
// of this system's data. A newer schema is not checked here.
bool Inspect(const QString &file, TBackupInfo &info, QString &why);

// Replaces the rows of every table of Db with those of the checked backup
// File, in one transaction: stopped or failed, Db keeps its data.
void Restore(TDatabase &db, const QString &file, const TProgress &progress = {});

// Replaces the rows of the program's tables of the server database Db
// with the data of an older backup (the plain script of a pg_dump
// archive's data, its COPY blocks), in one transaction.
void RestoreDumpData(TDatabase &db, const QByteArray &script);

// The checksum of each table's rows in File, in the schema's order, the
// same for the same rows whichever engine they came from.
QList<QPair<QString, QByteArray>> TableChecksums(const QString &file);

} // namespace BackupFile
