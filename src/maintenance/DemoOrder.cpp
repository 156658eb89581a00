/*
 * Generates demo purchase orders from audited plans, applications and inquiries, plus orders
 * composed line by line, and then marks a random share of order lines as stopped. TOrderMaker
 * fills whatever the source left unset (supplier, buyer, quantities, prices, terms), saves through
 * TOrderBill2, audits about four orders in five by setting Checkman and CheckTime directly, and
 * inserts arrivals and occasional returns for the audited ones through DemoArrivals. One
 * QRandomGenerator, seeded from the current order count, is shared by FillOrderDemo and the maker,
 * so the order of the calls fixes which draws each step gets. Every order and arrival date is
 * capped at the server's today.
 */
#include "maintenance/DemoParts.h"

#include "data/Utf8.h"
#include "maintenance/AdminSession.h"
#include "maintenance/DemoArrivals.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/order/OrderBill.h"
#include "purchasing/plan/PlanBill.h"

#include <QRandomGenerator>
#include <cmath>

namespace
{

// Holds the supplier and employee ids read once at construction and borrows the caller's generator
// by reference, so the maker must not outlive that generator.
class TOrderMaker
{
  public:
    TOrderMaker(TDatabase &db, QRandomGenerator &random) : db_(db), random_(random)
    {
        suppliers_ = IntColumn(db, S("select Id from supplier order by Id"));
        employees_ = IntColumn(db, S("select Id from employee order by Id"));
        today_ = db.ServerNow().date();
    }
    // Pick indexes with bounded(size), which needs a non-empty list, so callers check Ready before
    // picking.
    bool Ready() const { return !suppliers_.isEmpty() && !employees_.isEmpty(); }
    int Pick(const QList<int> &ids) { return ids[random_.bounded(int(ids.size()))]; }
    const QList<int> &Suppliers() const { return suppliers_; }

    // Fills what the source left open, saves, audits most orders and lets
    // arrivals come for the audited ones.
    void Save(ROrder &bill, const QDate &date)
    {
        // The cap keeps orders dated a few days after a recent source from lying in the future.
        bill.BizDate = QDateTime(qMin(date, today_), QTime(0, 0));
        // Ids below 1 count as unset; ids the source already gave are kept.
        if (bill.SupplierId < 1)
            bill.SupplierId = Pick(suppliers_);
        if (bill.BuymanId < 1)
            bill.BuymanId = Pick(employees_);
        // Half the orders get a time limit of 10 to 49 days after the business date.
        if (random_.bounded(2) == 0)
            bill.TimeLimit = QDateTime(bill.BizDate.toDateTime().date().addDays(10 + random_.bounded(40)), QTime(0, 0));
        bill.OldCode = S("HT-%1").arg(random_.bounded(1000, 10000));
        bill.Paymethod = random_.bounded(2) ? S("月结30天") : S("货到付款");
        // A non-positive quantity becomes 1 to 40; a missing or zero price becomes 5.0 to 204.9 in
        // steps of 0.1.
        for (ROrderdl &line : bill.Lines) {
            if (VariantToDouble(line.Qty) <= 0)
                line.Qty = 1 + random_.bounded(40);
            if (line.Price.isNull() || VariantToDouble(line.Price) == 0)
                line.Price = RoundTo(5 + random_.bounded(2000) / 10.0, 2);
        }
        QString message;
        if (!TOrderBill2::SaveBill(bill, message))
            throw EDatabaseError(S("演示订单未保存: ") + message);
        if (random_.bounded(5) == 0)
            return; // stays unaudited, nothing arrives
        // The audit update uses bill.Id and bill.BillTime as they stand after the save.
        db_.ExecSql(
            S("update buorderfrm set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
            {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), bill.BillTime), DBParam(S("Id"), bill.Id)});
        arrive(bill);
    }

  private:
    // Deliveries of the whole order, of part of it, more than ordered, or
    // nothing yet; now and then a return of a delivered line.
    void arrive(const ROrder &bill)
    {
        // Kind 0 (one in six) delivers nothing; kind 1 halves every line; kind 2 over-delivers
        // about one line in three; any kind other than 1 also halves a line one time in four.
        const int kind = random_.bounded(6);
        if (kind == 0)
            return;
        QList<DemoArrivals::RLine> lines, returns;
        for (const ROrderdl &line : bill.Lines) {
            const double qty = VariantToDouble(line.Qty);
            double delivered = qty;
            // Halving floors, so quantity 7 delivers 3 and quantity 1 delivers 0.
            if (kind == 1 || random_.bounded(4) == 0)
                delivered = std::floor(qty / 2);
            else if (kind == 2 && random_.bounded(3) == 0)
                delivered = qty + 1 + random_.bounded(3);
            // Lines halved down to nothing get no arrival line and no return.
            if (delivered <= 0)
                continue;
            lines << DemoArrivals::ForOrderLine(line.dlId, delivered);
            // About one delivered line in twelve is partly returned: a third of the delivered
            // quantity, floored, but at least 1, so 10 gives 3 and 2 gives 1.
            if (random_.bounded(12) == 0)
                returns << DemoArrivals::ForOrderLine(line.dlId, qMax(1.0, std::floor(delivered / 3)));
        }
        // Goods arrive 3 to 22 days after the order date, never after today.
        const QDate date = qMin(today_, bill.BizDate.toDateTime().date().addDays(3 + random_.bounded(20)));
        if (!lines.isEmpty())
            DemoArrivals::Insert(date, bill.SupplierId, bill.DeptId, lines);
        // Returns are dated five days after the arrival, again capped at today.
        if (!returns.isEmpty())
            DemoArrivals::Insert(qMin(today_, date.addDays(5)), bill.SupplierId, bill.DeptId, returns, 2);
    }

