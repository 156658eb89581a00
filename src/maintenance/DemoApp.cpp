/*
 * Adds demonstration purchase applications to a database. It makes sure buyers exist, gives
 * catalogue nodes buyers, derives applications from audited plans that have none, adds unplanned
 * applications, and marks some plan and application lines as terminated. The random generator is
 * seeded from the current count of applications, so the same database gives the same run and a
 * second run differs. Saving goes through the application bill's own save, and auditing is then
 * written directly to the header row.
 */
#include "maintenance/DemoParts.h"

#include "data/Utf8.h"
#include "maintenance/AdminSession.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "master/EmployeeSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/tracking/CataAssign.h"
#include "session/Operator.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

// Throws when the save fails, so the run stops at the first application that cannot be saved. The
// audit update uses Id and BillTime as the save left them.
void saveAudited(RApp &app, bool audited, const QDate &bizDate)
{
    app.BizDate = QDateTime(bizDate, QTime(0, 0));
    QString message;
    if (!TAppBill2::SaveBill(app, message))
        throw EDatabaseError(S("演示申请单未保存: ") + message);
    if (audited)
        Database->ExecSql(S("update buappfrm set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
                          {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), app.BillTime),
                           DBParam(S("Id"), app.Id)});
}

// Leaves the line's buyer as it was when no buyer is assigned for the ware.
void setBuyer(RAppdl &line)
{
    REmployee buyer;
    if (TCataAssignSet::BuyerOfWare(line.WareId, buyer)) {
        line.BuymanId = buyer.Id;
        line.BuymanName = buyer.Name;
    }
}

} // namespace

void FillAppDemo(TDatabase &db, int scale)
{
    const TAdminSession session(db, S("sa"));
    QList<int> employees = IntColumn(db, S("select Id from employee order by Id"));
    // Every later pick indexes employees at random, so an empty table first gets three employees
    // with Ids 1 to 3.
    if (employees.isEmpty()) {
        for (int i = 1; i <= 3; ++i)
            db.ExecSql(S("insert into employee(Id, Name) values (:Id, :Name)"),
                       {DBParam(S("Id"), i), DBParam(S("Name"), S("采购员%1").arg(i))});
        employees = IntColumn(db, S("select Id from employee order by Id"));
    }
    QRandomGenerator random(quint32(20130117 + IntColumn(db, S("select count(*) from buappfrm")).value(0)));

    // Catalogue buyers: every other node without one gets an employee.
    const QList<int> nodes = IntColumn(db, S("select Id from wareclass where BuymanId is null order by Id"));
    // Steps by two: of the nodes without a buyer, in Id order, the first, third, fifth and so on
    // get one.
    for (int i = 0; i < nodes.size(); i += 2)
        db.ExecSql(S("update wareclass set BuymanId=:BuymanId where Id=:Id"),
                   {DBParam(S("BuymanId"), employees[random.bounded(int(employees.size()))]), DBParam(S("Id"), nodes[i])});

    // Applications from audited plans that have none yet.
    const QList<int> plans = IntColumn(db, S("select Id from buplanfrm p where CheckTime is not null and not exists "
                                          "(select 1 from buplanfrmdl pd inner join buappfrmdl ad on "
                                          "ad.PlandlId=pd.dlId where pd.MastId=p.Id) order by Id"));
    // At most three per scale; for example, scale 2 makes up to six.
    const int fromPlans = qMin(int(plans.size()), 3 * scale);
    for (int n = 0; n < fromPlans; ++n) {
        RPlan plan;
        plan.Id = plans[n];
        if (!TPlanBill2::LoadBill(plan))
            continue;
        RApp app;
        TAppBill2::NewFromPlan(plan, app);
        app.AppName = S("%1申请").arg(plan.PlanName);
        app.AppmanId = employees[random.bounded(int(employees.size()))];
        // One line in four asks for half its quantity, rounded down but at least 1: 7 becomes 3,
        // and 1 stays 1.
        for (RAppdl &line : app.Lines) {
            setBuyer(line);
            if (random.bounded(4) == 0) // part of the plan line only
                line.Qty = qMax(1.0, std::floor(VariantToDouble(line.Qty) / 2));
        }
        // Two in three are audited, and the date falls 0 to 4 days after the plan's.
        saveAudited(app, random.bounded(3) > 0, plan.BizDate.toDateTime().date().addDays(random.bounded(5)));
    }

    // Applications of goods not planned.
    const QList<int> wares = IntColumn(db, S("select Id from ware order by Id"));
    const QList<int> depts = IntColumn(db, S("select Id from departments order by Id"));
    const QDate today = db.ServerNow().date();
    // Skipped entirely when there are no wares or departments to pick from.
    for (int n = 0; n < 2 * scale && !wares.isEmpty() && !depts.isEmpty(); ++n) {
        RApp app;
        app.DeptId = depts[random.bounded(int(depts.size()))];
        app.AppmanId = employees[random.bounded(int(employees.size()))];
        app.AppName = S("零星申请%1").arg(n + 1);
        // Zero-padded to three digits, so the first is SQ-001.
        app.AppCode = S("SQ-%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        app.Note = S("示范数据");
        // Three to eight lines with quantities 1 to 50; each application is audited with a chance
        // of one in two and dated up to 89 days before the server date.
        const int lines = 3 + random.bounded(6);
        for (int l = 0; l < lines; ++l) {
            RAppdl line;
            line.WareId = wares[random.bounded(int(wares.size()))];
            line.Qty = 1 + random.bounded(50);
            line.Purpose = l % 2 ? S("生产") : S("维修");
            setBuyer(line);
            app.Lines.append(line);
        }
        saveAudited(app, random.bounded(2) == 0, today.addDays(-random.bounded(90)));
    }

    // Lines stopped by hand.
    for (int id : IntColumn(db, S("select dlId from buplanfrmdl d where not exists (select 1 from buplancom c where "
                                "c.PlandlId=d.dlId) order by dlId")))
        if (random.bounded(15) == 0)
            db.ExecSql(S("insert into buplancom(PlandlId) values (:Id)"), {DBParam(S("Id"), id)});
    // Plan lines above get a termination mark with a chance of about one in fifteen. Here about
    // one in ten application lines still without a mark gets one, including lines made earlier in
    // this run.
    for (int id : IntColumn(db, S("select dlId from buappfrmdl d where not exists (select 1 from buappcom c where "
                                "c.AppdlId=d.dlId) order by dlId")))
        if (random.bounded(10) == 0)
            db.ExecSql(S("insert into buappcom(AppdlId) values (:Id)"), {DBParam(S("Id"), id)});
}
