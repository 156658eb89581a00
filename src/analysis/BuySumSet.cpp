/*
 * Assembles and runs one purchase summary. The subclass supplies the text before and after the
 * conditions. StatementSql puts between them a where-clause built from RBuyWhere, with every value
 * bound. Search opens that statement and lets the subclass fill its calculated columns while views
 * are held off.
 */
#include "analysis/BuySumSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

#include <QDateTime>
#include <QScopeGuard>

TBuySumSet::TBuySumSet(const QString &objectCaption, int layoutId, int templateGroup, QObject *owner)
    : TQuerySet(owner), caption_(objectCaption), layoutId_(layoutId), group_(templateGroup)
{
}

void TBuySumSet::AddSums()
{
    QtyFld = AddField(TFieldType::Float, S("Qty"), -1, true, S("数量"));
    QtyFld->DisplayFormat = QtyFormat;
    FundFld = AddField(TFieldType::Currency, S("Fund"), -1, true, S("金额"));
}

QString TBuySumSet::SignedSums()
{
    // Each line is multiplied by its arrival type's Sign: a Sign of -1 on 5 units at 2.0 adds -5
    // to Qty and -10.0 to Fund.
    return S("sum(t.Sign*d.Qty) as Qty, sum(t.Sign*d.Qty*d.Price) as Fund from buy m, buydl d, buytype t where "
             "m.Id=d.MastId and m.TypeId=t.Id");
}

QString TBuySumSet::StatementSql(const RBuyWhere &where, TDBParameters &params) const
{
    Tracking::TConditions c;
    // Dates bound as days: the end day counts whole, whatever time a
    // business date carries.
    const QDate begin = Tracking::DayOf(where.BeginDate);
    const QDate end = Tracking::DayOf(where.EndDate);
    if (begin.isValid())
        c.Bound(S("m.BizDate>=%1"), QDateTime(begin, QTime(0, 0)));
    if (end.isValid())
        c.Bound(S("m.BizDate<%1"), QDateTime(end.addDays(1), QTime(0, 0)));
    c.Key(S("m.SupplierId"), where.SupplierId);
    c.Key(S("m.DeptId"), where.DeptId);
    c.Key(S("m.BuymanId"), where.BuymanId);
    c.Key(S("m.TypeId"), where.TypeId);
    c.CatalogueOfWare(S("d.WareId"), where.CataCode);
    c.Checked(S("m.CheckTime"), where.Checked);
    params = c.Params();
    return Head() + c.Text() + Tail();
}

int TBuySumSet::Search(const RBuyWhere &where)
{
    TDBParameters params;
    const QString sql = StatementSql(where, params);
    // The calculated columns are filled before any view sees the rows.
    dataSet_->DisableControls();
    // The guard re-enables the controls however the method leaves, including by an exception from
    // OpenSql or Calculate.
    const auto enable = qScopeGuard([this] { dataSet_->EnableControls(); });
    OpenSql(sql, params);
    Calculate(dataSet_->LoadedColumns());
    return dataSet_->RecordCount();
}
