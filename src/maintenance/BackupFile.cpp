#include "maintenance/BackupFile.h"

#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"
#include "maintenance/Sha256.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

namespace backupfileimpl {

// The header table of the backup file, and the version of its layout.
const char *const kHeaderTable = "xb_backup";
constexpr int kFormat = 1;
// The page cache (KiB) of the connections that write or check a whole backup.
constexpr int kLargeCacheKiB = 262144;

[[noreturn]] void fail(sqlite3 *handle, const QString &what)
{
    throw EDatabaseError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(handle)));
}

// An sqlite3 connection of its own, closed on every way out. Each serves
// one thread, so it goes without the engine's lock around every call.
class TRawSqlite {
public:
    TRawSqlite(const QString &path, int flags)
    {
        rc_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc_ == SQLITE_OK)
            sqlite3_busy_timeout(handle_, 10000);
    }
    ~TRawSqlite() { sqlite3_close_v2(handle_); }
    TRawSqlite(const TRawSqlite &) = delete;
    TRawSqlite &operator=(const TRawSqlite &) = delete;
    bool Ok() const { return rc_ == SQLITE_OK; }
    sqlite3 *Handle() const { return handle_; }
    QString Error() const { return QString::fromUtf8(handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc_)); }

private:
    sqlite3 *handle_ = nullptr;
    int rc_ = SQLITE_OK;
};

// A prepared statement, finalized on every way out.
class TStatement {
public:
    TStatement(sqlite3 *handle, const QString &sql) : handle_(handle)
    {
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            fail(handle, sql);
    }
    ~TStatement() { sqlite3_finalize(stmt_); }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;
    sqlite3_stmt *operator*() const { return stmt_; }
    // The next row: true while there is one.
    bool Next()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(handle_, QString::fromUtf8(sqlite3_sql(stmt_)));
        return false;
    }
    void BindText(int index, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    QString Text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column)),
                                 sqlite3_column_bytes(stmt_, column));
    }

private:
    sqlite3 *handle_;
    sqlite3_stmt *stmt_ = nullptr;
};

void exec(sqlite3 *handle, const QString &sql)
{
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(handle, sql);
}

QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A table of the schema and those of its columns that both sides have.
struct TTableCopy {
    const TTableDef *Def = nullptr;
    QList<TColumnDef> Columns;

    QString ColumnList(bool lower = false) const
    {
        QStringList names;
        for (const TColumnDef &c : Columns)
            names << quoted(lower ? c.Name.toLower() : c.Name);
        return names.join(QLatin1Char(','));
    }
};

// The tables of the schema found in Present (lower-case table name to its
// lower-case columns), each with the columns of its definition there.
QList<TTableCopy> tablesIn(const QHash<QString, QSet<QString>> &present)
{
    QList<TTableCopy> tables;
    for (const TTableDef &t : SchemaTables()) {
        const auto it = present.constFind(t.Name.toLower());
        if (it == present.constEnd())
            continue;
        TTableCopy copy{&t, {}};
        for (const TColumnDef &c : t.Columns)
            if (it->contains(c.Name.toLower()))
                copy.Columns << c;
        if (!copy.Columns.isEmpty())
            tables << copy;
    }
    return tables;
}

// The tables and columns of the database Schema of an sqlite3 connection.
QHash<QString, QSet<QString>> sqliteColumns(sqlite3 *handle, const QString &schema)
{
    QHash<QString, QSet<QString>> present;
    TStatement tables(handle, QStringLiteral("select lower(name) from %1.sqlite_master where type='table'").arg(schema));
    while (tables.Next())
        present.insert(tables.Text(0), {});
    for (auto it = present.begin(); it != present.end(); ++it) {
        TStatement columns(handle, QStringLiteral("select lower(name) from pragma_table_info(?1, ?2)"));
        columns.BindText(1, it.key());
        columns.BindText(2, schema);
        while (columns.Next())
            it->insert(columns.Text(0));
    }
    return present;
}

QHash<QString, QSet<QString>> serverColumns(TDatabase &db)
{
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select lower(table_name), lower(column_name) from information_schema.columns "
                                "where table_schema=current_schema()"),
                 {}, ds);
    QHash<QString, QSet<QString>> present;
    for (int r = 0; r < ds.RecordCount(); ++r)
        present[ds.ValueAt(r, 0).toString()].insert(ds.ValueAt(r, 1).toString());
    return present;
}

// The column type in the backup file: the embedded engine's own, so that
// values are stored the way the program stores them there.
QString fileColumnType(const TColumnDef &c)
{
    switch (c.Type) {
    case TColumnType::Integer:
    case TColumnType::Serial: return QStringLiteral("integer");
    case TColumnType::Float: return QStringLiteral("real");
    case TColumnType::Text: return QStringLiteral("varchar(%1)").arg(c.Size > 0 ? c.Size : 255);
    case TColumnType::Memo: return QStringLiteral("text");
    case TColumnType::DateTime: return QStringLiteral("timestamp");
    case TColumnType::Boolean: return QStringLiteral("boolean");
    case TColumnType::Blob: return QStringLiteral("blob");
    }
    return QStringLiteral("text");
}

