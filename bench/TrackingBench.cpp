// Times plan tracking (TPlanProgress::Query) over 100,000 plan lines with
// 200,000 downstream lines (applications, orders, arrivals, some of them
// returns and some lines terminated), against the same statements run bare
// (the plan lines and the grouped executed quantities) through the engine's
// own client library (BareRead.h).
// The embedded file always; PostgreSQL too when XIANGBO_TEST_PG names a
// server. Medians of three runs each. An embedded file named on the command
// line is filled once and kept for later runs.
#include "BareRead.h"
#include "BenchSupport.h"
#include "data/Utf8.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/SqlAdapter.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kRepeats = 3;
constexpr int kPlanLines = 100000;
constexpr int kLinesPerDocument = 20;
constexpr int kAppLines = 60000;
constexpr int kOrderLines = 70000;
constexpr int kArrivalLines = 70000;

void fill()
{
    EnsureSchema(*Database);
    const QString date = Database->SqlDate(QDate(2026, 3, 5));
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) values (1, '采购部')"));
    ExecFill(S("insert into buplantype(Id, Name) values (1, '生产计划')"));
    ExecFill(S("insert into wareclass(Id, Code, Name, SlfId, PrtId) ") + NumbersSql(20)
         + S("select i, 'C' || i || '.', 'Class ' || i, i, 0 from n"));
    ExecFill(S("insert into ware(Id, Code, Name, Unit, ClassId) ") + NumbersSql(1000)
         + S("select i, 'W' || i, 'Goods ' || i, 'pc', (i % 20) + 1 from n"));
    const int plans = kPlanLines / kLinesPerDocument;
    ExecFill(S("insert into buplanfrm(Id, Code, PlanName, BizDate, DeptId, TypeId, Billman, CheckTime, Checkman) ")
         + NumbersSql(plans) + S("select i, 'PL' || i, 'Plan ' || i, %1, 1, 1, 'sa', %1, 'sa' from n").arg(date));
    ExecFill(S("insert into buplanfrmdl(dlId, MastId, WareId, Qty, Price, Fund, ComIs) ") + NumbersSql(kPlanLines)
         + S("select i, (i-1)/%1+1, (i % 1000)+1, 10+(i % 7), 2.5, 25, 0 from n").arg(kLinesPerDocument));
    auto downstream = [&](const char *header, const char *detail, int lines, const QString &extraColumns,
                          const QString &extraValues) {
        ExecFill(S("insert into %1(Id, Code, BizDate) ").arg(QLatin1String(header)) + NumbersSql(lines / kLinesPerDocument)
             + S("select i, '%1' || i, %2 from n").arg(QString::fromLatin1(header).left(2).toUpper(), date));
        ExecFill(S("insert into %1(dlId, MastId, WareId, Qty, Price%2) ").arg(QLatin1String(detail), extraColumns)
             + NumbersSql(lines)
             + S("select i, (i-1)/%1+1, (i % 1000)+1, 3+(i % 5), 2.5%2 from n").arg(kLinesPerDocument).arg(extraValues));
    };
    // Applications and orders point at the first plan lines, arrivals at
    // every other one; one arrival document in ten is a return.
    downstream("buappfrm", "buappfrmdl", kAppLines, S(", PlandlId"), S(", i"));
    downstream("buorderfrm", "buorderfrmdl", kOrderLines, S(", PlandlId"), S(", i"));
    downstream("buy", "buydl", kArrivalLines, S(", PlandlId"), S(", (i*2) % %1 + 1").arg(kPlanLines));
    ExecFill(S("update buy set TypeId=case when Id % 10 = 0 then 2 else 1 end"));
    ExecFill(S("insert into buplancom(PlandlId) select dlId from buplanfrmdl where dlId % 50 = 0"));
    ExecFill(S("insert into buappcom(AppdlId) select dlId from buappfrmdl where dlId % 40 = 0"));
    ExecFill(S("insert into buordercom(OrdlId) select dlId from buorderfrmdl where dlId % 30 = 0"));
    t.Commit();
    if (Database->Dialect() == TSqlDialect::Postgres)
        ExecFill(S("analyze"));
}

