/*
 * Runs the xiangbo-admin command line. RunAdminCommand chooses a command by its first argument.
 * Each command parses its own options, opens the database through open, checks the database's
 * state and then does its work, writing results to Out and problems to standard error. open
 * accepts either the path of an embedded file or a connection string; it fills in a PostgreSQL
 * password from PGPASSWORD or from a hidden terminal prompt, and creates a missing server
 * database. Apart from render, a bad command line gives exit code 2 (usage, badReport) and a
 * failure at run time gives 1; database errors are caught in each command and printed as one line.
 */
#include "maintenance/AdminCommand.h"

#include "analysis/BuySumObjects.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Schema.h"
#include "data/SchemaCheck.h"
#include "data/ServerRoles.h"
#include "maintenance/AdminReport.h"
#include "maintenance/AdminSession.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DataClearer.h"
#include "maintenance/DatabaseCheck.h"
#include "maintenance/DemoData.h"
#include "maintenance/FeedbackText.h"
#include "print/TemplateRender.h"
#include "session/CommonSettings.h"
#include "session/Configer.h"
#include "session/Project.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// The help text printed by usage. The parsing in RunAdminCommand and in the run* functions below
// must stay in step with it.
const char *kUsage =
    "usage: xiangbo-admin <command> [options] <database>\n"
    "\n"
    "commands:\n"
    "  init [--grant ROLE]\n"
    "                     create the schema of the database, or upgrade it in place;\n"
    "                     on a server, run it as the owner of the database. --grant\n"
    "                     gives the workstation login ROLE select, insert, update and\n"
    "                     delete on the program's tables and use of its sequences,\n"
    "                     nothing more (roles granted before get the new tables too).\n"
    "                     When sa has no password, init asks for one on a terminal\n"
    "  password LOGIN <database>\n"
    "                     set the password of operator LOGIN to the first line read\n"
    "                     from standard input (not empty)\n"
    "  demo --scale N     create or upgrade the schema, then add synthetic demo data\n"
    "                     (N from 1 to 10000 multiplies the amount)\n"
    "  report NAME        print a named report as CSV on standard output; NAME is\n"
    "                     plan-tracking, app-tracking, price-history, order-tracking,\n"
    "                     order-summary or arrival-details (the arrival line details;\n"
    "                     also called arrivals); options:\n"
    "                     --from yyyy-mm-dd, --to yyyy-mm-dd (business date range),\n"
    "                     --supplier CODE (arrival-details: look-up code or name),\n"
    "                     --inv 0|1 (arrival-details: 0 invoiced, 1 not invoiced),\n"
    "                     --qua 0..3 (arrival-details: 0 qualified, 1 with unqualified\n"
    "                     units, 2 checked, 3 not checked),\n"
    "                     --completion unfinished|finished|terminated (order-summary:\n"
    "                     unfinished keeps the goods still to arrive),\n"
    "                     --ware CODE (price-history: the goods' code, required)\n"
    "                     summary (the purchase summary) takes --by day|month|\n"
    "                     supplier|department|buyer|ware|catalogue, --from and --to\n"
    "                     fund-summary (the payables fund summary) takes --from and\n"
    "                     --to; ageing (what is owed by age) takes --date yyyy-mm-dd\n"
    "                     (the day it is computed for; today when missing);\n"
    "                     statement (one supplier's payables statement) takes\n"
    "                     --supplier CODE (look-up code or name), --from and --to\n"
    "                     invoice-match (invoices against orders and arrivals) takes\n"
    "                     --from and --to (invoice dates) and --supplier CODE\n"
    "                     supplier-score (the supplier scorecard) takes --from and\n"
    "                     --to (the last whole month when missing)\n"
    "  backup <database> <file>\n"
    "                     write a backup of the database to file (replaced when it\n"
    "                     exists; never the database itself or a file in use); the\n"
    "                     same format for both engines, readable by its owner only\n"
    "  copy [--replace] <from> <to>\n"
    "                     copy the whole company from one database to another, e.g.\n"
    "                     from the embedded file to a server database or back; a\n"
    "                     target that holds documents is refused unless --replace\n"
    "  check <database>   list every row that breaks a rule the money figures rest on\n"
    "                     (totals, links, numbers, arrival lines invoiced or inspected\n"
    "                     twice, the fund summary's balances), one line each; exit\n"
    "                     code 1 when there is any, 0 when there is none\n"
    "  feedback-address <database> [URL]\n"
    "                     print the address the feedback and error report forms send\n"
    "                     to, or set it (an empty URL clears it)\n"
    "  restore <database> <file>\n"
    "                     replace the database by a backup of this system, checked\n"
    "                     whole first; anything else is refused with the database\n"
    "                     untouched. The data replaced is backed up first (the file\n"
    "                     is named). On a server, run it as the owner of the database;\n"
    "                     backups of older programs made by pg_dump need pg_restore\n"
    "  render <template.fr3> <out.pdf|out.png> [--data NAME=file.csv ...]\n"
    "                     lay a print template out (empty data sets, or a CSV with a\n"
    "                     header line per data set) and write it as PDF or PNG pages;\n"
    "                     what the template holds that cannot be drawn goes to stderr\n"
    "\n"
    "<database> is either a path of an embedded database file (created when missing)\n"
    "or a connection string such as\n"
    "  \"Provider=QPSQL;Data Source=127.0.0.1,5432;Initial Catalog=zivur3;User ID=postgres;Password=...;\"\n"
    "(a missing PostgreSQL database is created). Without Password in the string the\n"
    "password comes from the environment variable PGPASSWORD, or is asked for on the\n"
    "terminal when the server wants one.\n";

