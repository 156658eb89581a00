// Times the goods list at 300,000 goods (the demo data at scale 300) on the
// embedded engine and, when XIANGBO_TEST_PG names a server, on PostgreSQL:
// opening all goods, the in-memory searches of the goods screens by code,
// name and look-up code, the catalogue branch filter, and the same searches
// as database queries. Best of three runs each.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "maintenance/DemoParts.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>

namespace {

constexpr int kScale = 300;
constexpr int kRepeats = 3;

TTiming bestOf(const std::function<void()> &work) { return BestOf(kRepeats, work); }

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
    int rows = 0;
    const TTiming openMs = bestOf([&] { rows = set.OpenWhere(); });
    line("open all goods (OpenWhere)", openMs, rows);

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
    // demo goods (xiangbo-admin demo --scale 300 FILE), to skip the filling.
    const QStringList args = app.arguments();
    const bool ok = RunOnBothEngines(args.size() > 1 ? args[1] : QString(), [](const char *engine, bool fresh) {
        if (fresh)
            std::printf("filling: %.1f s\n", TimeOf(fill).Wall / 1000.0);
        else
            EnsureSchema(*Database);
        run(engine);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
