// Times the seven purchase summaries (TBuySumSet::Search) over 1,000,000
// arrival lines in 50,000 arrivals (one in ten a return, one in five not
// audited) of 20,000 goods in 20 catalogues over two years, without
// conditions and with a catalogue branch, against the same statements run
// bare through the engine's own client library on the program's connection
// (BareRead.h; on the embedded file it provides year() and month()); "bare"
// is the better of its one- and two-thread reads. The embedded file always;
// PostgreSQL too when XIANGBO_TEST_PG names a server. Medians of five runs. An embedded
// file named on the command line is filled once and kept for later runs.
#include "BareRead.h"
#include "BenchSupport.h"
#include "data/Utf8.h"
#include "analysis/BuySumObjects.h"
#include "analysis/BuySumSet.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/SqlAdapter.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace
{

constexpr int kRepeats = 5;
constexpr int kArrivalLines = 1000000;
constexpr int kLinesPerArrival = 20;
constexpr int kWares = 20000;

void fill()
{
    EnsureSchema(*Database);
    const QString first = Database->Dialect() == TSqlDialect::Postgres
                              ? S("cast(%1 as date)").arg(Database->SqlDate(QDate(2025, 1, 1)))
                              : Database->SqlDate(QDate(2025, 1, 1));
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) ") + NumbersSql(8) + S("select i, '部门' || i from n"));
    ExecFill(S("insert into employee(Id, Name) ") + NumbersSql(12) + S("select i, '采购员' || i from n"));
    ExecFill(S("insert into supplier(Id, Name, Tel, Linkman) ") + NumbersSql(50) +
         S("select i, '供应商' || i, '0571-' || (88000000+i), '联系人' || i from n"));
    // Five top catalogues with three nodes below each.
    ExecFill(S("insert into wareclass(Id, Code, Name, SlfId, PrtId) ") + NumbersSql(5) +
         S("select i, i || '.', '大类' || i, i, 0 from n"));
    ExecFill(S("insert into wareclass(Id, Code, Name, SlfId, PrtId) ") + NumbersSql(15) +
         S("select 5+i, ((i-1)/3+1) || '.' || (5+i) || '.', '小类' || i, 5+i, (i-1)/3+1 from n"));
    ExecFill(S("insert into ware(Id, Code, Name, LookId, Unit, ClassId) ") + NumbersSql(kWares) +
         S("select i, 'W' || i, '货品' || i, 'G' || i, '个', case when i % 50 = 0 then null else (i % 20) + 1 end "
           "from n"));
    const int arrivals = kArrivalLines / kLinesPerArrival;
    // Two years of business days; every tenth arrival a return, every fifth
    // not audited.
    ExecFill(S("insert into buy(Id, Code, SupplierId, BuymanId, DeptId, TypeId, TaxRate, BizDate, Billman, CheckTime, "
           "Checkman) ") +
         NumbersSql(arrivals) +
         S("select i, 'AR' || i, (i % 50) + 1, (i % 12) + 1, (i % 8) + 1, case when i % 10 = 0 then 2 else 1 end, "
           "13, %2, 'sa', case when i % 5 = 0 then null else %1 end, 'sa' from n")
             .arg(first, Database->Dialect() == TSqlDialect::Postgres ? first + S(" + (i % 730)")
                                                                      : first)); // SQLite: dates set below
    if (Database->Dialect() != TSqlDialect::Postgres)
        ExecFill(S("update buy set BizDate=date('2025-01-01', '+' || (Id % 730) || ' days')"));
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, Tax) ") + NumbersSql(kArrivalLines) +
         S("select i, (i-1)/%1+1, ((i*7) % %2)+1, 1+(i % 9), 2.5+(i % 13), (1+(i % 9))*(2.5+(i % 13)), 13 from n")
             .arg(kLinesPerArrival)
             .arg(kWares));
    t.Commit();
    ExecFill(S("analyze"));
}

bool linesPresent()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(S("select count(*) from buydl"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() >= kArrivalLines;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

void header(const char *title)
{
    std::printf("%-34s %9s %9s %9s %9s %7s %7s %7s\n", title, "wall ms", "CPU ms", "bare ms", "bare CPU", "wall x",
                "CPU x", "rows");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, linesPresent, fill);
        std::printf("%s: %d arrival lines, %d goods (ready in %.1f s)\n", engine, kArrivalLines, kWares,
                    ready);
        RBuyWhere all;
        RBuyWhere branch;
        branch.CataCode = S("2.");
        for (const auto &[title, where] :
             {std::pair{"no condition (median of 5)", all}, std::pair{"catalogue branch 2. (median of 5)", branch}}) {
            header(title);
            for (int o = 0; o < BuySumObjects::Count; ++o) {
                const auto object = BuySumObjects::TObject(o);
                std::unique_ptr<TBuySumSet> set(BuySumObjects::Make(object, nullptr));
                int rows = 0;
                const TTiming t = MedianOf(kRepeats, [&] { rows = set->Search(where); });
                TBareStatement statement;
                statement.Sql = set->StatementSql(where, statement.Params);
                const TBareTiming bare = BareRead(kRepeats, {statement});
                const TTiming b = bare.Best();
                std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7d%s\n",
                            qPrintable(BuySumObjects::KeyOf(object)), t.Wall, t.Cpu, b.Wall, b.Cpu, t.Wall / b.Wall,
                            t.Cpu / b.Cpu, rows, rows == bare.Rows ? "" : "  (bare rows differ)");
            }
        }
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
