/*
 * Describes purchase plans to the shared bill store. planDescriptor sets the columns, load queries
 * and reference checks, and Descriptor builds it once. TPlanTraits copies RPlan and RPlandl to
 * query parameters and reads them back from data sets. TPlanBill2 adds the editor's line delete
 * check and the named values for printing.
 */
#include "purchasing/plan/PlanBill.h"

#include "data/Utf8.h"
#include "purchasing/plan/PlandlSet.h"

namespace {

TBillDescriptor planDescriptor()
{
    // Starts from the plan kind's defaults in TBillDescriptor::Of, then sets the plan's own
    // columns and queries.
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Plan);
    d.HeaderColumns = {S("PlanName"), S("BatchNo"), S("BizDate"), S("DeptId"), S("TypeId"), S("TimeLimit")};
    d.LineColumns = {S("WareId"), S("WareColor"), S("WareSize"), S("WareProp"), S("Qty"),
                     S("Price"),  S("Fund"),      S("dlNote"),   S("ComIs")};
    d.LoadHeaderSql = S("select p.Id, p.DeptId, d.Name as DeptName, p.Code, p.TypeId, t.Name as TypeName, p.PlanName, "
                        "p.BatchNo, p.BizDate, p.TimeLimit, p.Billman, p.BillTime, p.Checkman, p.CheckTime, p.Note, p.Version "
                        "from ((buplanfrm p left join departments d on p.DeptId=d.Id) left join buplantype t on "
                        "p.TypeId=t.Id) where p.Id=:Id");
    // The inner join on ware leaves out any line whose goods row is missing; lines come in dlId
    // order.
    d.LoadLinesSql = S("SELECT d.*, ") + WareTextSelect()
        + S(" FROM buplanfrmdl AS d INNER JOIN ware AS w ON d.WareId=w.Id where MastId=:MastId order by d.dlId");
    // Each pair is a query and a message. The query finds the Code of a bill whose line points at
    // plan line :dlId, and %1 in the message takes that Code. There are four pairs: arrivals,
    // orders, inquiries and applications.
    d.LineRefChecks = {
        {S("select bm.Code from (buydl bd inner join buy bm on bm.Id=bd.MastId) where bd.PlandlId=:dlId"),
         S("收货单%1已引用此记录，不能删除； 除非先删除收货单上的记录")},
        {S("select om.Code from (buorderfrmdl od inner join buorderfrm om on om.Id=od.MastId) where od.PlandlId=:dlId"),
         S("订单%1已引用此记录，不能删除；除非先删除订单上的记录")},
        {S("select im.Code from (buinquiryfrmdl id inner join buinquiryfrm im on im.Id=id.MastId) where "
           "id.PlandlId=:dlId"),
         S("询价单%1已引用此记录，不能删除；除非先删除相应询价记录")},
        {S("select am.Code from (buappfrmdl ad inner join buappfrm am on am.Id=ad.MastId) where ad.PlandlId=:dlId"),
         S("申请单%1已经引用些记录，不能删除；除非先删除相应的申请记录")},
    };
    // The same four kinds for the whole plan: each query joins every line of plan :Id (MastId) to
    // the referring bill's lines.
    d.BillRefChecks = {
        {S("select om.Code from ((buplanfrmdl a inner join buorderfrmdl o on a.dlId=o.PlandlId) inner join "
           "buorderfrm om on o.MastId=om.Id) where a.MastId=:Id"),
         S("订单%1已经引用本单明细,不允许删除,除非先删除相应的订单记录.")},
        {S("select bm.Code from ((buplanfrmdl a inner join buydl b on a.dlId=b.PlandlId) inner join buy bm on "
           "b.MastId=bm.Id) where a.MastId=:Id"),
         S("收货单%1已经引用本单明细,不允许删除,除非先删除相应的收货单记录.")},
        {S("select am.Code from ((buplanfrmdl pd inner join buappfrmdl ad on pd.dlId=ad.PlandlId) inner join "
           "buappfrm am on am.Id=ad.MastId) where pd.MastId=:Id"),
         S("申请单%1已经引用本单明细，不允许删除；除非先删除相应的申请记录")},
        {S("select im.Code from ((buplanfrmdl pd inner join buinquiryfrmdl id on pd.dlId=id.PlandlId) inner join "
           "buinquiryfrm im on im.Id=id.MastId) where pd.MastId=:Id"),
         S("询价单%1已经引用本单明细，不允许删除；除非先删除相应的询价记录")},
    };
    d.Prepare();
    return d;
}

} // namespace

