// Times the three-way match of one invoice of 3,000 lines against its
// arrival and order lines (the goal: under 0.1 s), as the invoice editor
// runs it before a save: the invoice covers the second delivery of each
// line of a 3,000-line order whose first delivery another invoice covers,
// a return of one line in ten came in between, and the supplier has 500
// older arrival lines left uninvoiced. Around them 200,000 arrival lines of
// 200 other suppliers on 100,000 order lines, half of them invoiced. Also
// the "发票核对" list of the month. The embedded file always; PostgreSQL
// too when XIANGBO_TEST_PG names a server. Best of five runs. An embedded
// file named on the command line is filled once and kept for later runs.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "payables/invoice/InvMatchSet.h"
#include "payables/invoice/InvMatcher.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace
{

constexpr int kRepeats = 5;
constexpr int kLines = 3000;          // the invoice's and the order's
constexpr int kOldLines = 500;        // supplier 1's, uninvoiced
constexpr int kOtherLines = 200000;   // other suppliers' arrival lines
constexpr int kOtherOrderLines = 100000;
constexpr int kLinesPerDocument = 20;
const QDate kInvDate(2026, 3, 31);

void fill()
{
    EnsureSchema(*Database);
    const QString feb = Database->SqlDate(QDate(2026, 2, 1));
    const QString mar = Database->SqlDate(QDate(2026, 3, 5));
    const QString later = Database->SqlDate(QDate(2026, 3, 20));
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) values (1, '采购部')"));
    ExecFill(S("insert into employee(Id, Name) values (1, '王采购')"));
    ExecFill(S("insert into buordertype(Id, Name) values (1, '常规')"));
    ExecFill(S("insert into supplier(Id, Name) ") + NumbersSql(201) + S("select i, 'Supplier ' || i from n"));
    ExecFill(S("insert into ware(Id, Code, Name, Unit) ") + NumbersSql(1000) + S("select i, 'W' || i, 'Goods ' || i, 'pc' from n"));
    // Order 1 of supplier 1: 3,000 lines of 10 at 2.5, a discount of 0.95
    // on two lines in three; the other orders 20 lines each.
    const int otherOrders = kOtherOrderLines / kLinesPerDocument;
    ExecFill(S("insert into buorderfrm(Id, Code, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, Billman) ") +
         NumbersSql(otherOrders + 1) +
         S("select i, 'OD' || i, case when i=1 then 1 else (i % 200)+2 end, 1, 1, 0, %1, 1, 'sa' from n").arg(feb));
    ExecFill(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, Discount, Fund) ") + NumbersSql(kLines) +
         S("select i, 1, (i % 1000)+1, 10, 2.5, case when i % 3 = 0 then null else 0.95 end, 25 from n"));
    ExecFill(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, Discount, Fund) ") + NumbersSql(kOtherOrderLines) +
         S("select %1+i, (i-1)/%2+2, (i % 1000)+1, 40, 2.5, 1, 100 from n").arg(kLines).arg(kLinesPerDocument));
    // Supplier 1: arrival 1 (first delivery of 6 per line, invoiced by
    // invoice 1), arrival 2 (second delivery of 4 per line, the invoice
    // timed), return 3 (1 of every tenth line), arrival 4 (500 old lines
    // without order, not invoiced).
    ExecFill(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, Billman) values "
           "(1, 'AR1', 1, 1, 1, 0, %1, 1, 'sa'), (2, 'AR2', 1, 1, 1, 0, %2, 1, 'sa'), (3, 'AR3', 1, 1, 2, 0, %2, 1, "
           "'sa'), (4, 'AR4', 1, 1, 1, 0, %3, 1, 'sa')")
             .arg(mar, later, feb));
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) ") + NumbersSql(kLines) +
         S("select i, 1, (i % 1000)+1, 6, case when i % 3 = 0 then 2.5 else 2.38 end, 15, i from n"));
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) ") + NumbersSql(kLines) +
         S("select %1+i, 2, (i % 1000)+1, 4, case when i % 3 = 0 then 2.5 else 2.38 end, 10, i from n").arg(kLines));
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) ") + NumbersSql(kLines / 10) +
         S("select %1+i, 3, ((i*10) % 1000)+1, 1, 2.5, 2.5, i*10 from n").arg(2 * kLines));
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) ") + NumbersSql(kOldLines) +
         S("select %1+i, 4, (i % 1000)+1, 1, 2.5, 2.5 from n").arg(3 * kLines));
    ExecFill(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, HandmanId, Billman) values (1, 'IV1', 'N1', "
           "%1, 1, 1, 'sa')")
             .arg(later));
    ExecFill(S("insert into buinvfrmdl(dlId, MastId, BuydlId) ") + NumbersSql(kLines) + S("select i, 1, i from n"));
    // The others: 10,000 arrivals of 20 lines on their orders, half invoiced.
    const int firstOther = 10;
    const int others = kOtherLines / kLinesPerDocument;
    ExecFill(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, Billman) ") +
         NumbersSql(others) +
         S("select %1+i, 'AR' || (%1+i), (i % 200)+2, 1, case when i % 10 = 0 then 2 else 1 end, 0, %2, 1, 'sa' "
           "from n")
             .arg(firstOther)
             .arg(mar));
    const int firstOtherLine = 4 * kLines;
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) ") + NumbersSql(kOtherLines) +
         S("select %1+i, %2+(i-1)/%3+1, (i % 1000)+1, 2, 2.5, 5, %4+((i-1) % %5)+1 from n")
             .arg(firstOtherLine)
             .arg(firstOther)
             .arg(kLinesPerDocument)
             .arg(kLines)
             .arg(kOtherOrderLines));
    ExecFill(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, HandmanId, Billman) ") + NumbersSql(others / 2) +
         S("select 1+i, 'IV' || (1+i), 'N' || (1+i), %1, ((2*i) % 200)+2, 1, 'sa' from n").arg(later));
    ExecFill(S("insert into buinvfrmdl(dlId, MastId, BuydlId) select d.dlId, (m.Id-%1)/2+1, d.dlId from buydl d inner "
           "join buy m on m.Id=d.MastId where m.Id>%1 and m.Id % 2 = 0")
             .arg(firstOther));
    t.Commit();
    ExecFill(S("analyze"));
}

