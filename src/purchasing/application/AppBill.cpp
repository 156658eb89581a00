/*
 * Stores purchase applications: a static descriptor gives the tables' columns, load statements and
 * delete checks, and the traits turn headers and lines into parameters and back. Creation helpers
 * build new applications from a plan, from ticked plan tracking rows, from a goods row or from a
 * plan row. Each of these fills buyers from the goods' catalogue node. SetLineBuyer changes one
 * stored line's buyer and bumps the application's version in one transaction.
 */
#include "purchasing/application/AppBill.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Utf8.h"
#include "master/EmployeeSet.h"
#include "master/WareSet.h"
#include "purchasing/application/AppdlSet.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/tracking/CataAssign.h"

#include <QHash>

namespace {

TBillDescriptor appDescriptor()
{
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::App);
    d.HeaderColumns = {S("AppName"), S("AppCode"), S("BizDate"), S("DeptId"), S("TimeLimit"), S("AppmanId")};
    d.LineColumns = {S("WareId"),   S("WareColor"), S("WareSize"), S("WareProp"), S("Qty"),    S("Price"),
                     S("Fund"),     S("PrePrice"),  S("Purpose"),  S("Deadline"), S("dlNote"), S("BuymanId")};
    d.LoadHeaderSql = S("select p.Id, p.DeptId, d.Name as DeptName, p.Code, p.AppName, p.AppCode, p.BizDate, "
                        "p.TimeLimit, p.AppmanId, e.Name as AppmanName, p.Billman, p.BillTime, p.Checkman, "
                        "p.CheckTime, p.Note, p.Version from ((buappfrm p left join departments d on p.DeptId=d.Id) left join "
                        "employee e on p.AppmanId=e.Id) where p.Id=:Id");
    d.LoadLinesSql = S("SELECT d.*, e.Name as BuymanName, pm.Code as PlanCode, ") + WareTextSelect()
        + S(" FROM ((((buappfrmdl AS d INNER JOIN ware AS w ON d.WareId=w.Id) left join buplanfrmdl pd on "
            "pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) left join employee e on "
            "e.Id=d.BuymanId) where d.MastId=:MastId order by d.dlId");
    // Each entry pairs a query on line :dlId with a message whose %1 takes the Code the query
    // returns. These cover receipts, orders and inquiries.
    d.LineRefChecks = {
        {S("select bm.Code from (buydl bd inner join buy bm on bm.Id=bd.MastId) where bd.AppdlId=:dlId"),
         S("收货单%1已引用此记录，不能删除； 除非先删除收货单上的记录")},
        {S("select om.Code from (buorderfrmdl od inner join buorderfrm om on om.Id=od.MastId) where od.AppdlId=:dlId"),
         S("订单%1已引用此记录，不能删除；除非先删除订单上的记录")},
        {S("select im.Code from (buinquiryfrmdl id inner join buinquiryfrm im on im.Id=id.MastId) where "
           "id.AppdlId=:dlId"),
         S("询价单%1已引用此记录，不能删除；除非先删除相应询价记录")},
    };
    // Inquiries made from the application do not keep it from being deleted:
    // their lines let go of its lines instead (the inquiries count as changed,
    // so a copy open elsewhere cannot write the link back).
    d.DeleteUnlinkSql = {
        S("update buinquiryfrm set Version=coalesce(Version,0)+1 where Id in (select id.MastId from buinquiryfrmdl id "
          "inner join buappfrmdl ad on ad.dlId=id.AppdlId where ad.MastId=:Id)"),
        S("update buinquiryfrmdl set AppdlId=null where AppdlId in (select dlId from buappfrmdl where MastId=:Id)"),
    };
    // Whole-bill checks cover only orders and receipts, and the unlink statements above handle
    // inquiries. Those statements run in order: the version bump finds the inquiries through
    // AppdlId, which the second statement then clears.
    d.BillRefChecks = {
        {S("select om.Code from ((buappfrmdl a inner join buorderfrmdl o on a.dlId=o.AppdlId) inner join "
           "buorderfrm om on o.MastId=om.Id) where a.MastId=:Id"),
         S("订单%1已经引用本单明细,不允许删除,除非先删除相应的订单记录.")},
        {S("select bm.Code from ((buappfrmdl a inner join buydl b on a.dlId=b.AppdlId) inner join buy bm on "
           "b.MastId=bm.Id) where a.MastId=:Id"),
         S("收货单%1已经引用本单明细,不允许删除,除非先删除相应的收货单记录.")},
    };
    // Called once every column list and statement is set.
    d.Prepare();
    return d;
}

