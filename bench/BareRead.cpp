/*
 * Measures how fast each engine's C client library alone reads every cell of the given statements,
 * as a floor to compare the program's own data sets against. BareRead takes the driver handle of
 * Database and picks TSqliteBare or TPgBare. It times all statements together as medians in two
 * ways: reading and touching on one thread, or reading on this thread while a second one touches
 * batches passed through TBatchQueue. On the server, statements without parameters are also read
 * as COPY output. Every touched value is added into the global sink, which is tested at the end so
 * that no sum is left unused.
 */
#include "BareRead.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/PgRowReader.h"
#include "data/SqlAdapter.h"

#include <QDateTime>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// What every read adds its cells into, so that no read can be left out.
double sink = 0;

// A parameter as the text the server reads, or bound in its own type on
// the embedded engine.
QByteArray paramText(const QVariant &v)
{
    // Midnight values go out as a bare date such as 2026-02-01; any other time keeps its
    // milliseconds.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.toDateTime();
        return (dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
            .toUtf8();
    }
    // Seventeen significant digits round-trip any double exactly.
    if (v.typeId() == QMetaType::Double)
        return QByteArray::number(v.toDouble(), 'g', 17);
    return v.toString().toUtf8();
}

// Names match case-insensitively. A missing name is reported, and a static null QVariant is
// returned, so the returned reference stays valid and the parameter is sent as NULL.
const QVariant &valueOf(const TDBParameters &params, const QString &name)
{
    for (const TDBParameter &p : params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.Value;
    std::fprintf(stderr, "bare statement: no value for :%s\n", qPrintable(name));
    static const QVariant none;
    return none;
}

// ---- cells handed from the reading thread to the touching one ----

struct TCell {
    // Holds the value of sqlite3_column_type for the cell; Int or Real is used for numbers, Offset
    // and Size for text and blobs.
    int Type = 0; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB, SQLITE_NULL
    sqlite3_int64 Int = 0;
    double Real = 0;
    // Text and blob bytes of a whole batch live in one TBatch::Bytes string; a cell holds only its
    // place in it, which avoids one allocation per cell.
    uint32_t Offset = 0;
    uint32_t Size = 0;
};

struct TBatch {
    // Cells run row by row, each row holding the statement's column count in order.
    std::vector<TCell> Cells;
    std::string Bytes;
    // Each entry stays owned by the batch until the touching thread clears it with PQclear.
    std::vector<PGresult *> Results; // libpq: the rows themselves, cleared by the toucher
};

// A bounded queue of batches with a free list, so that batches are reused
// instead of allocated per batch.
class TBatchQueue {
public:
    // Reuses a given-back batch or grows the pool; std::deque::emplace_back keeps earlier elements
    // in place, so pointers already handed out stay valid.
    TBatch *Free()
    {
        std::unique_lock lock(mutex_);
        if (free_.empty()) {
            pool_.emplace_back();
            return &pool_.back();
        }
        TBatch *b = free_.back();
        free_.pop_back();
        return b;
    }
    void Push(TBatch *b)
    {
        std::unique_lock lock(mutex_);
        // At most four batches wait to be touched, so the reader blocks here whenever the toucher
        // lags, which bounds memory.
        full_.wait(lock, [&] { return ready_.size() < 4; });
        ready_.push_back(b);
        changed_.notify_all();
    }
    // After this, Take returns nullptr once every pushed batch has been taken.
    void Close()
    {
        std::unique_lock lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    TBatch *Take()
    {
        std::unique_lock lock(mutex_);
        // Returns batches in push order, and nullptr only when the queue is closed and empty, so
        // no pushed batch is lost.
        changed_.wait(lock, [&] { return !ready_.empty() || closed_; });
        if (ready_.empty())
            return nullptr;
        TBatch *b = ready_.front();
        ready_.pop_front();
        // Wakes a reader blocked in Push.
        full_.notify_all();
        return b;
    }
    // Clearing happens outside the lock because only the caller holds this batch now. Results is
    // emptied without PQclear because the toucher has already cleared each entry.
    void Give(TBatch *b)
    {
        b->Cells.clear();
        b->Bytes.clear();
        b->Results.clear();
        std::unique_lock lock(mutex_);
        free_.push_back(b);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_, full_;
    // Owns every batch; free_ and ready_ only point into it.
    std::deque<TBatch> pool_;
    std::vector<TBatch *> free_;
    std::deque<TBatch *> ready_;
    bool closed_ = false;
};

// On the embedded engine a batch holds 512 rows; on the server it holds 512 results, which in
// single-row mode are one row each.
constexpr int kRowsPerBatch = 512;

// Each non-null cell adds its length plus its first byte, which is the terminating zero for an
// empty value. A cell "W12" adds 3 plus the code of 'W'.
double touchPgRow(const PGresult *res)
{
    double sum = 0;
    const int columns = PQnfields(res);
    for (int r = 0, rows = PQntuples(res); r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!PQgetisnull(res, r, c))
                sum += PQgetlength(res, r, c) + static_cast<unsigned char>(PQgetvalue(res, r, c)[0]);
    return sum;
}

// Follows the rule of readOne: integers and reals add their value, text and blobs their size plus
// first byte, and nulls nothing.
double touchBatch(const TBatch &b)
{
    double sum = 0;
    for (const TCell &cell : b.Cells) {
        switch (cell.Type) {
        case SQLITE_INTEGER:
            sum += double(cell.Int);
            break;
        case SQLITE_FLOAT:
            sum += cell.Real;
            break;
        case SQLITE_NULL:
            break;
        default:
            // The Size test keeps an empty value from reading Bytes at an Offset that may equal
            // its length.
            sum += cell.Size + (cell.Size ? static_cast<unsigned char>(b.Bytes[cell.Offset]) : 0);
        }
    }
    for (const PGresult *res : b.Results)
        sum += touchPgRow(res);
    return sum;
}

// Reads on this thread and touches on a second one: Fill reads every row
// into the current batch (Batch) and calls Hand when a batch is full; the
// toucher touches each batch, clears the library's rows in it and gives it
// back. Returns what Fill returns.
template <class TFill>
int readOnTwoThreads(TFill fill)
{
    TBatchQueue queue;
    // The toucher adds its total into sink once, after its loop; join in this function makes that
    // write visible before the caller reads sink.
    std::thread toucher([&] {
        double sum = 0;
        while (TBatch *b = queue.Take()) {
            sum += touchBatch(*b);
            for (PGresult *res : b->Results)
                PQclear(res);
            queue.Give(b);
        }
        sink += sum;
    });
    // Fill receives this pointer by reference, and hand swaps it for a fresh batch after pushing
    // the full one.
    TBatch *batch = queue.Free();
    const int rows = fill(batch, [&] {
        queue.Push(batch);
        batch = queue.Free();
    });
    // The last, partly filled batch is pushed even when empty. For 1,000 rows, one batch of 512 is
    // handed during fill and the other 488 rows go here.
    queue.Push(batch);
    queue.Close();
    // Joining before returning ensures every batch is touched and every PGresult cleared before
    // the queue is destroyed.
    toucher.join();
    return rows;
}

// ---- the embedded engine ----

class TSqliteBare {
public:
    explicit TSqliteBare(sqlite3 *db) : db_(db) {}

    // Rows of one statement, read on one thread or two.
    int Run(const TBareStatement &s, bool twoThreads)
    {
        // AdaptSql rewrites the statement for the engine. Each distinct parameter is bound once,
        // at positions starting from 1 as sqlite3_bind_* requires.
        const TAdaptedSql sql = AdaptSql(s.Sql, TSqlDialect::Sqlite);
        const QByteArray text = sql.Text.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare statement failed: %s\n", sqlite3_errmsg(db_));
            return 0;
        }
        for (int i = 0; i < sql.UniqueParams.size(); ++i)
            bind(stmt, i + 1, valueOf(s.Params, sql.UniqueParams[i]));
        const int rows = twoThreads ? readTwo(stmt) : readOne(stmt);
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    // Bool binds as the integer 0 or 1, and dates as the text DateTimeToText gives.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because each QByteArray here
    // dies before the statement runs.
    static void bind(sqlite3_stmt *stmt, int i, const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(stmt, i, v.toDouble());
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            const QByteArray text = DateTimeToText(v.toDateTime()).toUtf8();
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            if (v.isNull())
                sqlite3_bind_null(stmt, i);
            else
                sqlite3_bind_text(stmt, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
    }

    // Touches each value in place while the row is current; sqlite3_column_bytes is called after
    // sqlite3_column_text so it gives the size of that text.
    static int readOne(sqlite3_stmt *stmt)
    {
        const int columns = sqlite3_column_count(stmt);
        int rows = 0;
        double sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    sum += double(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    sum += sqlite3_column_double(stmt, c);
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const unsigned char *t = sqlite3_column_text(stmt, c);
                    const int size = sqlite3_column_bytes(stmt, c);
                    sum += size + (size ? t[0] : 0);
                }
                }
            }
        }
        sink += sum;
        return rows;
    }

    // Each cell is copied out into the batch because pointers returned by sqlite3_column_blob are
    // valid only until the next sqlite3_step.
    static int readTwo(sqlite3_stmt *stmt)
    {
        return readOnTwoThreads([stmt](TBatch *&b, const auto &hand) {
            const int columns = sqlite3_column_count(stmt);
            int rows = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < columns; ++c) {
                    TCell cell;
                    cell.Type = sqlite3_column_type(stmt, c);
                    switch (cell.Type) {
                    case SQLITE_INTEGER:
                        cell.Int = sqlite3_column_int64(stmt, c);
                        break;
                    case SQLITE_FLOAT:
                        cell.Real = sqlite3_column_double(stmt, c);
                        break;
                    case SQLITE_NULL:
                        break;
                    default: {
                        const char *t = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                        cell.Size = uint32_t(sqlite3_column_bytes(stmt, c));
                        cell.Offset = uint32_t(b->Bytes.size());
                        // A zero-length blob can come back as a null pointer, so an empty string
                        // is appended in its place.
                        b->Bytes.append(t ? t : "", cell.Size);
                    }
                    }
                    b->Cells.push_back(cell);
                }
                // The row count is raised first, so the 512th, 1024th and so on rows each close a
                // batch.
                if (rows % kRowsPerBatch == 0)
                    hand();
            }
            return rows;
        });
    }

    sqlite3 *db_;
};

