#include "data/SqliteEngine.h"

#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/SqliteRowReader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {

// Cap on cached statements; when it is reached, the whole cache is emptied before the next insert.
constexpr int kCacheLimit = 200;

// year(x), month(x), day(x) over the stored date text.
void datePartFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The value 0, 1 or 2 comes from the registration in Open and selects year, month or day.
    const int part = int(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Read from the bytes, without a string per call: grouping lines by
    // year() and month() calls this for every line.
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QDateTime dt = ParseDateTimeBytes(text, sqlite3_value_bytes(argv[0]));
    // Text that does not parse as a date gives NULL, not an error.
    if (!dt.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d = dt.date();
    sqlite3_result_int(ctx, part == 0 ? d.year() : (part == 1 ? d.month() : d.day()));
}

void nowFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray text = DateTimeToText(QDateTime::currentDateTime()).toUtf8();
    // SQLITE_TRANSIENT makes the library copy the bytes, because text is freed when the function
    // returns.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

TFieldType typeFromDecl(const char *decl, int storageClass)
{
    // The declared type decides first, tested by substring in this order: "bigint" gives Integer,
    // "datetime" gives DateTime, exactly "text" gives Memo, and "varchar(20)" gives String.
    if (decl) {
        const QByteArray d = QByteArray(decl).toLower();
        if (d.contains("int"))
            return TFieldType::Integer;
        if (d.contains("real") || d.contains("double") || d.contains("float") || d.contains("numeric"))
            return TFieldType::Float;
        if (d.contains("timestamp") || d.contains("date"))
            return TFieldType::DateTime;
        if (d.contains("bool") || d == "bit")
            return TFieldType::Boolean;
        if (d.contains("blob"))
            return TFieldType::Blob;
        if (d == "text" || d.contains("memo"))
            return TFieldType::Memo;
        return TFieldType::String;
    }
    // A column with no declared type, such as an expression, takes the storage class of its value.
    switch (storageClass) {
    case SQLITE_INTEGER: return TFieldType::Integer;
    case SQLITE_FLOAT: return TFieldType::Float;
    case SQLITE_BLOB: return TFieldType::Blob;
    default: return TFieldType::String;
    }
}

} // namespace

TSqliteEngine::TSqliteEngine()
    : connectionName_(UniqueConnectionName(QStringLiteral("xiangbo-sqlite")))
{
}

