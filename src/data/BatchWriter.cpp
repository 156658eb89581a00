/*
 * Writes many rows of one table and names the row that failed. On the embedded engine runRows
 * binds a parameter list once and overwrites its values per row; on the server it sends chunks of
 * kChunkRows rows as one JSON parameter (rowsJson, appendJsonValue) inside one transaction. When a
 * server chunk fails for a row's own values (rowError), everything is rolled back and
 * locateFailedRow halves the rows until the failing one is found, then EBatchRowError carries its
 * index. Insert, Update and Delete only build the two statement texts and the extra parameters.
 */
#include "data/BatchWriter.h"

#include "data/Database.h"
#include "data/Utf8.h"

#include <QDateTime>
#include <cmath>

namespace {

// The errors a row's own values cause: on the server SQLSTATE classes 22
// (data exception) and 23 (integrity constraint violation), on the embedded
// engine a constraint. Only those name a row; a lost connection or a
// deadlock is not about one row.
bool rowError(const EDatabaseError &e, bool server)
{
    // Key violations count as row errors on either engine, before the native code is looked at.
    if (e.ErrorKind() == EDatabaseError::Kind::ForeignKey || e.ErrorKind() == EDatabaseError::Kind::UniqueKey)
        return true;
    if (server)
        return e.NativeCode().startsWith(QLatin1String("22")) || e.NativeCode().startsWith(QLatin1String("23"));
    constexpr int kSqliteConstraint = 19; // SQLITE_CONSTRAINT, the primary code of every constraint error
    // The embedded engine's extended codes keep the primary code in the low byte, so every
    // constraint variant masks to 19.
    return (e.NativeCode().toInt() & 0xff) == kSqliteConstraint;
}

void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// A value as the server engine binds it, written as JSON: dates as the same
// text a bound date gets, numbers in their shortest exact form.
void appendJsonValue(QString &out, const QVariant &v)
{
    // Both an invalid and a typed null QVariant become JSON null.
    if (v.isNull() || !v.isValid()) {
        out += QLatin1String("null");
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += v.toString();
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no infinity or NaN, so those go as null.
        out += std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : S("null");
        return;
    }
    case QMetaType::Bool:
        out += v.toBool() ? QLatin1String("true") : QLatin1String("false");
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly midnight is written as a date only; any other time keeps
        // milliseconds.
        appendJsonString(out, dt.time() == QTime(0, 0) ? dt.toString(S("yyyy-MM-dd"))
                                                       : dt.toString(S("yyyy-MM-dd hh:mm:ss.zzz")));
        return;
    }
    default:
        appendJsonString(out, v.toString());
    }
}

} // namespace

TBatchWriter::TBatchWriter(TDatabase &db, const QString &table, const QStringList &columns)
    : db_(db), table_(table), columns_(columns)
{
}

bool TBatchWriter::server() const { return db_.Dialect() == TSqlDialect::Postgres; }

