/*
 * Adds demonstration arrivals and builds single arrivals for callers. FillArrivalDemo makes
 * arrivals straight from audited plans and applications, makes sure order lines exist in each
 * delivery state, adds unordered goods and returns, and finally audits some unaudited arrivals.
 * TArrivalMaker holds the ids it picks from and fills whatever a source bill left open before
 * saving. Insert builds one arrival from given lines, taking the buyer and tax rate from the first
 * order it names, and ForOrderLine turns an order line into such a line.
 */
#include "maintenance/DemoArrivals.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "maintenance/AdminSession.h"
#include "maintenance/DemoParts.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/tracking/OrderProgress.h"

#include <QRandomGenerator>
#include <cmath>

namespace
{

// Turns a failed save into an EDatabaseError carrying the save's message.
void saveDemoArrival(RBuy &bill)
{
    QString message;
    if (!TBuyBill2::SaveBill(bill, message))
        throw EDatabaseError(S("演示到货未保存: ") + message);
}

// The buyer and tax rate of the order that order line OrdlId belongs to.
void takeOrderHeader(int ordlId, RBuy &bill)
{
    TMemDataSet ds;
    Database->OpenQuery(S("select m.BuymanId, m.TaxRate from buorderfrm m inner join buorderfrmdl d on "
                          "d.MastId=m.Id where d.dlId=:dlId"),
                        {DBParam(S("dlId"), ordlId)}, ds);
    // An unknown order line leaves the bill as it was.
    if (ds.IsEmpty())
        return;
    bill.BuymanId = VariantToInt(ds.ValueAt(0, 0));
    bill.TaxRate = VariantToInt(ds.ValueAt(0, 1));
}

// Makes the arrivals the demo adds to those of the orders.
class TArrivalMaker
{
  public:
    TArrivalMaker(TDatabase &db, QRandomGenerator &random) : random_(random)
    {
        suppliers_ = IntColumn(db, S("select Id from supplier order by Id"));
        employees_ = IntColumn(db, S("select Id from employee order by Id"));
        depts_ = IntColumn(db, S("select Id from departments order by Id"));
        wares_ = IntColumn(db, S("select Id from ware order by Id"));
        // The first type with a negative sign is used for returns; it is 0 when none exists, which
        // turns returns off.
        returnType_ = IntColumn(db, S("select Id from buytype where Sign<0 order by Id")).value(0);
        today_ = db.ServerNow().date();
    }
    // Pick indexes its list at random, so FillArrivalDemo makes nothing unless all four lists are
    // non-empty.
    bool Ready() const
    {
        return !suppliers_.isEmpty() && !employees_.isEmpty() && !depts_.isEmpty() && !wares_.isEmpty();
    }
    int Pick(const QList<int> &ids) { return ids[random_.bounded(int(ids.size()))]; }
    int ReturnType() const { return returnType_; }

    // Fills what the source left open (supplier, buyer, prices, a tax rate
    // now and then) and saves.
    void Save(RBuy &bill, const QDate &date)
    {
        // Dates later than the server's day are capped at it, so a plan date plus 24 days never
        // lands in the future.
        bill.BizDate = QDateTime(qMin(date, today_), QTime(0, 0));
        // Only fields below 1 are filled, so ids the source set are kept.
        if (bill.DeptId < 1)
            bill.DeptId = Pick(depts_);
        if (bill.SupplierId < 1)
            bill.SupplierId = Pick(suppliers_);
        if (bill.BuymanId < 1)
            bill.BuymanId = Pick(employees_);
        // One bill in three gets rate 13 or 17, replacing any earlier rate.
        if (random_.bounded(3) == 0)
            bill.TaxRate = random_.bounded(2) ? 13 : 17;
        // A four-digit number from 1000 to 9999, since the upper bound is exclusive.
        bill.OldCode = S("SH-%1").arg(random_.bounded(1000, 10000));
        for (RBuydl &line : bill.Lines) {
            // Missing quantities become 1 to 30. Missing or zero prices become 5.0 to 204.9, that
            // is 5 plus a tenth of a number from 0 to 1999.
            if (VariantToDouble(line.Qty) <= 0)
                line.Qty = 1 + random_.bounded(30);
            if (line.Price.isNull() || VariantToDouble(line.Price) == 0)
                line.Price = RoundTo(5 + random_.bounded(2000) / 10.0, 2);
            // Set after the rate may have changed, so every line carries the bill's final rate.
            line.Tax = bill.TaxRate;
        }
        saveDemoArrival(bill);
    }