// The upper limit for demo --scale. RunAdminCommand refuses larger values with the usage text.
constexpr int kMaxDemoScale = 10000;

// Prints an optional problem line and then the whole usage text, both on standard error, and gives
// exit code 2 for the caller to return. An empty problem, as for --help, prints the text alone.
int usage(const QString &problem)
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "xiangbo-admin: %s\n", problem.toLocal8Bit().constData());
    std::fputs(kUsage, stderr);
    return 2;
}

// A bad report request: one line, no usage text, so a script's log stays short.
int badReport(const QString &problem)
{
    std::fprintf(stderr, "xiangbo-admin report: %s\n", problem.toLocal8Bit().constData());
    return 2;
}

// Only the exact yyyy-MM-dd form is accepted. Date is overwritten even when parsing fails (with an
// invalid date), so callers stop on false rather than use it.
bool parseDate(const QString &text, QDate &date)
{
    date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid();
}

// The settings a report loads from its database, given back afterwards.
class TSettingsKeeper {
public:
    // Copies the global formats and settings when constructed and writes them back in the
    // destructor. A report that loads one database's settings therefore leaves the process-wide
    // values as they were, also when it returns early or throws.
    TSettingsKeeper() : qty_(QtyFormat), price_(PriceFormat), settings_(CommonSettings) {}
    ~TSettingsKeeper()
    {
        QtyFormat = qty_;
        PriceFormat = price_;
        CommonSettings = settings_;
    }

private:
    QString qty_, price_;
    TCommonSettings settings_;
};

// Prints the message as a single line on standard error and gives exit code 1. simplified folds
// the line breaks and runs of spaces in a database message into single spaces.
int failure(const QString &message)
{
    QString line = message.simplified();
    std::fprintf(stderr, "xiangbo-admin: %s\n", line.toLocal8Bit().constData());
    return 1;
}

// Creates a missing PostgreSQL database through the server's maintenance database.
bool createPgDatabase(const QString &connStr, QString &error)
{
    const TConnectionSettings s = TDatabase::ParseConnectionString(connStr);
    // Without a database name in the string there is nothing to create, and the error stays empty.
    if (s.Database.isEmpty())
        return false;
    // The same connection string is reused with its catalog swapped for the postgres maintenance
    // database, matching either key name in any letter case, so host, user and password stay the
    // same.
    QString maintenance = connStr;
    maintenance.replace(QRegularExpression(QStringLiteral("(Initial Catalog|Database)=[^;]*"),
                                           QRegularExpression::CaseInsensitiveOption),
                        QStringLiteral("Initial Catalog=postgres"));
    TDatabase admin;
    if (!admin.TryConnect(maintenance, error))
        return false;
    QString name = s.Database;
    // Double quotes in the name are doubled so it stays one quoted identifier: a"b becomes "a""b".
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    try {
        admin.ExecDirect(QStringLiteral("create database \"%1\" encoding 'UTF8'").arg(name));
    } catch (const EDatabaseError &e) {
        // Only the first line of the server's message is kept as the error.
        error = e.Message().section(QStringLiteral("\r\n"), 0, 0);
        return false;
    }
    return true;
}

bool isServer(const QString &connStr)
{
    // A Provider of QPSQL, in any letter case, marks a server connection; every other provider is
    // treated as embedded.
    return TDatabase::ParseConnectionString(connStr).Provider.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0;
}

