#pragma once

class TDatabase;

#include <QList>
#include <QString>
#include <QStringList>

// The product identity, set once and read by the main window, the about box,
// reports and the error report.
namespace Project {
inline const QString AppTitle = QStringLiteral("翔泊采购管理系统");
inline const QString Edition = QStringLiteral("单机版 3.01.130116");
inline const QString ProductCode = QStringLiteral("DIZEV301");
inline const QString BuildName = QStringLiteral("Build130116");
inline const QString HelpFile = QStringLiteral("dovid3.chm");
inline const QString DatabaseBaseName = QStringLiteral("zivur3");
// Neutral addresses of the vendor (example.com is reserved for examples).
inline const QString WebSite = QStringLiteral("https://www.example.com/");
inline const QString SalesMail = QStringLiteral("sales@example.com");
} // namespace Project

// First start on a fresh machine: when Folder (empty: the data folder) has
// no cfg.ini, writes one that selects the default embedded file. False with
// Error when it cannot be written.
bool EnsureDefaultConfig(const QString &folder, QString &error);
// When cfg.ini selects the default embedded file, creates it when missing.
// False with Error when it cannot be created.
bool EnsureDefaultDatabaseFile(const QString &folder, QString &error);
// On the embedded engine, brings the connected database's schema up to
// date. A server database is upgraded by its administrator (xiangbo-admin
// init): one older than the program is refused with a message saying so,
// instead of failing later on the first save that needs a new column.
// Another program's database and one without its operator table are
// refused (EDatabaseError) before anything is written; a read-only
// database is only read, and refused when it is older than the program.
void UpgradeSchema();
// Creates or upgrades the schema; a database created just now also gets
// the starter desktop of "sa". A server database already at the program's
// version is left as it is unless Repair. Another program's database is refused. One
// without its operator table is refused too, unless Repair: then the table
// is created again with "sa" and an empty password, as in a new database,
// and the result is true.
bool EnsureSchemaAndDefaults(TDatabase &db, bool repair = false);

// One row of the table link: an item of the tools menu.
struct RLink {
    int Id = 0;
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;
};

// Every tool link, by Id.
QList<RLink> LoadLinks();

// How a link is run: the default browser on Url; a Document (a file that
// is no program: by its kind, or not executable) with the program the
// desktop opens such files with; or Program with Arguments started
// directly (never through a shell).
struct TLinkCommand {
    QString Url;
    QString Document;
    QString Program;
    QStringList Arguments;
};
TLinkCommand LinkCommand(const RLink &link);
// What running the link will do, in the user's words (the link editor
// shows it).
QString LinkCommandText(const TLinkCommand &command);