void createTables(sqlite3 *handle, const QList<TTableCopy> &tables)
{
    for (const TTableCopy &t : tables) {
        QStringList columns;
        for (const TColumnDef &c : t.Columns)
            columns << quoted(c.Name) + QLatin1Char(' ') + fileColumnType(c);
        exec(handle, QStringLiteral("create table %1 (%2)").arg(quoted(t.Def->Name), columns.join(QLatin1Char(','))));
    }
}

// The order the rows are written in: the key, else every column; on the
// server in the byte order of the embedded engine, nulls first.
QString orderBy(const TTableCopy &t, bool server)
{
    QStringList key = t.Def->PrimaryKey;
    if (key.isEmpty())
        for (const TColumnDef &c : t.Columns)
            key << c.Name;
    QStringList parts;
    for (const QString &name : std::as_const(key)) {
        QString part = quoted(server ? name.toLower() : name);
        if (server) {
            for (const TColumnDef &c : t.Columns)
                if (c.Name.compare(name, Qt::CaseInsensitive) == 0
                    && (c.Type == TColumnType::Text || c.Type == TColumnType::Memo))
                    part += QStringLiteral(" collate \"C\"");
            part += QStringLiteral(" nulls first");
        }
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// ---- checksum ----

QString singleText(sqlite3 *handle, const QString &sql)
{
    TStatement s(handle, sql);
    return s.Next() ? s.Text(0) : QString();
}

// The value of a column in one form whichever engine wrote it: a date at
// midnight without its time, a whole number the same in an integer and a
// real column.
void addCanonical(QByteArray &out, sqlite3_stmt *stmt, int column, TColumnType type)
{
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL) {
        out += 'N';
        return;
    }
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    if (number && type == TColumnType::Float) {
        const double d = sqlite3_column_double(stmt, column);
        out += 'F';
        out.append(reinterpret_cast<const char *>(&d), sizeof d);
        return;
    }
    if (number) {
        const double d = sqlite3_column_double(stmt, column);
        if (storage == SQLITE_INTEGER || (std::floor(d) == d && std::fabs(d) < 9e15)) {
            const qint64 i = storage == SQLITE_INTEGER ? sqlite3_column_int64(stmt, column) : qint64(d);
            out += 'I';
            out.append(reinterpret_cast<const char *>(&i), sizeof i);
            return;
        }
    }
    const char *bytes = static_cast<const char *>(storage == SQLITE_BLOB ? sqlite3_column_blob(stmt, column)
                                                                          : static_cast<const void *>(sqlite3_column_text(stmt, column)));
    int size = sqlite3_column_bytes(stmt, column);
    if (type == TColumnType::DateTime && size == 19 && std::memcmp(bytes + 10, " 00:00:00", 9) == 0)
        size = 10;
    out += storage == SQLITE_BLOB ? 'B' : 'T';
    const qint32 length = size;
    out.append(reinterpret_cast<const char *>(&length), sizeof length);
    out.append(bytes, size);
}

QByteArray tableChecksum(sqlite3 *handle, const TTableCopy &t)
{
    TSha256 hash;
    TStatement rows(handle, QStringLiteral("select %1 from %2 order by rowid").arg(t.ColumnList(), quoted(t.Def->Name)));
    QByteArray row;
    while (rows.Next()) {
        row.clear();
        for (int c = 0; c < t.Columns.size(); ++c)
            addCanonical(row, *rows, c, t.Columns[c].Type);
        hash.AddData(row);
    }
    return hash.Result();
}

// The checksum of each table's rows in File, in the schema's order. Two
// connections share the tables, the largest first: reading and hashing the
// rows is the longest part of writing and of checking a backup.
QList<QPair<QString, QByteArray>> checksums(const QString &file)
{
    QList<TTableCopy> tables;
    QList<qint64> rows;
    {
        TRawSqlite in(file, SQLITE_OPEN_READONLY);
        if (!in.Ok())
            throw EDatabaseError(in.Error());
        tables = tablesIn(sqliteColumns(in.Handle(), QStringLiteral("main")));
        for (const TTableCopy &t : std::as_const(tables))
            rows << singleText(in.Handle(), QStringLiteral("select max(rowid) from %1").arg(quoted(t.Def->Name))).toLongLong();
    }
    QList<int> order(tables.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows[a] > rows[b]; });
    QList<QByteArray> sums(tables.size());
    std::atomic<int> next{0};
    std::mutex failure;
    QString error;
    const auto work = [&] {
        try {
            TRawSqlite in(file, SQLITE_OPEN_READONLY);
            if (!in.Ok())
                throw EDatabaseError(in.Error());
            for (int i = next++; i < order.size(); i = next++)
                sums[order[i]] = tableChecksum(in.Handle(), tables[order[i]]);
        } catch (const EDatabaseError &e) {
            const std::lock_guard<std::mutex> lock(failure);
            error = e.Message();
            next = int(order.size());
        } catch (const std::exception &e) { // out of memory: never out of a thread
            const std::lock_guard<std::mutex> lock(failure);
            error = QString::fromLocal8Bit(e.what());
            next = int(order.size());
        }
    };
    std::thread second(work);
    work();
    second.join();
    if (!error.isEmpty())
        throw EDatabaseError(error);
    QList<QPair<QString, QByteArray>> result;
    for (int i = 0; i < tables.size(); ++i)
        result << qMakePair(tables[i].Def->Name.toLower(), sums[i]);
    return result;
}

