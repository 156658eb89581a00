// Times order tracking (TOrderProgress::OpenWhere) over 100,000 order lines
// with 300,000 arrival lines (one arrival in ten a return, one order line in
// thirty terminated, a third of the lines without a discount) against the
// same statements run bare (the order lines and the grouped arrivals, through
// the engine's own client library, BareRead.h; the look-ups of names and
// numbers with them). Then the order summary by goods over the same data
// (20,000 distinct goods; the same statements but the look-ups), and
// opening, editing and saving an order of 3,000 lines.
// The embedded file always; PostgreSQL too when XIANGBO_TEST_PG names a
// server. Medians of three runs (tracking, summary), best of three (the order). An embedded file named on the command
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
#include "purchasing/order/OrderBill.h"
#include "purchasing/order/OrderdlSet.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/OrderWareSums.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace
{

constexpr int kRepeats = 3;
constexpr int kOrderLines = 100000;
constexpr int kArrivalLines = 300000;
constexpr int kWares = 20000;
constexpr int kLinesPerDocument = 20;
constexpr int kEditedLines = 3000;

void fill()
{
    EnsureSchema(*Database);
    const QString date = Database->SqlDate(QDate(2026, 3, 5));
    const QString later = Database->SqlDate(QDate(2026, 3, 20));
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) values (1, '采购部')"));
    ExecFill(S("insert into employee(Id, Name) values (1, '王采购')"));
    ExecFill(S("insert into buordertype(Id, Name) values (1, '常规')"));
    ExecFill(S("insert into supplier(Id, Name) ") + NumbersSql(50) + S("select i, 'Supplier ' || i from n"));
    ExecFill(S("insert into wareclass(Id, Code, Name, SlfId, PrtId) ") + NumbersSql(20) +
         S("select i, 'C' || i || '.', 'Class ' || i, i, 0 from n"));
    ExecFill(S("insert into ware(Id, Code, Name, LookId, Unit, ClassId) ") + NumbersSql(kWares) +
         S("select i, 'W' || i, 'Goods ' || i, 'G' || i, 'pc', (i % 20) + 1 from n"));
    const int orders = kOrderLines / kLinesPerDocument;
    ExecFill(S("insert into buorderfrm(Id, Code, OldCode, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, "
           "TotalFund, Billman, CheckTime, Checkman) ") +
         NumbersSql(orders) +
         S("select i, 'OD2603' || (10000+i), 'HT' || i, (i % 50) + 1, 1, 1, 0, %1, 1, 500, 'sa', %1, 'sa' from n")
             .arg(date));
    ExecFill(S("insert into buorderfrmdl(dlId, MastId, WareId, WareColor, Qty, Price, Discount, Fund) ") +
         NumbersSql(kOrderLines) +
         S("select i, (i-1)/%1+1, (i % %2)+1, case when i % 4 = 0 then 'red' else null end, 10+(i % 7), 2.5, "
           "case when i % 3 = 0 then null else 0.95 end, 25 from n")
             .arg(kLinesPerDocument)
             .arg(kWares));
    const int arrivals = kArrivalLines / kLinesPerDocument;
    ExecFill(S("insert into buy(Id, Code, SupplierId, TypeId, BizDate, DeptId, Billman) ") + NumbersSql(arrivals) +
         S("select i, 'AR' || i, (i % 50) + 1, case when i % 10 = 0 then 2 else 1 end, %1, 1, 'sa' from n").arg(later));
    // Three arrival lines per order line.
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) ") + NumbersSql(kArrivalLines) +
         S("select i, (i-1)/%1+1, ((((i*7) % %2)+1) % %3)+1, 1+(i % 4), 2.5, 2.5, ((i*7) % %2)+1 from n")
             .arg(kLinesPerDocument)
             .arg(kOrderLines)
             .arg(kWares));
    ExecFill(S("insert into buordercom(OrdlId) select dlId from buorderfrmdl where dlId % 30 = 0"));
    t.Commit();
    if (Database->Dialect() == TSqlDialect::Postgres)
        ExecFill(S("analyze"));
}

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