    // An arrival of goods picked one by one (no order, plan or application).
    RBuy GoodsArrival(int typeId)
    {
        RBuy bill;
        bill.TypeId = typeId;
        bill.Note = typeId == 1 ? S("零星到货") : S("退货");
        // One to five lines, with quantities 1 to 40 for type 1 and 1 to 5 otherwise.
        const int lines = 1 + random_.bounded(5);
        for (int l = 0; l < lines; ++l) {
            RBuydl line;
            line.WareId = Pick(wares_);
            line.Qty = 1 + random_.bounded(typeId == 1 ? 40 : 5);
            bill.Lines.append(line);
        }
        return bill;
    }

    QDate Today() const { return today_; }

  private:
    QRandomGenerator &random_;
    QList<int> suppliers_, employees_, depts_, wares_;
    int returnType_ = 0;
    QDate today_;
};

} // namespace

int DemoArrivals::Insert(const QDate &bizDate, int supplierId, int deptId, const QList<RLine> &lines, int typeId,
                         const QString &code)
{
    RBuy bill;
    bill.BizDate = QDateTime(bizDate, QTime(0, 0));
    bill.SupplierId = supplierId;
    bill.DeptId = deptId;
    bill.TypeId = typeId;
    // Stays -1 when no line names an order.
    bill.BuymanId = -1;
    // Runs before the lines are built so that each line's Tax copies the order's rate.
    for (const RLine &l : lines)
        if (l.OrdlId >= 1) {
            takeOrderHeader(l.OrdlId, bill);
            break;
        }
    for (const RLine &l : lines) {
        RBuydl line;
        line.WareId = l.WareId;
        line.WareColor = l.WareColor;
        line.WareSize = l.WareSize;
        line.WareProp = l.WareProp;
        line.Qty = l.Qty;
        line.Price = l.Price;
        line.Tax = bill.TaxRate;
        line.OrdlId = l.OrdlId;
        line.PlandlId = l.PlandlId;
        line.AppdlId = l.AppdlId;
        bill.Lines.append(line);
    }
    // Commit is reached only after both the save and the optional code update succeed.
    TTransaction transaction(*Database);
    saveDemoArrival(bill);
    // A non-empty code replaces the number the save gave the arrival.
    if (!code.isEmpty())
        Database->ExecSql(S("update buy set Code=:Code where Id=:Id"), {DBParam(S("Code"), code), DBParam(S("Id"), bill.Id)});
    transaction.Commit();
    return bill.Id;
}

DemoArrivals::RLine DemoArrivals::ForOrderLine(int ordlId, const QVariant &qty)
{
    TMemDataSet ds;
    Database->OpenQuery(S("select WareId, WareColor, WareSize, WareProp, Price, PlandlId, AppdlId from buorderfrmdl "
                          "where dlId=:dlId"),
                        {DBParam(S("dlId"), ordlId)}, ds);
    RLine l;
    l.Qty = qty;
    l.OrdlId = ordlId;
    // An unknown order line yields only the quantity and OrdlId.
    if (ds.IsEmpty())
        return l;
    l.WareId = VariantToInt(ds.ValueAt(0, 0));
    l.WareColor = ds.ValueAt(0, 1).toString();
    l.WareSize = ds.ValueAt(0, 2).toString();
    l.WareProp = ds.ValueAt(0, 3).toString();
    l.Price = ds.ValueAt(0, 4);
    l.PlandlId = VariantToInt(ds.ValueAt(0, 5));
    l.AppdlId = VariantToInt(ds.ValueAt(0, 6));
    return l;
}