QByteArray totalChecksum(const QString &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[name, sum] : checksums(file)) {
        hash.addData(name.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(sum);
    }
    return hash.result().toHex();
}

// ---- writing ----

// Creates File readable by its owner only, before a byte is in it.
void createPrivately(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EDatabaseError(QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
}

// On the disk before it may replace anything.
void syncToDisk(const QString &file)
{
    const int written = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = written >= 0 && ::fsync(written) == 0;
    if (written >= 0)
        ::close(written);
    if (!synced)
        throw EDatabaseError(QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
}

// The connection of the embedded database Db.
sqlite3 *fileHandle(TDatabase &db)
{
    const QVariant h = db.DriverHandle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("SQLite driver handle unavailable"));
    return *static_cast<sqlite3 *const *>(h.constData());
}

void writeHeader(sqlite3 *handle, const QString &file, const QString &engine)
{
    const QHash<QString, QSet<QString>> tables = sqliteColumns(handle, QStringLiteral("main"));
    const QString version = tables.contains(QStringLiteral("keyvalue"))
        ? singleText(handle, QStringLiteral("select Vint from keyvalue where KeyId=%1").arg(kSchemaVersionKey))
        : QString();
    const QString company = tables.contains(QStringLiteral("company"))
        ? singleText(handle, QStringLiteral("select CompanyName from Company order by Id limit 1"))
        : QString();
    exec(handle, QStringLiteral("create table %1 (name varchar(20) primary key, value text)").arg(QLatin1String(kHeaderTable)));
    TStatement insert(handle, QStringLiteral("insert into %1 values (?1, ?2)").arg(QLatin1String(kHeaderTable)));
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("format"), QString::number(kFormat)},
        {QStringLiteral("schema"), version},
        {QStringLiteral("engine"), engine},
        {QStringLiteral("company"), company},
        {QStringLiteral("created"), QDateTime::currentDateTime().toString(Qt::ISODate)},
        {QStringLiteral("checksum"), QString::fromLatin1(totalChecksum(file))}};
    for (const auto &[name, value] : values) {
        insert.BindText(1, name);
        insert.BindText(2, value);
        insert.Next();
        sqlite3_reset(*insert);
    }
}

// The embedded file: one read transaction over the whole file, through a
// connection of its own that sees only committed data.
void writeFromFile(TDatabase &db, sqlite3 *out)
{
    const QString source = QFileInfo(TDatabase::ParseConnectionString(db.ConnectionString()).DataSource).absoluteFilePath();
    {
        TStatement attach(out, QStringLiteral("attach database ?1 as src"));
        attach.BindText(1, QUrl::fromLocalFile(source).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
        attach.Next();
    }
    try {
        const QList<TTableCopy> tables = tablesIn(sqliteColumns(out, QStringLiteral("src")));
        createTables(out, tables);
        exec(out, QStringLiteral("begin"));
        for (const TTableCopy &t : tables)
            exec(out, QStringLiteral("insert into main.%1 (%2) select %2 from src.%1 order by %3")
                          .arg(quoted(t.Def->Name), t.ColumnList(), orderBy(t, false)));
        exec(out, QStringLiteral("commit"));
    } catch (...) {
        sqlite3_exec(out, "rollback", nullptr, nullptr, nullptr);
        sqlite3_exec(out, "detach database src", nullptr, nullptr, nullptr);
        throw;
    }
    exec(out, QStringLiteral("detach database src"));
}

pg_conn *serverHandle(TDatabase &db)
{
    const QVariant handle = db.DriverHandle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw EDatabaseError(QStringLiteral("PostgreSQL driver handle unavailable"));
    return *static_cast<pg_conn *const *>(handle.constData());
}

QString serverError(pg_conn *conn, PGresult *result = nullptr)
{
    return QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
}

// Reads what is left of a copy and every result, so that the connection
// takes statements again.
void finishCopy(pg_conn *conn)
{
    char *buffer = nullptr;
    while (PQgetCopyData(conn, &buffer, 0) > 0)
        PQfreemem(buffer);
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
}

// Starts the COPY statement Sql; throws when the server answers otherwise
// than with the copy state Expected.
void startCopy(pg_conn *conn, const QString &sql, ExecStatusType expected)
{
    PGresult *started = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(started) != expected) {
        const QString error = serverError(conn, started);
        PQclear(started);
        finishCopy(conn);
        throw EDatabaseError(error);
    }
    PQclear(started);
}

// Ends a COPY: throws Error, else the server's error when the statement failed.
void endCopy(pg_conn *conn, QString error)
{
    PGresult *done = PQgetResult(conn);
    if (error.isEmpty() && PQresultStatus(done) != PGRES_COMMAND_OK)
        error = serverError(conn, done);
    PQclear(done);
    finishCopy(conn);
    if (!error.isEmpty())
        throw EDatabaseError(error);
}

