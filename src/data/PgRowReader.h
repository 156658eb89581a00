#pragma once

#include "data/DBParameter.h"
#include "data/SqlAdapter.h"

#include <QString>

struct pg_conn;
class TMemDataSet;
class TPgStatementShapes;

// Runs a query on the server connection through the client library itself
// and puts each cell of the result, as the library's text, straight into
// the data set's columns in the field's own kind. Reading a large result
// cell by cell through the SQL module's variants cost three times the
// server's own time.
class TPgRowReader {
public:
    // What failed: the server's SQLSTATE (empty when the client library
    // failed, e.g. on a dead socket) and its message.
    struct TFailure {
        QString Code;
        QString Text;
    };

    // Runs Sql (its '?' placeholders bound in ParamOrder, as typed text the
    // server resolves like literals) and loads the rows into Target. False
    // with Failure filled when the statement failed; Target is then closed.
    // With Shapes (the connection's described statements), a select without
    // parameters is read in the server's bulk format (TPgCopyReader).
    static bool Query(pg_conn *conn, const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target,
                      TFailure &failure, TPgStatementShapes *shapes = nullptr);

    // The statement text with '?' outside literals and quoted names as $1, $2, ...
    static QByteArray NumberedPlaceholders(const QString &sql);
};