void DemoArrivals::FillArrivalDemo(TDatabase &db, int scale)
{
    const TAdminSession session(db, S("sa"));
    // Seeded from the number of arrivals, so a second run differs from the first.
    QRandomGenerator random(quint32(20150520 + IntColumn(db, S("select count(*) from buy")).value(0)));
    TArrivalMaker maker(db, random);
    if (!maker.Ready())
        return;

    // Straight from audited plans and applications (goods bought without an
    // order), each once.
    const QList<int> plans = IntColumn(db, S("select Id from buplanfrm p where CheckTime is not null and not exists "
                                          "(select 1 from buplanfrmdl pd inner join buydl d on d.PlandlId=pd.dlId "
                                          "where pd.MastId=p.Id and d.OrdlId is null) order by Id desc"));
    // The query above takes audited plans that have no arrival line outside an order, newest
    // first. At most Scale of them are used, each arriving 5 to 24 days after its plan, capped at
    // today.
    for (int n = 0; n < qMin(int(plans.size()), scale); ++n) {
        RPlan plan;
        plan.Id = plans[n];
        if (!TPlanBill2::LoadBill(plan) || plan.Lines.isEmpty())
            continue;
        RBuy bill;
        TBuyBill2::NewFromPlan(plan, bill);
        maker.Save(bill, plan.BizDate.toDateTime().date().addDays(5 + random.bounded(20)));
    }
    const QList<int> apps = IntColumn(db, S("select Id from buappfrm a where CheckTime is not null and not exists "
                                         "(select 1 from buappfrmdl ad inner join buydl d on d.AppdlId=ad.dlId "
                                         "where ad.MastId=a.Id and d.OrdlId is null) order by Id desc"));
    for (int n = 0; n < qMin(int(apps.size()), scale); ++n) {
        RApp app;
        app.Id = apps[n];
        if (!TAppBill2::LoadBill(app) || app.Lines.isEmpty())
            continue;
        RBuy bill;
        TBuyBill2::NewFromApp(app, bill);
        // Part of what was applied for, now and then.
        for (RBuydl &line : bill.Lines)
            if (random.bounded(3) == 0)
                line.Qty = qMax(1.0, std::floor(VariantToDouble(line.Qty) / 2));
        maker.Save(bill, app.BizDate.toDateTime().date().addDays(5 + random.bounded(20)));
    }

    // Every delivery state of an order line occurs: partly arrived, arrived
    // exactly and over-delivered, whatever the orders' arrivals gave.
    {
        TOrderProgress tracking;
        tracking.OpenWhere();
        bool partly = false, exactly = false, over = false;
        ROrderProgresses untouched;
        // Positions of every row, so AsDatas returns the whole tracking set.
        QList<int> positions(tracking.DataSet()->RecordCount());
        for (int r = 0; r < positions.size(); ++r)
            positions[r] = r;
        for (const ROrderProgress &row : tracking.AsDatas(positions)) {
            // Rows with a ComId take no part in either the state check or the candidates.
            if (!row.ComId.isNull())
                continue;
            const double done = VariantToDouble(row.CompleteQty), rest = VariantToDouble(row.ResidualQty);
            // A candidate needs nothing arrived and at least 2 outstanding, so half of it rounded
            // down is still at least 1. Any other row with something arrived sets the state its
            // residual shows: positive means partly, zero means exactly, negative means over.
            if (done == 0 && rest >= 2)
                untouched << row;
            else if (done > 0)
                (rest > 0 ? partly : rest == 0 ? exactly : over) = true;
        }
        auto deliver = [&](double share, double extra) {
            if (untouched.isEmpty())
                return;
            RBuy bill;
            TBuyBill2::NewFromOrderProgress({untouched.takeFirst()}, bill);
            const double rest = VariantToDouble(bill.Lines[0].Qty);
            // The rest is read from the first line's quantity, and each call uses up a different
            // candidate. With 5 outstanding, half gives 2, exactly gives 5 and over gives 7.
            bill.Lines[0].Qty = std::floor(rest * share) + extra;
            maker.Save(bill, maker.Today());
        };
        // Only the states the existing arrivals lack are made; once the candidates run out,
        // nothing more is added.
        if (!partly)
            deliver(0.5, 0);
        if (!exactly)
            deliver(1, 0);
        if (!over)
            deliver(1, 2);
    }

    // Goods without any order, and returns of such goods.
    for (int n = 0; n < 2 * scale; ++n) {
        RBuy bill = maker.GoodsArrival(1);
        // Dated up to 149 days back.
        maker.Save(bill, maker.Today().addDays(-random.bounded(150)));
    }
    // Returns are made only when a return type exists, max(1, scale/2) of them, so scale 1 or 2
    // gives one and scale 5 gives two, dated up to 59 days back.
    if (maker.ReturnType() >= 1)
        for (int n = 0; n < qMax(1, scale / 2); ++n) {
            RBuy bill = maker.GoodsArrival(maker.ReturnType());
            maker.Save(bill, maker.Today().addDays(-random.bounded(60)));
        }

    // About two in three arrivals are audited (by the administrator, when
    // made).
    for (int id : IntColumn(db, S("select Id from buy where CheckTime is null order by Id")))
        if (random.bounded(3) != 0)
            db.ExecSql(S("update buy set Checkman=:Checkman, CheckTime=BillTime where Id=:Id"),
                       {DBParam(S("Checkman"), S("sa")), DBParam(S("Id"), id)});
}

// Ids of every audited arrival in ascending order.
QList<int> DemoArrivals::AuditedArrivals(TDatabase &db)
{
    return IntColumn(db, S("select Id from buy where CheckTime is not null order by Id"));
}