// One field of a COPY text line without its escapes.
QByteArray unescaped(const char *text, int size)
{
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= size) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int k = 0; k < 2 && i + 1 < size && text[i + 1] >= '0' && text[i + 1] <= '7'; ++k)
                    value = value * 8 + (text[++i] - '0');
                out += char(value);
            } else if (e == 'x' && i + 1 < size && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
                int value = 0;
                for (int k = 0; k < 2 && i + 1 < size && std::isxdigit(static_cast<unsigned char>(text[i + 1])); ++k)
                    value = value * 16 + QByteArray(1, text[++i]).toInt(nullptr, 16);
                out += char(value);
            } else {
                out += e;
            }
        }
    }
    return out;
}

// Binds one field of a COPY text line to Index in the type of Column.
void bindField(sqlite3_stmt *insert, int index, const char *text, int size, const TColumnDef &column)
{
    if (size == 2 && text[0] == '\\' && text[1] == 'N') {
        sqlite3_bind_null(insert, index);
        return;
    }
    const QByteArray value = std::memchr(text, '\\', size) ? unescaped(text, size) : QByteArray::fromRawData(text, size);
    switch (column.Type) {
    case TColumnType::Integer:
    case TColumnType::Serial:
        sqlite3_bind_int64(insert, index, std::strtoll(QByteArray(value).constData(), nullptr, 10));
        return;
    case TColumnType::Float:
        sqlite3_bind_double(insert, index, std::strtod(QByteArray(value).constData(), nullptr));
        return;
    case TColumnType::Boolean:
        sqlite3_bind_int(insert, index, value.startsWith('t') ? 1 : 0);
        return;
    case TColumnType::DateTime: {
        // Midnight is stored as the date alone, as the program stores it.
        const qsizetype n = value.size() == 19 && value.endsWith(" 00:00:00") ? 10 : value.size();
        sqlite3_bind_text(insert, index, value.constData(), int(n), SQLITE_TRANSIENT);
        return;
    }
    case TColumnType::Blob: {
        const QByteArray bytes = QByteArray::fromHex(value.mid(2));
        sqlite3_bind_blob(insert, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case TColumnType::Text:
    case TColumnType::Memo: break;
    }
    sqlite3_bind_text(insert, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

// Streams the rows of Select (a COPY ... TO STDOUT) into Insert.
void copyOut(pg_conn *conn, const QString &select, const TTableCopy &t, sqlite3 *out, TStatement &insert)
{
    startCopy(conn, select, PGRES_COPY_OUT);
    char *line = nullptr;
    int size = 0;
    try {
        while ((size = PQgetCopyData(conn, &line, 0)) > 0) {
            int start = 0, column = 0;
            const int end = line[size - 1] == '\n' ? size - 1 : size;
            for (int i = 0; i <= end; ++i) {
                if (i < end && line[i] != '\t')
                    continue;
                if (column < t.Columns.size())
                    bindField(*insert, column + 1, line + start, i - start, t.Columns[column]);
                ++column;
                start = i + 1;
            }
            PQfreemem(line);
            line = nullptr;
            if (sqlite3_step(*insert) != SQLITE_DONE)
                fail(out, t.Def->Name);
            sqlite3_reset(*insert);
        }
    } catch (...) {
        if (line)
            PQfreemem(line);
        finishCopy(conn);
        throw;
    }
    endCopy(conn, size == -2 ? serverError(conn) : QString());
}

// The server: every table read in one snapshot through the program's own
// connection, as COPY text.
void writeFromServer(TDatabase &db, sqlite3 *out)
{
    pg_conn *conn = serverHandle(db);
    // Inside a transaction of the caller its own view is the snapshot.
    const bool outermost = db.TransactionDepth() == 0;
    TTransaction snapshot(db);
    if (outermost)
        db.ExecDirect(QStringLiteral("set transaction isolation level repeatable read, read only"));
    db.ExecDirect(QStringLiteral("set local datestyle to ISO, YMD"));
    db.ExecDirect(QStringLiteral("set local extra_float_digits to 3"));
    db.ExecDirect(QStringLiteral("set local bytea_output to hex"));
    const QList<TTableCopy> tables = tablesIn(serverColumns(db));
    createTables(out, tables);
    exec(out, QStringLiteral("begin"));
    for (const TTableCopy &t : tables) {
        QStringList params;
        for (int i = 1; i <= t.Columns.size(); ++i)
            params << QStringLiteral("?%1").arg(i);
        TStatement insert(out, QStringLiteral("insert into %1 values (%2)").arg(quoted(t.Def->Name), params.join(QLatin1Char(','))));
        copyOut(conn,
                QStringLiteral("copy (select %1 from %2 order by %3) to stdout")
                    .arg(t.ColumnList(true), quoted(t.Def->Name.toLower()), orderBy(t, true)),
                t, out, insert);
    }
    exec(out, QStringLiteral("commit"));
}

// ---- restoring ----

// The database the backup is attached as on the program's own embedded
// connection, detached on every way out.
class TAttached {
public:
    TAttached(sqlite3 *handle, const QString &file) : handle_(handle)
    {
        TStatement attach(handle, QStringLiteral("attach database ?1 as xbsrc"));
        attach.BindText(1, file);
        attach.Next();
    }
    ~TAttached() { sqlite3_exec(handle_, "detach database xbsrc", nullptr, nullptr, nullptr); }
    TAttached(const TAttached &) = delete;
    TAttached &operator=(const TAttached &) = delete;

private:
    sqlite3 *handle_;
};

// Each table of the backup with the columns the target has too.
QList<TTableCopy> restoredTables(const QList<TTableCopy> &inBackup, const QHash<QString, QSet<QString>> &target)
{
    QList<TTableCopy> tables;
    for (TTableCopy t : inBackup) {
        const auto it = target.constFind(t.Def->Name.toLower());
        if (it == target.constEnd())
            continue;
        t.Columns.removeIf([&](const TColumnDef &c) { return !it->contains(c.Name.toLower()); });
        if (!t.Columns.isEmpty())
            tables << t;
    }
    return tables;
}

// Sequences past the restored rows. (The id counters come back with their
// rows, and never hand out an id at or below the largest one stored.)
void movePastRestoredRows(TDatabase &db, const QList<TTableCopy> &tables)
{
    for (const TTableCopy &t : tables) {
        for (const TColumnDef &c : t.Columns)
            if (c.Type == TColumnType::Serial && db.Dialect() == TSqlDialect::Postgres)
                db.QueryValue(QStringLiteral("select setval(pg_get_serial_sequence(:T, :C), coalesce(max(%1), 0) + 1, "
                                             "false) from %2")
                                  .arg(quoted(c.Name.toLower()), quoted(t.Def->Name.toLower())),
                              {DBParam(QStringLiteral("T"), t.Def->Name.toLower()), DBParam(QStringLiteral("C"), c.Name.toLower())});
    }
}

// Drops the plain indexes of the emptied Tables for the load and returns the
// statements that make them again: an index built once from sorted keys
// costs a fraction of one filled row by row. Keys and unique constraints
// (indexes without a statement of their own) stay and check every row.
QStringList setAsideFileIndexes(sqlite3 *handle, const QList<TTableCopy> &tables)
{
    QStringList remake;
    TStatement indexes(handle, QStringLiteral("select name, sql from main.sqlite_master where type='index' and sql is not null "
                                              "and lower(tbl_name)=lower(?1)"));
    for (const TTableCopy &t : tables) {
        indexes.BindText(1, t.Def->Name);
        QStringList names;
        while (indexes.Next()) {
            names << indexes.Text(0);
            remake << indexes.Text(1);
        }
        sqlite3_reset(*indexes);
        for (const QString &name : std::as_const(names))
            exec(handle, QStringLiteral("drop index main.%1").arg(quoted(name)));
    }
    return remake;
}

void restoreToFile(TDatabase &db, const QString &file, const BackupFile::TProgress &progress)
{
    sqlite3 *handle = fileHandle(db);
    const TAttached attached(handle, file);
    const QList<TTableCopy> tables = restoredTables(tablesIn(sqliteColumns(handle, QStringLiteral("xbsrc"))),
                                                    sqliteColumns(handle, QStringLiteral("main")));
    // The rows come from a database that kept these references, unchanged
    // since (the checksum): checking each of them again against tables half
    // filled costs more than the copy. Set outside the transaction, as
    // SQLite wants it.
    // The indexes are filled row by row: a large page cache for the while
    // keeps them from being read and written again and again.
    const QString cacheBefore = singleText(handle, QStringLiteral("pragma main.cache_size"));
    struct TRestoreSettings {
        sqlite3 *Handle;
        QByteArray Cache;
        ~TRestoreSettings()
        {
            sqlite3_exec(Handle, "pragma foreign_keys=on", nullptr, nullptr, nullptr);
            sqlite3_exec(Handle, ("pragma main.cache_size=" + Cache).constData(), nullptr, nullptr, nullptr);
        }
    } settings{handle, cacheBefore.toLatin1()};
    exec(handle, QStringLiteral("pragma foreign_keys=off"));
    exec(handle, QStringLiteral("pragma main.cache_size=-%1").arg(kLargeCacheKiB));
    // One write transaction: until its end every other reader sees the old data.
    TTransaction transaction(db);
    for (auto t = tables.crbegin(); t != tables.crend(); ++t)
        exec(handle, QStringLiteral("delete from main.%1").arg(quoted(t->Def->Name)));
    const QStringList remade = setAsideFileIndexes(handle, tables);
    for (int i = 0; i < tables.size(); ++i) {
        const TTableCopy &t = tables[i];
        exec(handle, QStringLiteral("insert into main.%1 (%2) select %2 from xbsrc.%1 order by rowid")
                         .arg(quoted(t.Def->Name), t.ColumnList()));
        if (progress)
            progress(double(i + 1) / tables.size());
    }
    for (const QString &sql : remade)
        exec(handle, sql);
    movePastRestoredRows(db, tables);
    transaction.Commit();
}

// One value of the backup as a field of a COPY text line.
void appendField(QByteArray &line, sqlite3_stmt *rows, int column, const TColumnDef &def)
{
    const int storage = sqlite3_column_type(rows, column);
    if (storage == SQLITE_NULL) {
        line += "\\N";
        return;
    }
    if (def.Type == TColumnType::Boolean && storage == SQLITE_INTEGER) {
        line += sqlite3_column_int64(rows, column) ? 't' : 'f';
        return;
    }
    if (storage == SQLITE_INTEGER) {
        line += QByteArray::number(sqlite3_column_int64(rows, column));
        return;
    }
    if (storage == SQLITE_FLOAT) {
        const double d = sqlite3_column_double(rows, column);
        if (def.Type != TColumnType::Float && std::floor(d) == d && std::fabs(d) < 9e15)
            line += QByteArray::number(qint64(d));
        else if (std::isnan(d))
            line += "NaN";
        else if (std::isinf(d))
            line += d > 0 ? "Infinity" : "-Infinity";
        else
            line += QByteArray::number(d, 'g', 17);
        return;
    }
    if (storage == SQLITE_BLOB || def.Type == TColumnType::Blob) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(rows, column)), sqlite3_column_bytes(rows, column));
        line += "\\\\x" + bytes.toHex();
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(rows, column));
    const int size = sqlite3_column_bytes(rows, column);
    for (int i = 0; i < size; ++i) {
        switch (text[i]) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += text[i];
        }
    }
}

