// Times the payables: the fund summary over 20,000 suppliers and 1,000,000
// arrival lines (100,000 arrivals, one in ten a return, 60 % of them
// invoiced; 50,000 payments, some received back, with prepayments and
// discounts; 10,000 other payables of both directions) against its
// own statements run bare (BareRead.h, the server with its default
// settings), the summary of one department, the
// statement of the one supplier with 20,000 documents, and the ageing of
// what is owed by all suppliers.
// The embedded file always; PostgreSQL too when XIANGBO_TEST_PG names a
// server. Medians of three runs each. An embedded file named on the command
// line is filled once and kept for later runs.
#include "BareRead.h"
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "payables/invoice/InvFundCalc.h"
#include "payables/statements/PayAgeing.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "payables/statements/ShldoutFundSet.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kRepeats = 3;
constexpr int kSuppliers = 20000;
constexpr int kLinesPerArrival = 10;
constexpr int kArrivals = 100000; // 1,000,000 lines
constexpr int kPayments = 50000;
constexpr int kOthers = 10000;
// Supplier 1's documents: 20,000 rows in its statement.
constexpr int kBigArrivals = 12000;
constexpr int kBigPayments = 6000;
constexpr int kBigOthers = 2000;
// Two years of documents; the summary's period is the first quarter of the second.
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;
const QDate kBegin(2026, 1, 1);
const QDate kEnd(2026, 3, 31);

// The day Offset days after the first one, as an SQL expression.
QString dayAfterFirst(const QString &offset)
{
    if (Database->Dialect() == TSqlDialect::Postgres)
        return S("(date '%1' + (%2))").arg(kFirstDay.toString(Qt::ISODate), offset);
    return S("date('%1', '+' || (%2) || ' days')").arg(kFirstDay.toString(Qt::ISODate), offset);
}

// Document I's supplier: the first Big documents are supplier 1's, the rest
// spread over the others.
QString supplierOf(int big)
{
    return S("case when i<=%1 then 1 else ((i-%1-1) % %2)+2 end").arg(big).arg(kSuppliers - 1);
}

void fill()
{
    EnsureSchema(*Database);
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) values (1, '采购部'), (2, '生产部'), (3, '销售部')"));
    ExecFill(S("insert into employee(Id, Name) values (1, '王采购')"));
    ExecFill(S("insert into fn_bank(Id, Name) values (1, '基本户')"));
    ExecFill(S("insert into shouldout_item(Id, Name) values (1, '运费')"));
    ExecFill(S("insert into supplier(Id, Name, LookId, Tel, Addr, Linkman) ") + NumbersSql(kSuppliers) +
         S("select i, 'Supplier ' || i, 'S' || i, '0571-' || i, 'Street ' || i, 'Contact ' || i from n"));
    ExecFill(S("insert into ware(Id, Code, Name, Unit) ") + NumbersSql(1000) + S("select i, 'W' || i, 'Goods ' || i, 'pc' from n"));
    // Every arrival has ten lines worth 75 in all.
    ExecFill(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, TotalFund, Billman, "
           "BillTime) ") +
         NumbersSql(kArrivals) +
         S("select i, 'AR' || i, %1, 1, case when i % 10 = 0 then 2 else 1 end, 0, %2, (i % 3)+1, 75, 'sa', %2 from n")
             .arg(supplierOf(kBigArrivals), dayAfterFirst(S("i % %1").arg(kDays))));
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) ") + NumbersSql(kArrivals * kLinesPerArrival) +
         S("select i, (i-1)/%1+1, (i % 1000)+1, 1+(i % 5), 2.5, 2.5*(1+(i % 5)) from n").arg(kLinesPerArrival));
    // Three arrivals in five invoiced whole, twenty days after arriving.
    ExecFill(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, TotalFund, HandmanId, Billman, BillTime) "
           "select Id, 'IV' || Id, 'NO' || Id, %1, SupplierId, 75, 1, 'sa', BillTime from buy where Id % 5 < 3")
             .arg(dayAfterFirst(S("(Id % %1) + 20").arg(kDays))));
    ExecFill(S("insert into buinvfrmdl(dlId, MastId, BuydlId) select d.dlId, d.MastId, d.dlId from buydl d where "
           "d.MastId % 5 < 3"));
    // Payments of 50 (one in twenty received back), a prepayment of 20 in
    // one in seven, a discount of 5 in one in ten but supplier 1's.
    ExecFill(S("insert into payment(Id, Code, SupplierId, Sign, Prefund, OtherFund, PayFund, DisFund, BankId, HandmanId, "
           "BizDate, DeptId, Billman, BillTime) ") +
         NumbersSql(kPayments) +
         S("select i, 'FK' || i, %1, case when i % 20 = 0 then -1 else 1 end, case when i % 7 = 0 then 20 else 0 "
           "end, 0, 50, case when i > %2 and i % 10 = 0 then 5 else 0 end, 1, 1, %3, (i % 3)+1, 'sa', %3 from n")
             .arg(supplierOf(kBigPayments))
             .arg(kBigPayments)
             .arg(dayAfterFirst(S("(i * 7) % %1").arg(kDays))));
    ExecFill(S("insert into shouldout(Id, Code, SupplierId, ItemId, Fund, Sign, HandmanId, BizDate, DeptId, Billman, "
           "BillTime) ") +
         NumbersSql(kOthers) +
         S("select i, 'YF' || i, %1, 1, 12.5, case when i % 4 = 0 then -1 else 1 end, 1, %2, (i % 3)+1, 'sa', %2 "
           "from n")
             .arg(supplierOf(kBigOthers), dayAfterFirst(S("(i * 3) % %1").arg(kDays))));
    t.Commit();
    ExecFill(S("analyze"));
}

