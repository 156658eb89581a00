#include "payables/invoice/InvFundCalc.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

namespace InvFundCalcParts
{

// Terms joined by " and "; empty terms (bounds not given) left out.
QString allOf(QStringList terms)
{
    terms.removeAll(QString());
    return terms.join(S(" and "));
}

// The signed line amount summed over the lines meeting Condition (all
// lines when it is empty).
QString sumWhen(const QString &condition)
{
    const QString v = S("t.Sign*d.Fund");
    return condition.isEmpty() ? S("sum(%1)").arg(v) : S("sum(case when %1 then %2 end)").arg(condition, v);
}

// A not yet invoiced amount: what arrived less what of it was invoiced,
// held to four decimals so that the difference of two long sums shows no
// binary noise.
double difference(double arrived, double invoiced)
{
    return RoundTo(arrived - invoiced, 4) + 0.0;
}

} // namespace InvFundCalcParts

QString TInvFundCalc::PeriodsSql(int supplierId, int deptId, const QDate &begin, const QDate &end, bool opening,
                                 TDBParameters &params)
{
    using namespace InvFundCalcParts;
    // Days bound as their first moment (End as the day after it), so that a
    // date stored with a time of day belongs to its day.
    params.clear();
    QString where;
    if (supplierId >= 1) {
        where += S(" and m.SupplierId=:Sup");
        params << DBParam(S("Sup"), supplierId);
    }
    if (deptId >= 1) {
        where += S(" and m.DeptId=:Dept");
        params << DBParam(S("Dept"), deptId);
    }
    const bool hasBegin = begin.isValid() && opening;
    if (begin.isValid())
        params << DBParam(S("Begin"), QDateTime(begin, QTime(0, 0)));
    if (end.isValid())
        params << DBParam(S("EndNext"), QDateTime(end.addDays(1), QTime(0, 0)));
    const auto byEnd = [&end](const char *column) {
        return end.isValid() ? S("%1<:EndNext").arg(S(column)) : QString();
    };
    const QString arrivedInPeriod = allOf({begin.isValid() ? S("m.BizDate>=:Begin") : QString(), byEnd("m.BizDate")});
    const QString arrivedByEnd = byEnd("m.BizDate");
    // An invoiced line is one the join found its first invoice for: the
    // test is on the join column, so the server joins by hash in one pass.
    const QString invoiced = S("im.Id is not null");
    const QString invoicedByEnd = allOf({invoiced, arrivedByEnd, byEnd("im.InvDate")});

    // Every arrival line once, by the day it arrived, with the first
    // invoice made over it when there is one: arrived by the day before
    // Begin, in the period, by End; invoiced by the day before Begin, in
    // the period (by End, and arrived or invoiced from Begin on), by End;
    // and the period's arrivals invoiced by End.
    return S("select m.SupplierId, %1, %2, %3, %4, %5, %6, %7 from ((((buydl d inner join buy m on d.MastId=m.Id) "
             "left join buytype t on m.TypeId=t.Id) left join (select BuydlId, min(MastId) as InvId from buinvfrmdl "
             "group by BuydlId) f on f.BuydlId=d.dlId) left join buinvfrm im on im.Id=f.InvId) where 1=1%8 group by "
             "m.SupplierId")
        .arg(hasBegin ? sumWhen(S("m.BizDate<:Begin")) : S("null"), sumWhen(arrivedInPeriod), sumWhen(arrivedByEnd),
             hasBegin ? sumWhen(allOf({invoiced, S("m.BizDate<:Begin and im.InvDate<:Begin")})) : S("null"),
             sumWhen(allOf({invoicedByEnd,
                            begin.isValid() ? S("(m.BizDate>=:Begin or im.InvDate>=:Begin)") : QString()})),
             sumWhen(invoicedByEnd), sumWhen(allOf({invoiced, arrivedInPeriod, byEnd("im.InvDate")})), where);
}

void TInvFundCalc::calc(int supplierId, int deptId, const QDate &begin, const QDate &end, TInvFundCalc *opening,
                        TInvFundCalc &period, TInvFundCalc &closing)
{
    using namespace InvFundCalcParts;
    const bool hasBegin = begin.isValid() && opening;
    TDBParameters params;
    TMemDataSet sums;
    Database->OpenQuery(PeriodsSql(supplierId, deptId, begin, end, opening != nullptr, params), params, sums);
    for (TInvFundCalc *c : {opening, &period, &closing})
        if (c) {
            c->invoiced_.clear();
            c->uninvoiced_.clear();
        }
    for (int r = 0; r < sums.RecordCount(); ++r) {
        const int supplier = VariantToInt(sums.ValueAt(r, 0));
        const auto value = [&](int column) { return VariantToDouble(sums.ValueAt(r, column)); };
        // Columns: arrived A, 1, Z (1-3), invoiced A, 1, Z (4-6), the
        // period's arrivals invoiced by End (7).
        if (hasBegin) {
            opening->invoiced_.insert(supplier, value(4));
            opening->uninvoiced_.insert(supplier, difference(value(1), value(4)));
        }
        period.invoiced_.insert(supplier, value(5));
        period.uninvoiced_.insert(supplier, difference(value(2), value(7)));
        closing.invoiced_.insert(supplier, value(6));
        closing.uninvoiced_.insert(supplier, difference(value(3), value(6)));
    }
}

void TInvFundCalc::Calc(int supplierId, int deptId, const QDate &to, const QDate &from)
{
    TInvFundCalc closing;
    calc(supplierId, deptId, from, to, nullptr, *this, closing);
}

void TInvFundCalc::CalcPeriods(int deptId, const QDate &begin, const QDate &end, TInvFundCalc &opening,
                               TInvFundCalc &period, TInvFundCalc &closing)
{
    calc(0, deptId, begin, end, &opening, period, closing);
}

void TInvFundCalc::GetFunds(int supplierId, double &invoiced, double &uninvoiced) const
{
    invoiced = invoiced_.value(supplierId, 0.0);
    uninvoiced = uninvoiced_.value(supplierId, 0.0);
}

bool TInvFundCalc::InvoicedBy(const QVariant &invDate, const QDate &day)
{
    const QDate invoiced = Tracking::DayOf(invDate);
    return invoiced.isValid() && invoiced <= day;
}

QString TInvFundCalc::LineInvoiceJoin()
{
    return S(" left join buinvfrm im on im.Id=(select min(x.MastId) from buinvfrmdl x where x.BuydlId=d.dlId)");
}