bool hasPassword(const QString &connStr)
{
    // Only the presence of a Password key counts, whatever its value, so an empty Password= still
    // counts as given.
    for (const auto &item : ConnStrItems(connStr))
        if (item.first.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads a line from the terminal without echoing it after showing Prompt;
// a null text when there is no terminal to ask.
QString askHidden(const QString &prompt)
{
    // Without a terminal the null string is returned, which callers read as "nothing was asked".
    if (!isatty(STDIN_FILENO))
        return QString();
    // The prompt goes to standard error, so standard output stays free for the command's results.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios before{};
    // Echo is turned off only when the terminal settings could be read, and the same settings are
    // put back after the line is read. TCSAFLUSH also discards any input typed before the prompt.
    const bool quiet = tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios noEcho = before;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    std::fputs("\n", stderr);
    // End of input gives an empty string that is not null, so callers can tell "asked, nothing
    // typed" from "no terminal".
    return line.isNull() ? QString(QLatin1String("")) : line;
}

// Reads a password from the terminal without echoing it; a null text when
// there is no terminal to ask.
QString askPassword(const QString &user)
{
    return askHidden(QStringLiteral("Password for %1: ").arg(user));
}

// Sets the password of operator Login; false with a message when there is
// no such operator or the password is empty.
bool setOperatorPassword(TDatabase &db, const QString &login, const QString &password, QString &problem)
{
    // The empty check comes before any database work, so an empty line read from standard input
    // changes nothing.
    if (password.isEmpty()) {
        problem = QStringLiteral("the password must not be empty");
        return false;
    }
    // The operator is looked up and saved inside a superuser TAdminSession that lasts until the
    // function returns.
    const TAdminSession session(db, QString(TOperator::SuperUser));
    TOperator op;
    op.LoadOperator(login);
    if (op.IsEmpty()) {
        problem = QStringLiteral("no operator '%1'").arg(login);
        return false;
    }
    if (!op.SavePassword(password)) {
        problem = QStringLiteral("the password of '%1' was not written").arg(login);
        return false;
    }
    return true;
}

// The administrator still has the empty password of a new database: asked
// for on a terminal (twice, not echoed); said otherwise.
void askForAdministratorPassword(TDatabase &db, QIODevice &out)
{
    {
        // The inner block ends the superuser session before any prompt. The function goes on only
        // when sa exists and still has an empty password; setOperatorPassword later opens a
        // session of its own.
        const TAdminSession session(db, QString(TOperator::SuperUser));
        TOperator sa;
        sa.LoadOperator(QString(TOperator::SuperUser));
        if (sa.IsEmpty() || !sa.HasEmptyPassword())
            return;
    }
    if (isatty(STDIN_FILENO)) {
        // Up to three tries. An empty first entry stops asking at once. Two differing entries, or
        // a save that is refused, start the next try.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString first = askHidden(QStringLiteral("New password for the administrator sa: "));
            if (first.isEmpty())
                break;
            if (askHidden(QStringLiteral("The same password again: ")) != first) {
                std::fputs("the two passwords differ\n", stderr);
                continue;
            }
            QString problem;
            if (setOperatorPassword(db, QString(TOperator::SuperUser), first, problem)) {
                QTextStream(&out) << "the password of sa is set" << Qt::endl;
                return;
            }
        }
    }
    // Reached without a terminal, after an empty entry, or after three tries that set nothing.
    QTextStream(&out) << "sa has no password yet: it must set one at its first login, or set it now with "
                         "\"xiangbo-admin password sa <database>\" (the password on standard input)"
                      << Qt::endl;
}


bool open(TDatabase &db, const QString &target, QString &error)
{
    QString connStr = target;
    // A target without "Provider=" is a file path: the embedded file is created when it is
    // missing, and its connection string is built from the absolute path.
    if (!target.contains(QLatin1String("Provider="), Qt::CaseInsensitive)) {
        const QString path = QFileInfo(target).absoluteFilePath();
        if (!CreateEmbeddedFile(path, error))
            return false;
        connStr = EmbeddedConnectionString(path);
    }
    // A password belongs in no command line, where every user can read it.
    const QString fromEnvironment = qEnvironmentVariable("PGPASSWORD");
    // PGPASSWORD is used only for a server connection; WithPassword leaves a string that already
    // names a password unchanged.
    if (isServer(connStr) && !fromEnvironment.isEmpty())
        connStr = WithPassword(connStr, fromEnvironment);
    bool connected = db.TryConnect(connStr, error);
    // The terminal prompt is tried once, and only when the server asked for a password that the
    // string did not hold. A null answer (no terminal) keeps the first error.
    if (!connected && isServer(connStr) && !hasPassword(connStr) && error.contains(QLatin1String("no password supplied"))) {
        const QString typed = askPassword(TDatabase::ParseConnectionString(connStr).User);
        if (!typed.isNull()) {
            connStr = WithPassword(connStr, typed);
            connected = db.TryConnect(connStr, error);
        }
    }
    if (connected)
        return true;
    // A missing database is recognised by the server's message text. Only for PostgreSQL is it
    // created and the connection tried once more; the error of that second try is the one
    // returned.
    const bool missingDatabase = error.contains(QLatin1String("does not exist"));
    if (db.Dialect() == TSqlDialect::Postgres && missingDatabase) {
        QString createError;
        if (createPgDatabase(connStr, createError))
            return db.TryConnect(connStr, error);
        // When creation failed, its error replaces the connection error, unless it has none, as
        // when the string names no database.
        if (!createError.isEmpty())
            error = createError;
    }
    return false;
}

} // namespace