ROrder bigOrder()
{
    ROrder o;
    o.DeptId = 1;
    o.SupplierId = 1;
    o.BuymanId = 1;
    o.TypeId = 1;
    o.BizDate = QDate(2026, 3, 5);
    o.Billman = CurOperator.LoginId;
    for (int i = 0; i < kEditedLines; ++i) {
        ROrderdl l;
        l.WareId = 1 + i;
        l.Qty = 1 + i % 17;
        l.Price = 2.5 + i % 7;
        l.Discount = i % 2 ? QVariant() : QVariant(0.9);
        l.dlNote = QStringLiteral("行%1").arg(i + 1);
        o.Lines.append(l);
    }
    return o;
}

void line(const char *what, const TTiming &t, int n)
{
    std::printf("%-48s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    // Every statement order tracking runs: the order lines, their arrivals
    // and the look-ups of names and numbers. The summary runs the first two.
    const QStringList summaryStatements{TOrderProgress::StatementSql(QString()), TOrderProgress::ArrivedSql()};
    const QStringList statements = summaryStatements + TOrderProgress::LookupSql();
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, orderLinesPresent, fill);
        std::printf("%s: %d order lines, %d arrival lines, %d goods (filled in %.1f s)\n", engine, kOrderLines,
                    kArrivalLines, kWares, ready);

        int rows = 0, unfinishedRows = 0, sumRows = 0;
        TOrderProgress tracking;
        const TTiming all = MedianOf(kRepeats, [&] { rows = tracking.OpenWhere(); });
        tracking.Where()->FinishedFld->SetValue(1);
        const TTiming unfinished = BestOf(kRepeats, [&] { unfinishedRows = tracking.OpenWhere(); });
        const TBareTiming bare = BareRead(kRepeats, statements);
        TOrderWareSums sums;
        const TTiming summary = MedianOf(kRepeats, [&] { sumRows = sums.OpenWhere(); });
        const TBareTiming summaryBare = BareRead(kRepeats, summaryStatements);

        std::printf("%-48s %10s %10s %8s\n", "order tracking (median of 3)", "wall ms", "CPU ms", "rows");
        line("TOrderProgress::OpenWhere, all lines", all, rows);
        line("TOrderProgress::OpenWhere, unfinished", unfinished, unfinishedRows);
        std::printf("the same statements bare:\n");
        PrintBare(48, bare, all);
        // The summary reads the order lines and their arrivals (no names) and
        // groups the rows.
        line("TOrderWareSums::OpenWhere (summary by goods)", summary, sumRows);
        std::printf("its statements bare (without the look-ups):\n");
        PrintBare(48, summaryBare, summary);

        // An order of 3,000 lines: saved new, opened into the editor's line
        // set, 300 lines changed and saved.
        QString message;
        ROrder saved;
        const TTiming saveNew = BestOf(kRepeats, [&] {
            saved = bigOrder();
            if (!TOrderBill2::SaveBill(saved, message))
                std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
        });
        ROrder opened;
        TOrderdlSet set;
        const TTiming open = BestOf(kRepeats, [&] {
            opened = ROrder();
            opened.Id = saved.Id;
            TOrderBill2::LoadBill(opened);
            set.SetAsDatas(opened.Lines);
        });
        int round = 0;
        const TTiming edit = BestOf(kRepeats, [&] {
            ++round;
            ROrderdls lines = set.AsDatas();
            for (int i = 0; i < lines.size(); i += 10)
                lines[i].Qty = 100 + round;
            opened.Lines = lines;
            if (!TOrderBill2::SaveBill(opened, message))
                std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
            set.SetAsDatas(opened.Lines);
        });
        line("order of 3,000 lines: save new", saveNew, kEditedLines);
        line("order of 3,000 lines: open into the line set", open, int(opened.Lines.size()));
        line("order of 3,000 lines: edit 300 lines and save", edit, kEditedLines);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