// Runs Sql (a COPY ... FROM STDIN) and sends what Fill puts into Buffer;
// Fill calls Flush whenever the buffer has grown large.
using TFill = std::function<void(QByteArray &buffer, const std::function<void()> &flush)>;
void copyIn(pg_conn *conn, const QString &sql, const TFill &fill)
{
    startCopy(conn, sql, PGRES_COPY_IN);
    QString error;
    try {
        QByteArray buffer;
        buffer.reserve(1 << 20);
        const auto flush = [&] {
            if (PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1)
                throw EDatabaseError(serverError(conn));
            buffer.clear();
        };
        fill(buffer, flush);
        if (!buffer.isEmpty())
            flush();
    } catch (const EDatabaseError &e) {
        error = e.Message();
    }
    PQputCopyEnd(conn, error.isEmpty() ? nullptr : "restore stopped");
    endCopy(conn, error);
}

constexpr qsizetype kCopyChunk = (1 << 20) - 4096;

// Streams the rows of the backup's table into the server's table.
void copyTableIn(pg_conn *conn, sqlite3 *backup, const TTableCopy &t)
{
    copyIn(conn, QStringLiteral("copy %1 (%2) from stdin").arg(quoted(t.Def->Name.toLower()), t.ColumnList(true)),
           [&](QByteArray &buffer, const std::function<void()> &flush) {
               TStatement rows(backup,
                               QStringLiteral("select %1 from %2 order by rowid").arg(t.ColumnList(), quoted(t.Def->Name)));
               while (rows.Next()) {
                   for (int c = 0; c < t.Columns.size(); ++c) {
                       if (c > 0)
                           buffer += '\t';
                       appendField(buffer, *rows, c, t.Columns[c]);
                   }
                   buffer += '\n';
                   if (buffer.size() > kCopyChunk)
                       flush();
               }
           });
}

