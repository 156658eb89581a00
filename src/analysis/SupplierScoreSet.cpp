#include "analysis/SupplierScoreSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Utf8.h"

#include <QDateTime>

QDate TScorePeriod::PreviousBegin() const
{
    const bool wholeMonths = Begin.day() == 1 && End.day() == End.daysInMonth();
    if (wholeMonths) {
        const int months = (End.year() - Begin.year()) * 12 + End.month() - Begin.month() + 1;
        return Begin.addMonths(-months);
    }
    return Begin.addDays(-(Begin.daysTo(End) + 1));
}

TScorePeriod TScorePeriod::LastMonth(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first.addMonths(-1), first.addDays(-1)};
}

TSupplierScoreSet::TSupplierScoreSet(QObject *owner) : TQuerySet(owner)
{
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, S("SupplierId"));
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    OrdersFld = AddField(TFieldType::Integer, S("Orders"), -1, true, S("订单数"));
    LinesFld = AddField(TFieldType::Integer, S("Lines"), -1, true, S("订单明细"));
    OnTimeFld = AddField(TFieldType::Float, S("OnTimeRate"), -1, true, S("准时交货率(%)"));
    FillFld = AddField(TFieldType::Float, S("FillRate"), -1, true, S("订单满足率(%)"));
    ReturnFld = AddField(TFieldType::Float, S("ReturnRate"), -1, true, S("退货率(%)"));
    PassFld = AddField(TFieldType::Float, S("PassRate"), -1, true, S("检验合格率(%)"));
    PriceFld = AddField(TFieldType::Float, S("PriceChange"), -1, true, S("价格变动(%)"));
    PayDaysFld = AddField(TFieldType::Float, S("PayDays"), -1, true, S("付款天数"));
    // One decimal; wide enough for the captions.
    for (TField *f : {OnTimeFld, FillFld, ReturnFld, PassFld, PriceFld, PayDaysFld}) {
        f->DisplayFormat = S("0.0");
        f->DisplayWidth = 100;
    }
    SupplierNameFld->DisplayWidth = 160;
}

QList<TField *> TSupplierScoreSet::Measures() const
{
    return {OrdersFld, LinesFld, OnTimeFld, FillFld, ReturnFld, PassFld, PriceFld, PayDaysFld};
}

namespace SupplierScoreParts
{

bool onPostgres() { return Database && Database->Dialect() == TSqlDialect::Postgres; }

// Whole days from one business date to another, whatever time they carry.
QString daysBetween(const QString &from, const QString &to)
{
    return onPostgres() ? S("(date(%2)-date(%1))").arg(from, to)
                        : S("(julianday(date(%2))-julianday(date(%1)))").arg(from, to);
}

// The smaller and the larger of two numbers.
QString least(const QString &a, const QString &b)
{
    return S(onPostgres() ? "least(%1, %2)" : "min(%1, %2)").arg(a, b);
}

QString greatest(const QString &a, const QString &b)
{
    return S(onPostgres() ? "greatest(%1, %2)" : "max(%1, %2)").arg(a, b);
}

} // namespace SupplierScoreParts