// Appends Password=... to a server string that has none, first adding a ';' when the string does
// not already end with one. Embedded strings, and strings that already hold a password, come back
// unchanged. The password passes through ConnStrValue before it is appended.
QString WithPassword(const QString &connStr, const QString &password)
{
    if (!isServer(connStr) || hasPassword(connStr))
        return connStr;
    QString s = connStr.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char(';')))
        s += QLatin1Char(';');
    return s + QStringLiteral("Password=") + ConnStrValue(password) + QLatin1Char(';');
}

// Opens stdout as a QFile so that every command writes through a QIODevice; the overloads below
// let a caller pass its own output and input devices.
int RunAdminCommand(const QStringList &arguments)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return failure(QStringLiteral("cannot write to standard output"));
    return RunAdminCommand(arguments, out);
}

int RunAdminCommand(const QStringList &arguments, QIODevice &out)
{
    // Standard input is opened for every command, though only the password command reads from it.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return failure(QStringLiteral("cannot read standard input"));
    return RunAdminCommand(arguments, out, in);
}

namespace {

// "backup <database> <file>" and "restore <database> <file>".
int runBackupCommand(const QStringList &arguments, QIODevice &out)
{
    const QString command = arguments[0];
    const QStringList rest = arguments.mid(1);
    // Neither backup nor restore takes options. The file path is made absolute before the database
    // is opened.
    for (const QString &a : rest)
        if (a.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("unknown option '%1'").arg(a));
    if (rest.size() != 2)
        return usage(QStringLiteral("%1 needs a database and a file").arg(command));
    const QString target = rest[0];
    const QString file = QFileInfo(rest[1]).absoluteFilePath();
    const bool backup = command == QLatin1String("backup");
    // A backup copies what is there; it creates no database.
    if (backup && !target.contains(QLatin1String("Provider="), Qt::CaseInsensitive) && !QFileInfo::exists(target))
        return failure(QStringLiteral("no database file '%1'").arg(target));
    // The connection time-out comes from the program's configuration, as in every command here.
    TDatabase::SetConnectTimeout(TConfiger().ConnectTimeout);
    TDatabase db;
    QString error;
    if (!open(db, target, error))
        return failure(QStringLiteral("cannot open the database: %1").arg(error));
    try {
        if (backup) {
            TDatabaseBackup::BackupTo(db, file);
            QTextStream(&out) << "backup written to " << file << Qt::endl;
        } else {
            // Only this program's database (or an empty one) is replaced.
            const TDatabaseState state = InspectDatabase(db);
            // Every state except Foreign goes on to RestoreFrom, so an empty database can be
            // restored into.
            if (state == TDatabaseState::Foreign)
                return failure(DatabaseStateProblem(state, db));
            // RestoreFrom gives the name of the backup it made of the replaced data, or an empty
            // string; only a named one is reported.
            const QString safety = TDatabaseBackup::RestoreFrom(db, file);
            QTextStream text(&out);
            text << "restored from " << file << ", schema version " << StoredSchemaVersion(db) << Qt::endl;
            if (!safety.isEmpty())
                text << "the data before the restore is kept in " << safety << Qt::endl;
        }
    } catch (const EDatabaseError &e) {
        return failure(e.Message());
    }
    return 0;
}

// The first business table of Db that holds rows, with their count; empty
// when it holds no document.
QString documentsIn(TDatabase &db)
{
    // Stops at the first table that has rows, in the order BusinessTables gives, so the message
    // names one table, such as "12 rows in" followed by that table.
    for (const QString &table : TDataClearer::BusinessTables()) {
        const int rows = db.QueryValue(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        if (rows > 0)
            return QStringLiteral("%1 rows in %2").arg(rows).arg(table);
    }
    return QString();
}

// "copy [--replace] <from> <to>": a backup of From restored into To.
int runCopyCommand(const QStringList &arguments, QIODevice &out)
{
    bool replace = false;
    QStringList rest;
    // --replace is the only option; any other "--" argument is refused, and the plain arguments
    // must be exactly the source and the target.
    for (const QString &a : arguments.mid(1)) {
        if (a == QLatin1String("--replace"))
            replace = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("unknown option '%1'").arg(a));
        else
            rest << a;
    }
    if (rest.size() != 2)
        return usage(QStringLiteral("copy needs the database to copy from and the one to copy to"));
    // As for backup, a missing source file is refused here, because open would otherwise create an
    // empty one.
    if (!rest[0].contains(QLatin1String("Provider="), Qt::CaseInsensitive) && !QFileInfo::exists(rest[0]))
        return failure(QStringLiteral("no database file '%1'").arg(rest[0]));
    TDatabase::SetConnectTimeout(TConfiger().ConnectTimeout);
    TDatabase from, to;
    QString error;
    if (!open(from, rest[0], error))
        return failure(QStringLiteral("cannot open the database to copy from: %1").arg(error));
    if (!open(to, rest[1], error))
        return failure(QStringLiteral("cannot open the database to copy to: %1").arg(error));
    // The backup file lives in a temporary folder that is removed when work goes out of scope at
    // the function's end.
    QTemporaryDir work;
    if (!work.isValid())
        return failure(QStringLiteral("no temporary folder for the copy: %1").arg(work.errorString()));
    try {
        // The source must hold this program's schema. The target may be empty, but it must not be
        // foreign or lack its operator table.
        const TDatabaseState source = InspectDatabase(from);
        if (source != TDatabaseState::Program)
            return failure(source == TDatabaseState::Empty ? QStringLiteral("the database to copy from has no schema")
                                                           : DatabaseStateProblem(source, from));
        const TDatabaseState target = InspectDatabase(to);
        if (target == TDatabaseState::Foreign || target == TDatabaseState::NoOperatorTable)
            return failure(DatabaseStateProblem(target, to));
        // A program database that holds any document needs --replace; a target with the schema but
        // no documents is overwritten without it.
        if (target == TDatabaseState::Program) {
            const QString documents = documentsIn(to);
            if (!documents.isEmpty() && !replace)
                return failure(QStringLiteral("the database to copy to holds documents (%1); nothing was copied. "
                                              "Add --replace to replace its data")
                                   .arg(documents));
        }
        const QString file = work.filePath(QStringLiteral("copy.bak"));
        // The copy is a backup of the source restored into the target, so copies between the two
        // engines use the single backup format.
        TDatabaseBackup::BackupTo(from, file);
        const QString safety = TDatabaseBackup::RestoreFrom(to, file);
        QTextStream text(&out);
        // Each database is shown only up to its first "Password=", so a password in a connection
        // string is not printed.
        text << "copied " << rest[0].section(QStringLiteral("Password="), 0, 0) << " to "
             << rest[1].section(QStringLiteral("Password="), 0, 0) << ", schema version " << StoredSchemaVersion(to)
             << Qt::endl;
        if (!safety.isEmpty())
            text << "the data it replaced is kept in " << safety << Qt::endl;
    } catch (const EDatabaseError &e) {
        return failure(e.Message());
    }
    return 0;
}

// "feedback-address <database> [URL]".
int runFeedbackAddress(const QStringList &arguments, QIODevice &out)
{
    const QStringList rest = arguments.mid(1);
    // With one argument the address is printed. With a second one it is set first, and an empty or
    // blank URL clears it.
    if (rest.isEmpty() || rest.size() > 2)
        return usage(QStringLiteral("feedback-address needs a database and at most one URL"));
    const QString url = rest.value(1).trimmed();
    if (!url.isEmpty()) {
        // A non-empty URL must parse in strict mode, use http or https and name a host. This is
        // checked before the database is opened, so a bad URL never touches it.
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))
            || parsed.host().isEmpty())
            return usage(QStringLiteral("'%1' is no http:// or https:// address").arg(url));
    }
    if (!rest[0].contains(QLatin1String("Provider="), Qt::CaseInsensitive) && !QFileInfo::exists(rest[0]))
        return failure(QStringLiteral("no database file '%1'").arg(rest[0]));
    TDatabase::SetConnectTimeout(TConfiger().ConnectTimeout);
    TDatabase db;
    QString error;
    if (!open(db, rest[0], error))
        return failure(QStringLiteral("cannot open the database: %1").arg(error));
    try {
        // EnsureSchemaAndDefaults runs before the address is read or written, unlike check, which
        // only reads.
        EnsureSchemaAndDefaults(db);
        if (rest.size() == 2)
            TFeedbackText::SetAddress(db, url);
        QTextStream(&out) << TFeedbackText::Address(db) << Qt::endl;
    } catch (const EDatabaseError &e) {
        return failure(e.Message());
    }
    return 0;
}

