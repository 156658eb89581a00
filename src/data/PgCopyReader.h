#pragma once

#include "data/PgCellDecoder.h"

#include <QByteArray>
#include <QHash> // std::hash of a QByteArray
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;

// The result columns of statements already described on one connection,
// by statement text. Emptied whenever the connection runs anything but a
// query (DDL, transaction control, a rollback that may undo DDL), so a
// description never outlives a change of the tables behind it.
class TPgStatementShapes {
public:
    using Shape = std::vector<TPgColumn>;
    const Shape *Find(const QByteArray &text) const;
    const Shape &Keep(const QByteArray &text, Shape shape);
    void Forget(const QByteArray &text) { shapes_.erase(text); }
    void Clear() { shapes_.clear(); }

private:
    static constexpr size_t kLimit = 256;
    std::unordered_map<QByteArray, Shape> shapes_;
};

// Reads the rows of a query without parameters in the server's bulk format
// (COPY ... TO STDOUT): one message per row and no result object per row,
// which the row-by-row reading spends most of its client time on. The
// columns come from a description of the statement, kept per text.
class TPgCopyReader {
public:
    // Whether Text may be read this way: a plain select (the bulk format
    // binds no parameters: the caller reads only statements without them).
    static bool Suits(const QByteArray &text);

    // Loads the rows of Text into Target (as TPgRowReader::Query does).
    // False with Code/Message filled when the statement failed.
    static bool Query(pg_conn *conn, const QByteArray &text, const TAdaptedSql &sql, TPgStatementShapes &shapes,
                      TMemDataSet &target, QString &code, QString &message);

    // One field of a row in the bulk text format as the server wrote it:
    // the escapes (\t, \n, \\, ...) undone into Out. False for NULL (\N).
    static bool Unescape(const char *field, int size, std::string &out);
};