QString TSupplierScoreSet::StatementSql(const TScorePeriod &period, int supplierId, TDBParameters &params) const
{
    using namespace SupplierScoreParts;
    // Bound as instants: the period's last day counts whole, whatever time
    // a business date carries.
    params = {DBParam(S("PrevBegin"), QDateTime(period.PreviousBegin(), QTime(0, 0))),
              DBParam(S("Begin"), QDateTime(period.Begin, QTime(0, 0))),
              DBParam(S("End"), QDateTime(period.End.addDays(1), QTime(0, 0)))};
    if (supplierId > 0)
        params << DBParam(S("SupplierId"), supplierId);
    auto ofSupplier = [supplierId](const char *column) {
        return supplierId > 0 ? S(" and %1=:SupplierId").arg(QLatin1String(column)) : QString();
    };

    // Orders: the orders dated in the period and their lines.
    // Fill rate: per order line with a quantity, what the period's arrivals
    // delivered of it (receipts less returns, never below 0) as a share of
    // the ordered quantity, at most all of it; averaged over those lines,
    // so lines of any unit weigh alike.
    // The embedded engine reads each line's deliveries through the index
    // on buydl.OrdlId (it sorts no arrival lines); the server sums the
    // period's deliveries per order line in one hashed pass instead of a
    // lookup per line, and counts the orders after grouping per order.
    auto filledOf = [](const QString &received) {
        return greatest(S("0"), least(S("coalesce(%1, 0)").arg(received), S("l.Qty")));
    };
    const QString orders =
        onPostgres()
            ? S("select s.SupplierId, count(*) as Orders, sum(s.Lines) as Lines, sum(s.Measured) as Measured, "
                "sum(s.Filled) as Filled from (select o.Id, o.SupplierId, count(l.dlId) as Lines, "
                "sum(case when l.Qty>0 then 1 else 0 end) as Measured, "
                "sum(case when l.Qty>0 then %1/l.Qty else 0 end) as Filled "
                "from buorderfrm o left join buorderfrmdl l on l.MastId=o.Id left join "
                "(select b.OrdlId, sum(t.Sign*b.Qty) as Qty from buy m inner join buytype t on t.Id=m.TypeId "
                "inner join buydl b on b.MastId=m.Id where m.BizDate>=:Begin and m.BizDate<:End%2 "
                "group by b.OrdlId) r on r.OrdlId=l.dlId "
                "where o.BizDate>=:Begin and o.BizDate<:End%3 group by o.Id, o.SupplierId) s group by s.SupplierId")
                  .arg(filledOf(S("r.Qty")), ofSupplier("m.SupplierId"), ofSupplier("o.SupplierId"))
            : S("select o.SupplierId, count(distinct o.Id) as Orders, count(l.dlId) as Lines, "
                "sum(case when l.Qty>0 then 1 else 0 end) as Measured, "
                "sum(case when l.Qty>0 then %1/l.Qty else 0 end) as Filled "
                "from buorderfrm o left join buorderfrmdl l on l.MastId=o.Id "
                "where o.BizDate>=:Begin and o.BizDate<:End%2 group by o.SupplierId")
                  .arg(filledOf(S("(select sum(t.Sign*b.Qty) from buydl b inner join buy m on m.Id=b.MastId "
                                  "inner join buytype t on t.Id=m.TypeId where b.OrdlId=l.dlId and "
                                  "m.BizDate>=:Begin and m.BizDate<:End)")),
                       ofSupplier("o.SupplierId"));

    // The arrival lines of the period; returns are the lines of an arrival
    // type of sign -1.
    // On-time rate: of the period's received lines that deliver an order
    // line whose order has a delivery deadline, the share that arrived on
    // or before the deadline's day. Lines without a deadline are not
    // measured.
    // Return rate: the amount returned in the period as a share of the
    // amount received in it (quantity x price).
    // Inspection pass rate: of the period's received lines that were
    // inspected, the share without unqualified units (none or 0).
    const QString arrivals =
        S("select m.SupplierId, count(*) as Arrived, "
          "sum(case when t.Sign>0 then b.Qty*b.Price else 0 end) as Received, "
          "sum(case when t.Sign<0 then b.Qty*b.Price else 0 end) as Returned, "
          "sum(case when t.Sign>0 and o.TimeLimit is not null then 1 else 0 end) as Due, "
          "sum(case when t.Sign>0 and date(m.BizDate)<=date(o.TimeLimit) then 1 else 0 end) as OnTime, "
          "sum(case when t.Sign>0 and q.dlId is not null then 1 else 0 end) as Inspected, "
          "sum(case when t.Sign>0 and q.dlId is not null and coalesce(q.UnQty, 0)=0 then 1 else 0 end) as Passed "
          "from buy m inner join buytype t on t.Id=m.TypeId inner join buydl b on b.MastId=m.Id "
          "left join buorderfrmdl od on od.dlId=b.OrdlId left join buorderfrm o on o.Id=od.MastId "
          "left join buqualifrmdl q on q.BuydlId=b.dlId "
          "where m.BizDate>=:Begin and m.BizDate<:End%1 group by m.SupplierId")
            .arg(ofSupplier("m.SupplierId"));

    // Price change: the goods received from the supplier in both periods,
    // the period's quantities at its average prices against the same
    // quantities at the previous period's average prices, as a change in
    // percent (a weighted average of the price changes). Only receipts
    // count; each period is totalled per goods on its own and the two
    // joined (cheaper than one pass that sorts both periods' lines).
    auto receivedByWare = [&](const char *from, const char *to) {
        return S("select m.SupplierId, b.WareId, sum(b.Qty) as Qty, sum(b.Qty*b.Price) as Fund "
                 "from buy m inner join buytype t on t.Id=m.TypeId inner join buydl b on b.MastId=m.Id "
                 "where t.Sign>0 and m.BizDate>=:%1 and m.BizDate<:%2%3 group by m.SupplierId, b.WareId")
            .arg(QLatin1String(from), QLatin1String(to), ofSupplier("m.SupplierId"));
    };
    const QString prices =
        S("select n.SupplierId, sum(n.Fund) as NowFund, sum(n.Qty*p.Fund/p.Qty) as ThenFund "
          "from (%1) n inner join (%2) p on p.SupplierId=n.SupplierId and p.WareId=n.WareId "
          "where n.Qty>0 and p.Qty>0 group by n.SupplierId")
            .arg(receivedByWare("Begin", "End"), receivedByWare("PrevBegin", "Begin"));

    // Days to payment: per arrival received in the period and settled in
    // full (payment lines naming its number, paid plus discount, money
    // back counted against them, reach its amount), the days from its date
    // to the latest payment naming it; averaged over those arrivals.
    // Arrivals not yet settled in full are not measured.
    const QString payments =
        S("select a.SupplierId, count(*) as Paid, sum(%1) as PayDays "
          "from buy a inner join buytype t on t.Id=a.TypeId inner join "
          "(select pd.BuyCode, sum(pm.Sign*(coalesce(pd.dlPayFund, 0)+coalesce(pd.dlDisFund, 0))) as Settled, "
          "max(pm.BizDate) as LastPaid from paymentdl pd inner join payment pm on pm.Id=pd.MastId "
          "group by pd.BuyCode) s on s.BuyCode=a.Code "
          "where t.Sign>0 and a.BizDate>=:Begin and a.BizDate<:End%2 "
          "and s.Settled>=coalesce(a.TotalFund, 0)-0.005 group by a.SupplierId")
            .arg(daysBetween(S("a.BizDate"), S("s.LastPaid")), ofSupplier("a.SupplierId"));

    return S("select p.Id as SupplierId, p.Name as SupplierName, coalesce(o.Orders, 0) as Orders, "
             "coalesce(o.Lines, 0) as Lines, "
             "case when a.Due>0 then 100.0*a.OnTime/a.Due end as OnTimeRate, "
             "case when o.Measured>0 then 100.0*o.Filled/o.Measured end as FillRate, "
             "case when a.Received>0 then 100.0*a.Returned/a.Received end as ReturnRate, "
             "case when a.Inspected>0 then 100.0*a.Passed/a.Inspected end as PassRate, "
             "case when c.ThenFund>0 then 100.0*(c.NowFund/c.ThenFund-1) end as PriceChange, "
             "case when g.Paid>0 then 1.0*g.PayDays/g.Paid end as PayDays "
             "from supplier p left join (%1) o on o.SupplierId=p.Id left join (%2) a on a.SupplierId=p.Id "
             "left join (%3) c on c.SupplierId=p.Id left join (%4) g on g.SupplierId=p.Id "
             "where (o.Orders>0 or a.Arrived>0)%5 order by p.Name, p.Id")
        .arg(orders, arrivals, prices, payments, ofSupplier("p.Id"));
}

int TSupplierScoreSet::Search(const TScorePeriod &period, int supplierId)
{
    TDBParameters params;
    const QString sql = StatementSql(period, supplierId, params);
    return OpenSql(sql, params);
}
