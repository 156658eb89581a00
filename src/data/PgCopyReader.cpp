/*
 * Reads the result of a SELECT through "COPY (...) TO STDOUT" in text format into a data set. The
 * result's column names and type ids come from describing the statement as an unnamed prepared
 * statement. That description is cached per statement text in TPgStatementShapes. If the COPY's
 * column count differs from the cached description, the entry is forgotten and the statement is
 * described and read once more. Rows flow through TPgCellDecoder and TPgCopyDecoder. Every exit
 * path drains pending results so the connection is ready for the next command. Failures return
 * false with a SQLSTATE code and message. Exceptions from the data set propagate after the
 * transfer has been read to its end.
 */
#include "data/PgCopyReader.h"

#include "data/ColumnStore.h"
#include "data/MemDataSet.h"
#include "data/PgCopyDecoder.h"

#include <cstring>
#include <libpq-fe.h>

namespace {

struct TCopyResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using TCopyResult = std::unique_ptr<PGresult, TCopyResultDeleter>;

void takeError(const PGresult *result, pg_conn *conn, QString &code, QString &message)
{
    // With no result (a send that failed) or no diagnostic fields, the connection's error message
    // is used and the code stays empty.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *text = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    code = state ? QString::fromLatin1(state) : QString();
    message = QString::fromUtf8(text ? text : PQerrorMessage(conn)).trimmed();
}

// Takes every result still pending, so the connection is ready again.
void drainResults(pg_conn *conn)
{
    // PQgetResult returns null only once no result is left pending.
    while (PGresult *left = PQgetResult(conn))
        PQclear(left);
}

// Reads the rest of a bulk transfer without keeping it.
void drainCopy(pg_conn *conn)
{
    char *row = nullptr;
    // In blocking mode PQgetCopyData returns -1 at the end of the transfer or -2 on an error. Both
    // stop the loop, and the final results are then collected.
    while (PQgetCopyData(conn, &row, 0) > 0)
        PQfreemem(row);
    drainResults(conn);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The columns of the statement, described by the server.
bool describe(pg_conn *conn, const QByteArray &text, TPgStatementShapes::Shape &shape, QString &code,
              QString &message)
{
    // Prepares the unnamed statement only to learn its columns; it is never executed. Each call
    // replaces the previous unnamed statement.
    TCopyResult prepared(PQprepare(conn, "", text.constData(), 0, nullptr));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
        takeError(prepared.get(), conn, code, message);
        return false;
    }
    TCopyResult described(PQdescribePrepared(conn, ""));
    if (PQresultStatus(described.get()) != PGRES_COMMAND_OK) {
        takeError(described.get(), conn, code, message);
        return false;
    }
    const int columns = PQnfields(described.get());
    // A statement with no result columns cannot fill any field, so it is refused here.
    if (columns == 0) {
        code.clear();
        message = QStringLiteral("statement returned no rows");
        return false;
    }
    shape.clear();
    for (int c = 0; c < columns; ++c)
        shape.push_back({QString::fromUtf8(PQfname(described.get(), c)), PQftype(described.get(), c)});
    return true;
}

} // namespace

const TPgStatementShapes::Shape *TPgStatementShapes::Find(const QByteArray &text) const
{
    const auto it = shapes_.find(text);
    return it == shapes_.end() ? nullptr : &it->second;
}

const TPgStatementShapes::Shape &TPgStatementShapes::Keep(const QByteArray &text, Shape shape)
{
    // The cache is bounded by clearing it entirely once it holds kLimit statements, rather than
    // evicting single entries.
    if (shapes_.size() >= kLimit)
        shapes_.clear();
    // Returns a reference into the map. It stays usable until that entry is forgotten or the cache
    // is cleared.
    return shapes_[text] = std::move(shape);
}

bool TPgCopyReader::Suits(const QByteArray &text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    static const char kSelect[] = "select";
    const qsizetype n = qsizetype(sizeof kSelect - 1);
    // After leading whitespace, the text must start with "select" in any letter case and have at
    // least one character after it. For example, "  SELECT * from t" qualifies, while "with ..."
    // does not.
    if (text.size() < i + n + 1 || qstrnicmp(text.constData() + i, kSelect, n) != 0)
        return false;
    const char next = text[i + n];
    // The next character must end the keyword, so "selector" or "select_x" is not taken.
    return isSpace(next) || next == '(' || next == '*';
}