// ---- the server ----

class TPgBare {
public:
    explicit TPgBare(PGconn *conn) : conn_(conn) {}

    int Run(const TBareStatement &s, bool twoThreads)
    {
        const TAdaptedSql sql = AdaptSql(s.Sql, TSqlDialect::Postgres);
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        // Parameters go in ParamOrder, a name possibly more than once. Null values get a null
        // pointer, which libpq sends as SQL NULL. The pointers are taken in a second loop, once
        // texts has stopped growing.
        for (const QString &name : sql.ParamOrder) {
            const QVariant &v = valueOf(s.Params, name);
            texts.push_back(v.isNull() ? QByteArray() : paramText(v));
        }
        for (size_t i = 0; i < texts.size(); ++i)
            values.push_back(valueOf(s.Params, sql.ParamOrder[int(i)]).isNull() ? nullptr : texts[i].constData());
        const QByteArray text = TPgRowReader::NumberedPlaceholders(sql.Text);
        // Null types, lengths and formats make every parameter text with server-inferred types,
        // and the final 0 asks for text results.
        if (!PQsendQueryParams(conn_, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr,
                               0)) {
            std::fprintf(stderr, "bare statement failed: %s\n", PQerrorMessage(conn_));
            return 0;
        }
        // Single-row mode must be set right after sending. Each PGresult then carries one row, and
        // a last one with zero rows ends the set.
        PQsetSingleRowMode(conn_);
        return twoThreads ? readTwo() : readOne();
    }

private:
    // Only reports an error; the caller still counts the result's rows (none) and clears it.
    void failed(const PGresult *res) const
    {
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            std::fprintf(stderr, "bare statement failed: %s\n", PQresultErrorMessage(res));
    }

