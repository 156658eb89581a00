#include "maintenance/DemoArrivals.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"

namespace
{

QVariant keyOrNull(int id)
{
    return id >= 1 ? QVariant(id) : QVariant();
}
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

int DemoArrivals::Insert(const QDate &bizDate, int supplierId, int deptId, const QList<RLine> &lines, int typeId,
                         const QString &code)
{
    TTransaction transaction(*Database);
    const int id = VariantToInt(Database->QueryValue(S("select max(Id) from buy"))) + 1;
    int dlId = VariantToInt(Database->QueryValue(S("select max(dlId) from buydl")));
    double total = 0;
    for (const RLine &l : lines)
        total += VariantToDouble(l.Qty) * VariantToDouble(l.Price);
    Database->ExecSql(S("insert into buy(Id, Code, SupplierId, TypeId, BizDate, DeptId, TaxRate, TotalFund, Billman, "
                        "BillTime) values (:Id, :Code, :SupplierId, :TypeId, :BizDate, :DeptId, 0, :TotalFund, 'sa', "
                        ":BillTime)"),
                      {DBParam(S("Id"), id), DBParam(S("Code"), code.isEmpty() ? S("AR%1").arg(id) : code),
                       DBParam(S("SupplierId"), keyOrNull(supplierId)), DBParam(S("TypeId"), typeId),
                       DBParam(S("BizDate"), QDateTime(bizDate, QTime(0, 0))), DBParam(S("DeptId"), keyOrNull(deptId)),
                       DBParam(S("TotalFund"), RoundTo(total, 2)),
                       DBParam(S("BillTime"), QDateTime(bizDate, QTime(9, 0)))});
    for (const RLine &l : lines) {
        const double fund = RoundTo(VariantToDouble(l.Qty) * VariantToDouble(l.Price), 2);
        Database->ExecSql(S("insert into buydl(dlId, MastId, WareId, WareColor, WareSize, WareProp, Qty, Price, Fund, "
                            "OrdlId, PlandlId, AppdlId) values (:dlId, :MastId, :WareId, :WareColor, :WareSize, "
                            ":WareProp, :Qty, :Price, :Fund, :OrdlId, :PlandlId, :AppdlId)"),
                          {DBParam(S("dlId"), ++dlId), DBParam(S("MastId"), id), DBParam(S("WareId"), l.WareId),
                           DBParam(S("WareColor"), textOrNull(l.WareColor)),
                           DBParam(S("WareSize"), textOrNull(l.WareSize)),
                           DBParam(S("WareProp"), textOrNull(l.WareProp)), DBParam(S("Qty"), VariantToDouble(l.Qty)),
                           DBParam(S("Price"), l.Price), DBParam(S("Fund"), fund == 0 ? QVariant() : QVariant(fund)),
                           DBParam(S("OrdlId"), keyOrNull(l.OrdlId)), DBParam(S("PlandlId"), keyOrNull(l.PlandlId)),
                           DBParam(S("AppdlId"), keyOrNull(l.AppdlId))});
    }
    transaction.Commit();
    return id;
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
