/*
 * Supplies the timing and database scaffolding shared by the benchmark programs. TimeOf measures
 * one run's wall clock and process CPU time. BestOf and MedianOf repeat it and reduce the runs,
 * with KeepBest folding each run into a running minimum. RunOnBothEngines opens the global
 * Database on an embedded file and then, when the environment names a server, on a throwaway
 * PostgreSQL database made by RunOnScratchPg. It calls the work once per engine with the
 * connection open and disconnects afterwards. LiteralSql, NumbersSql, ExecFill and FillIfMissing
 * help benchmarks build and fill their data, and BareStatements hands SQL to the bare-read
 * baseline.
 */
#include "BenchSupport.h"

#include "BareRead.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/DBParameter.h"
#include "data/Field.h"
#include "data/Schema.h"
#include "data/SqlAdapter.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CLOCK_PROCESS_CPUTIME_ID counts the CPU time of every thread in the process. Seconds and
// nanoseconds both become milliseconds, e.g. 2 s and 500,000,000 ns give 2500 ms.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

} // namespace

TTiming TimeOf(const std::function<void()> &work)
{
    // The CPU clock is read before the wall clock starts, and again after it stops, because the
    // braced list is evaluated left to right.
    const double cpu = cpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), cpuMs() - cpu};
}

// Wall and CPU are minimised independently, so the result can pair figures from different runs.
// Against the 1e300 defaults of TTiming, the first call simply takes t.
void KeepBest(TTiming &best, const TTiming &t)
{
    best.Wall = std::min(best.Wall, t.Wall);
    best.Cpu = std::min(best.Cpu, t.Cpu);
}

TTiming BestOf(int repeats, const std::function<void()> &work)
{
    // Starts at the 1e300 defaults, so zero repeats return 1e300 for both figures.
    TTiming best;
    for (int i = 0; i < repeats; ++i)
        KeepBest(best, TimeOf(work));
    return best;
}

bool RunOnScratchPg(const QString &server, const std::function<void()> &work)
{
    // "xbbench_" followed by the first 12 of the UUID's 32 hex digits (Id128 has no braces or
    // dashes), so each run gets its own database name.
    const QString name = QStringLiteral("xbbench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    TDatabase admin;
    QString error;
    if (!admin.TryConnect(server, error)) {
        std::fprintf(stderr, "PostgreSQL server unreachable: %s\n", qPrintable(error));
        return false;
    }
    // The result is not checked; a failed create surfaces as the connect failure below.
    admin.ExecDirect(QStringLiteral("create database %1 encoding 'UTF8'").arg(name));
    QString target = server;
    // The catalog value is replaced case-insensitively. A server string with no "Initial Catalog="
    // is left unchanged and connects to the database it already names.
    static const QRegularExpression catalog(QStringLiteral("Initial Catalog=[^;]*"), QRegularExpression::CaseInsensitiveOption);
    target.replace(catalog, QStringLiteral("Initial Catalog=") + name);
    const bool ok = Database->TryConnect(target, error);
    if (ok) {
        work();
        // Disconnects before the drop below; "with (force)" ends any other sessions still on the
        // scratch database.
        Database->SetConnected(false);
    } else {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(error));
    }
    // Drops whether or not the connect succeeded; the return value reflects only the connect.
    admin.ExecDirect(QStringLiteral("drop database if exists %1 with (force)").arg(name));
    return ok;
}

bool RunOnBothEngines(const QString &existing, const std::function<void(const char *engine, bool fresh)> &work)
{
    bool ok = true;
    {
        // Scoped to this block, so the temporary folder and its file are removed before the
        // PostgreSQL run. When Existing is given, the folder is made but not used.
        QTemporaryDir dir;
        const QString file = existing.isEmpty() ? dir.filePath(QStringLiteral("bench.db")) : existing;
        QString error;
        // The connect is only attempted after the file was created without error.
        if (CreateEmbeddedFile(file, error) && Database->TryConnect(EmbeddedConnectionString(file), error)) {
            work("SQLite", existing.isEmpty());
            Database->SetConnected(false);
        } else {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(error));
            ok = false;
        }
    }
    const QString server = qEnvironmentVariable("XIANGBO_TEST_PG");
    if (server.isEmpty()) {
        std::printf("\nPostgreSQL skipped (XIANGBO_TEST_PG not set)\n");
        return ok;
    }
    std::printf("\n");
    // RunOnScratchPg is called first, so PostgreSQL still runs after a SQLite failure; its
    // database is always new, hence fresh is true.
    return RunOnScratchPg(server, [&] { work("PostgreSQL", true); }) && ok;
}

TTiming BareStatements(const QStringList &sqls, int repeats, int &rows)
{
    const TBareTiming bare = BareRead(repeats, sqls);
    rows = bare.Rows;
    return bare.Best();
}

QString LiteralSql(QString sql, const QList<TDBParameter> &params)
{
    // Longer names first, so that :Begin does not eat the start of :BeginX.
    QList<TDBParameter> sorted = params;
    // Sorts by name length, longest first, e.g. BeginX (6) is replaced before Begin (5).
    std::sort(sorted.begin(), sorted.end(),
              [](const TDBParameter &a, const TDBParameter &b) { return a.Name.size() > b.Name.size(); });
    for (const TDBParameter &p : sorted) {
        QString literal;
        const QVariant &v = p.Value;
        // A QDate goes through toDateTime (midnight). Texts are quoted with inner quotes doubled,
        // so O'Neil becomes 'O''Neil'. Anything else uses QVariant::toString, e.g. 1.5 becomes
        // 1.5.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            literal = QLatin1Char('\'') + DateTimeToText(v.toDateTime()) + QLatin1Char('\'');
        else if (v.typeId() == QMetaType::QString)
            literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        else
            literal = v.toString();
        // Replaces every occurrence of ":Name" in the text.
        sql.replace(QLatin1Char(':') + p.Name, literal);
    }
    return sql;
}

TTiming MedianOf(int repeats, const std::function<void()> &work)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < repeats; ++i) {
        const TTiming t = TimeOf(work);
        walls.push_back(t.Wall);
        cpus.push_back(t.Cpu);
    }
    const auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        // Takes the upper middle for an even count, e.g. index 2 of 4 sorted values. An empty list
        // gives 1e300, matching TTiming's default.
        return v.empty() ? 1e300 : v[v.size() / 2];
    };
    return {median(walls), median(cpus)};
}

QString NumbersSql(int n)
{
    // Counts from 1 while i < N, e.g. N = 3 yields 1, 2, 3.
    return QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ").arg(n);
}

void ExecFill(const QString &sql) { Database->ExecDirect(sql); }

double FillIfMissing(bool fresh, const std::function<bool()> &present, const std::function<void()> &fill)
{
    QElapsedTimer timer;
    timer.start();
    // Present is only asked when the database is not new.
    if (fresh || !present())
        fill();
    // Elapsed milliseconds become seconds; the time includes the Present check.
    return timer.elapsed() / 1000.0;
}