// Drops the plain indexes and the foreign keys of the emptied Tables (quoted
// names) for the load and returns the statements that make them again: an
// index built once over all rows and a reference checked once per table
// cost a fraction of doing both row by row. Keys and unique constraints
// stay. All of it inside the restore's transaction, as the tables' owner.
QStringList setAsideIndexesAndReferences(TDatabase &db, const QStringList &tables)
{
    if (tables.isEmpty())
        return {};
    QStringList regclasses;
    for (const QString &t : tables)
        regclasses << QStringLiteral("'%1'::regclass").arg(QString(t).replace(QLatin1Char('\''), QLatin1String("''")));
    const QString within = regclasses.join(QLatin1Char(','));
    TMemDataSet references;
    db.OpenQuery(QStringLiteral("select conrelid::regclass::text, quote_ident(conname), pg_get_constraintdef(oid) "
                                "from pg_constraint where contype='f' and conrelid in (%1)")
                     .arg(within),
                 {}, references);
    TMemDataSet indexes;
    db.OpenQuery(QStringLiteral("select i.indexrelid::regclass::text, pg_get_indexdef(i.indexrelid) from pg_index i "
                                "where i.indrelid in (%1) and not exists (select 1 from pg_constraint c where "
                                "c.conindid=i.indexrelid)")
                     .arg(within),
                 {}, indexes);
    QStringList remake;
    for (int r = 0; r < references.RecordCount(); ++r) {
        const QString table = references.ValueAt(r, 0).toString();
        const QString name = references.ValueAt(r, 1).toString();
        db.ExecDirect(QStringLiteral("alter table %1 drop constraint %2").arg(table, name));
        remake << QStringLiteral("alter table %1 add constraint %2 %3").arg(table, name, references.ValueAt(r, 2).toString());
    }
    for (int r = 0; r < indexes.RecordCount(); ++r) {
        db.ExecDirect(QStringLiteral("drop index %1").arg(indexes.ValueAt(r, 0).toString()));
        remake.prepend(indexes.ValueAt(r, 1).toString());
    }
    return remake;
}