TSqliteEngine::~TSqliteEngine()
{
    // Close runs first, and its QSqlDatabase object is gone by then, so no copy of the connection
    // is in use when it is removed.
    Close();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool TSqliteEngine::Open(const TConnectionSettings &settings, QString &error)
{
    // Reopening first finalizes the statements cached for the previous file.
    Close();
    const QString path = settings.DataSource;
    // A folder gets its own message before the general not-found check.
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        error = QStringLiteral("%1 是一个文件夹,不是数据库文件.").arg(path);
        return false;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        error = QStringLiteral("找不到数据库文件: %1").arg(path);
        return false;
    }
    QSqlDatabase db = NamedConnection(connectionName_, QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    // The busy timeout is in milliseconds, so a locked file is retried for ten seconds before the
    // call fails.
    db.setConnectOptions(settings.ReadOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                           : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    const QVariant h = db.driver()->handle();
    // The driver's handle is used only if its type name shows a sqlite3 pointer.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        db.close();
        error = QStringLiteral("SQLite driver handle unavailable");
        return false;
    }
    // handle_ borrows the driver's handle, and the db.close() call in Close ends it.
    handle_ = *static_cast<sqlite3 *const *>(h.constData());
    // A write-protected file is opened for reading only.
    readOnly_ = sqlite3_db_readonly(handle_, "main") == 1;
    // Reads go through a memory map: large lists then cost no copy per page.
    char *message = nullptr;
    // foreign_keys applies per connection, so it is set on every open; the map size is 1 GiB.
    bool ok = sqlite3_exec(handle_, "PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=1073741824;",
                           nullptr, nullptr, &message) == SQLITE_OK;
    // A file that is not a database fails at this first read. The journal
    // mode is kept in the file: only a file of this program (or one without
    // tables) is switched, so another program's file is refused later
    // without a byte of it changed.
    sqlite3_stmt *probe = nullptr;
    if (ok) {
        // Counts the tables, and those named keyvalue in any letter case; with no tables the sum
        // is NULL, so coalesce turns it into 0.
        ok = sqlite3_prepare_v2(handle_,
                                "select count(*), coalesce(sum(lower(name)='keyvalue'), 0) from sqlite_master "
                                "where type='table'",
                                -1, &probe, nullptr)
                == SQLITE_OK
            && sqlite3_step(probe) == SQLITE_ROW;
        // The file counts as ours when it has 0 tables or a keyvalue table; for example, 12 tables
        // including keyvalue give 12 and 1.
        const bool ours = ok && (sqlite3_column_int(probe, 0) == 0 || sqlite3_column_int(probe, 1) > 0);
        // When prepare failed, probe is null and finalizing it does nothing.
        sqlite3_finalize(probe);
        if (ours && !readOnly_)
            ok = sqlite3_exec(handle_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, &message) == SQLITE_OK;
    }
    // Only sqlite3_exec sets message; after a failed prepare or step it stays null, so the
    // handle's own text is used instead. Freeing a null pointer does nothing.
    if (!ok) {
        error = QString::fromUtf8(message ? message : sqlite3_errmsg(handle_));
        sqlite3_free(message);
        handle_ = nullptr;
        db.close();
        return false;
    }
    // Deterministic functions may have their results reused for equal arguments; now() and
    // GetDate() change from call to call, so they are not marked.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle_, "year", 1, flags, reinterpret_cast<void *>(intptr_t(0)), datePartFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle_, "month", 1, flags, reinterpret_cast<void *>(intptr_t(1)), datePartFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle_, "day", 1, flags, reinterpret_cast<void *>(intptr_t(2)), datePartFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle_, "now", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr, nullptr, nullptr);
    // GetDate is now() registered under a second name.
    sqlite3_create_function_v2(handle_, "GetDate", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr, nullptr, nullptr);
    return true;
}

QVariant TSqliteEngine::DriverHandle() const
{
    if (!handle_)
        return QVariant();
    // The value comes from the driver, not from handle_, so it carries the QVariant type that the
    // driver gives it.
    return QSqlDatabase::database(connectionName_, false).driver()->handle();
}

void TSqliteEngine::clearCache()
{
    for (sqlite3_stmt *stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    cache_.clear();
}

void TSqliteEngine::Close()
{
    clearCache();
    // A null handle_ makes IsOpen false; the Qt connection stays registered for a later Open.
    handle_ = nullptr;
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
}

void TSqliteEngine::fail()
{
    const int code = sqlite3_extended_errcode(handle_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
    EDatabaseError::Kind kind = EDatabaseError::Kind::General;
    // Extended codes tell the key violations apart; (code & 0xff) is the primary code, so every
    // read-only variant maps to ReadOnly.
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY)
        kind = EDatabaseError::Kind::ForeignKey;
    else if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        kind = EDatabaseError::Kind::UniqueKey;
    else if ((code & 0xff) == SQLITE_READONLY)
        kind = EDatabaseError::Kind::ReadOnly;
    // The numeric extended code travels with the error as text.
    throw EDatabaseError(message, kind, QString::number(code));
}

sqlite3_stmt *TSqliteEngine::prepare(const TAdaptedSql &sql)
{
    // The statement is taken out of the cache, not just looked up, so one in use is never handed
    // out twice; a second use of the same text meanwhile prepares its own.
    if (sqlite3_stmt *cached = cache_.take(sql.Text))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.Text.toUtf8();
    const char *tail = nullptr;
    // Only the first statement of the text is compiled; tail is not read.
    if (sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK)
        fail();
    if (!stmt) // only whitespace or a comment
        throw EDatabaseError(QStringLiteral("空的SQL语句"));
    return stmt;
}

void TSqliteEngine::release(sqlite3_stmt *stmt, const QString &key)
{
    // After the reset and the cleared bindings, a cached statement holds no row and no old values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (cache_.size() >= kCacheLimit)
        clearCache();
    // Another statement with this text may already have been cached; that older one is finalized.
    if (sqlite3_stmt *old = cache_.value(key))
        sqlite3_finalize(old);
    cache_.insert(key, stmt);
}

void TSqliteEngine::bind(sqlite3_stmt *stmt, const TAdaptedSql &sql, const TDBParameters &params,
                         const TxDBParameters &blobs)
{
    // Supplied names that do not occur in the statement are rejected before anything is bound.
    CheckParamsUsed(sql, params, blobs);
    // Named parameters are numbered in order of first appearance.
    const int count = sqlite3_bind_parameter_count(stmt);
    // The library numbers ":Name" parameters by first appearance, as UniqueParams lists them, so
    // parameter i is UniqueParams[i-1]; for example, ":A ... :B ... :A" gives a count of 2.
    if (count != sql.UniqueParams.size())
        throw EDatabaseError(QStringLiteral("参数个数不符"), EDatabaseError::Kind::Parameter);
    for (int i = 1; i <= count; ++i) {
        QByteArray blob;
        bool isBlob = false;
        const QVariant &v = ParamValue(params, blobs, sql.UniqueParams[i - 1], &blob, &isBlob);
        int rc = SQLITE_OK;
        if (isBlob) {
            rc = sqlite3_bind_blob(stmt, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        } else if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
                // Every integer kind is bound as a 64-bit integer.
                rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
                break;
            case QMetaType::Bool:
                // Booleans are stored as 0 or 1.
                rc = sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime:
            case QMetaType::QDate: {
                // Dates bind as the same text that now() produces, so they compare with stored
                // dates as text.
                const QByteArray text = DateTimeToText(v.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Any other type binds as its string form.
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

int TSqliteEngine::Exec(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    sqlite3_stmt *stmt = prepare(sql);
    try {
        bind(stmt, sql, params, blobs);
        int rc;
        // Rows that the statement returns are stepped over until it completes.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail();
    } catch (...) {
        // A failed statement is finalized, not cached.
        sqlite3_finalize(stmt);
        throw;
    }
    // The count covers the rows changed by the statement that just completed.
    const int changes = sqlite3_changes(handle_);
    release(stmt, sql.Text);
    return changes;
}

void TSqliteEngine::Query(const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target)
{
    sqlite3_stmt *stmt = prepare(sql);
    int rc = SQLITE_DONE;
    try {
        bind(stmt, sql, params, TxDBParameters());
        // The first step runs before the columns are read, so columns without a declared type can
        // take their type from the first row.
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    const int columns = sqlite3_column_count(stmt);
    std::vector<TColumnInfo> info(size_t(columns), TColumnInfo{});
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        info[size_t(c)] = {name, typeFromDecl(sqlite3_column_decltype(stmt, c),
                                              rc == SQLITE_ROW ? sqlite3_column_type(stmt, c) : SQLITE_TEXT)};
    }
    try {
        // targets maps each result column to a field index, with a negative value for columns not
        // kept.
        const std::vector<int> targets = target.BeginLoad(info);
        TSqliteRowReader reader(stmt, target, targets, TargetTypes(target, targets));
        while (rc == SQLITE_ROW) {
            reader.ReadRow();
            rc = sqlite3_step(stmt);
        }
        // Finish waits for rows still queued in the reader before the step result is checked.
        reader.Finish();
        if (rc != SQLITE_DONE)
            fail();
    } catch (...) {
        sqlite3_finalize(stmt);
        // On error, the partly loaded target is closed.
        target.Close();
        throw;
    }
    release(stmt, sql.Text);
    target.EndLoad();
}

void TSqliteEngine::ExecDirect(const QString &sql)
{
    char *message = nullptr;
    // sqlite3_exec runs every statement in the text, unlike prepare.
    if (sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle_));
        sqlite3_free(message);
        // This is the same primary-code test as in fail: any SQLITE_READONLY variant maps to
        // ReadOnly.
        const bool readOnly = (sqlite3_extended_errcode(handle_) & 0xff) == SQLITE_READONLY;
        throw EDatabaseError(text, readOnly ? EDatabaseError::Kind::ReadOnly : EDatabaseError::Kind::General);
    }
}
