// Times the arrival: the arrival picker's "订单到货" source (order tracking's
// open lines of all suppliers, TOrderProgress::OpenOpenLines) over 100,000
// open order lines with 50,000 partial arrival lines, one in ten a return;
// then an arrival of 3,000 lines made from an order (NewFromOrder) saved
// new, opened into the editor's line set with the header's tax rate
// applied, and saved again with 300 lines changed.
// The embedded file always; PostgreSQL too when XIANGBO_TEST_PG names a
// server. Best of three runs each. An embedded file named on the command
// line is filled once and kept for later runs.
#include "BenchSupport.h"
#include "data/Utf8.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/arrival/BuydlSet.h"
#include "purchasing/order/OrderBill.h"
#include "purchasing/tracking/OrderProgress.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace
{

// Each timing below is the best of this many runs of BestOf, and the progress count printed at the
// end adds up all of them.
constexpr int kRepeats = 3;
constexpr int kOrderLines = 100000;
constexpr int kArrivalLines = 50000;
constexpr int kWares = 20000;
// Twenty lines per header, so the fill makes 100,000 / 20 = 5,000 orders and 50,000 / 20 = 2,500
// arrivals.
constexpr int kLinesPerDocument = 20;
constexpr int kArrivalSize = 3000;

// Builds the schema and all rows in one transaction. On PostgreSQL it then runs analyze after the
// commit, so the timed queries are planned on fresh statistics of the new rows.
void fill()
{
    EnsureSchema(*Database);
    const QString date = Database->SqlDate(QDate(2026, 3, 5));
    const QString later = Database->SqlDate(QDate(2026, 3, 20));
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) values (1, '采购部')"));
    ExecFill(S("insert into employee(Id, Name) values (1, '王采购')"));
    ExecFill(S("insert into buordertype(Id, Name) values (1, '常规')"));
    // Each insert selects from the numbers source n that NumbersSql provides, using its column i
    // as the id and to derive the other values.
    ExecFill(S("insert into supplier(Id, Name) ") + NumbersSql(50) + S("select i, 'Supplier ' || i from n"));
    ExecFill(S("insert into wareclass(Id, Code, Name, SlfId, PrtId) ") + NumbersSql(20) +
         S("select i, 'C' || i || '.', 'Class ' || i, i, 0 from n"));
    ExecFill(S("insert into ware(Id, Code, Name, LookId, Unit, ClassId) ") + NumbersSql(kWares) +
         S("select i, 'W' || i, 'Goods ' || i, 'G' || i, 'pc', (i % 20) + 1 from n"));
    // Orders audited and not (one in five), every line still open.
    const int orders = kOrderLines / kLinesPerDocument;
    // Order i goes to supplier (i % 50) + 1. Every order starts checked, and the next statement
    // clears the check of every fifth one (Id 5, 10, ...).
    ExecFill(S("insert into buorderfrm(Id, Code, OldCode, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, "
           "TotalFund, Billman, CheckTime, Checkman) ") +
         NumbersSql(orders) +
         S("select i, 'OD2603' || (10000+i), 'HT' || i, (i % 50) + 1, 1, 1, 13, %1, 1, 500, 'sa', %1, 'sa' from n")
             .arg(date));
    ExecFill(S("update buorderfrm set CheckTime=null, Checkman=null where Id % 5 = 0"));
    ExecFill(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, Discount, Fund) ") + NumbersSql(kOrderLines) +
         S("select i, (i-1)/%1+1, (i % %2)+1, 10+(i % 7), 2.5, case when i % 3 = 0 then null else 0.95 end, 25 "
           "from n")
             .arg(kLinesPerDocument)
             .arg(kWares));
    const int arrivals = kArrivalLines / kLinesPerDocument;
    // TypeId 2 marks every tenth arrival header (Id 10, 20, ...); the rest are type 1.
    ExecFill(S("insert into buy(Id, Code, SupplierId, TypeId, TaxRate, BizDate, DeptId, Billman) ") + NumbersSql(arrivals) +
         S("select i, 'AR' || i, (i % 50) + 1, case when i % 10 = 0 then 2 else 1 end, 13, %1, 1, 'sa' from n")
             .arg(later));
    // One unit of every other order line.
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, Tax, OrdlId) ") + NumbersSql(kArrivalLines) +
         S("select i, (i-1)/%1+1, ((2*i-1) % %2)+1, 1, 2.5, 2.5, 13, 2*i-1 from n")
             .arg(kLinesPerDocument)
             .arg(kWares));
    t.Commit();
    if (Database->Dialect() == TSqlDialect::Postgres)
        ExecFill(S("analyze"));
}

