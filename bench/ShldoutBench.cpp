// Times one supplier's payables statement and ledger over 20,000
// movements (12,000 arrivals of one line, a third of them invoiced, 6,000
// payments, every other with a discount, 2,000 other payables) among
// 50,000 arrivals of 199 other suppliers: the whole two years and one
// month. The embedded file always; PostgreSQL too when XIANGBO_TEST_PG
// names a server. Best of three runs each. An embedded file named on the
// command line is filled once and kept for later runs.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutBookdl.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace ShldoutBenchParts {

constexpr int kRepeats = 3;
constexpr int kArrivals = 12000;
constexpr int kPayments = 6000;
constexpr int kShldouts = 2000;
constexpr int kOtherArrivals = 50000;

// A day of the two years from 2025-01-01 for the number in column I.
QString dayOf(const char *i)
{
    // Day i % 730 after 2025-01-01, so i = 735 gives 2025-01-06. The Postgres form is written with
    // %% and turned back into % once arg has filled in %1.
    return Database->Dialect() == TSqlDialect::Postgres
        ? S("(date '2025-01-01' + ((%1 %% 730) * interval '1 day'))").arg(QLatin1String(i)).replace(S("%%"), S("%"))
        : S("date('2025-01-01', '+' || (%1 % 730) || ' days')").arg(QLatin1String(i));
}

void fill()
{
    EnsureSchema(*Database);
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) ") + NumbersSql(4) + S("select i, '部门' || i from n"));
    ExecFill(S("insert into employee(Id, Name) ") + NumbersSql(2) + S("select i, '经手' || i from n"));
    ExecFill(S("insert into supplier(Id, Name) ") + NumbersSql(200) + S("select i, '供应商' || i from n"));
    ExecFill(S("insert into shouldout_item(Id, Name) ") + NumbersSql(2) + S("select i, '项目' || i from n"));
    ExecFill(S("insert into ware(Id, Code, Name, Unit) ") + NumbersSql(100) + S("select i, 'W' || i, '货品' || i, '个' from n"));
    // 62,000 arrivals in all. Ids 1 to 12,000 belong to supplier 1, and the rest go to 2 + i %
    // 199, that is, suppliers 2 to 200.
    const int all = kArrivals + kOtherArrivals;
    // Supplier 1 has the first arrivals; every tenth is a return.
    ExecFill(S("insert into buy(Id, Code, SupplierId, BuymanId, DeptId, TypeId, TaxRate, BizDate, BillTime, Billman, "
           "TotalFund) ")
         + NumbersSql(all)
         + S("select i, 'AR' || i, case when i<=%1 then 1 else 2 + (i %% 199) end, 1, (i %% 4) + 1, case when i %% 10 = 0 "
             "then 2 else 1 end, 0, %2, %2, 'sa', 10 * (1 + (i %% 7)) from n")
               .arg(kArrivals)
               .arg(dayOf("i"))
               .replace(S("%%"), S("%")));
    // There is one line per arrival with dlId equal to MastId, and its Fund equals the arrival's
    // TotalFund: i = 3 gives Qty 4 and Fund 40.
    ExecFill(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) ") + NumbersSql(all)
         + S("select i, i, (i % 100) + 1, 1 + (i % 7), 10, 10 * (1 + (i % 7)) from n"));
    ExecFill(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, TotalFund, Billman, BillTime) ")
         + NumbersSql(kArrivals / 3) + S("select i, 'IV' || i, 'NO' || i, %1, 1, 0, 'sa', %1 from n").arg(dayOf("3*i+5")));
    ExecFill(S("insert into buinvfrmdl(dlId, MastId, BuydlId) ") + NumbersSql(kArrivals / 3) + S("select i, i, 3*i from n"));
    // Supplier 1 gets 6,000 payments of 15 each, and the even-numbered ones carry a discount of 1.
    ExecFill(S("insert into payment(Id, Code, SupplierId, DeptId, Sign, PayFund, DisFund, Prefund, OtherFund, BizDate, "
           "BillTime, Billman) ")
         + NumbersSql(kPayments)
         + S("select i, 'FK' || i, 1, 1, 1, 15, case when i % 2 = 0 then 1 else 0 end, 0, 0, %1, %1, 'sa' from n")
               .arg(dayOf("2*i")));
    // Supplier 1 gets 2,000 other payables of 3 each, and every third one has sign -1.
    ExecFill(S("insert into shouldout(Id, Code, SupplierId, ItemId, DeptId, Fund, Sign, HandmanId, BizDate, BillTime, "
           "Billman) ")
         + NumbersSql(kShldouts)
         + S("select i, 'YF' || i, 1, (i % 2) + 1, 1, 3, case when i % 3 = 0 then -1 else 1 end, 1, %1, %1, 'sa' from n")
               .arg(dayOf("6*i")));
    t.Commit();
    // Statistics are gathered once all rows are committed.
    ExecFill(S("analyze"));
}

// This counts as filled only with at least kShldouts payables. A database error, as when the table
// is missing, reads as not filled so that FillIfMissing fills again.
bool filled()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(S("select count(*) from shouldout"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() >= kShldouts;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

// The same book and condition serve every repeat. rows and LostTime come from the last run.
template <class Book>
void timeBook(const char *title, const QDate &from, const QDate &to)
{
    Book book;
    book.Where()->Set(1, from, to);
    int rows = 0;
    const TTiming t = BestOf(kRepeats, [&] { rows = book.OpenWhere(); });
    std::printf("  %-34s %6d rows  %8.1f ms wall  %8.1f ms cpu  (LostTime %.1f ms)\n", title, rows, t.Wall, t.Cpu,
                book.LostTime);
}

} // namespace ShldoutBenchParts

int main(int argc, char *argv[])
{
    using namespace ShldoutBenchParts;
    QCoreApplication app(argc, argv);
    InitDataAccess();
    // This is the same login that fill writes as Billman.
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        const double ready = FillIfMissing(fresh, filled, fill);
        // 12,000 + 6,000 + 2,000 + 3,000 = 23,000. The last term is half the payments, the ones
        // with a discount.
        std::printf("%s: supplier 1 with %d movements among %d arrivals (ready in %.1f s)\n", engine,
                    kArrivals + kPayments + kShldouts + kPayments / 2, kArrivals + kOtherArrivals,
                    ready);
        // The two-year range covers all 730 days that fill uses, and the one-month range covers
        // March 2026 only.
        timeBook<TShldoutBook>("statement, two years", QDate(2025, 1, 1), QDate(2026, 12, 31));
        timeBook<TShldoutBook>("statement, one month", QDate(2026, 3, 1), QDate(2026, 3, 31));
        timeBook<TShldoutBookdl>("ledger, two years", QDate(2025, 1, 1), QDate(2026, 12, 31));
        timeBook<TShldoutBookdl>("ledger, one month", QDate(2026, 3, 1), QDate(2026, 3, 31));
    });
    DoneDataAccess();
    // Exits with 1 when RunOnBothEngines reports failure.
    return ok ? 0 : 1;
}
