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

void TInvFundCalc::calc(int supplierId, int deptId, const QDate &begin, const QDate &end, TInvFundCalc *opening,
                        TInvFundCalc &period, TInvFundCalc &closing)
{
    using namespace InvFundCalcParts;
    // Days bound as their first moment (End as the day after it), so that a
    // date stored with a time of day belongs to its day.
    TDBParameters params;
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
    const QString invoicedByEnd = allOf({arrivedByEnd, byEnd("im.InvDate")});

    // Every arrival line, by the day it arrived.
    TMemDataSet arrived;
    Database->OpenQuery(S("select m.SupplierId, %1, %2, %3 from (buydl d inner join buy m on d.MastId=m.Id) left join "
                          "buytype t on m.TypeId=t.Id where 1=1%4 group by m.SupplierId")
                            .arg(hasBegin ? sumWhen(S("m.BizDate<:Begin")) : S("null"), sumWhen(arrivedInPeriod),
                                 sumWhen(arrivedByEnd), where),
                        params, arrived);
    // The invoiced lines only, each under its first invoice: invoiced by
    // the day before Begin, in the period (by End, and arrived or invoiced
    // from Begin on), by End; and the period's arrivals invoiced by End.
    TMemDataSet invoiced;
    Database->OpenQuery(
        S("select m.SupplierId, %1, %2, %3, %4 from ((((select BuydlId, min(MastId) as InvId from buinvfrmdl group by "
          "BuydlId) f inner join buydl d on d.dlId=f.BuydlId) inner join buy m on d.MastId=m.Id) left join buytype t "
          "on m.TypeId=t.Id) inner join buinvfrm im on im.Id=f.InvId where 1=1%5 group by m.SupplierId")
            .arg(hasBegin ? sumWhen(S("m.BizDate<:Begin and im.InvDate<:Begin")) : S("null"),
                 sumWhen(allOf({invoicedByEnd,
                                begin.isValid() ? S("(m.BizDate>=:Begin or im.InvDate>=:Begin)") : QString()})),
                 sumWhen(invoicedByEnd), sumWhen(allOf({arrivedInPeriod, byEnd("im.InvDate")})), where),
        params, invoiced);

    QHash<int, int> invoicedRow;
    invoicedRow.reserve(invoiced.RecordCount());
    for (int r = 0; r < invoiced.RecordCount(); ++r)
        invoicedRow.insert(VariantToInt(invoiced.ValueAt(r, 0)), r);
    for (TInvFundCalc *c : {opening, &period, &closing})
        if (c) {
            c->invoiced_.clear();
            c->uninvoiced_.clear();
        }
    for (int r = 0; r < arrived.RecordCount(); ++r) {
        const int supplier = VariantToInt(arrived.ValueAt(r, 0));
        const int i = invoicedRow.value(supplier, -1);
        const auto inv = [&](int column) { return i < 0 ? 0.0 : VariantToDouble(invoiced.ValueAt(i, column)); };
        const auto arr = [&](int column) { return VariantToDouble(arrived.ValueAt(r, column)); };
        if (hasBegin) {
            opening->invoiced_.insert(supplier, inv(1));
            opening->uninvoiced_.insert(supplier, difference(arr(1), inv(1)));
        }
        period.invoiced_.insert(supplier, inv(2));
        period.uninvoiced_.insert(supplier, difference(arr(2), inv(4)));
        closing.invoiced_.insert(supplier, inv(3));
        closing.uninvoiced_.insert(supplier, difference(arr(3), inv(3)));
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
