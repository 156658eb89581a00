// Times the supplier scorecard (TSupplierScoreSet::Search) over 20,000
// suppliers and 1,000,000 arrival lines against its statement run bare
// (BareStatements) in the same run. Two years of business: 100,000 orders
// of 5 lines (four in five with a delivery deadline), each delivered by one
// arrival of 10 lines (two per order line, some late, one arrival in ten a
// return), a quarter of the arrival lines inspected, four arrivals in five
// paid. The scorecard covers the second year, so its prices are compared
// with the first: every line is read. The embedded file always; PostgreSQL
// too when XIANGBO_TEST_PG names a server. Best of five runs each. An
// embedded file named on the command line is filled once and kept.
#include "BenchSupport.h"
#include "data/Utf8.h"
#include "analysis/SupplierScoreSet.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace
{

constexpr int kRepeats = 5;
constexpr int kSuppliers = 20000;
constexpr int kArrivals = 100000; // one per order
constexpr int kArrivalLines = 1000000;
constexpr int kOrderLines = 500000;
constexpr int kWares = 20000;
constexpr double kSqliteGoalMs = 2000;
constexpr double kPgGoalMs = 3000;
constexpr double kBareRatioGoal = 1.2;

// The day of an order (0 to 729 after 2025-01-01) as a statement's value.
QString dayOf(const QString &offset)
{
    if (Database->Dialect() == TSqlDialect::Postgres)
        return S("(date '2025-01-01' + (%1)::integer)").arg(offset);
    return S("date('2025-01-01', '+' || (%1) || ' days')").arg(offset);
}

void fill()
{
    EnsureSchema(*Database);
    TTransaction t(*Database);
    ExecFill(S("insert into supplier(Id, Name, LookId) ") + NumbersSql(kSuppliers) +
         S("select i, '供应商' || i, 'S' || i from n"));
    ExecFill(S("insert into ware(Id, Code, Name, LookId, Unit) ") + NumbersSql(kWares) +
         S("select i, 'W' || i, '货品' || i, 'G' || i, '个' from n"));
    // Order i of supplier i % 20000 + 1 on day i % 730; its lines 5(i-1)+1..5i.
    ExecFill(S("insert into buorderfrm(Id, Code, SupplierId, BizDate, TimeLimit, TaxRate, Billman) ") +
         NumbersSql(kArrivals) +
         S("select i, 'OD' || i, (i % %1) + 1, %2, case when i % 5 = 0 then null else %3 end, 0, 'sa' from n")
             .arg(kSuppliers)
             .arg(dayOf(S("i % 730")), dayOf(S("i % 730 + 7"))));
    ExecFill(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, Fund) ") + NumbersSql(kOrderLines) +
         S("select i, (i-1)/5+1, ((i*7) % %1)+1, 10, 2.5+(i % 13), 10*(2.5+(i % 13)) from n").arg(kWares));
    // Arrival i delivers order i, 0 to 14 days after it (late after 7).
    ExecFill(S("insert into buy(Id, Code, SupplierId, TypeId, TaxRate, BizDate, TotalFund, Billman) ") +
         NumbersSql(kArrivals) +
         S("select i, 'AR' || i, (i % %1) + 1, case when i % 10 = 0 then 2 else 1 end, 0, %2, 0, 'sa' from n")
             .arg(kSuppliers)
             .arg(dayOf(S("i % 730 + i % 15"))));
    // Line j of arrival i: half of order line 5(i-1) + (j-1)/2 + 1, at a
    // price that moves from year to year.
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) ") + NumbersSql(kArrivalLines) +
         S("select i, (i-1)/10+1, ((((i-1)/2+1)*7) % %1)+1, 4+(i % 3), 2.5+(((i-1)/2+1) % 13)+(i % 730)/365, "
           "(4+(i % 3))*(2.5+(((i-1)/2+1) % 13)+(i % 730)/365), (i-1)/2+1 from n")
             .arg(kWares));
    ExecFill(S("update buy set TotalFund=(select sum(d.Fund) from buydl d where d.MastId=buy.Id)"));
    // Every fourth arrival line inspected, one in seven of those failing.
    ExecFill(S("insert into buqualifrm(Id, Code, BizDate, Billman) ") + NumbersSql(kArrivalLines / 40) +
         S("select i, 'QA' || i, %1, 'sa' from n").arg(dayOf(S("i % 730"))));
    ExecFill(S("insert into buqualifrmdl(dlId, MastId, BuydlId, UnQty) ") + NumbersSql(kArrivalLines / 4) +
         S("select i, (i-1)/10+1, 4*i, case when i % 7 = 0 then 1 else null end from n"));
    // Four arrivals in five paid in full, 0 to 59 days after they came.
    ExecFill(S("insert into payment(Id, Code, SupplierId, Sign, BizDate, Billman) ") + NumbersSql(kArrivals) +
         S("select i, 'FK' || i, (i % %1) + 1, 1, %2, 'sa' from n where i % 5 <> 0")
             .arg(kSuppliers)
             .arg(dayOf(S("i % 730 + i % 15 + i % 60"))));
    ExecFill(S("insert into paymentdl(dlId, MastId, BuyId, BuyCode, dlPayFund, dlDisFund) select p.Id, p.Id, b.Id, "
           "b.Code, b.TotalFund, 0 from payment p inner join buy b on b.Id=p.Id"));
    t.Commit();
    // Vacuumed now, so the server's own vacuum of the new rows does not run
    // during the timing.
    ExecFill(S(Database->Dialect() == TSqlDialect::Postgres ? "vacuum analyze" : "analyze"));
}