bool TPgCopyReader::Unescape(const char *field, int size, std::string &out)
{
    // "\N" alone is the COPY text form of NULL. Returning false leaves the cell as it was.
    if (size == 2 && field[0] == '\\' && field[1] == 'N')
        return false;
    // The server writes a backslash before a backslash and as b, f, n, r,
    // t, v for those control characters; nothing else.
    out.clear();
    out.reserve(size_t(size));
    for (int i = 0; i < size; ++i) {
        char c = field[i];
        // A backslash before any other character keeps that character, so "\\" becomes one
        // backslash. A lone backslash at the very end is kept as is.
        if (c == '\\' && i + 1 < size) {
            switch (c = field[++i]) {
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'v': c = '\v'; break;
            default: break;
            }
        }
        out.push_back(c);
    }
    return true;
}

bool TPgCopyReader::Query(pg_conn *conn, const QByteArray &text, const TAdaptedSql &sql, TPgStatementShapes &shapes,
                          TMemDataSet &target, QString &code, QString &message)
{
    // What a statement of the SQL module left unread is dropped first, as
    // the library's own synchronous calls do.
    drainResults(conn);
    // Trailing whitespace and semicolons are removed so the statement can sit inside COPY's
    // parentheses. For example, "select 1;  " becomes "copy (select 1\n) to stdout".
    QByteArray body = text;
    while (!body.isEmpty() && (isSpace(body.back()) || body.back() == ';'))
        body.chop(1);
    // The newline ends a trailing "--" comment before the closing parenthesis.
    const QByteArray copy = "copy (" + body + "\n) to stdout";

    // A description kept from before the tables changed shows as another
    // number of columns: described again and read once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The cache is keyed on the statement text as given, not on the COPY text built from it.
        const TPgStatementShapes::Shape *shape = shapes.Find(text);
        if (!shape) {
            TPgStatementShapes::Shape described;
            if (!describe(conn, text, described, code, message))
                return false;
            shape = &shapes.Keep(text, std::move(described));
        }
        if (!PQsendQuery(conn, copy.constData())) {
            takeError(nullptr, conn, code, message);
            return false;
        }
        TCopyResult started(PQgetResult(conn));
        // An error in the statement, such as an unknown table, arrives here instead of
        // PGRES_COPY_OUT.
        if (PQresultStatus(started.get()) != PGRES_COPY_OUT) {
            takeError(started.get(), conn, code, message);
            started.reset();
            drainResults(conn);
            return false;
        }
        // The rest of the transfer is read and dropped before the second attempt, because the
        // connection cannot send a new command mid-COPY.
        if (PQnfields(started.get()) != int(shape->size())) {
            started.reset();
            drainCopy(conn);
            shapes.Forget(text);
            continue;
        }
        started.reset();

        std::unique_ptr<TPgCellDecoder> cells;
        std::unique_ptr<TPgCopyDecoder> decoder;
        bool wellFormed = true;
        try {
            // The data set may refuse the columns: the transfer is still read to its end.
            cells = std::make_unique<TPgCellDecoder>(*shape, sql, target);
            decoder = std::make_unique<TPgCopyDecoder>(*cells, target);
            char *row = nullptr;
            int length = 0;
            // Each row is a libpq buffer whose ownership passes to the decoder. The loop ends on
            // -1 (end of data) or -2 (an error), and the final result below reports the error.
            while ((length = PQgetCopyData(conn, &row, 0)) > 0)
                decoder->Add(row, length);
            wellFormed = decoder->Finish();
        } catch (...) {
            // Destroying the decoder first frees the rows it still holds. Then the rest of the
            // transfer is dropped, and the exception propagates with the connection ready.
            decoder.reset();
            drainCopy(conn);
            throw;
        }
        // After the data, the server sends the command's final result. It carries any error raised
        // during the transfer.
        TCopyResult finished(PQgetResult(conn));
        const bool ok = PQresultStatus(finished.get()) == PGRES_COMMAND_OK;
        if (!ok)
            takeError(finished.get(), conn, code, message);
        finished.reset();
        drainResults(conn);
        if (!ok)
            return false;
        // Rows that do not match the cached columns mean the description is stale. Forgetting it
        // makes the next call describe the statement again. EndLoad is called only on full
        // success.
        if (!wellFormed) {
            shapes.Forget(text);
            code.clear();
            message = QStringLiteral("the server's rows do not match the statement's columns");
            return false;
        }
        target.EndLoad();
        return true;
    }
    // Reached when the column count differed on both attempts.
    code.clear();
    message = QStringLiteral("the statement's columns changed while it was read");
    return false;
}
