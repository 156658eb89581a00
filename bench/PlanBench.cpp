// Times the document store on purchase plans of 100, 1,000 and 3,000 lines:
// saving a new plan, opening it (load and the editor's line set), saving it
// again after changing 10 lines, and after changing every line. Runs on the
// embedded file, and on
// PostgreSQL too when XIANGBO_TEST_PG names a server (a throwaway database
// is created there and dropped afterwards). Best of three runs each.
#include "BenchSupport.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/PlandlSet.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRepeats = 3;

double bestOf(const std::function<void()> &work) { return BestOf(kRepeats, work).Wall; }

void prepare()
{
    EnsureSchema(*Database);
    Database->ExecSql(QStringLiteral("insert into departments(Id, Name) values (1, '采购部')"));
    Database->ExecSql(QStringLiteral("insert into buplantype(Id, Name) values (1, '生产计划')"));
    for (int i = 1; i <= 50; ++i)
        Database->ExecSql(QStringLiteral("insert into ware(Id, Code, Name, Unit) values (:Id, :Code, :Name, '个')"),
                          {DBParam(QStringLiteral("Id"), i), DBParam(QStringLiteral("Code"), QStringLiteral("W%1").arg(i)),
                           DBParam(QStringLiteral("Name"), QStringLiteral("物料%1").arg(i))});
    CurOperator.LoginId = QStringLiteral("sa");
}

RPlan newPlan(int lines)
{
    RPlan p;
    p.PlanName = QStringLiteral("基准计划");
    p.DeptId = 1;
    p.TypeId = 1;
    p.BizDate = QDate(2026, 3, 5);
    p.Billman = CurOperator.LoginId;
    for (int i = 0; i < lines; ++i) {
        RPlandl l;
        l.WareId = 1 + i % 50;
        l.Qty = 1 + i % 17;
        l.Price = 2.5 + i % 7;
        l.dlNote = QStringLiteral("行%1").arg(i + 1);
        p.Lines.append(l);
    }
    return p;
}

// Gives Count lines spread over the plan a quantity they did not have.
void changeLines(RPlan &plan, int count)
{
    static int round = 0;
    ++round;
    const int step = qMax(1, int(plan.Lines.size()) / count);
    for (int i = 0; i < count && i * step < plan.Lines.size(); ++i)
        plan.Lines[i * step].Qty = 100 + round;
}

void run(const char *engine)
{
    std::printf("%-10s %7s %12s %12s %12s %12s\n", engine, "lines", "save new ms", "open ms", "save 10 ms",
                "save all ms");
    for (int lines : {100, 1000, 3000}) {
        QString message;
        RPlan saved;
        const double saveMs = bestOf([&] {
            saved = newPlan(lines);
            if (!TPlanBill2::SaveBill(saved, message))
                std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
        });
        RPlan opened;
        TPlandlSet set;
        const double openMs = bestOf([&] {
            opened = RPlan();
            opened.Id = saved.Id;
            TPlanBill2::LoadBill(opened);
            set.SetAsDatas(opened.Lines);
        });
        opened.Lines = set.AsDatas();
        auto resave = [&](int changed) {
            return bestOf([&] {
                changeLines(opened, changed);
                if (!TPlanBill2::SaveBill(opened, message))
                    std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
            });
        };
        const double tenMs = resave(10);
        const double allMs = resave(lines);
        std::printf("%-10s %7d %12.1f %12.1f %12.1f %12.1f\n", "", lines, saveMs, openMs, tenMs, allMs);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InitDataAccess();
    const bool ok = RunOnBothEngines(QString(), [](const char *engine, bool) {
        prepare();
        run(engine);
    });
    DoneDataAccess();
    return ok ? 0 : 1;
}