// The buyer of the goods' own catalogue node, when there is one.
void setBuyer(RAppdl &line)
{
    // When the goods have no buyer, the line keeps the buyer it already had.
    REmployee buyer;
    if (TCataAssignSet::BuyerOfWare(line.WareId, buyer)) {
        line.BuymanId = buyer.Id;
        line.BuymanName = buyer.Name;
    }
}

// The buyers of many lines, looked up once per goods.
void setBuyers(RAppdls &lines)
{
    // Cached by WareId, so three lines of the same goods cost one lookup. A goods with no buyer
    // sets its lines to buyer 0 and an empty name.
    QHash<int, RAppdl> buyers;
    for (RAppdl &line : lines) {
        auto it = buyers.find(line.WareId);
        if (it == buyers.end()) {
            RAppdl found;
            found.WareId = line.WareId;
            setBuyer(found);
            it = buyers.insert(line.WareId, found);
        }
        line.BuymanId = it->BuymanId;
        line.BuymanName = it->BuymanName;
    }
}

// The header of a new application: stamped, no applicant, no time limit.
void newHeader(RApp &app, int deptId, const QString &note)
{
    // Reset to a default header before stamping, so nothing from the caller's RApp survives.
    // AppmanId -1 means no applicant.
    app = RApp();
    BillNewFrom::Stamp(app);
    app.DeptId = deptId;
    app.AppmanId = -1;
    app.Note = note;
}

} // namespace

const TBillDescriptor &TAppTraits::Descriptor()
{
    // Built once, on first use, and shared by every later call.
    static const TBillDescriptor d = appDescriptor();
    return d;
}

void TAppTraits::HeaderValues(const RApp &app, TDBParameters &values)
{
    values << DBParam(S("AppName"), app.AppName) << DBParam(S("AppCode"), app.AppCode)
           << DBParam(S("BizDate"), app.BizDate) << DBParam(S("DeptId"), KeyOrNull(app.DeptId))
           << DBParam(S("TimeLimit"), app.TimeLimit) << DBParam(S("AppmanId"), KeyOrNull(app.AppmanId))
           << DBParam(S("Note"), app.Note);
}

// A PlandlId below 1 is stored as NULL, which keeps lines not from a plan unlinked.
void TAppTraits::LineValues(const RAppdl &line, TDBParameters &values)
{
    BillStore::AddLineValues(line, values);
    values << DBParam(S("PrePrice"), line.PrePrice) << DBParam(S("Purpose"), line.Purpose)
           << DBParam(S("Deadline"), line.Deadline) << DBParam(S("BuymanId"), KeyOrNull(line.BuymanId))
           << DBParam(S("PlandlId"), line.PlandlId >= 1 ? QVariant(line.PlandlId) : QVariant());
}

// The header is read from row 0 of the loaded set.
void TAppTraits::ReadHeader(const TMemDataSet &ds, RApp &app)
{
    BillStore::ReadHead(ds, app);
    const BillStore::TColumns c(ds);
    app.AppName = c.Value(0, S("AppName")).toString();
    app.AppCode = c.Value(0, S("AppCode")).toString();
    app.AppmanId = VariantToInt(c.Value(0, S("AppmanId")));
    app.AppmanName = c.Value(0, S("AppmanName")).toString();
    app.DeptId = VariantToInt(c.Value(0, S("DeptId")));
    app.DeptName = c.Value(0, S("DeptName")).toString();
    app.TimeLimit = c.Value(0, S("TimeLimit"));
}

void TAppTraits::ReadLine(const BillStore::TLineReader &reader, int row, RAppdl &line)
{
    reader.Read(row, line);
    const BillStore::TColumns &c = reader.Columns();
    line.PrePrice = c.Value(row, S("PrePrice"));
    line.Purpose = c.Value(row, S("Purpose")).toString();
    line.Deadline = c.Value(row, S("Deadline"));
    line.BuymanId = VariantToInt(c.Value(row, S("BuymanId")));
    line.BuymanName = c.Value(row, S("BuymanName")).toString();
    line.PlanCode = c.Value(row, S("PlanCode")).toString();
    line.PlandlId = VariantToInt(c.Value(row, S("PlandlId")));
}