bool present()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(S("select count(*) from buydl"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() >= kArrivalLines;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, present, fill);
        std::printf("%s: %d suppliers, %d arrival lines, %d order lines (ready in %.1f s)\n", engine, kSuppliers,
                    kArrivalLines, kOrderLines, ready);
        const bool pg = Database->Dialect() == TSqlDialect::Postgres;
        std::printf("%-30s %9s %9s %9s %9s %9s %7s\n", "best of 5, by turns", "wall ms", "CPU ms",
                    "bare ms", "bare CPU", "ours/bare", "rows");
        // The goal's case: a year against the year before, every line read;
        // and a quarter against the quarter before, as the screen is used.
        const std::pair<const char *, TScorePeriod> periods[] = {
            {"2026 (goal)", {QDate(2026, 1, 1), QDate(2026, 12, 31)}},
            {"2026 Q4", {QDate(2026, 10, 1), QDate(2026, 12, 31)}}};
        for (const auto &[title, period] : periods) {
            TSupplierScoreSet set;
            int rows = 0, bareRows = 0;
            TDBParameters params;
            const QString sql = LiteralSql(set.StatementSql(period, 0, params), params);
            // By turns, so that a busy moment of the machine weighs on both
            // alike.
            TTiming ours, bare;
            for (int i = 0; i < kRepeats; ++i) {
                KeepBest(ours, TimeOf([&] { rows = set.Search(period); }));
                KeepBest(bare, BareStatements({sql}, 1, bareRows));
            }
            std::printf("%-30s %9.1f %9.1f %9.1f %9.1f %9.2f %7d%s\n", title, ours.Wall, ours.Cpu, bare.Wall, bare.Cpu,
                        ours.Wall / bare.Wall, rows, rows == bareRows ? "" : "  (bare rows differ)");
            if (period.Begin.month() == 1) {
                const double goal = pg ? kPgGoalMs : kSqliteGoalMs;
                const bool met = ours.Wall < goal && ours.Wall / bare.Wall <= kBareRatioGoal && rows == bareRows;
                std::printf("goal: under %.0f ms and within %.1fx of bare: %s\n", goal, kBareRatioGoal,
                            met ? "met" : "MISSED");
            }
        }
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
