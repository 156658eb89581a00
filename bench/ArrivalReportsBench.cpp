// Times the arrival reports against their statements run bare:
// - the arrival line details (TBuyDetails::OpenWhere) with every join
//   (order, application and plan numbers, quality check, invoice) for one
//   month of 100,000 arrival lines out of 300,000 over three months, half
//   of them invoiced and a third checked;
// - the average purchase price list (TBuyAprice::OpenWhere) over 300,000
//   goods and the same 300,000 arrival lines.
// The bare runs read every column of every row through the engine's own
// client library (BareRead.h). The embedded file always; PostgreSQL too
// when XIANGBO_TEST_PG names a server. Medians of three. An embedded file named on
// the command line is filled once and kept for later runs.
#include "BareRead.h"
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/SqlAdapter.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace ArrivalReportsBench
{

constexpr int kRepeats = 3;
constexpr int kArrivalLines = 300000;  // three months of 100,000
constexpr int kUpstreamLines = 100000; // plan, application and order lines each
constexpr int kWares = 300000;
constexpr int kLinesPerDocument = 20;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A date literal that a CASE on the server still reads as a date.
QString day(const QDate &date)
{
    const QString literal = Database->SqlDate(date);
    return Database->Dialect() == TSqlDialect::Postgres ? text("timestamp ") + literal : literal;
}

// The dates of arrival I: January, February or March by thirds.
QString monthCase(const QString &i, int perMonth)
{
    return text("case when %1<=%2 then %3 when %1<=%4 then %5 else %6 end")
        .arg(i)
        .arg(perMonth)
        .arg(day(QDate(2026, 1, 15)))
        .arg(2 * perMonth)
        .arg(day(QDate(2026, 2, 15)))
        .arg(day(QDate(2026, 3, 15)));
}

void fill()
{
    EnsureSchema(*Database);
    const QString date = Database->SqlDate(QDate(2025, 12, 1));
    const int headers = kUpstreamLines / kLinesPerDocument;
    const int arrivals = kArrivalLines / kLinesPerDocument;
    TTransaction t(*Database);
    ExecFill(text("insert into departments(Id, Name) values (1, '采购部'), (2, '生产部')"));
    ExecFill(text("insert into employee(Id, Name) values (1, '王采购'), (2, '李采购')"));
    ExecFill(text("insert into supplier(Id, Name) ") + NumbersSql(50) + text("select i, 'Supplier ' || i from n"));
    ExecFill(text("insert into wareclass(Id, Code, Name, SlfId, PrtId) ") + NumbersSql(20) +
         text("select i, 'C' || i || '.', 'Class ' || i, i, 0 from n"));
    ExecFill(text("insert into ware(Id, Code, Name, LookId, Unit, ClassId) ") + NumbersSql(kWares) +
         text("select i, 'W' || i, 'Goods ' || i, 'G' || i, 'pc', (i % 20) + 1 from n"));
    for (const char *table : {"buplanfrm", "buappfrm", "buorderfrm"})
        ExecFill(text("insert into %1(Id, Code, BizDate, DeptId, Billman) ").arg(QLatin1String(table)) + NumbersSql(headers) +
             text("select i, '%1' || i, %2, 1, 'sa' from n").arg(QString::fromLatin1(table).mid(2, 2).toUpper(), date));
    for (const char *table : {"buplanfrmdl", "buappfrmdl", "buorderfrmdl"})
        ExecFill(text("insert into %1(dlId, MastId, WareId, Qty, Price) ").arg(QLatin1String(table)) +
             NumbersSql(kUpstreamLines) +
             text("select i, (i-1)/%1+1, (i % %2)+1, 10, 2.5 from n").arg(kLinesPerDocument).arg(kWares));
    // One arrival in ten a return; tax 13 % on every other arrival.
    ExecFill(text("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, TaxRate, BizDate, DeptId, TotalFund, Billman, "
              "CheckTime, Checkman) ") +
         NumbersSql(arrivals) +
         text("select i, 'AR' || i, (i % 50) + 1, (i % 2) + 1, case when i % 10 = 0 then 2 else 1 end, "
              "case when i % 2 = 0 then 13 else 0 end, %1, (i % 2) + 1, 50, 'sa', %1, 'sa' from n")
             .arg(monthCase(text("i"), arrivals / 3)));
    ExecFill(text("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId, PlandlId, AppdlId) ") +
         NumbersSql(kArrivalLines) +
         text("select i, (i-1)/%1+1, ((i*7) % %2)+1, 1+(i % 4), 2.5, 2.5*(1+(i % 4)), (i % %3)+1, (i % %3)+1, "
              "(i % %3)+1 from n")
             .arg(kLinesPerDocument)
             .arg(kWares)
             .arg(kUpstreamLines));
    // Invoices cover every other arrival line, quality checks every third.
    ExecFill(text("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, Billman) ") + NumbersSql(arrivals) +
         text("select i, 'IV' || i, 'NO' || i, %1, (i % 50) + 1, 'sa' from n").arg(monthCase(text("i"), arrivals / 3)));
    ExecFill(text("insert into buinvfrmdl(dlId, MastId, BuydlId) ") + NumbersSql(kArrivalLines / 2) +
         text("select i, (2*i-1)/%1+1, 2*i from n").arg(kLinesPerDocument));
    ExecFill(text("insert into buqualifrm(Id, Code, BizDate, Billman) ") + NumbersSql(arrivals) +
         text("select i, 'QA' || i, %1, 'sa' from n").arg(monthCase(text("i"), arrivals / 3)));
    ExecFill(
        text("insert into buqualifrmdl(dlId, MastId, BuydlId, UnQty, Quatxt) ") + NumbersSql(kArrivalLines / 3) +
        text("select i, (3*i-1)/%1+1, 3*i, case when i % 5 = 0 then 1 else 0 end, 'ok' from n").arg(kLinesPerDocument));
    t.Commit();
    if (Database->Dialect() == TSqlDialect::Postgres)
        ExecFill(text("analyze"));
}

bool linesPresent()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(text("select count(*) from buydl"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() >= kArrivalLines;
    } catch (const EDatabaseError &) {
        return false; // no schema yet
    }
}

void line(const char *what, const TTiming &t, int n)
{
    std::printf("%-52s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
}

void run(const char *engine, bool fresh)
{
    const double ready = FillIfMissing(fresh, linesPresent, fill);
    std::printf("%s: %d arrival lines over three months, %d goods (filled in %.1f s)\n", engine, kArrivalLines, kWares,
                ready);
    std::printf("%-52s %10s %10s %8s\n", "arrival reports (median of 3)", "wall ms", "CPU ms", "rows");

    // February: the middle third of the arrivals.
    int rows = 0;
    TBuyDetails details;
    details.Where()->BeginDateFld->SetValue(QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    details.Where()->EndDateFld->SetValue(QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    const TTiming month = MedianOf(kRepeats, [&] { rows = details.OpenWhere(); });
    const QString february = text(" where m.BizDate>=%1 and m.BizDate<%2")
                                 .arg(Database->SqlDate(QDate(2026, 2, 1)), Database->SqlDate(QDate(2026, 3, 1)));
    const TBareTiming monthBare = BareRead(kRepeats, QStringList{TBuyDetails::StatementSql(february)});
    line("line details, one month, all joins", month, rows);
    PrintBare(52, monthBare, month);

    TBuyAprice prices;
    int progress = 0;
    prices.OnProgress = [&](int, int) { ++progress; };
    const TTiming average = MedianOf(kRepeats, [&] { prices.OpenWhere(); });
    const TBareTiming averageBare = BareRead(
        kRepeats, QStringList{TBuyAprice::GoodsSql(QString()), TBuyAprice::SumsSql(QString()), TBuyAprice::LatestSql()});
    line("average price list, all goods", average, prices.DataSet()->RecordCount());
    PrintBare(52, averageBare, average);
    std::printf("  (%d progress reports per run)\n", progress / kRepeats);
}

} // namespace ArrivalReportsBench

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool ok = RunOnBothEngines(kept, ArrivalReportsBench::run);
    DoneDataAccess();
    return ok ? 0 : 1;
}