    TDatabase &db_;
    QRandomGenerator &random_;
    QList<int> suppliers_, employees_;
    QDate today_;
};

} // namespace

void FillOrderDemo(TDatabase &db, int scale)
{
    const TAdminSession session(db, S("sa"));
    // The seed adds the stored order count to a fixed base, so the same database contents give the
    // same draws; value(0) yields 0 when the count query returns no row.
    QRandomGenerator random(quint32(20150412 + IntColumn(db, S("select count(*) from buorderfrm")).value(0)));
    TOrderMaker maker(db, random);
    const QList<int> depts = IntColumn(db, S("select Id from departments order by Id"));
    const QList<int> wares = IntColumn(db, S("select Id from ware order by Id"));
    // Without suppliers, employees, departments and wares nothing is generated.
    if (!maker.Ready() || depts.isEmpty() || wares.isEmpty())
        return;

    // From audited plans, applications and inquiries that have no order yet.
    const QList<int> plans = IntColumn(db, S("select Id from buplanfrm p where CheckTime is not null and not exists "
                                          "(select 1 from buplanfrmdl pd inner join buorderfrmdl d on "
                                          "d.PlandlId=pd.dlId where pd.MastId=p.Id) order by Id"));
    // At most 2 * scale orders per source, taken in Id order; a source that fails to load is
    // skipped but still counts toward that limit.
    for (int n = 0; n < qMin(int(plans.size()), 2 * scale); ++n) {
        RPlan plan;
        plan.Id = plans[n];
        if (!TPlanBill2::LoadBill(plan))
            continue;
        ROrder bill;
        TOrderBill2::NewFromPlan(plan, bill);
        // Orders follow their plan by 2 to 7 days.
        maker.Save(bill, plan.BizDate.toDateTime().date().addDays(2 + random.bounded(6)));
    }
    const QList<int> apps = IntColumn(db, S("select Id from buappfrm a where CheckTime is not null and not exists "
                                         "(select 1 from buappfrmdl ad inner join buorderfrmdl d on "
                                         "d.AppdlId=ad.dlId where ad.MastId=a.Id) order by Id"));
    for (int n = 0; n < qMin(int(apps.size()), 2 * scale); ++n) {
        RApp app;
        app.Id = apps[n];
        if (!TAppBill2::LoadBill(app))
            continue;
        ROrder bill;
        TOrderBill2::NewFromApp(app, bill);
        maker.Save(bill, app.BizDate.toDateTime().date().addDays(2 + random.bounded(6)));
    }
    // Inquiries are taken newest first and, unlike plans and applications, are not filtered by
    // having no order yet.
    const QList<int> inquiries = IntColumn(db, S("select Id from buinquiryfrm where CheckTime is not null order by "
                                              "BizDate desc, Id desc"));
    for (int n = 0; n < qMin(int(inquiries.size()), 2 * scale); ++n) {
        RInquiry inquiry;
        inquiry.Id = inquiries[n];
        if (!TInquiryBill2::LoadBill(inquiry))
            continue;
        // At the agreed prices where there are some, as price management
        // orders.
        for (RInquirydl &line : inquiry.Lines)
            if (!line.ExecutePrice.isNull())
                line.Price = line.ExecutePrice;
        ROrder bill;
        TOrderBill2::NewFromInquiry(inquiry, bill);
        // Orders follow their inquiry by 1 to 4 days.
        maker.Save(bill, inquiry.BizDate.toDateTime().date().addDays(1 + random.bounded(4)));
    }

    // Orders of goods picked one by one: their discounts are typed on some
    // lines only.
    const QDate today = db.ServerNow().date();
    // 3 * scale direct orders, each of 2 to 7 lines; prices stay unset here so Save draws them.
    for (int n = 0; n < 3 * scale; ++n) {
        ROrder bill;
        bill.DeptId = maker.Pick(depts);
        bill.SupplierId = maker.Pick(maker.Suppliers());
        bill.TypeId = 1;
        bill.Note = S("示范订单");
        const int lines = 2 + random.bounded(6);
        for (int l = 0; l < lines; ++l) {
            ROrderdl line;
            line.WareId = maker.Pick(wares);
            line.Qty = 1 + random.bounded(60);
            // A third of the lines have no discount, a third 1.0 and a third 0.95.
            const int d = random.bounded(3);
            line.Discount = d == 0 ? QVariant() : QVariant(d == 1 ? 1.0 : 0.95);
            bill.Lines.append(line);
        }
        // Dated up to 119 days back.
        maker.Save(bill, today.addDays(-random.bounded(120)));
    }

    // Open lines stopped by hand.
    for (int id : IntColumn(db, S("select dlId from buorderfrmdl d where not exists (select 1 from buordercom c where "
                               "c.OrdlId=d.dlId) order by dlId")))
        if (random.bounded(12) == 0)
            db.ExecSql(S("insert into buordercom(OrdlId) values (:Id)"), {DBParam(S("Id"), id)});
}