bool filled()
{
    try {
        return VariantToInt(Database->QueryValue(S("select count(*) from buinvfrmdl"))) > 0 &&
               VariantToInt(Database->QueryValue(S("select count(*) from shouldout"))) >= kOthers;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

// The statements the summary runs, as its calculators build them: the
// payables sources of the three periods, the invoice split of the three
// periods, the suppliers.
QList<TBareStatement> summaryStatements()
{
    QList<TBareStatement> out(3);
    out[0].Sql = TShldoutFundCalc::PeriodsSql(0, kBegin, kEnd, out[0].Params);
    out[1].Sql = TInvFundCalc::PeriodsSql(0, 0, kBegin, kEnd, true, out[1].Params);
    out[2].Sql = S("select Id, Name, Addr, Linkman, Tel, Fax, Bank, AccName, BankId from supplier order by Id");
    return out;
}

void line(const char *what, const TTiming &t, int n)
{
    std::printf("%-56s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, filled, fill);
        std::printf("%s: %d suppliers, %d arrival lines, %d payments, %d other payables (filled in %.1f s)\n", engine,
                    kSuppliers, kArrivals * kLinesPerArrival, kPayments, kOthers, ready);
        std::printf("%-56s %10s %10s %8s\n", "payables (median of 3)", "wall ms", "CPU ms", "rows");

        int rows = 0, reports = 0;
        TShldoutFundSet summary;
        summary.OnProgress = [&reports](int, int) { ++reports; };
        summary.Where()->BeginDateFld->SetValue(QDateTime(kBegin, QTime(0, 0)));
        summary.Where()->EndDateFld->SetValue(QDateTime(kEnd, QTime(0, 0)));
        const TTiming all = MedianOf(kRepeats, [&] {
            summary.OpenWhere();
            rows = summary.DataSet()->RecordCount();
        });
        line("fund summary, all suppliers, one quarter", all, rows);
        std::printf("its own three statements bare (rows: the first one's):\n");
        PrintBare(56, BareRead(kRepeats, summaryStatements()), all);
        std::printf("%-56s %10d\n", "  progress reports over the three runs", reports);

        summary.Where()->DeptIdFld->SetValue(2);
        const TTiming dept = MedianOf(kRepeats, [&] {
            summary.OpenWhere();
            rows = summary.DataSet()->RecordCount();
        });
        line("fund summary, one department", dept, rows);

        TShldoutBook book;
        book.Where()->Set(1, kFirstDay, kFirstDay.addDays(kDays));
        const TTiming statement = MedianOf(kRepeats, [&] { rows = book.OpenWhere(); });
        line("statement of the supplier with 20,000 documents", statement, rows);

        TPayAgeing ageing;
        ageing.Where()->AsOfDateFld->SetValue(QDateTime(kEnd, QTime(0, 0)));
        const TTiming aged = MedianOf(kRepeats, [&] {
            ageing.OpenWhere();
            rows = ageing.DataSet()->RecordCount();
        });
        line("ageing of what is owed, all suppliers", aged, rows);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