// For columns Id and Name and one row (1, "a") this gives [{"id":1,"name":"a"}]; keys are built
// once and reused for every row.
QString TBatchWriter::rowsJson(const QList<QVariantList> &rows, int first, int count) const
{
    // The server folds unquoted names to lower case; the keys must match.
    QStringList keys;
    keys.reserve(columns_.size());
    for (const QString &c : columns_) {
        QString key;
        appendJsonString(key, c.toLower());
        keys << key + QLatin1Char(':');
    }
    QString out;
    // A guess of 16 characters per value, to save regrowing the string.
    out.reserve(count * columns_.size() * 16 + 2);
    out += QLatin1Char('[');
    for (int r = first; r < first + count; ++r) {
        if (r > first)
            out += QLatin1Char(',');
        out += QLatin1Char('{');
        const QVariantList &row = rows[r];
        for (int c = 0; c < columns_.size(); ++c) {
            if (c > 0)
                out += QLatin1Char(',');
            out += keys[c];
            // value(c) gives an invalid QVariant past the end of a short row, which is written as
            // null.
            appendJsonValue(out, row.value(c));
        }
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

int TBatchWriter::runChunk(const QString &batchSql, const QList<QVariantList> &rows, int first, int count,
                           const TDBParameters &extra)
{
    ++statements_;
    // Rows comes first and the extra parameters, such as Update's scope, follow.
    return db_.ExecSql(batchSql, TDBParameters{DBParam(S("Rows"), rowsJson(rows, first, count))} + extra);
}

// Halves the rows until the one that fails alone is found. Rows before it
// stay written while it is looked for (a row may fail only next to an
// earlier one, a repeated key); everything is undone at the end.
int TBatchWriter::locateFailedRow(const QString &batchSql, const QList<QVariantList> &rows, int first, int count,
                                  const TDBParameters &extra)
{
    // Stays -1 when the single row left succeeds alone; runRows then rethrows the original error.
    int found = -1;
    TTransaction all(db_);
    // With 8 rows and row 5 failing: rows 0-3 succeed and are committed (first 4, count 4), rows
    // 4-5 fail and are rolled back (count 2), row 4 succeeds (first 5, count 1), then row 5 fails
    // alone and is returned.
    while (count > 1) {
        const int half = count / 2;
        bool failed = false;
        db_.BeginTrans();
        try {
            runChunk(batchSql, rows, first, half, extra);
        } catch (const EDatabaseError &) {
            failed = true;
        }
        if (failed) {
            db_.RollbackTrans();
            count = half;
        } else {
            db_.CommitTrans();
            first += half;
            count -= half;
        }
    }
    if (count == 1) {
        db_.BeginTrans();
        try {
            runChunk(batchSql, rows, first, 1, extra);
        } catch (const EDatabaseError &) {
            found = first;
        }
        // Rolled back even when it succeeded, so it does not stay written for the next steps.
        db_.RollbackTrans();
    }
    return found; // the scope rolls back what was written meanwhile
}

int TBatchWriter::runRows(const QString &perRowSql, const QString &batchSql, const QList<QVariantList> &rows,
                          const TDBParameters &extra)
{
    if (rows.isEmpty())
        return 0;
    // Parameters hold the columns first and the extra ones after, so index c matches column c of
    // every row.
    if (!server()) {
        int written = 0;
        TDBParameters params;
        params.reserve(columns_.size() + extra.size());
        for (const QString &c : columns_)
            params << DBParam(c, QVariant());
        params += extra;
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList &row = rows[r];
            for (int c = 0; c < columns_.size(); ++c)
                params[c].Value = row.value(c);
            try {
                ++statements_;
                written += db_.ExecSql(perRowSql, params);
            } catch (const EDatabaseError &e) {
                // Errors not about a row, such as a lost connection, go up unchanged.
                if (!rowError(e, false))
                    throw;
                throw EBatchRowError(e, r);
            }
        }
        return written;
    }
    int written = 0;
    // 12000 rows go as chunks of 5000, 5000 and 2000: three statements in one transaction.
    db_.BeginTrans();
    try {
        for (int first = 0; first < rows.size(); first += kChunkRows)
            written += runChunk(batchSql, rows, first, qMin(kChunkRows, int(rows.size()) - first), extra);
    } catch (const EDatabaseError &e) {
        // Rolled back before the search, so it starts with nothing of this call written.
        db_.RollbackTrans();
        if (!rowError(e, true))
            throw;
        const int row = locateFailedRow(batchSql, rows, 0, int(rows.size()), extra);
        // No single row failed alone, so the chunk's original error is rethrown.
        if (row < 0)
            throw;
        throw EBatchRowError(e, row);
    }
    db_.CommitTrans();
    return written;
}

// For table t with columns a and b the per-row text is "insert into t(a, b)values(:a,:b)"; the
// batch reads :Rows as records of t's own row type, matching JSON keys to column names.
int TBatchWriter::Insert(const QList<QVariantList> &rows)
{
    QStringList values;
    for (const QString &c : columns_)
        values << QLatin1Char(':') + c;
    const QString names = columns_.join(S(", "));
    const QString perRow = S("insert into %1(%2)values(%3)").arg(table_, names, values.join(QLatin1Char(',')));
    const QString batch = S("insert into %1(%2) select %2 from json_populate_recordset(cast(null as %1), "
                            "cast(:Rows as json))")
                              .arg(table_, names);
    return runRows(perRow, batch, rows, {});
}

// The key column is not set, only matched; rows still carry its value, bound by its column name.
int TBatchWriter::Update(const QString &key, const QList<QVariantList> &rows, const TDBParameter &scope)
{
    QStringList sets, batchSets;
    for (const QString &c : columns_) {
        if (c.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        sets << c + S("=:") + c;
        batchSets << c + S("=r.") + c;
    }
    const QString perRow = S("update %1 set %2 where %3=:%3 and %4=:%4").arg(table_, sets.join(S(", ")), key, scope.Name);
    const QString batch = S("update %1 as t set %2 from json_populate_recordset(cast(null as %1), "
                            "cast(:Rows as json)) as r where t.%3=r.%3 and t.%4=:%4")
                              .arg(table_, batchSets.join(S(", ")), key, scope.Name);
    return runRows(perRow, batch, rows, {scope});
}

// An empty key list sends no statement.
int TBatchWriter::Delete(const QString &key, const QList<int> &keys, const TDBParameter &scope)
{
    if (keys.isEmpty())
        return 0;
    // A scope with no name filters nothing, so no scope parameter is bound either.
    const bool scoped = !scope.Name.isEmpty();
    const QString scopeSql = scoped ? S("%1=:%1 and ").arg(scope.Name) : QString();
    const TDBParameters scopeParams = scoped ? TDBParameters{scope} : TDBParameters{};
    if (!server()) {
        const QString sql = S("delete from %1 where %2%3=:%3").arg(table_, scopeSql, key);
        int deleted = 0;
        for (int k : keys) {
            ++statements_;
            deleted += db_.ExecSql(sql, scopeParams + TDBParameters{DBParam(key, k)});
        }
        return deleted;
    }
    // Keys 3 and 7 become the array literal "{3,7}", bound as one text parameter.
    QStringList items;
    items.reserve(keys.size());
    for (int k : keys)
        items << QString::number(k);
    ++statements_;
    // "integer array": the shared SQL text reads "[...]" as a quoted name.
    return db_.ExecSql(S("delete from %1 where %2%3=any(cast(:Keys as integer array))").arg(table_, scopeSql, key),
                       scopeParams + TDBParameters{DBParam(S("Keys"), QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}'))});
}
