// Times the goods list at 300,000 goods (the demo data at scale 300) on the
// embedded engine and, when XIANGBO_TEST_PG names a server, on PostgreSQL:
// opening all goods, the in-memory searches of the goods screens by code,
// name and look-up code, the catalogue branch filter, and the same searches
// as database queries, and a reopening with no goods changed. Best of
// three runs each (the opening: the median of five, beside its statement
// read bare, BareRead.h). Also the resident memory the list adds after each
// of five opens and the peak while opening, without trimming the heap, and a
// five-key typed search in the goods screen's way (each key narrows the
// rows the previous text kept).
#include "BareRead.h"
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/KeywordFilter.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "maintenance/DemoParts.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>
#include <cstdio>
#include <functional>
#include <algorithm>
#include <vector>

namespace {

constexpr int kScale = 300;
constexpr int kRepeats = 3;
constexpr int kOpens = 5; // memory after each of them

TTiming bestOf(const std::function<void()> &work) { return BestOf(kRepeats, work); }

// Resident memory of the program in MB: all of it, the part not backed by
// files (the embedded engine maps the database file, whose pages count as
// resident while they are read), and the peak of all of it since the last
// ResetPeak. Read as it is: the heap is not trimmed first, so memory the
// allocator keeps after a close counts.
struct TResident {
    double All = 0.0;
    double Anonymous = 0.0;
    double Peak = 0.0;
};

TResident resident()
{
    TResident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "VmRSS:")
            r.All = parts[1].toDouble() / 1024.0;
        else if (parts[0] == "RssAnon:")
            r.Anonymous = parts[1].toDouble() / 1024.0;
        else if (parts[0] == "VmHWM:")
            r.Peak = parts[1].toDouble() / 1024.0;
    }
    return r;
}

// Starts the peak anew from what is resident now (Linux: "5" to clear_refs).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void line(const char *step, const TTiming &t, int rows)
{
    std::printf("  %-44s %9.1f %9.1f %9d\n", step, t.Wall, t.Cpu, rows);
}

// A branch in the middle of the demo tree: the second kind of the third group.
QString middleBranch()
{
    TRecordSet probe;
    probe.OpenSql(QStringLiteral("select Code from wareclass where PrtId=0 order by SlfId"));
    TMemDataSet *ds = probe.DataSet();
    return ds->RecordCount() > 2 ? ds->ValueAt(2, 0).toString() : QString();
}

