#include "payables/statements/ShldoutFundCalc.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TShldoutFundCalc::TShldoutFundCalc() : rows_(new TMemDataSet) {}

TShldoutFundCalc::~TShldoutFundCalc() { delete rows_; }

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
    const QString where = c.Text().isEmpty() ? QString() : S(" where ") + c.Text().mid(5);
    rows_->Close();
    rows_->ClearFields();
    Database->OpenQuery(StatementSql(where), c.Params(), *rows_);

    funds_.clear();
    for (int i = 0; i < rows_->RecordCount(); ++i) {
        TFunds &f = funds_[VariantToInt(rows_->ValueAt(i, 0))];
        f.Prefund += VariantToDouble(rows_->ValueAt(i, 1));
        f.Payables += VariantToDouble(rows_->ValueAt(i, 2));
        f.Payments += VariantToDouble(rows_->ValueAt(i, 3));
    }
}

void TShldoutFundCalc::GetFunds(int supplierId, double &prefund, double &payables, double &payments) const
{
    const TFunds f = funds_.value(supplierId);
    prefund = f.Prefund;
    payables = f.Payables;
    payments = f.Payments;
}