bool filled()
{
    try {
        return VariantToInt(Database->QueryValue(S("select count(*) from buinvfrmdl"))) > kLines;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

void line(const char *what, const TTiming &t, int n)
{
    std::printf("%-52s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    bool slow = false;
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, filled, fill);
        std::printf("%s: an invoice of %d lines, %d other arrival lines (filled in %.1f s)\n", engine, kLines,
                    kOtherLines, ready);
        TInvMatchRules rules;
        rules.Percent = 1;
        rules.Days = 30;
        rules.PriceDecimals = 2;
        const TInvMatcher matcher(rules);
        QList<int> buydlIds;
        for (int i = 1; i <= kLines; ++i)
            buydlIds << kLines + i;
        int differences = 0;
        const TTiming match = BestOf(kRepeats, [&] {
            differences = matcher.MatchInvoice(0, kInvDate, 1, buydlIds).Count();
        });
        int rows = 0;
        TInvMatchSet list;
        list.Where()->BeginDateFld->SetValue(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        list.Where()->EndDateFld->SetValue(QDateTime(kInvDate, QTime(0, 0)));
        list.Where()->SupplierIdFld->SetValue(1);
        const TTiming period = BestOf(kRepeats, [&] {
            list.OpenWhere();
            rows = list.DataSet()->RecordCount();
        });
        // Its statements one by one.
        QList<int> ordlIds;
        for (int i = 1; i <= kLines; ++i)
            ordlIds << i;
        int n1 = 0, n2 = 0, n4 = 0;
        const TTiming arrivals = BestOf(kRepeats, [&] { n1 = int(TInvMatchStore::ArrivalLines(buydlIds).size()); });
        const TTiming orderLines =
            BestOf(kRepeats, [&] { n2 = int(TInvMatchStore::OrderLines(ordlIds).Received.size()); });
        const TTiming uninvoiced = BestOf(kRepeats, [&] {
            n4 = int(TInvMatchStore::Uninvoiced(1, kInvDate.addDays(-31), 0).size());
        });
        std::printf("%-52s %10s %10s %8s\n", "invoice match (best of 5)", "wall ms", "CPU ms", "found");
        line("TInvMatcher::MatchInvoice, 3,000 lines", match, differences);
        line("  its arrival and order lines", arrivals, n1);
        line("  the order lines' arrivals and invoice lines", orderLines, n2);
        line("  the supplier's uninvoiced lines", uninvoiced, n4);
        line("TInvMatchSet::OpenWhere, supplier 1, one month", period, rows);
        std::printf("goal: the match of a 3,000-line invoice under 100 ms: %s (%.1f ms)\n",
                    match.Wall < 100 ? "met" : "MISSED", match.Wall);
        slow = slow || match.Wall >= 100;
    });
    DoneDataAccess();
    return ok && !slow ? 0 : 1;
}
