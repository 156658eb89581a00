#pragma once

// Applications, catalogue buyers and downstream rows for the application
// and tracking tests. The inquiry, order and arrival stores do not exist
// yet, so their rows are inserted directly.
#include "plan/PlanFixtures.h"
#include "purchasing/application/AppBill.h"

namespace appfix {

using namespace planfix;

// A downstream document (Header/Detail tables) with one line of goods 1
// pointing at Link = LinkId. TypeId 2 on an arrival makes it a return.
inline void InsertDownstream(const QString &header, const QString &detail, int id, const QString &code,
                             const QString &link, int linkId, double qty, int typeId = 0,
                             const QDate &bizDate = QDate(2026, 3, 10), int wareId = 1, int dlId = 0)
{
    if (Count(S("select count(*) from %1 where Id=:Id").arg(header), {DBParam(S("Id"), id)}) == 0) {
        Exec(S("insert into %1(Id, Code, BizDate) values (:Id, :Code, :BizDate)").arg(header),
             {DBParam(S("Id"), id), DBParam(S("Code"), code), DBParam(S("BizDate"), bizDate)});
        if (typeId > 0)
            Exec(S("update %1 set TypeId=:TypeId where Id=:Id").arg(header),
                 {DBParam(S("TypeId"), typeId), DBParam(S("Id"), id)});
    }
    if (dlId < 1)
        dlId = VariantToInt(Scalar(S("select max(dlId) from %1").arg(detail))) + 1;
    Exec(S("insert into %1(dlId, MastId, WareId, Qty, Price, %2) values (:dlId, :MastId, :WareId, :Qty, 2, :Link)")
             .arg(detail, link),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("WareId"), wareId), DBParam(S("Qty"), qty),
          DBParam(S("Link"), linkId)});
}

inline RAppdl AppLine(int wareId, const QVariant &qty, int buyer = 0)
{
    RAppdl l;
    l.WareId = wareId;
    l.WareColor = S("红");
    l.Qty = qty;
    l.Price = 3;
    l.PrePrice = 2.8;
    l.Purpose = S("维修");
    l.Deadline = QDate(2026, 4, 20);
    l.BuymanId = buyer;
    l.dlNote = S("备注");
    return l;
}

inline RApp NewApp(int lines = 2)
{
    RApp a;
    a.AppName = S("维修申请");
    a.AppCode = S("SQ-7");
    a.DeptId = 1;
    a.AppmanId = 1;
    a.BizDate = QDate(2026, 3, 6);
    a.TimeLimit = QDate(2026, 4, 30);
    a.Note = S("三月");
    for (int i = 0; i < lines; ++i)
        a.Lines.append(AppLine(1 + i % 3, 5 + i, 1));
    return a;
}

} // namespace appfix