// "check <database>": the findings on standard output, their count on
// standard error; reads only, so an older schema is refused, not upgraded.
int runCheck(const QStringList &arguments, QIODevice &out)
{
    if (arguments.size() != 2)
        return usage(QStringLiteral("check needs exactly one database"));
    const QString target = arguments[1];
    // A missing file is refused rather than created, because open would otherwise make an empty
    // database.
    if (!target.contains(QLatin1String("Provider="), Qt::CaseInsensitive) && !QFileInfo::exists(target))
        return failure(QStringLiteral("no database file '%1'").arg(target));
    TDatabase::SetConnectTimeout(TConfiger().ConnectTimeout);
    TDatabase db;
    QString error;
    if (!open(db, target, error))
        return failure(QStringLiteral("cannot open the database: %1").arg(error));
    try {
        const TDatabaseState state = InspectDatabase(db);
        if (state != TDatabaseState::Program)
            return failure(state == TDatabaseState::Empty ? QStringLiteral("the database has no schema: run init first")
                                                          : DatabaseStateProblem(state, db));
        const int stored = StoredSchemaVersion(db);
        // The stored version must match the program's exactly, whether it is older or newer, since
        // check upgrades nothing.
        if (stored != SchemaVersion())
            return failure(QStringLiteral("the database has schema version %1, this program %2: run init first")
                               .arg(stored)
                               .arg(SchemaVersion()));
        const QStringList findings = TDatabaseCheck(db).Run();
        QTextStream text(&out);
        for (const QString &finding : findings)
            text << finding << Qt::endl;
        // Findings go to Out, one per line, and their count goes to standard error. Exit code 1
        // marks any finding, so a script can test for it.
        if (findings.isEmpty())
            return 0;
        std::fprintf(stderr, "xiangbo-admin check: %lld violations\n", static_cast<long long>(findings.size()));
        return 1;
    } catch (const EDatabaseError &e) {
        return failure(e.Message());
    }
}