void restoreToServer(TDatabase &db, const QString &file, const BackupFile::TProgress &progress)
{
    TRawSqlite backup(file, SQLITE_OPEN_READONLY);
    if (!backup.Ok())
        throw EDatabaseError(backup.Error());
    pg_conn *conn = serverHandle(db);
    const QList<TTableCopy> tables =
        restoredTables(tablesIn(sqliteColumns(backup.Handle(), QStringLiteral("main"))), serverColumns(db));
    TTransaction transaction(db);
    db.ExecDirect(QStringLiteral("set local datestyle to ISO, YMD"));
    QStringList names;
    for (const TTableCopy &t : tables)
        names << quoted(t.Def->Name.toLower());
    // Emptied in one step, their owners and grants untouched; other
    // connections wait for the commit.
    if (!names.isEmpty())
        db.ExecDirect(QStringLiteral("truncate table ") + names.join(QLatin1Char(',')));
    const QStringList remade = setAsideIndexesAndReferences(db, names);
    for (int i = 0; i < tables.size(); ++i) {
        copyTableIn(conn, backup.Handle(), tables[i]);
        if (progress)
            progress(double(i + 1) / tables.size());
    }
    for (const QString &sql : remade)
        db.ExecDirect(sql);
    movePastRestoredRows(db, tables);
    transaction.Commit();
}

// Sends Lines (COPY text, one row each) into a COPY ... FROM STDIN.
void copyLinesIn(pg_conn *conn, const QString &sql, const QList<QByteArray> &lines)
{
    copyIn(conn, sql, [&](QByteArray &buffer, const std::function<void()> &flush) {
        for (const QByteArray &line : lines) {
            buffer += line;
            buffer += '\n';
            if (buffer.size() > kCopyChunk)
                flush();
        }
    });
}

// What the open backup File says about itself, its checksum checked; false
// with Why when it is no backup of this system.
bool readBackupInfo(sqlite3 *handle, const QString &file, TBackupInfo &info, QString &why)
{
    const QHash<QString, QSet<QString>> tables = sqliteColumns(handle, QStringLiteral("main"));
    if (!tables.contains(QStringLiteral("keyvalue")) || !tables.contains(QStringLiteral("operator")))
        return false;
    if (!tables.contains(QLatin1String(kHeaderTable))) {
        // A copy of the embedded file, as older programs wrote backups.
        info.SchemaVersion =
            singleText(handle, QStringLiteral("select Vint from keyvalue where KeyId=%1").arg(kSchemaVersionKey)).toInt();
        info.Engine = QStringLiteral("sqlite");
        if (tables.contains(QStringLiteral("company")))
            info.Company = singleText(handle, QStringLiteral("select CompanyName from Company order by Id limit 1"));
        info.Created = QFileInfo(file).lastModified();
        return true;
    }
    QHash<QString, QString> header;
    TStatement values(handle, QStringLiteral("select name, value from %1").arg(QLatin1String(kHeaderTable)));
    while (values.Next())
        header.insert(values.Text(0), values.Text(1));
    info.Format = header.value(QStringLiteral("format")).toInt();
    if (info.Format != kFormat) {
        why = QStringLiteral("备份文件的格式(%1)不是本程序能读的(%2).").arg(info.Format).arg(kFormat);
        return false;
    }
    info.SchemaVersion = header.value(QStringLiteral("schema")).toInt();
    info.Engine = header.value(QStringLiteral("engine"));
    info.Company = header.value(QStringLiteral("company"));
    info.Created = QDateTime::fromString(header.value(QStringLiteral("created")), Qt::ISODate);
    if (header.value(QStringLiteral("checksum")).toLatin1() != totalChecksum(file)) {
        why = QStringLiteral("文件已损坏: 数据的校验和不符.");
        return false;
    }
    return true;
}

} // namespace backupfileimpl

