// Times the average purchase price list that the plan's goods picker loads:
// 300,000 goods (the demo goods at scale 300) and 30,000 arrival lines on
// the embedded engine and, when XIANGBO_TEST_PG names a server, on
// PostgreSQL; then its catalogue branch filter in memory. Best of three.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "maintenance/DemoParts.h"
#include "purchasing/arrival/BuyAprice.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>

namespace {

// Passed to FillGoodsDemo as its scale; run prints kScale * 1000 as the goods count.
constexpr int kScale = 300;
constexpr int kArrivals = 3000;
// 3,000 arrivals times 10 lines gives the 30,000 arrival lines.
constexpr int kLinesPerArrival = 10;
constexpr int kRepeats = 3;

// Only the wall figure of BestOf is reported here.
double bestOf(const std::function<void()> &work) { return BestOf(kRepeats, work).Wall; }

void fill()
{
    EnsureSchema(*Database);
    TTransaction t(*Database);
    FillGoodsDemo(*Database, kScale);
    // The highest ware Id bounds the ware picked for each line below.
    SharedRecordSet->OpenSql(QStringLiteral("select max(Id) from ware"));
    const int goods = VariantToInt(SharedRecordSet->FirstValue());
    int dlId = 0;
    for (int a = 1; a <= kArrivals; ++a) {
        // a % 300 spreads the arrival dates over 300 consecutive days.
        Database->ExecSql(QStringLiteral("insert into buy(Id, Code, BizDate, TypeId, Billman) values(:Id, :Code, "
                                         ":BizDate, 1, 'sa')"),
                          {DBParam(QStringLiteral("Id"), a), DBParam(QStringLiteral("Code"), QStringLiteral("AR%1").arg(a)),
                           DBParam(QStringLiteral("BizDate"),
                                   QDateTime(QDate(2026, 1, 1).addDays(a % 300), QTime(0, 0)))});
        for (int l = 0; l < kLinesPerArrival; ++l) {
            ++dlId;
            // Multiplying by 7919 scatters the lines over wares 1 to goods, e.g. with 300,000
            // goods, dlId 1 picks ware 7920.
            const int ware = 1 + (dlId * 7919) % goods;
            Database->ExecSql(QStringLiteral("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) values(:dlId, "
                                             ":MastId, :WareId, 2, :Price, :Fund)"),
                              {DBParam(QStringLiteral("dlId"), dlId), DBParam(QStringLiteral("MastId"), a),
                               DBParam(QStringLiteral("WareId"), ware), DBParam(QStringLiteral("Price"), 1.5 + l),
                               DBParam(QStringLiteral("Fund"), 3.0 + 2 * l)});
        }
    }
    // All 3,000 headers and 30,000 lines are written in this single transaction.
    t.Commit();
}

void run(const char *engine)
{
    std::printf("%s, %d goods, %d arrival lines, best of %d\n", engine, kScale * 1000, kArrivals * kLinesPerArrival,
                kRepeats);
    TBuyAprice list;
    // Counts reports over all kRepeats opens; dividing by kRepeats gives the per-open figure
    // printed below.
    int progress = 0;
    list.OnProgress = [&](int, int) { ++progress; };
    const double open = bestOf([&] { list.OpenWhere(); });
    std::printf("  %-40s %9.1f ms %9d rows (%d progress reports per open)\n", "open (OpenWhere)", open,
                list.DataSet()->RecordCount(), progress / kRepeats);
    SharedRecordSet->OpenSql(QStringLiteral("select Code from wareclass where PrtId=0 order by SlfId"));
    // The third top-level catalogue class in SlfId order, or an empty string when there are fewer
    // than three.
    const QString branch = SharedRecordSet->DataSet()->RecordCount() > 2
                               ? SharedRecordSet->DataSet()->ValueAt(2, 0).toString()
                               : QString();
    // Each timed run filters and then clears, so every run starts from the full list.
    const double filter = bestOf([&] {
        list.FilterByCata(branch);
        list.FilterByCata(QString());
    });
    // Reapplied outside the timing so that the printed row count is the filtered one.
    list.FilterByCata(branch);
    std::printf("  %-40s %9.1f ms %9d rows\n", "catalogue branch in memory (and back)", filter,
                list.DataSet()->RecordCount());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    // The fresh flag is ignored: each engine's database is new here, so fill always runs.
    const bool ok = RunOnBothEngines(QString(), [](const char *engine, bool) {
        // TimeOf's wall milliseconds are shown as seconds.
        std::printf("filling: %.1f s\n", TimeOf(fill).Wall / 1000.0);
        run(engine);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