// "password LOGIN <database>": the new password is the first line of In.
int runPasswordCommand(const QStringList &arguments, QIODevice &out, QIODevice &in)
{
    const QStringList rest = arguments.mid(1);
    for (const QString &a : rest)
        if (a.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("unknown option '%1'").arg(a));
    if (rest.size() != 2)
        return usage(QStringLiteral("password needs an operator's login name and a database"));
    if (!rest[1].contains(QLatin1String("Provider="), Qt::CaseInsensitive) && !QFileInfo::exists(rest[1]))
        return failure(QStringLiteral("no database file '%1'").arg(rest[1]));
    // Only the first line of In counts, and it is read before the database is opened. Trailing CR
    // and LF are cut, so "secret\r\n" gives "secret". Empty input gives an empty password, which
    // setOperatorPassword refuses.
    QString password = QString::fromUtf8(in.readLine());
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    TDatabase::SetConnectTimeout(TConfiger().ConnectTimeout);
    TDatabase db;
    QString error;
    if (!open(db, rest[1], error))
        return failure(QStringLiteral("cannot open the database: %1").arg(error));
    try {
        const TDatabaseState state = InspectDatabase(db);
        // Unlike init, this refuses an empty database instead of creating the schema.
        if (state != TDatabaseState::Program)
            return failure(state == TDatabaseState::Empty ? QStringLiteral("the database has no schema: run init first")
                                                          : DatabaseStateProblem(state, db));
        QString problem;
        if (!setOperatorPassword(db, rest[0], password, problem))
            return failure(problem);
    } catch (const EDatabaseError &e) {
        return failure(e.Message());
    }
    QTextStream(&out) << "the password of " << rest[0] << " is set" << Qt::endl;
    return 0;
}

} // namespace

