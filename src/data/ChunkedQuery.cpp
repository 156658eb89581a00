/*
 * Splits a value list into chunks of at most 500 and runs the statement once per chunk, the
 * chunk's values bound as :v0, :v1, ... in place of %1. Each chunk's rows are read into a fresh
 * set and passed to the callback row by row.
 */
#include "data/ChunkedQuery.h"

#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QStringList>

namespace
{

// Values bound per statement: well below either engine's limit.
constexpr int kValuesPerQuery = 500;

} // namespace

void OpenInChunks(TDatabase &db, const QString &sql, const QList<int> &values, const TDBParameters &params,
                  const std::function<void(const TMemDataSet &rows, int row)> &row)
{
    // 1200 values run as chunks of 500, 500 and 200: three statements.
    for (int first = 0; first < values.size(); first += kValuesPerQuery) {
        const int count = qMin(kValuesPerQuery, int(values.size()) - first);
        TDBParameters bound = params;
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // Names restart at v0 in each chunk; the caller's Params are copied in first.
            names << QStringLiteral(":v%1").arg(i);
            bound << DBParam(QStringLiteral("v%1").arg(i), values[first + i]);
        }
        TMemDataSet ds;
        db.OpenQuery(sql.arg(names.join(QLatin1Char(','))), bound, ds);
        for (int r = 0; r < ds.RecordCount(); ++r)
            row(ds, r);
    }
}