namespace BackupFile {

// The helpers above, within this namespace only.
using namespace backupfileimpl;

void Write(TDatabase &db, const QString &part)
{
    createPrivately(part);
    {
        TRawSqlite out(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI);
        if (!out.Ok())
            throw EDatabaseError(out.Error());
        exec(out.Handle(), QStringLiteral("pragma journal_mode=off; pragma synchronous=off; pragma cache_size=-%1").arg(kLargeCacheKiB));
        const bool server = db.Dialect() == TSqlDialect::Postgres;
        if (server)
            writeFromServer(db, out.Handle());
        else
            writeFromFile(db, out.Handle());
        writeHeader(out.Handle(), part, server ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    }
    syncToDisk(part);
}

void WritePageCopy(TDatabase &db, const QString &part)
{
    createPrivately(part);
    {
        TRawSqlite out(part, SQLITE_OPEN_READWRITE);
        if (!out.Ok())
            throw EDatabaseError(out.Error());
        sqlite3 *live = fileHandle(db);
        sqlite3_backup *copy = sqlite3_backup_init(out.Handle(), "main", live, "main");
        if (!copy)
            fail(out.Handle(), QStringLiteral("backup"));
        // All pages in one step: one read transaction, one consistent state.
        const int rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE)
            throw EDatabaseError(QStringLiteral("backup: ") + QString::fromUtf8(sqlite3_errstr(rc)));
        // One file, whatever journal the live database keeps.
        exec(out.Handle(), QStringLiteral("pragma journal_mode=delete"));
    }
    syncToDisk(part);
}

bool Inspect(const QString &file, TBackupInfo &info, QString &why)
{
    info = TBackupInfo();
    why.clear();
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly)) {
        why = QFileInfo(file).exists() ? raw.errorString() : QStringLiteral("文件不存在.");
        return false;
    }
    if (raw.read(16) != QByteArray("SQLite format 3\0", 16))
        return false;
    raw.close();
    TRawSqlite in(file, SQLITE_OPEN_READONLY);
    if (!in.Ok()) {
        why = in.Error();
        return false;
    }
    // Every page, every index: a damaged file is found here, not halfway
    // through the restore. On a connection of its own, beside the checksum
    // (the engine reads a damaged file without harm; the verdict of this
    // check comes first).
    std::future<QStringList> integrity = std::async(std::launch::async, [file] {
        TRawSqlite check(file, SQLITE_OPEN_READONLY);
        if (!check.Ok())
            return QStringList{check.Error()};
        try {
            exec(check.Handle(), QStringLiteral("pragma cache_size=-%1").arg(kLargeCacheKiB));
            QStringList problems;
            TStatement rows(check.Handle(), QStringLiteral("pragma integrity_check(20)"));
            while (rows.Next())
                problems << rows.Text(0);
            return problems;
        } catch (const EDatabaseError &e) {
            return QStringList{e.Message()};
        }
    });
    QString unreadable;
    bool isBackup = false;
    try {
        isBackup = readBackupInfo(in.Handle(), file, info, why);
    } catch (const EDatabaseError &e) {
        unreadable = e.Message();
    }
    const QStringList problems = integrity.get();
    if (problems != QStringList{QStringLiteral("ok")}) {
        why = QStringLiteral("文件已损坏: %1").arg(problems.join(QStringLiteral("\r\n")));
        return false;
    }
    if (!unreadable.isEmpty()) {
        why = QStringLiteral("文件已损坏: %1").arg(unreadable);
        return false;
    }
    return isBackup && info.SchemaVersion > 0;
}

void Restore(TDatabase &db, const QString &file, const TProgress &progress)
{
    if (db.Dialect() == TSqlDialect::Postgres)
        restoreToServer(db, file, progress);
    else
        restoreToFile(db, file, progress);
}

QList<QPair<QString, QByteArray>> TableChecksums(const QString &file)
{
    return checksums(file);
}

void RestoreDumpData(TDatabase &db, const QByteArray &script)
{
    // The COPY blocks of the program's tables: the table, its columns, its lines.
    struct TBlock {
        QString Table, Columns;
        QList<QByteArray> Lines;
    };
    QList<TBlock> blocks;
    QSet<QString> known;
    for (const TTableDef &t : SchemaTables())
        known.insert(t.Name.toLower());
    // The program's tables are those of the public schema.
    static const QRegularExpression copy(QStringLiteral("^COPY (?:public\\.)?\"?([^ .\"]+)\"? \\(([^)]*)\\) FROM stdin;$"));
    TBlock *open = nullptr;
    TBlock skipped;
    for (const QByteArray &line : script.split('\n')) {
        if (open) {
            if (line == "\\.")
                open = nullptr;
            else
                open->Lines << line;
            continue;
        }
        const QRegularExpressionMatch m = copy.match(QString::fromUtf8(line));
        if (!m.hasMatch())
            continue;
        if (known.contains(m.captured(1).toLower())) {
            blocks << TBlock{m.captured(1).toLower(), m.captured(2), {}};
            open = &blocks.last();
        } else {
            open = &skipped;
        }
    }
    // The archive lists tables by name; referenced tables go first.
    QHash<QString, int> order;
    for (const TTableDef &t : SchemaTables())
        order.insert(t.Name.toLower(), int(order.size()));
    std::stable_sort(blocks.begin(), blocks.end(),
                     [&](const TBlock &a, const TBlock &b) { return order.value(a.Table) < order.value(b.Table); });
    pg_conn *conn = serverHandle(db);
    TTransaction transaction(db);
    QStringList names;
    QList<TTableCopy> tables;
    for (const TBlock &b : std::as_const(blocks))
        names << quoted(b.Table);
    for (const TTableCopy &t : tablesIn(serverColumns(db)))
        if (names.contains(quoted(t.Def->Name.toLower())))
            tables << t;
    if (!names.isEmpty())
        db.ExecDirect(QStringLiteral("truncate table ") + names.join(QLatin1Char(',')));
    for (const TBlock &b : std::as_const(blocks))
        copyLinesIn(conn, QStringLiteral("copy %1 (%2) from stdin").arg(quoted(b.Table), b.Columns), b.Lines);
    movePastRestoredRows(db, tables);
    transaction.Commit();
}

} // namespace BackupFile
