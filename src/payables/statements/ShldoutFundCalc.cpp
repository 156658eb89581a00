/*
 * Sums what each supplier owes from arrivals, other payables and payments. Calc does this for one
 * range of dates; CalcPeriods does it for the opening, the period and the closing at once. Both
 * run one union statement that yields a row per source and supplier, then fold those rows into a
 * hash keyed by supplier, which GetFunds and Funds read. A supplier missing from the hash reads
 * zeros. Calc keeps its raw rows for Result, while CalcPeriods leaves the raw rows of all three
 * objects empty.
 */
#include "payables/statements/ShldoutFundCalc.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

// The object owns its result set and deletes it; copying is deleted, so only one object holds the
// pointer.
TShldoutFundCalc::TShldoutFundCalc() : rows_(new TMemDataSet) {}

TShldoutFundCalc::~TShldoutFundCalc() { delete rows_; }

// The columns are SupplierId, Prefund, Payables and Payments, with 0.0 where a branch does not
// feed a column. A supplier can therefore get up to four rows, which Calc adds together.
QString TShldoutFundCalc::StatementSql(const QString &where)
{
    // The same conditions go into each source; a NULL amount adds nothing
    // instead of blanking the supplier's whole sum.
    return S("select SupplierId, 0.0 as Prefund, sum(buytype.Sign*coalesce(TotalFund,0)) as Payables, 0.0 as Payments "
             "from buy left join buytype on buy.TypeId=buytype.Id %1 group by SupplierId"
             " union all select SupplierId, 0.0, sum(Sign*coalesce(Fund,0)), 0.0 from shouldout %1 group by SupplierId"
             " union all select SupplierId, 0.0, 0.0, "
             "sum(Sign*(coalesce(PayFund,0)+coalesce(OtherFund,0)+coalesce(DisFund,0))) from payment %1 group by SupplierId"
             " union all select SupplierId, sum(Sign*coalesce(Prefund,0)), 0.0, 0.0 from payment %1 group by SupplierId")
        .arg(where);
}

void TShldoutFundCalc::Calc(int supplierId, int deptId, const QDate &to, const QDate &from)
{
    Tracking::TConditions c(S("fc"));
    c.Key(S("SupplierId"), supplierId);
    // To is bound as the first day after it, so that a date stored with a
    // time of day still belongs to its day.
    if (from.isValid())
        c.Bound(S("BizDate>=%1"), QDateTime(from, QTime(0, 0)));
    if (to.isValid())
        c.Bound(S("BizDate<%1"), QDateTime(to.addDays(1), QTime(0, 0)));
    c.Key(S("DeptId"), deptId);
    // Text() begins with " and " (five characters), which is replaced by " where ". With no
    // conditions the statement has no where clause.
    const QString where = c.Text().isEmpty() ? QString() : S(" where ") + c.Text().mid(5);
    // The result set is closed and its fields cleared, so a second Calc on the same object reads
    // fresh columns.
    rows_->Close();
    rows_->ClearFields();
    Database->OpenQuery(StatementSql(where), c.Params(), *rows_);

    // The hash is cleared so no supplier lingers from an earlier Calc. A supplier's rows add into
    // one entry: arrivals 500, other payables 100, payments 200 and prepayments 50 give Payables
    // 600, Payments 200, Prefund 50 and Balance 350.
    funds_.clear();
    for (int i = 0; i < rows_->RecordCount(); ++i) {
        TFunds &f = funds_[VariantToInt(rows_->ValueAt(i, 0))];
        f.Prefund += VariantToDouble(rows_->ValueAt(i, 1));
        f.Payables += VariantToDouble(rows_->ValueAt(i, 2));
        f.Payments += VariantToDouble(rows_->ValueAt(i, 3));
    }
}