// Without a current row, 0 is passed as the line id to the id-based check.
bool TAppBill2::CanDeleteLine(const TAppdlSet &lines, QString &message)
{
    const bool hasRow = lines.DataSet()->Active() && !lines.DataSet()->IsEmpty();
    return CanDeleteLine(hasRow ? lines.dlIdFld->AsInteger() : 0, message);
}

void TAppBill2::NewFromPlan(const RPlan &plan, RApp &app)
{
    newHeader(app, plan.DeptId, plan.Note);
    app.Lines.reserve(plan.Lines.size());
    for (const RPlandl &pl : plan.Lines)
        app.Lines.append(BillNewFrom::PlanDocLine<RAppdl>(plan, pl));
    setBuyers(app.Lines);
}

// Header values come from the first row kept after filtering, not from the first ticked row.
bool TAppBill2::NewFromPlanProgress(const RPlanProgresses &ticked, RApp &app, int *skipped)
{
    const RPlanProgresses rows = BillNewFrom::RowsWithQtyLeft(
        ticked, [](const RPlanProgress &row) { return BillNewFrom::Remaining(row.PlanQty, row.ArriveQty); }, skipped);
    if (rows.isEmpty())
        return false;
    newHeader(app, rows.first().DeptId, rows.first().Note);
    app.Lines.reserve(rows.size());
    for (const RPlanProgress &row : rows) {
        RAppdl line = BillNewFrom::GoodsLine<RAppdl>(row, BillNewFrom::Remaining(row.PlanQty, row.ArriveQty));
        line.Price = row.Price;
        // Quantity, price and Fund pass through NormaliseBillLine after the plan price is set.
        NormaliseBillLine(line.Qty, line.Price, line.Fund);
        line.PlanCode = row.Code;
        line.PlandlId = row.PlandlId;
        app.Lines.append(std::move(line));
    }
    setBuyers(app.Lines);
    return true;
}

bool TAppBill2::SetLineBuyer(int dlId, int buyerId)
{
    // A line id below 1 returns false before any database access.
    if (dlId < 1)
        return false;
    const TDBParameter line = DBParam(S("dlId"), dlId);
    TTransaction transaction(*Database);
    // The update must touch exactly one line. Otherwise the function returns false before Commit,
    // and the version is not bumped.
    if (Database->ExecSql(S("update buappfrmdl set BuymanId=:BuymanId where dlId=:dlId"),
                          {DBParam(S("BuymanId"), KeyOrNull(buyerId)), line})
        != 1)
        return false;
    // Runs in the same transaction, so the buyer change and the version bump are committed
    // together.
    Database->ExecSql(S("update buappfrm set Version=coalesce(Version,0)+1 where Id=(select MastId from buappfrmdl "
                        "where dlId=:dlId)"),
                      {line});
    transaction.Commit();
    return true;
}

RAppdl TAppBill2::LineFromWare(const RWare &ware)
{
    RAppdl line = BillNewFrom::WareLine<RAppdl>(ware);
    setBuyer(line);
    return line;
}

RAppdl TAppBill2::LineFromPlanProgress(const RPlanProgress &row)
{
    RAppdl line = BillNewFrom::PlanRowLine<RAppdl>(row);
    setBuyer(line);
    return line;
}

// Dates are converted to text with StoredDateText, while the other values are passed as stored.
QList<QPair<QString, QString>> TAppBill2::PrintValues(const RApp &app)
{
    return {{S("Code"), app.Code},
            {S("AppName"), app.AppName},
            {S("Dept"), app.DeptName},
            {S("BizDate"), StoredDateText(app.BizDate)},
            {S("TimeLimit"), StoredDateText(app.TimeLimit)},
            {S("AppCode"), app.AppCode},
            {S("AppmanName"), app.AppmanName},
            {S("Billman"), app.Billman},
            {S("BillTime"), StoredDateText(app.BillTime)},
            {S("Checkman"), app.Checkman},
            {S("CheckTime"), StoredDateText(app.CheckTime)},
            {S("Note"), app.Note}};
}
