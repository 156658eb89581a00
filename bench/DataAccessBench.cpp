// Measures the data-access layer against the raw SQLite C API on the same
// work and prints each ratio (ours / raw); lower is better, 2.0 is the aim.
//   1. reading 100,000 rows of a query into a record set (OpenSql) against a
//      loop of sqlite3_step that copies every value out;
//   2. 10,000 inserts in one transaction through ExecSql against one raw
//      prepared statement reset and re-bound per row.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Both the raw read and OpenSql check their result against this count.
constexpr int kRows = 100000;
constexpr int kInserts = 10000;
constexpr int kRepeats = 5;

double bestOf(const std::function<void()> &work) { return BestOf(kRepeats, work).Wall; }

// The same text is prepared raw and passed to OpenSql, so both sides run one query.
const char *kQuery = "select Id, Code, Name, Qty, Price, BizDate from goods order by Id";

// Holds copies of every column, so the raw side also pays for copying values out, as the record
// set does.
struct RawRow {
    int id;
    std::string code, name;
    double qty, price;
    std::string bizDate;
};

void rawRead(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    // A length of -1 makes SQLite read the query up to its terminating NUL.
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    std::vector<RawRow> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        RawRow r;
        r.id = sqlite3_column_int(stmt, 0);
        // The text pointer is only valid until the next step, so it is copied into a std::string.
        r.code = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        r.name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
        r.qty = sqlite3_column_double(stmt, 3);
        r.price = sqlite3_column_double(stmt, 4);
        r.bizDate = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 5));
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    // A wrong row count is reported but does not stop the timing.
    if (rows.size() != size_t(kRows))
        std::fprintf(stderr, "raw read returned %zu rows\n", rows.size());
}

void rawInsert(sqlite3 *db)
{
    // Each repeat empties the table and then opens one transaction around all inserts, matching
    // ourInsert.
    sqlite3_exec(db, "delete from lines; begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "insert into lines(dlId, MastId, Qty, Note) values (?1, ?2, ?3, ?4)", -1, &stmt, nullptr);
    for (int i = 1; i <= kInserts; ++i) {
        const std::string note = "line " + std::to_string(i);
        sqlite3_bind_int(stmt, 1, i);
        // Integer division: i from 1 to 9 gives MastId 0, and 10 gives 1.
        sqlite3_bind_int(stmt, 2, i / 10);
        sqlite3_bind_double(stmt, 3, i * 0.5);
        // SQLITE_TRANSIENT makes SQLite take its own copy, since note is destroyed at the end of
        // each iteration.
        sqlite3_bind_text(stmt, 4, note.c_str(), int(note.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        // The reset lets the statement step again; the next row's binds overwrite the previous
        // values.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

void ourInsert()
{
    // The delete is timed too, as it is on the raw side.
    Database->ExecSql(QStringLiteral("delete from lines"));
    TTransaction t(*Database);
    for (int i = 1; i <= kInserts; ++i) {
        Database->ExecSql(QStringLiteral("insert into lines(dlId, MastId, Qty, [Note]) values (:dlId, :MastId, :Qty, :Note)"),
                          {DBParam(QStringLiteral("dlId"), i), DBParam(QStringLiteral("MastId"), i / 10),
                           DBParam(QStringLiteral("Qty"), i * 0.5), DBParam(QStringLiteral("Note"), QStringLiteral("line %1").arg(i))});
    }
    t.Commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    QString error;
    // A failure to create the file is not checked; it shows up as the connect error just below.
    CreateEmbeddedFile(file, error);
    InitDataAccess();
    if (!Database->TryConnect(EmbeddedConnectionString(file), error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    Database->ExecDirect(QStringLiteral("create table goods (Id integer primary key, Code varchar(50), Name varchar(100), "
                                        "Qty real, Price real, BizDate timestamp)"));
    Database->ExecDirect(QStringLiteral("create table lines (dlId integer primary key, MastId integer, Qty real, [Note] varchar(100))"));
    {
        TTransaction t(*Database);
        // 100,000 rows in one transaction, so the fill is not paying a commit per row.
        for (int i = 1; i <= kRows; ++i)
            Database->ExecSql(QStringLiteral("insert into goods(Id, Code, Name, Qty, Price, BizDate) values (:Id, :Code, :Name, :Qty, :Price, :D)"),
                              {DBParam(QStringLiteral("Id"), i), DBParam(QStringLiteral("Code"), QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'))),
                               DBParam(QStringLiteral("Name"), QStringLiteral("货品名称%1").arg(i)), DBParam(QStringLiteral("Qty"), i % 97 + 0.5),
                               DBParam(QStringLiteral("Price"), (i % 1000) * 1.25),
                               DBParam(QStringLiteral("D"), QDateTime(QDate(2013, 1, 1).addDays(i % 365), QTime(0, 0)))});
        t.Commit();
    }
    // Disconnected so the raw handle is the only connection during the raw timings; reconnected
    // after them.
    Database->SetConnected(false);

    // Opens the same file the program just filled.
    sqlite3 *raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    const double rawReadMs = bestOf([&] { rawRead(raw); });
    const double rawInsertMs = bestOf([&] { rawInsert(raw); });
    sqlite3_close(raw);

    Database->SetConnected(true);
    TRecordSet rs;
    const double ourReadMs = bestOf([&] {
        // OpenSql's return is compared with the expected row count; the record set itself is
        // reported on a mismatch.
        if (rs.OpenSql(QString::fromLatin1(kQuery)) != kRows)
            std::fprintf(stderr, "OpenSql returned %d rows\n", rs.DataSet()->RecordCount());
    });
    // Writes into the same lines table the raw insert used.
    const double ourInsertMs = bestOf(ourInsert);
    DoneDataAccess();

    std::printf("%-44s %10s %10s %8s\n", "benchmark (best of 5)", "ours ms", "raw ms", "ratio");
    // Each ratio is ours over raw, e.g. 120 ms against 60 ms prints 2.00.
    std::printf("%-44s %10.1f %10.1f %8.2f\n", "OpenSql of 100,000 rows into a TRecordSet", ourReadMs, rawReadMs, ourReadMs / rawReadMs);
    std::printf("%-44s %10.1f %10.1f %8.2f\n", "10,000 ExecSql inserts in one transaction", ourInsertMs, rawInsertMs,
                ourInsertMs / rawInsertMs);
    return 0;
}
