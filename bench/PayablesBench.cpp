// Times the payables: the fund summary over 20,000 suppliers and 1,000,000
// arrival lines (100,000 arrivals, one in ten a return, 60 % of them
// invoiced; 50,000 payments, some received back, with prepayments and
// discounts; 10,000 other payables of both directions) against its
// aggregate statements run bare, the summary of one department, the
// statement of the one supplier with 20,000 documents, and the ageing of
// what is owed by all suppliers.
// The embedded file always; PostgreSQL too when XIANGBO_TEST_PG names a
// server. Best of three runs each. An embedded file named on the command
// line is filled once and kept for later runs.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "payables/statements/PayAgeing.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "payables/statements/ShldoutFundSet.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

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

QString numbers(int n)
{
    return S("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ").arg(n);
}

void exec(const QString &sql)
{
    Database->ExecDirect(sql);
}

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
    exec(S("insert into departments(Id, Name) values (1, '采购部'), (2, '生产部'), (3, '销售部')"));
    exec(S("insert into employee(Id, Name) values (1, '王采购')"));
    exec(S("insert into fn_bank(Id, Name) values (1, '基本户')"));
    exec(S("insert into shouldout_item(Id, Name) values (1, '运费')"));
    exec(S("insert into supplier(Id, Name, LookId, Tel, Addr, Linkman) ") + numbers(kSuppliers) +
         S("select i, 'Supplier ' || i, 'S' || i, '0571-' || i, 'Street ' || i, 'Contact ' || i from n"));
    exec(S("insert into ware(Id, Code, Name, Unit) ") + numbers(1000) + S("select i, 'W' || i, 'Goods ' || i, 'pc' from n"));
    // Every arrival has ten lines worth 75 in all.
    exec(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, TotalFund, Billman, "
           "BillTime) ") +
         numbers(kArrivals) +
         S("select i, 'AR' || i, %1, 1, case when i % 10 = 0 then 2 else 1 end, 0, %2, (i % 3)+1, 75, 'sa', %2 from n")
             .arg(supplierOf(kBigArrivals), dayAfterFirst(S("i % %1").arg(kDays))));
    exec(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) ") + numbers(kArrivals * kLinesPerArrival) +
         S("select i, (i-1)/%1+1, (i % 1000)+1, 1+(i % 5), 2.5, 2.5*(1+(i % 5)) from n").arg(kLinesPerArrival));
    // Three arrivals in five invoiced whole, twenty days after arriving.
    exec(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, TotalFund, HandmanId, Billman, BillTime) "
           "select Id, 'IV' || Id, 'NO' || Id, %1, SupplierId, 75, 1, 'sa', BillTime from buy where Id % 5 < 3")
             .arg(dayAfterFirst(S("(Id % %1) + 20").arg(kDays))));
    exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) select d.dlId, d.MastId, d.dlId from buydl d where "
           "d.MastId % 5 < 3"));
    // Payments of 50 (one in twenty received back), a prepayment of 20 in
    // one in seven, a discount of 5 in one in ten but supplier 1's.
    exec(S("insert into payment(Id, Code, SupplierId, Sign, Prefund, OtherFund, PayFund, DisFund, BankId, HandmanId, "
           "BizDate, DeptId, Billman, BillTime) ") +
         numbers(kPayments) +
         S("select i, 'FK' || i, %1, case when i % 20 = 0 then -1 else 1 end, case when i % 7 = 0 then 20 else 0 "
           "end, 0, 50, case when i > %2 and i % 10 = 0 then 5 else 0 end, 1, 1, %3, (i % 3)+1, 'sa', %3 from n")
             .arg(supplierOf(kBigPayments))
             .arg(kBigPayments)
             .arg(dayAfterFirst(S("(i * 7) % %1").arg(kDays))));
    exec(S("insert into shouldout(Id, Code, SupplierId, ItemId, Fund, Sign, HandmanId, BizDate, DeptId, Billman, "
           "BillTime) ") +
         numbers(kOthers) +
         S("select i, 'YF' || i, %1, 1, 12.5, case when i % 4 = 0 then -1 else 1 end, 1, %2, (i % 3)+1, 'sa', %2 "
           "from n")
             .arg(supplierOf(kBigOthers), dayAfterFirst(S("(i * 3) % %1").arg(kDays))));
    t.Commit();
    exec(S("analyze"));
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