    int readOne()
    {
        int rows = 0;
        double sum = 0;
        // Reading until PQgetResult returns null drains the connection, so the next statement can
        // be sent.
        while (PGresult *res = PQgetResult(conn_)) {
            failed(res);
            rows += PQntuples(res);
            sum += touchPgRow(res);
            PQclear(res);
        }
        sink += sum;
        return rows;
    }

    // The rows go to the second thread as they came, in batches; it
    // touches and clears them.
    int readTwo()
    {
        // Each result becomes the toucher's to clear; a batch is handed over after 512 of them.
        return readOnTwoThreads([this](TBatch *&b, const auto &hand) {
            int rows = 0;
            while (PGresult *res = PQgetResult(conn_)) {
                failed(res);
                rows += PQntuples(res);
                b->Results.push_back(res);
                if (b->Results.size() == size_t(kRowsPerBatch))
                    hand();
            }
            return rows;
        });
    }

    PGconn *conn_;
};

// The same statement as the server's bulk text (COPY ... TO STDOUT): every
// field of every row found and touched. Only for statements without
// parameters, which the bulk format cannot bind.
int readPgBulk(PGconn *conn, const TBareStatement &s)
{
    const TAdaptedSql sql = AdaptSql(s.Sql, TSqlDialect::Postgres);
    // The newline before the closing parenthesis ends any trailing line comment of the statement
    // before the wrapper continues.
    const QByteArray copy = "copy (" + sql.Text.toUtf8() + "\n) to stdout";
    PGresult *started = PQexec(conn, copy.constData());
    const bool ok = PQresultStatus(started) == PGRES_COPY_OUT;
    if (!ok)
        std::fprintf(stderr, "bare statement failed: %s\n", PQresultErrorMessage(started));
    PQclear(started);
    int rows = 0;
    double sum = 0;
    char *row = nullptr;
    // Blocking PQgetCopyData returns each row's length and stops on -1 at the end or -2 on error.
    // Fields are split at tabs and line ends, each adding its length plus its first byte, and each
    // row is freed before the next is read.
    for (int length; ok && (length = PQgetCopyData(conn, &row, 0)) > 0; PQfreemem(row)) {
        ++rows;
        const char *field = row;
        for (const char *p = row, *end = row + length; p < end; ++p)
            if (*p == '\t' || *p == '\n') {
                sum += double(p - field) + static_cast<unsigned char>(*field);
                field = p + 1;
            }
    }
    // Collects the closing result of the COPY so the connection is free for the next statement.
    while (PGresult *left = PQgetResult(conn))
        PQclear(left);
    sink += sum;
    return rows;
}

} // namespace

