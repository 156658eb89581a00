/*
 * Reads the latest purchase prices of one goods in a single query over arrival lines, arrivals and
 * suppliers. Each row becomes an RLastPrice, and dates are converted by one shared date reader.
 */
#include "purchasing/order/OrderLastPrices.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "purchasing/shared/TrackingSupport.h"

RLastPrices TOrderLastPrices::Find(int wareId, int count)
{
    RLastPrices out;
    // Invalid input returns an empty list without querying. For example, a count of 0 would
    // otherwise produce "top 0".
    if (wareId < 1 || count < 1)
        return out;
    // The goods' arrival lines come from the buydl goods index; the count
    // is the program's own number.
    TMemDataSet ds;
    // "top %1" caps the rows at Count. The left join keeps lines whose supplier row is missing,
    // with an empty name. Ties on date fall back to arrival Id, then line, both newest first.
    Database->OpenQuery(QStringLiteral("select top %1 bd.Price, bm.SupplierId, p.Name as SupplierName, bm.BizDate, "
                                       "bm.Code from ((buydl bd inner join buy bm on bm.Id=bd.MastId) left join "
                                       "supplier p on p.Id=bm.SupplierId) where bd.WareId=:WareId order by bm.BizDate "
                                       "desc, bm.Id desc, bd.dlId desc")
                            .arg(count),
                        {DBParam(QStringLiteral("WareId"), wareId)}, ds);
    Tracking::TDateReader date;
    out.reserve(ds.RecordCount());
    for (int r = 0; r < ds.RecordCount(); ++r) {
        RLastPrice p;
        p.Price = Tracking::NumberOrNull(ds.ValueAt(r, 0));
        p.SupplierId = VariantToInt(ds.ValueAt(r, 1));
        p.SupplierName = ds.ValueAt(r, 2).toString();
        p.BizDate = date(ds.ValueAt(r, 3));
        p.Code = ds.ValueAt(r, 4).toString();
        out.append(std::move(p));
    }
    return out;
}