int RunAdminCommand(const QStringList &arguments, QIODevice &out, QIODevice &in)
{
    // No arguments, --help or -h print the usage and give exit code 2; only the missing command
    // adds a problem line.
    if (arguments.isEmpty() || arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))
        return usage(arguments.isEmpty() ? QStringLiteral("no command given") : QString());
    const QString command = arguments[0];
    // Commands with their own parsers are handed off first. The loop below parses init, demo and
    // report; any other command name is rejected only after that loop.
    if (command == QLatin1String("backup") || command == QLatin1String("restore"))
        return runBackupCommand(arguments, out);
    if (command == QLatin1String("copy"))
        return runCopyCommand(arguments, out);
    if (command == QLatin1String("feedback-address"))
        return runFeedbackAddress(arguments, out);
    if (command == QLatin1String("password"))
        return runPasswordCommand(arguments, out, in);
    if (command == QLatin1String("check"))
        return runCheck(arguments, out);
    if (command == QLatin1String("render")) {
        QTextStream o(&out), e(stderr);
        return RenderTemplateCommand(arguments.mid(1), o, e);
    }
    // scale 0 means --scale was not given; demo turns it into 1 after the loop.
    int scale = 0;
    QString target;
    QStringList grants;
    const bool report = command == QLatin1String("report");
    QString reportName;
    TAdminReportOptions options;
    // Options that take a value consume the next argument with ++i. Report options are recognised
    // only for report, --scale only for demo and --grant only for init; elsewhere they fall
    // through to "unknown option".
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        if (report && (a == QLatin1String("--from") || a == QLatin1String("--to"))) {
            if (i + 1 >= arguments.size())
                return badReport(QStringLiteral("%1 needs a date (yyyy-mm-dd)").arg(a));
            // The reference picks the date that --from or --to fills. A value such as a month 13
            // fails parseDate and ends with exit code 2.
            QDate &date = a == QLatin1String("--from") ? options.From : options.To;
            if (!parseDate(arguments[++i], date))
                return badReport(QStringLiteral("%1 needs a date (yyyy-mm-dd), not '%2'").arg(a, arguments[i]));
        } else if (report && a == QLatin1String("--date")) {
            // The value is checked before i moves, so the message can quote it, or quote nothing
            // when the option is the last argument.
            if (i + 1 >= arguments.size() || !parseDate(arguments[i + 1], options.Date))
                return badReport(QStringLiteral("--date needs a date (yyyy-mm-dd)%1")
                                     .arg(i + 1 < arguments.size() ? QStringLiteral(", not '%1'").arg(arguments[i + 1])
                                                                   : QString()));
            ++i;
        } else if (report && a == QLatin1String("--completion")) {
            if (i + 1 >= arguments.size() || !AdminReport::ParseCompletion(arguments[i + 1], options.Completion))
                return badReport(QStringLiteral("--completion needs unfinished, finished or terminated%1")
                                     .arg(i + 1 < arguments.size() ? QStringLiteral(", not '%1'").arg(arguments[i + 1])
                                                                   : QString()));
            ++i;
        } else if (report && a == QLatin1String("--ware")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty())
                return badReport(QStringLiteral("--ware needs the goods' code"));
            options.Ware = arguments[++i];
        } else if (report && a == QLatin1String("--by")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty())
                return badReport(QStringLiteral("--by needs %1").arg(BuySumObjects::Keys().join(QLatin1Char('|'))));
            options.By = arguments[++i];
        } else if (report && a == QLatin1String("--supplier")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty())
                return badReport(QStringLiteral("--supplier needs the supplier's look-up code or name"));
            options.Supplier = arguments[++i];
        } else if (report && (a == QLatin1String("--inv") || a == QLatin1String("--qua"))) {
            // The values of the screen's "开票" and "质检" lists.
            const int highest = a == QLatin1String("--inv") ? 1 : 3;
            bool ok = false;
            // A missing value gives -1 with ok false. --inv takes 0 or 1 and --qua 0 to 3, so
            // "--qua 4" is refused.
            const int value = i + 1 < arguments.size() ? arguments[i + 1].toInt(&ok) : -1;
            if (!ok || value < 0 || value > highest)
                return badReport(QStringLiteral("%1 needs a number from 0 to %2").arg(a).arg(highest));
            (a == QLatin1String("--inv") ? options.InvType : options.QuaType) = value;
            ++i;
        } else if (report && a.startsWith(QLatin1String("--"))) {
            return badReport(QStringLiteral("unknown option '%1'").arg(a));
        } else if (report && reportName.isEmpty()) {
            // For report, the first plain argument is the report name, checked against
            // AdminReport's list; the next plain argument is the database.
            if (!AdminReport::IsName(a))
                return badReport(QStringLiteral("unknown report '%1' (known: %2)")
                                     .arg(a, AdminReport::Names().join(QStringLiteral(", "))));
            reportName = a;
        } else if (a == QLatin1String("--scale") && command == QLatin1String("demo")) {
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("--scale needs a number"));
            bool ok = false;
            scale = arguments[++i].toInt(&ok);
            // Beyond that the fill runs for hours and its counts outgrow the columns.
            if (!ok || scale < 1 || scale > kMaxDemoScale)
                return usage(QStringLiteral("--scale needs a whole number from 1 to %1, not '%2'")
                                 .arg(kMaxDemoScale)
                                 .arg(arguments[i]));
        } else if (a == QLatin1String("--grant") && command == QLatin1String("init")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty())
                return usage(QStringLiteral("--grant needs the workstation login role"));
            grants << arguments[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option '%1'").arg(a));
        } else if (target.isEmpty()) {
            // The first remaining plain argument is the database; any further one is an error.
            target = a;
        } else {
            return usage(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    // An unknown command is reported only here, after its arguments were parsed, so a bad option
    // given with it is reported first.
    if (command != QLatin1String("init") && command != QLatin1String("demo") && !report)
        return usage(QStringLiteral("unknown command '%1'").arg(command));
    if (report && reportName.isEmpty())
        return badReport(QStringLiteral("no report name given (known: %1)").arg(AdminReport::Names().join(QStringLiteral(", "))));
    // From after To is refused only when both dates were given.
    if (report && options.From.isValid() && options.To.isValid() && options.From > options.To)
        return badReport(QStringLiteral("--from is after --to"));
    if (target.isEmpty())
        return usage(QStringLiteral("no database given"));
    // demo without --scale runs at scale 1.
    if (command == QLatin1String("demo") && scale == 0)
        scale = 1;

    // A report only reads, so a missing file is refused instead of created; init and demo let open
    // create it.
    if (report && !target.contains(QLatin1String("Provider="), Qt::CaseInsensitive) && !QFileInfo::exists(target))
        return failure(QStringLiteral("no database file '%1'").arg(target));
    // The same connection time-out as the program's (cfg.ini, 10 s by default).
    TDatabase::SetConnectTimeout(TConfiger().ConnectTimeout);
    TDatabase db;
    QString error;
    if (!open(db, target, error))
        return failure(QStringLiteral("cannot open the database: %1").arg(error));
    // Set by EnsureSchemaAndDefaults when it re-created the operator table; the note about it is
    // printed only after the command's work succeeded.
    bool operatorsRepaired = false;
    // --grant needs login roles, which only a PostgreSQL server has. This is checked before any
    // schema work.
    if (!grants.isEmpty() && db.Dialect() != TSqlDialect::Postgres)
        return failure(QStringLiteral("--grant is for a database on a server; an embedded file has no login roles"));
    try {
        // Creating or upgrading the schema is the owner's work; a workstation
        // login is told so before anything is tried.
        if (command == QLatin1String("init") || (!report && SchemaVersion() != StoredSchemaVersion(db))) {
            const QString ownerProblem = ServerRoles::OwnerProblem(db);
            if (!ownerProblem.isEmpty())
                return failure(ownerProblem);
        }
        // Only init repairs a missing operator table, on purpose.
        operatorsRepaired = EnsureSchemaAndDefaults(db, command == QLatin1String("init"));
        if (command == QLatin1String("init")) {
            // The roles granted before get the tables an upgrade added.
            QStringList roles = ServerRoles::WorkstationRoles(db);
            // Roles named with --grant join those already holding workstation rights, without
            // duplicates, and every role in the list is granted again.
            for (const QString &role : std::as_const(grants))
                if (!roles.contains(role))
                    roles << role;
            for (const QString &role : std::as_const(roles)) {
                ServerRoles::GrantWorkstation(db, role);
                QTextStream(&out) << "granted the workstation rights to " << role << Qt::endl;
            }
        }
        if (report) {
            // The figures as the screens show them: the quantity format and
            // the goods captions of this database.
            const TAdminSession session(db, QStringLiteral("sa"));
            const TSettingsKeeper keep;
            LoadCommonSettings();
            // A label the database does not hold keeps its initial caption.
            for (auto it = CommonSettings.Captions.begin(); it != CommonSettings.Captions.end();)
                it = it.value() == it.key() ? CommonSettings.Captions.erase(it) : std::next(it);
            QString problem;
            // Rules that depend on the report name are checked only after the database is open and
            // its settings are loaded; a failure here still gives exit code 2.
            if (!AdminReport::Check(reportName, options, problem))
                return badReport(problem);
            // The report's bytes go to Out as they are, with no status line after them.
            out.write(AdminReport::Run(reportName, options));
            return 0;
        }
        if (command == QLatin1String("demo"))
            FillDemoData(db, scale);
    } catch (const EDatabaseError &e) {
        return failure(e.Message());
    }
    if (operatorsRepaired)
        QTextStream(&out) << "the operator table was missing: created it again with the administrator sa and an "
                             "empty password, as in a new database"
                          << Qt::endl;
    // Both init and demo end by printing the program's schema version; init then goes on to offer
    // to set sa's password.
    QTextStream(&out) << (command == QLatin1String("init") ? "schema version " : "demo data added, schema version ")
                        << SchemaVersion() << Qt::endl;
    if (command == QLatin1String("init")) {
        // The password prompt runs last, after the schema and the grants are done, so an error
        // here gives exit code 1 while that work stays in place.
        try {
            askForAdministratorPassword(db, out);
        } catch (const EDatabaseError &e) {
            return failure(e.Message());
        }
    }
    return 0;
}