bool planLinesPresent()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(S("select count(*) from buplanfrmdl"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() > 0;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

TTiming ours(const QVariant &completion, int &rows)
{
    TPlanProgress set;
    set.Where()->ArriveFld->SetValue(completion);
    return MedianOf(kRepeats, [&] {
        set.Query();
        rows = set.DataSet()->RecordCount();
    });
}

// The statements plan tracking runs: the plan lines, then the grouped
// executed quantities (written parenthesised, to be joined).
QStringList trackingStatements()
{
    QStringList sqls{TPlanProgress::StatementSql(QString())};
    for (const QString &sums : TPlanProgress::SumsSql())
        sqls << sums.mid(1, sums.size() - 2);
    return sqls;
}

// The executed quantities as one correlated sub-query per plan line (the
// form the plan's own store reads one line with), for comparison.
QString correlatedSql()
{
    const QString line = S("d.dlId"), link = S("PlandlId");
    return S("select m.Id as BillId, m.Code, m.PlanName, m.BatchNo, m.BizDate, m.DeptId, m.TypeId, m.TimeLimit, "
             "m.Note, m.Billman, m.BillTime, m.Checkman, m.CheckTime, d.dlId, d.WareId, d.WareColor, d.WareSize, "
             "d.WareProp, d.Price, d.Qty, d.dlNote, h.Name as DeptName, t.Name as TypeName, ")
        + BillTracking::AppliedQtySql(line) + S(" as AppQty1, ") + BillTracking::OrderedQtySql(link, line)
        + S(" as OrdQty1, ") + BillTracking::ArrivedQtySql(link, line) + S(" as ArrQty1, ")
        + BillTracking::LastArrivalSql(link, line) + S(" as ArrDate1, ") + BillTracking::InquiryCountSql(link, line)
        + S(" as Inquirys1, ") + WareTextSelect()
        + S(", pc.PlandlId as ComId, c.Code as CataCode, c.Name as CataName from ((((((buplanfrmdl d left join "
            "buplanfrm m on d.MastId=m.Id) left join ware w on d.WareId=w.Id) left join departments h on "
            "m.DeptId=h.Id) left join wareclass c on w.ClassId=c.Id) left join buplantype t on m.TypeId=t.Id) "
            "left join buplancom pc on pc.PlandlId=d.dlId) where 1=1");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    const QStringList statements = trackingStatements();
    // An embedded file given on the command line is filled once and kept.
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, planLinesPresent, fill);
        std::printf("%s: %d plan lines, %d downstream lines (filled in %.1f s)\n", engine, kPlanLines,
                    kAppLines + kOrderLines + kArrivalLines, ready);
        int rows = 0, unfinishedRows = 0;
        const TTiming all = ours(QVariant(), rows);
        const TTiming unfinished = ours(QVariant(1), unfinishedRows);
        // Of which reading the results into memory, before the rows are built.
        const TTiming read = MedianOf(kRepeats, [&] {
            for (const QString &sql : statements) {
                TMemDataSet ds;
                Database->OpenQuery(sql, {}, ds);
            }
        });
        const TBareTiming bare = BareRead(kRepeats, statements);
        const TBareTiming correlated = BareRead(kRepeats, QStringList{correlatedSql()});
        std::printf("%-46s %10s %10s %8s\n", "plan tracking (median of 3)", "wall ms", "CPU ms", "rows");
        auto line = [](const char *what, const TTiming &t, int n) {
            std::printf("%-46s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
        };
        line("TPlanProgress::Query, all lines", all, rows);
        line("TPlanProgress::Query, unfinished", unfinished, unfinishedRows);
        line("  of which reading the results (OpenQuery)", read, rows);
        std::printf("the same statements bare, all lines:\n");
        PrintBare(46, bare, all);
        line("correlated sub-queries instead, bare", correlated.Plain, correlated.Rows);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