// The statements of the summary as the calculators send them, each read
// into a set and nothing else: the payables sources per period, and the
// invoice split of the three periods (every arrival line by its day, the
// invoiced lines under their first invoice).
int bareStatements()
{
    const QString b = Database->SqlDate(kBegin), before = Database->SqlDate(kBegin.addDays(-1)),
                  e = Database->SqlDate(kEnd), endNext = Database->SqlDate(kEnd.addDays(1));
    const QString v = S("t.Sign*d.Fund");
    const auto sumWhen = [&v](const QString &condition) {
        return S("sum(case when %1 then %2 end)").arg(condition, v);
    };
    const QString arrived =
        S("select m.SupplierId, %1, %2, %3 from (buydl d inner join buy m on d.MastId=m.Id) left join buytype t on "
          "m.TypeId=t.Id where 1=1 group by m.SupplierId")
            .arg(sumWhen(S("m.BizDate<%1").arg(b)), sumWhen(S("m.BizDate>=%1 and m.BizDate<%2").arg(b, endNext)),
                 sumWhen(S("m.BizDate<%1").arg(endNext)));
    const QString byEnd = S("m.BizDate<%1 and im.InvDate<%1").arg(endNext);
    const QString invoiced =
        S("select m.SupplierId, %1, %2, %3, %4 from ((((select BuydlId, min(MastId) as InvId from buinvfrmdl group "
          "by BuydlId) f inner join buydl d on d.dlId=f.BuydlId) inner join buy m on d.MastId=m.Id) left join "
          "buytype t on m.TypeId=t.Id) inner join buinvfrm im on im.Id=f.InvId where 1=1 group by m.SupplierId")
            .arg(sumWhen(S("m.BizDate<%1 and im.InvDate<%1").arg(b)),
                 sumWhen(byEnd + S(" and (m.BizDate>=%1 or im.InvDate>=%1)").arg(b)), sumWhen(byEnd),
                 sumWhen(S("m.BizDate>=%1 and m.BizDate<%2 and im.InvDate<%2").arg(b, endNext)));
    const QStringList statements{
        TShldoutFundCalc::StatementSql(S(" where BizDate<=%1").arg(before)),
        TShldoutFundCalc::StatementSql(S(" where BizDate>=%1 and BizDate<=%2").arg(b, e)),
        TShldoutFundCalc::StatementSql(S(" where BizDate<=%1").arg(e)),
        arrived,
        invoiced,
    };
    int rows = 0;
    for (const QString &sql : statements) {
        TMemDataSet ds;
        Database->OpenQuery(sql, {}, ds);
        rows += ds.RecordCount();
    }
    return rows;
}

// The CPU time of the PostgreSQL server process serving this connection
// (the server runs on this machine; the session runs without parallel
// workers, so this process does all of its work), in milliseconds; 0 on
// the embedded engine, whose work the program's own CPU time holds.
double serverCpuMs()
{
    if (Database->Dialect() != TSqlDialect::Postgres)
        return 0;
    const int pid = VariantToInt(Database->QueryValue(S("select pg_backend_pid()")));
    QFile stat(S("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // Fields after the command's closing parenthesis: state is the 3rd,
    // utime and stime the 14th and 15th of the whole line.
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The best of Repeats runs, with the server's CPU time of the best run.
TTiming bestOf(const std::function<void()> &work, double &server)
{
    TTiming best;
    server = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        const double before = serverCpuMs();
        KeepBest(best, TimeOf(work));
        server = std::min(server, serverCpuMs() - before);
    }
    return best;
}

void line(const char *what, const TTiming &t, double server, int n)
{
    std::printf("%-56s %10.1f %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, server, n);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    CurOperator.LoginId = S("sa");
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, [&](const char *engine, bool fresh) {
        QElapsedTimer fillTimer;
        fillTimer.start();
        if (fresh || !filled())
            fill();
        // The server's work in the one process measured: no parallel workers.
        if (Database->Dialect() == TSqlDialect::Postgres)
            exec(S("set max_parallel_workers_per_gather = 0"));
        std::printf("%s: %d suppliers, %d arrival lines, %d payments, %d other payables (filled in %.1f s)\n", engine,
                    kSuppliers, kArrivals * kLinesPerArrival, kPayments, kOthers, fillTimer.elapsed() / 1000.0);
        std::printf("%-56s %10s %10s %10s %8s\n", "payables (best of 3)", "wall ms", "CPU ms", "server ms", "rows");

        int rows = 0, reports = 0;
        double server = 0;
        TShldoutFundSet summary;
        summary.OnProgress = [&reports](int, int) { ++reports; };
        summary.Where()->BeginDateFld->SetValue(QDateTime(kBegin, QTime(0, 0)));
        summary.Where()->EndDateFld->SetValue(QDateTime(kEnd, QTime(0, 0)));
        const TTiming all = bestOf(
            [&] {
                summary.OpenWhere();
                rows = summary.DataSet()->RecordCount();
            },
            server);
        line("fund summary, all suppliers, one quarter", all, server, rows);
        const double allServer = server;
        int bareRows = 0;
        const TTiming bare = bestOf([&] { bareRows = bareStatements(); }, server);
        line("... its aggregate statements bare", bare, server, bareRows);
        std::printf("%-56s %10.2f %10.2f %10.2f\n", "... ratio", all.Wall / bare.Wall, all.Cpu / bare.Cpu,
                    server > 0 ? allServer / server : 0.0);
        std::printf("%-56s %10d\n", "  progress reports over the three runs", reports);

        summary.Where()->DeptIdFld->SetValue(2);
        const TTiming dept = bestOf(
            [&] {
                summary.OpenWhere();
                rows = summary.DataSet()->RecordCount();
            },
            server);
        line("fund summary, one department", dept, server, rows);

        TShldoutBook book;
        book.Where()->Set(1, kFirstDay, kFirstDay.addDays(kDays));
        const TTiming statement = bestOf([&] { rows = book.OpenWhere(); }, server);
        line("statement of the supplier with 20,000 documents", statement, server, rows);

        TPayAgeing ageing;
        ageing.Where()->AsOfDateFld->SetValue(QDateTime(kEnd, QTime(0, 0)));
        const TTiming aged = bestOf(
            [&] {
                ageing.OpenWhere();
                rows = ageing.DataSet()->RecordCount();
            },
            server);
        line("ageing of what is owed, all suppliers", aged, server, rows);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