// Returns false when the table is missing (the query throws) or holds fewer than kOrderLines rows,
// which tells FillIfMissing to fill.
bool orderLinesPresent()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(S("select count(*) from buorderfrmdl"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() >= kOrderLines;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

// An order of 3,000 lines to supplier 1, saved through its store.
ROrder bigOrder()
{
    // Built and saved once, outside every timing, so only the arrival's own work is measured.
    ROrder o;
    o.DeptId = 1;
    o.SupplierId = 1;
    o.BuymanId = 1;
    o.TypeId = 1;
    o.TaxRate = 13;
    o.BizDate = QDate(2026, 3, 5);
    // Goods 1..3000 with quantities cycling 1..17 and prices 2.5..8.5; for example i = 20 gives
    // Qty 1+20%17 = 4 and Price 2.5+20%7 = 8.5.
    for (int i = 0; i < kArrivalSize; ++i) {
        ROrderdl l;
        l.WareId = 1 + i;
        l.Qty = 1 + i % 17;
        l.Price = 2.5 + i % 7;
        o.Lines.append(l);
    }
    QString message;
    // A failed save is only reported; the order is still returned and used.
    if (!TOrderBill2::SaveBill(o, message))
        std::fprintf(stderr, "order not saved: %s\n", qPrintable(message));
    return o;
}

// Prints one result row in the same columns as the heading printed in main.
void line(const char *what, const TTiming &t, int n)
{
    std::printf("%-52s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    // The same login the filled headers carry as Billman.
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, orderLinesPresent, fill);
        std::printf("%s: %d order lines, %d arrival lines, %d goods (filled in %.1f s)\n", engine, kOrderLines,
                    kArrivalLines, kWares, ready);
        std::printf("%-52s %10s %10s %8s\n", "arrival (best of 3)", "wall ms", "CPU ms", "rows");

        int rows = 0, reports = 0;
        TOrderProgress source;
        // Never reset between runs, so the printed count covers all three runs of OpenOpenLines.
        source.OnProgress = [&reports](int, int) { ++reports; };
        const TTiming open = BestOf(kRepeats, [&] { rows = source.OpenOpenLines(0); });
        line("\"订单到货\": open order lines of all suppliers", open, rows);
        std::printf("%-52s %10d\n", "  progress reports over the three runs", reports);

        const ROrder order = bigOrder();
        QString message;
        RBuy saved;
        const TTiming saveNew = BestOf(kRepeats, [&] {
            // Reset on each run, so each run saves a further new arrival; the last one's Id is the
            // one the load step opens.
            saved = RBuy();
            TBuyBill2::NewFromOrder(order, saved);
            if (!TBuyBill2::SaveBill(saved, message))
                std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
        });
        RBuy opened;
        TBuydlSet set;
        const TTiming load = BestOf(kRepeats, [&] {
            opened = RBuy();
            opened.Id = saved.Id;
            TBuyBill2::LoadBill(opened);
            // The rate is cleared before the lines go in and set to the header's rate afterwards,
            // so applying that rate to the loaded lines is part of the timed load.
            set.SetTaxRate(0);
            set.SetAsDatas(opened.Lines);
            set.SetTaxRate(opened.TaxRate);
        });
        // Changes on each run (101, 102, 103), so every run really alters the lines. Stepping by
        // 10 over 3,000 lines touches indices 0, 10 … 2990, which is 300 lines.
        int round = 0;
        const TTiming edit = BestOf(kRepeats, [&] {
            ++round;
            RBuydls lines = set.AsDatas();
            for (int i = 0; i < lines.size(); i += 10)
                lines[i].Qty = 100 + round;
            opened.Lines = lines;
            if (!TBuyBill2::SaveBill(opened, message))
                std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
            // The set is reloaded with what was just saved, so the next run edits from the saved
            // state.
            set.SetAsDatas(opened.Lines);
        });
        line("arrival of 3,000 lines from an order: save new", saveNew, int(saved.Lines.size()));
        line("arrival of 3,000 lines: open into the line set", load, int(opened.Lines.size()));
        line("arrival of 3,000 lines: edit 300 lines and save", edit, int(opened.Lines.size()));
    });
    DoneDataAccess();
    // Exit code 1 when RunOnBothEngines reports a failure.
    return ok ? 0 : 1;
}