QString TShldoutFundCalc::PeriodsSql(int deptId, const QDate &begin, const QDate &end, TDBParameters &params)
{
    // Days bound as their first moment (End as the day after it), so that
    // a date stored with a time of day belongs to its day.
    params.clear();
    if (begin.isValid())
        params << DBParam(S("Begin"), QDateTime(begin, QTime(0, 0)));
    if (end.isValid())
        params << DBParam(S("EndNext"), QDateTime(end.addDays(1), QTime(0, 0)));
    QStringList where;
    if (deptId >= 1) {
        where << S("DeptId=:Dept");
        params << DBParam(S("Dept"), deptId);
    }
    // Rows after End count in no period (unless a Begin after End makes
    // the opening reach past it).
    if (end.isValid() && (!begin.isValid() || begin <= end.addDays(1)))
        where << S("BizDate<:EndNext");
    const QString filter = where.isEmpty() ? QString() : S(" where ") + where.join(S(" and "));

    // With Begin on 1 March and End on 31 March the three read "BizDate<:Begin", "BizDate>=:Begin
    // and BizDate<:EndNext" and "BizDate<:EndNext". Without Begin the period is just
    // "BizDate<:EndNext", the same as the closing. Without either date, the period and closing are
    // empty and sum every row.
    QStringList periods; // opening, period, closing; empty: every row
    periods << (begin.isValid() ? S("BizDate<:Begin") : S("-"));
    QStringList period;
    if (begin.isValid())
        period << S("BizDate>=:Begin");
    if (end.isValid())
        period << S("BizDate<:EndNext");
    periods << period.join(S(" and ")) << (end.isValid() ? S("BizDate<:EndNext") : QString());
    // One amount summed in each period ("-": no opening, 0.0).
    const auto sums = [&periods](const QString &value) {
        QStringList out;
        for (const QString &condition : periods)
            out << (value.isEmpty() || condition == S("-") ? S("0.0")
                    : condition.isEmpty()                  ? S("sum(%1)").arg(value)
                                                           : S("sum(case when %1 then %2 end)").arg(condition, value));
        return out.join(S(", "));
    };
    const QString payables = S("buytype.Sign*coalesce(TotalFund,0)");
    // Each branch yields SupplierId and nine columns: prepayments, payables and payments, each for
    // opening, period and closing. %1 and %3 fill a group the source does not feed with 0.0.
    return S("select SupplierId, %1, %2, %3 from buy left join buytype on buy.TypeId=buytype.Id%4 group by SupplierId"
             " union all select SupplierId, %1, %5, %3 from shouldout%4 group by SupplierId"
             " union all select SupplierId, %6, %1, %7 from payment%4 group by SupplierId")
        .arg(sums(QString()), sums(payables), sums(QString()), filter, sums(S("Sign*coalesce(Fund,0)")),
             sums(S("Sign*coalesce(Prefund,0)")),
             sums(S("Sign*(coalesce(PayFund,0)+coalesce(OtherFund,0)+coalesce(DisFund,0))")));
}

void TShldoutFundCalc::CalcPeriods(int deptId, const QDate &begin, const QDate &end, TShldoutFundCalc &opening,
                                   TShldoutFundCalc &period, TShldoutFundCalc &closing)
{
    TDBParameters params;
    const QString sql = PeriodsSql(deptId, begin, end, params);
    TMemDataSet rows;
    Database->OpenQuery(sql, params, rows);
    // Opening, period and closing take offsets 0, 1 and 2 within each group of three columns.
    TShldoutFundCalc *const calcs[3] = {&opening, &period, &closing};
    for (TShldoutFundCalc *c : calcs) {
        c->funds_.clear();
        c->rows_->Close();
        c->rows_->ClearFields();
    }
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const int supplier = VariantToInt(rows.ValueAt(i, 0));
        for (int p = 0; p < 3; ++p) {
            // Without Begin the opening gets no entries, so every supplier reads 0 there.
            if (p == 0 && !begin.isValid())
                continue;
            TFunds &f = calcs[p]->funds_[supplier];
            // Columns 1 to 3 hold prepayments, 4 to 6 payables and 7 to 9 payments.
            f.Prefund += VariantToDouble(rows.ValueAt(i, 1 + p));
            f.Payables += VariantToDouble(rows.ValueAt(i, 4 + p));
            f.Payments += VariantToDouble(rows.ValueAt(i, 7 + p));
        }
    }
}

void TShldoutFundCalc::GetFunds(int supplierId, double &prefund, double &payables, double &payments) const
{
    // value() gives a zero TFunds for a supplier without documents.
    const TFunds f = funds_.value(supplierId);
    prefund = f.Prefund;
    payables = f.Payables;
    payments = f.Payments;
}