// Takes the smaller wall time and the smaller CPU time separately, so the two can come from
// different modes.
TTiming TBareTiming::Best() const
{
    return {std::min(Plain.Wall, TwoThreads.Wall), std::min(Plain.Cpu, TwoThreads.Cpu)};
}

TBareTiming BareRead(int repeats, const QList<TBareStatement> &statements)
{
    TBareTiming result;
    const QVariant handle = Database->DriverHandle();
    // One timed repeat runs every statement in turn; the reported Rows is that of the first
    // statement alone.
    const auto all = [&](const std::function<int(const TBareStatement &)> &run) {
        return MedianOf(repeats, [&] {
            for (const TBareStatement &s : statements) {
                const int rows = run(s);
                // Comparing addresses picks out the first statement even when a later one has the
                // same text.
                if (&s == &statements.first())
                    result.Rows = rows;
            }
        });
    };
    // The type name of the driver's handle tells which engine is open and how to cast it.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        TSqliteBare bare(*static_cast<sqlite3 *const *>(handle.constData()));
        result.Plain = all([&](const TBareStatement &s) { return bare.Run(s, false); });
        result.TwoThreads = all([&](const TBareStatement &s) { return bare.Run(s, true); });
    } else if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        // What a statement of the SQL module left unread is dropped first.
        PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
        // Leftover results would make the next PQsendQueryParams fail, so they are read and
        // cleared before timing.
        while (PGresult *left = PQgetResult(conn))
            PQclear(left);
        TPgBare bare(conn);
        result.Plain = all([&](const TBareStatement &s) { return bare.Run(s, false); });
        result.TwoThreads = all([&](const TBareStatement &s) { return bare.Run(s, true); });
        // COPY is timed only when no statement has parameters, because the bulk form here binds
        // none.
        const bool bulk = std::all_of(statements.begin(), statements.end(), [](const TBareStatement &s) {
            return AdaptSql(s.Sql, TSqlDialect::Postgres).ParamOrder.isEmpty();
        });
        result.HasBulk = bulk;
        if (bulk)
            result.Bulk = all([&](const TBareStatement &s) { return readPgBulk(conn, s); });
    } else {
        std::fprintf(stderr, "bare read: no driver handle\n");
    }
    // Testing sink keeps every summed read observable.
    if (sink == -1)
        std::printf("-");
    return result;
}

// Runs plain statements with no parameters.
TBareTiming BareRead(int repeats, const QStringList &sqls)
{
    QList<TBareStatement> statements;
    for (const QString &sql : sqls)
        statements.append({sql, {}});
    return BareRead(repeats, statements);
}

// Each ratio is the program's time over the faster bare mode; 300 ms against a bare 120 ms prints
// 2.50.
void PrintBareRatio(int width, const TBareTiming &bare, const TTiming &ours)
{
    const TTiming best = bare.Best();
    std::printf("%-*s %10.2f %10.2f\n", width, "  ours / bare (wall, CPU)", ours.Wall / best.Wall, ours.Cpu / best.Cpu);
    if (bare.HasBulk)
        std::printf("%-*s %10.2f %10.2f\n", width, "  ours / bare in bulk (wall, CPU)", ours.Wall / bare.Bulk.Wall,
                    ours.Cpu / bare.Bulk.Cpu);
}

// Prints the one-thread and two-thread rows, then the COPY row when one was timed, then the
// ratios, all in the caller's column width.
void PrintBare(int width, const TBareTiming &bare, const TTiming &ours)
{
    std::printf("%-*s %10.1f %10.1f %8d\n", width, "  bare, one thread (C library)", bare.Plain.Wall, bare.Plain.Cpu,
                bare.Rows);
    std::printf("%-*s %10.1f %10.1f %8d\n", width, "  bare, two threads (read | touch)", bare.TwoThreads.Wall,
                bare.TwoThreads.Cpu, bare.Rows);
    if (bare.HasBulk)
        std::printf("%-*s %10.1f %10.1f %8d\n", width, "  bare, bulk format (COPY)", bare.Bulk.Wall, bare.Bulk.Cpu,
                    bare.Rows);
    PrintBareRatio(width, bare, ours);
}
