// Times price management loading one inquiry of 500 lines, each goods with
// earlier inquiries among 200,000 inquiry lines (the previous prices of all
// lines in one statement over the goods index), and the price history of
// one goods over five years (the curve's five series). The embedded file
// always; PostgreSQL too when XIANGBO_TEST_PG names a server. Best of three
// runs each. An embedded file named on the command line is filled once and
// kept for later runs.
#include "BenchSupport.h"
#include "data/Utf8.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "purchasing/inquiry/InquiryPriceCurve.h"
#include "purchasing/inquiry/InquiryPriceMgr.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kRepeats = 3;
constexpr int kLines = 200000;
constexpr int kLinesPerInquiry = 20;
constexpr int kWares = 2000;
constexpr int kDays = 5 * 365;
constexpr int kCurrentLines = 500;

// The date Days after 1 January 2021, as an expression of the engine.
QString dayAfterStart(const QString &days)
{
    return Database->Dialect() == TSqlDialect::Postgres ? S("(date '2021-01-01' + (%1))").arg(days)
                                                        : S("date('2021-01-01', '+' || (%1) || ' days')").arg(days);
}

int currentInquiryId() { return kLines / kLinesPerInquiry + 1; }

void fill()
{
    EnsureSchema(*Database);
    TTransaction t(*Database);
    ExecFill(S("insert into departments(Id, Name) values (1, '采购部')"));
    ExecFill(S("insert into employee(Id, Name) values (1, '王采购')"));
    ExecFill(S("insert into supplier(Id, Name) ") + NumbersSql(20) + S("select i, 'Supplier ' || i from n"));
    ExecFill(S("insert into ware(Id, Code, Name, Unit) ") + NumbersSql(kWares)
         + S("select i, 'W' || i, 'Goods ' || i, 'pc' from n"));
    // 10,000 inquiries over five years, 20 lines each; each goods is asked
    // 100 times.
    const int inquiries = kLines / kLinesPerInquiry;
    ExecFill(S("insert into buinquiryfrm(Id, Code, BizDate, DeptId, SupplierId, BuymanId, Billman) ") + NumbersSql(inquiries)
         + S("select i, 'IQ' || i, %1, 1, (i % 20) + 1, 1, 'sa' from n").arg(dayAfterStart(S("i % %1").arg(kDays))));
    ExecFill(S("insert into buinquiryfrmdl(dlId, MastId, WareId, Qty, Price, Fund, MarketPrice, ExecutePrice) ")
         + NumbersSql(kLines)
         + S("select i, (i-1)/%1+1, (i % %2)+1, 10, 2.5 + (i % 13), 25, 2.4 + (i % 11), 2.3 + (i % 7) from n")
               .arg(kLinesPerInquiry)
               .arg(kWares));
    // The inquiry managed: 500 lines after all the others, no executed
    // prices yet (each takes the previous one).
    const int id = currentInquiryId();
    ExecFill(S("insert into buinquiryfrm(Id, Code, BizDate, DeptId, SupplierId, BuymanId, Billman) values (%1, 'IQ-NOW', "
           "%2, 1, 1, 1, 'sa')")
             .arg(id)
             .arg(dayAfterStart(QString::number(kDays + 10))));
    ExecFill(S("insert into buinquiryfrmdl(dlId, MastId, WareId, Qty, Price, Fund) ") + NumbersSql(kCurrentLines)
         + S("select %1 + i, %2, (i * 3) % %3 + 1, 5, 3, 15 from n").arg(kLines).arg(id).arg(kWares));
    t.Commit();
    if (Database->Dialect() == TSqlDialect::Postgres)
        ExecFill(S("analyze"));
}

bool linesPresent()
{
    try {
        TMemDataSet ds;
        Database->OpenQuery(S("select count(*) from buinquiryfrmdl"), {}, ds);
        return !ds.IsEmpty() && ds.ValueAt(0, 0).toInt() > 0;
    } catch (const EDatabaseError &) {
        return false;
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
        const double ready = FillIfMissing(fresh, linesPresent, fill);
        std::printf("%s: %d inquiry lines of %d goods over five years (filled in %.1f s)\n", engine,
                    kLines + kCurrentLines, kWares, ready);

        TInquiryPriceMgr mgr;
        int rows = 0, withPrevious = 0;
        const TTiming load = BestOf(kRepeats, [&] {
            mgr.LoadInquiry(currentInquiryId());
            rows = mgr.DataSet()->RecordCount();
        });
        for (int r = 0; r < rows; ++r)
            withPrevious += mgr.DataSet()->ValueAt(r, mgr.ExecutePrice1Fld->Index()).isNull() ? 0 : 1;

        const int lastYear = QDate(2021, 1, 1).addDays(kDays + 10).year();
        int points = 0, series = 0;
        const TTiming curve = BestOf(kRepeats, [&] {
            const QList<RPriceSeries> s = TInquiryPriceCurve::Curve(7, lastYear);
            series = int(s.size());
            points = 0;
            for (const RPriceSeries &one : s)
                points += int(one.Points.size());
        });

        std::printf("%-50s %10s %10s %8s\n", "price management (best of 3)", "wall ms", "CPU ms", "rows");
        auto line = [](const char *what, const TTiming &t, int n) {
            std::printf("%-50s %10.1f %10.1f %8d\n", what, t.Wall, t.Cpu, n);
        };
        line("TInquiryPriceMgr::LoadInquiry, 500 lines", load, rows);
        std::printf("  lines with a previous inquiry: %d\n", withPrevious);
        line("TInquiryPriceCurve::Curve, one goods, 5 years", curve, points);
        std::printf("  series: %d\n", series);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