const TBillDescriptor &TPlanTraits::Descriptor()
{
    // A function-local static: built on the first call, then shared by every later call, and its
    // initialisation is thread-safe in C++11.
    static const TBillDescriptor d = planDescriptor();
    return d;
}

void TPlanTraits::HeaderValues(const RPlan &plan, TDBParameters &values)
{
    // TypeId 0 means no type, so both keys go through KeyOrNull before they are bound.
    values << DBParam(S("PlanName"), plan.PlanName) << DBParam(S("BatchNo"), plan.BatchNo)
           << DBParam(S("BizDate"), plan.BizDate) << DBParam(S("DeptId"), KeyOrNull(plan.DeptId))
           << DBParam(S("TypeId"), KeyOrNull(plan.TypeId)) << DBParam(S("TimeLimit"), plan.TimeLimit)
           << DBParam(S("Note"), plan.Note);
}

void TPlanTraits::LineValues(const RPlandl &line, TDBParameters &values)
{
    BillStore::AddLineValues(line, values);
    // ComIs is bound as 0 for every line written, whatever the line holds.
    values << DBParam(S("ComIs"), 0);
}

void TPlanTraits::ReadHeader(const TMemDataSet &ds, RPlan &plan)
{
    // Common head fields come first. The plan's own fields are then read from row 0 of the header
    // set that LoadHeaderSql returns.
    BillStore::ReadHead(ds, plan);
    const BillStore::TColumns c(ds);
    plan.PlanName = c.Value(0, S("PlanName")).toString();
    plan.BatchNo = c.Value(0, S("BatchNo")).toString();
    plan.DeptId = VariantToInt(c.Value(0, S("DeptId")));
    plan.TypeId = VariantToInt(c.Value(0, S("TypeId")));
    // Names come from the left joins in LoadHeaderSql, so a plan without a department or type
    // reads an empty name.
    plan.DeptName = c.Value(0, S("DeptName")).toString();
    plan.TypeName = c.Value(0, S("TypeName")).toString();
    // Kept as a QVariant, so a NULL deadline stays NULL and is not read as a date.
    plan.TimeLimit = c.Value(0, S("TimeLimit"));
}

void TPlanTraits::ReadLine(const BillStore::TLineReader &reader, int row, RPlandl &line)
{
    reader.Read(row, line);
}

bool TPlanBill2::CanDeleteLine(const TPlandlSet &lines, QString &message)
{
    // An inactive or empty line set passes line id 0 to the id overload.
    const bool hasRow = lines.DataSet()->Active() && !lines.DataSet()->IsEmpty();
    return CanDeleteLine(hasRow ? lines.dlIdFld->AsInteger() : 0, message);
}

QList<QPair<QString, QString>> TPlanBill2::PrintValues(const RPlan &plan)
{
    // NULL dates become empty text; other dates go through DateTimeToText.
    auto date = [](const QVariant &v) { return v.isNull() ? QString() : DateTimeToText(v.toDateTime()); };
    return {{S("Code"), plan.Code},           {S("PlanName"), plan.PlanName},    {S("Dept"), plan.DeptName},
            {S("BizDate"), date(plan.BizDate)}, {S("TimeLimit"), date(plan.TimeLimit)}, {S("BatchNo"), plan.BatchNo},
            {S("Billman"), plan.Billman},     {S("BillTime"), date(plan.BillTime)}, {S("Checkman"), plan.Checkman},
            {S("CheckTime"), date(plan.CheckTime)}, {S("Note"), plan.Note}};
}
