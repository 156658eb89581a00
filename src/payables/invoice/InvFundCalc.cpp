#include "payables/invoice/InvFundCalc.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

namespace InvFundCalcParts
{

// Supplier -> amount of a grouped result (first column the supplier, second
// the amount).
QHash<int, double> amountsBySupplier(const QString &sql, const TDBParameters &params)
{
    TMemDataSet ds;
    Database->OpenQuery(sql, params, ds);
    QHash<int, double> amounts;
    amounts.reserve(ds.RecordCount());
    for (int r = 0; r < ds.RecordCount(); ++r)
        amounts.insert(VariantToInt(ds.ValueAt(r, 0)), VariantToDouble(ds.ValueAt(r, 1)));
    return amounts;
}

QVariant dateOrEmpty(const QDate &date)
{
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

} // namespace InvFundCalcParts

void TInvFundCalc::Calc(int supplierId, int deptId, const QDate &to, const QDate &from)
{
    using InvFundCalcParts::dateOrEmpty;
    // An invoiced amount belongs to the period of its invoice, an uninvoiced
    // one to the period of its arrival.
    Tracking::TConditions inv(S("i"));
    inv.Key(S("m.SupplierId"), supplierId);
    inv.DateFrom(S("im.InvDate"), dateOrEmpty(from));
    inv.DateTo(S("im.InvDate"), dateOrEmpty(to));
    inv.Key(S("m.DeptId"), deptId);
    invoiced_ = InvFundCalcParts::amountsBySupplier(
        S("select m.SupplierId, sum(t.Sign*d.Fund) from ((((buydl d inner join buy m on d.MastId=m.Id) left join "
          "buytype t on m.TypeId=t.Id) inner join buinvfrmdl id on d.dlId=id.BuydlId) left join buinvfrm im on "
          "id.MastId=im.Id) where 1=1") +
            inv.Text() + S(" group by m.SupplierId"),
        inv.Params());

    Tracking::TConditions open(S("u"));
    open.Key(S("m.SupplierId"), supplierId);
    open.DateFrom(S("m.BizDate"), dateOrEmpty(from));
    open.DateTo(S("m.BizDate"), dateOrEmpty(to));
    open.Key(S("m.DeptId"), deptId);
    uninvoiced_ = InvFundCalcParts::amountsBySupplier(
        S("select m.SupplierId, sum(t.Sign*d.Fund) from ((buydl d inner join buy m on d.MastId=m.Id) left join "
          "buytype t on m.TypeId=t.Id) left join buinvfrmdl id on d.dlId=id.BuydlId where id.dlId is null") +
            open.Text() + S(" group by m.SupplierId"),
        open.Params());
}

void TInvFundCalc::CalcPeriods(int deptId, const QDate &begin, const QDate &end, TInvFundCalc &opening,
                               TInvFundCalc &period, TInvFundCalc &closing)
{
    const auto sums = [&](TMemDataSet &ds, const QString &dateColumn, const QString &from, const QString &where) {
        // Exactly the bounds of the three single calculations (dates of the
        // dialect), so that both give the same figures.
        const QString v = S("t.Sign*d.Fund");
        const auto sumWhen = [&](const QString &condition) {
            return S("sum(case when %1 then %2 end)").arg(condition, v);
        };
        const QString upToEnd = S("%1<=%2").arg(dateColumn, Database->SqlDate(end));
        const QString closingSum = end.isValid() ? sumWhen(upToEnd) : S("sum(%1)").arg(v);
        QString openingSum = S("null"), periodSum = closingSum;
        if (begin.isValid()) {
            openingSum = sumWhen(S("%1<=%2").arg(dateColumn, Database->SqlDate(begin.addDays(-1))));
            const QString fromBegin = S("%1>=%2").arg(dateColumn, Database->SqlDate(begin));
            periodSum = sumWhen(end.isValid() ? fromBegin + S(" and ") + upToEnd : fromBegin);
        }
        QString sql = S("select m.SupplierId, %1, %2, %3 from ").arg(openingSum, periodSum, closingSum) + from +
                      S(" where ") + where;
        TDBParameters params;
        if (deptId >= 1) {
            sql += S(" and m.DeptId=:DeptId");
            params << DBParam(S("DeptId"), deptId);
        }
        Database->OpenQuery(sql + S(" group by m.SupplierId"), params, ds);
    };
    const auto spread = [&](const TMemDataSet &ds, QHash<int, double> TInvFundCalc::*into) {
        for (TInvFundCalc *calc : {&opening, &period, &closing})
            (calc->*into).clear();
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const int supplier = VariantToInt(ds.ValueAt(r, 0));
            if (begin.isValid())
                (opening.*into).insert(supplier, VariantToDouble(ds.ValueAt(r, 1)));
            (period.*into).insert(supplier, VariantToDouble(ds.ValueAt(r, 2)));
            (closing.*into).insert(supplier, VariantToDouble(ds.ValueAt(r, 3)));
        }
    };
    TMemDataSet invoiced, uninvoiced;
    sums(invoiced, S("im.InvDate"),
         S("((((buydl d inner join buy m on d.MastId=m.Id) left join buytype t on m.TypeId=t.Id) inner join "
           "buinvfrmdl id on d.dlId=id.BuydlId) left join buinvfrm im on id.MastId=im.Id)"),
         S("1=1"));
    spread(invoiced, &TInvFundCalc::invoiced_);
    sums(uninvoiced, S("m.BizDate"),
         S("((buydl d inner join buy m on d.MastId=m.Id) left join buytype t on m.TypeId=t.Id) left join "
           "buinvfrmdl id on d.dlId=id.BuydlId"),
         S("id.dlId is null"));
    spread(uninvoiced, &TInvFundCalc::uninvoiced_);
}

void TInvFundCalc::GetFunds(int supplierId, double &invoiced, double &uninvoiced) const
{
    invoiced = invoiced_.value(supplierId, 0.0);
    uninvoiced = uninvoiced_.value(supplierId, 0.0);
}