void run(const char *engine)
{
    std::printf("%s, %d goods, best of %d\n", engine, kScale * 1000, kRepeats);
    std::printf("  %-44s %9s %9s %9s\n", "step", "wall ms", "cpu ms", "rows");
    const QString branch = middleBranch();
    TWareSet set;
    set.KeepsRows = true; // as the goods screen's set: the opening notes the change marker
    int rows = 0;
    resetPeak();
    const TResident before = resident();
    std::vector<TTiming> opens;
    std::vector<TResident> afterOpen;
    for (int i = 0; i < kOpens; ++i) {
        opens.push_back(TimeOf([&] { rows = set.OpenWhere(); }));
        // Once the rows of the opening before are freed (by a pool thread).
        QThreadPool::globalInstance()->waitForDone();
        afterOpen.push_back(resident());
    }
    std::vector<double> walls, cpus;
    for (const TTiming &t : opens) {
        walls.push_back(t.Wall);
        cpus.push_back(t.Cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    const TTiming openMs{walls[walls.size() / 2], cpus[cpus.size() / 2]};
    line("open all goods (OpenWhere), median", openMs, rows);
    // The same statement read by the engine's own client library.
    PrintBare(46, BareRead(kRepeats, QStringList{set.SqlText()}), openMs);
    for (int i = 0; i < kOpens; ++i) {
        const double added = afterOpen[size_t(i)].Anonymous - before.Anonymous;
        std::printf("  %-44s %9.0f MB (%.0f bytes a row; %.0f MB with the mapped file)\n",
                    QStringLiteral("resident memory added after open %1").arg(i + 1).toUtf8().constData(), added,
                    rows > 0 ? added * 1024.0 * 1024.0 / rows : 0.0, afterOpen[size_t(i)].All - before.All);
    }
    std::printf("  %-44s %9.0f MB above the resident memory before\n", "peak while opening",
                afterOpen.back().Peak - before.All);

    // Closing the goods list and opening it again with no goods changed:
    // the tables' change marker is read at the close and at the reopen, and
    // the rows kept at the close are taken back instead of read.
    {
        TTiming keep, reopen;
        for (int i = 0; i < kRepeats; ++i) {
            KeepBest(keep, TimeOf([&] { set.KeepRows(); }));
            bool taken = false;
            KeepBest(reopen, TimeOf([&] { taken = set.ReopenKept(); }));
            if (!taken)
                std::printf("  the kept rows were not taken back\n");
        }
        line("close, keeping the rows (KeepRows)", keep, rows);
        line("reopen unchanged (ReopenKept)", reopen, set.DataSet()->RecordCount());
    }

    // Typing "W0123" into the goods screen's search box with the code chosen:
    // the first key searches all rows, each further key the rows kept.
    {
        const QString typed = QStringLiteral("W0123");
        std::vector<TTiming> keys(size_t(typed.size()));
        for (int r = 0; r < kRepeats; ++r) {
            for (int k = 1; k <= typed.size(); ++k)
                KeepBest(keys[size_t(k - 1)], TimeOf([&] {
                    ApplyKeywordFilter(*set.DataSet(), QStringLiteral("Code"), typed.left(k));
                }));
            ApplyKeywordFilter(*set.DataSet(), QStringLiteral("Code"), QString());
        }
        for (int k = 1; k <= typed.size(); ++k) {
            ApplyKeywordFilter(*set.DataSet(), QStringLiteral("Code"), typed.left(k));
            const QByteArray step = QStringLiteral("typed search, key %1 (\"%2\")").arg(k).arg(typed.left(k)).toUtf8();
            line(step.constData(), keys[size_t(k - 1)], set.DataSet()->RecordCount());
        }
        ApplyKeywordFilter(*set.DataSet(), QStringLiteral("Code"), QString());
    }

    const auto memory = [&](const char *step, const std::function<void()> &apply, const std::function<void()> &clear) {
        TTiming best;
        for (int i = 0; i < kRepeats; ++i) {
            KeepBest(best, TimeOf(apply));
            rows = set.DataSet()->RecordCount();
            clear();
        }
        line(step, best, rows);
    };
    memory("search by code in memory (\"W01234\")", [&] { set.SetWareCode(QStringLiteral("W01234")); },
           [&] { set.SetWareCode(QString()); });
    memory("search by name in memory (\"铜六角螺\")", [&] { set.SetWareName(QStringLiteral("铜六角螺")); },
           [&] { set.SetWareName(QString()); });
    memory("search by look-up code in memory (\"ljls1\")", [&] { set.SetLookId(QStringLiteral("ljls1")); },
           [&] { set.SetLookId(QString()); });
    memory("catalogue branch filter in memory", [&] { set.FilterByCata(branch); }, [&] { set.FilterByCata(QString()); });
    memory("unclassified goods in memory", [&] { set.FilterByCata(QStringLiteral("sys-nulled")); },
           [&] { set.FilterByCata(QString()); });

    const auto query = [&](const char *step, const char *field, const QString &value) {
        TWareSet found;
        found.Where()->SetValue(QString::fromLatin1(field), value);
        const TTiming ms = bestOf([&] { rows = found.OpenWhere(); });
        line(step, ms, rows);
    };
    query("search by code in the database", "WareCode", QStringLiteral("W01234"));
    query("search by name in the database", "WareName", QStringLiteral("铜六角螺"));
    query("search by look-up code in the database", "LookId", QStringLiteral("ljls1"));
    query("catalogue branch in the database", "CataCode", branch);
}

void fill()
{
    EnsureSchema(*Database);
    TTransaction t(*Database);
    FillGoodsDemo(*Database, kScale);
    t.Commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    // An optional argument names a database file that already holds the
    // demo goods (xiangbo-admin demo --scale 300 FILE), to skip the filling;
    // a file without goods is filled and kept.
    const QStringList args = app.arguments();
    const bool ok = RunOnBothEngines(args.size() > 1 ? args[1] : QString(), [](const char *engine, bool fresh) {
        if (!fresh) {
            EnsureSchema(*Database);
            TMemDataSet count;
            Database->OpenQuery(QStringLiteral("select count(*) from ware"), {}, count);
            fresh = VariantToInt(count.ValueAt(0, 0)) == 0;
        }
        if (fresh)
            std::printf("filling: %.1f s\n", TimeOf(fill).Wall / 1000.0);
        run(engine);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
