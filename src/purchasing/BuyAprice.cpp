/*
 * Builds a price report with one row per goods item. A where-set holds the conditions, and a
 * client dataset is filled by OpenWhere from three queries. The first gives arrival sums per goods
 * item under the conditions, the second the goods list, optionally narrowed to a catalogue branch,
 * and the third the latest arrival price per goods item without any conditions. These are merged
 * in memory. FilterByCata narrows the loaded rows without a query, WriteWare and RemoveWare keep
 * rows in step with edited goods, and AsData reads the current row.
 */
#include "purchasing/BuyAprice.h"

#include "session/CommonSettings.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "master/WareCaptions.h"
#include "master/WareSet.h"

#include <QHash>

namespace {

// Special catalogue codes, recognised both by the query in OpenWhere and by FilterByCata. An empty
// code behaves like the all code.
const QString SentinelAll = QStringLiteral("sys-all");
const QString SentinelClassed = QStringLiteral("sys-classed");
const QString SentinelNulled = QStringLiteral("sys-nulled");

// Gives WareS01 for 0 and WareS12 for 11. The two-digit form matches the aliases in the goods
// query.
QString wareSName(int i) { return QStringLiteral("WareS%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

// Tfund stays a variant, so a goods item whose arrival funds are all NULL keeps a NULL total.
struct Sums {
    int Tbill = 0;
    QVariant Tfund;
    double Tqty = 0.0;
};

struct Latest {
    QVariant Price;
    QDateTime Date;
};

} // namespace

TBuyApriceWhere::TBuyApriceWhere(QObject *owner) : TCustomWhere(owner)
{
    // Init runs only after every condition field has been added.
    BeginDateFld = AddField(TFieldType::DateTime, QStringLiteral("BeginDate"), true, QString());
    EndDateFld = AddField(TFieldType::DateTime, QStringLiteral("EndDate"), true, QString());
    SupplierIdFld = AddField(TFieldType::Integer, QStringLiteral("SupplierId"), true, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, QStringLiteral("SupplierName"), 50, true, QString());
    DeptIdFld = AddField(TFieldType::Integer, QStringLiteral("DeptId"), true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, QStringLiteral("DeptName"), 50, true, QString());
    BuymanIdFld = AddField(TFieldType::Integer, QStringLiteral("BuymanId"), true, QString());
    BuymanNameFld = AddFieldDef(TFieldType::String, QStringLiteral("BuymanName"), 50, true, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, QStringLiteral("CataCode"), 250, true, QString());
    CataNameFld = AddFieldDef(TFieldType::String, QStringLiteral("CataName"), 50, true, QString());
    ChecksFld = AddField(TFieldType::Boolean, QStringLiteral("Checks"), true, QString());
    Init();
}

TBuyAprice::TBuyAprice(QObject *owner) : TZqClientDataSet(owner), where_(new TBuyApriceWhere(this))
{
    WareIdFld = AddField(TFieldType::Integer, QStringLiteral("WareId"), false, QStringLiteral("ID"));
    for (int i = 0; i < 12; ++i) {
        // The fourth text gets 200 characters, and the second and fourth get wider columns.
        WareSFld[i] = AddFieldDef(TFieldType::String, wareSName(i), i == 3 ? 200 : 50, true, WareCaption(wareSName(i)));
        WareSFld[i]->DisplayWidth = i == 1 || i == 3 ? 120 : 75;
    }
    CataIdFld = AddField(TFieldType::Integer, QStringLiteral("CataId"), false, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, QStringLiteral("CataCode"), 250, false, QString());
    CataNameFld = AddFieldDef(TFieldType::String, QStringLiteral("CataName"), 30, true, QStringLiteral("类别"));
    ApriceFld = AddField(TFieldType::Float, QStringLiteral("Aprice"), true, QStringLiteral("平均价"));
    ApriceFld->DisplayFormat = PriceFormat;
    TbillFld = AddField(TFieldType::Integer, QStringLiteral("Tbill"), true, QStringLiteral("次数"));
    TfundFld = AddField(TFieldType::Float, QStringLiteral("Tfund"), true, QStringLiteral("总金额"));
    TfundFld->DisplayFormat = MoneyFormat;
    TqtyFld = AddField(TFieldType::Float, QStringLiteral("Tqty"), true, QStringLiteral("总数量"));
    TqtyFld->DisplayFormat = QtyFormat;
    LpriceFld = AddField(TFieldType::Float, QStringLiteral("Lprice"), true, QStringLiteral("执行价"));
    LpriceFld->DisplayFormat = PriceFormat;
    LdateFld = AddField(TFieldType::DateTime, QStringLiteral("Ldate"), true, QStringLiteral("执行日期"));
    // Any field left without a width gets 75.
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i)->DisplayWidth == 0)
            dataSet_->Fields(i)->DisplayWidth = 75;
}

void TBuyAprice::OpenWhere()
{
    // Posts pending edits, so the conditions read below hold what the operator last typed.
    where_->PostEdits();

    // 1. Arrival sums per goods under the conditions (unsigned: returns add
    //    like receipts).
    TWhereBuilder cond;
    cond.AddDateFrom(QStringLiteral("m.BizDate"), where_->BeginDateFld->Value());
    cond.AddDateTo(QStringLiteral("m.BizDate"), where_->EndDateFld->Value());
    cond.AddKey(QStringLiteral("m.SupplierId"), where_->SupplierIdFld->Value());
    cond.AddKey(QStringLiteral("m.DeptId"), where_->DeptIdFld->Value());
    cond.AddKey(QStringLiteral("m.BuymanId"), where_->BuymanIdFld->Value());
    cond.AddChecked(where_->ChecksFld->Value(), QStringLiteral("m.CheckTime"));
    TMemDataSet sumRows;
    // Count(*) counts arrival lines, not documents, so Tbill is the number of lines. The left join
    // keeps lines whose header is missing, but their m columns are NULL.
    Database->OpenQuery(QStringLiteral("select WareId, Count(*) as Tbill, Sum(Fund) as Tfund, Sum(Qty) as Tqty "
                                       " from (buydl d left join buy m on d.MastId=m.Id)  %1 group by WareId")
                            .arg(cond.Where()),
                        cond.Params(), sumRows);
    // Row positions follow the select list: 0 WareId, 1 Tbill, 2 Tfund, 3 Tqty. The hash gives
    // step 4 a direct lookup per goods item.
    QHash<int, Sums> sums;
    sums.reserve(sumRows.RecordCount());
    for (int r = 0; r < sumRows.RecordCount(); ++r) {
        const auto &row = sumRows.RowAt(r);
        Sums s;
        s.Tbill = VariantToInt(row[1]);
        s.Tfund = row[2].isNull() ? QVariant() : QVariant(VariantToDouble(row[2]));
        s.Tqty = VariantToDouble(row[3]);
        sums.insert(VariantToInt(row[0]), s);
    }
    sumRows.Close();

    // 2. The goods, optionally of one catalogue branch.
    TWhereBuilder goodsCond;
    const QString cata = where_->CataCodeFld->AsString();
    // A branch is matched as a prefix: the code 01 selects 01, 0102 and so on.
    if (cata == SentinelClassed)
        goodsCond.AddClause(QStringLiteral("w.ClassId is not null"));
    else if (cata == SentinelNulled)
        goodsCond.AddClause(QStringLiteral("w.ClassId is null"));
    else if (!cata.isEmpty() && cata != SentinelAll)
        goodsCond.AddClause(QStringLiteral("a.Code like :CataCode"), {DBParam(QStringLiteral("CataCode"), cata + QLatin1Char('%'))});
    TMemDataSet goods;
    // Positions 0 to 15 of each row are read by number in step 4: WareId, the twelve texts, then
    // CataId, CataCode and CataName.
    Database->OpenQuery(
        QStringLiteral("select w.Id as WareId, w.Code as WareS01, w.Name as WareS02, w.LookId as WareS03, w.PartNo as "
                       "WareS04, w.Brand as WareS05, w.Package as WareS06, w.Barcode as WareS07, w.S08 as WareS08, "
                       "w.S09 as WareS09, w.S10 as WareS10, w.S11 as WareS11, w.Unit as WareS12, w.ClassId as CataId, "
                       "a.Code as CataCode, a.Name as CataName  from (ware w left join wareclass a on w.ClassId=a.Id) "
                       "%1 order by w.Id")
            .arg(goodsCond.Where()),
        goodsCond.Params(), goods);

    // 3. The latest price of every goods, whatever the conditions: the line
    //    of the latest arrival date, and of those the highest dlId.
    TMemDataSet lastRows;
    Database->OpenQuery(
        QStringLiteral(
            "select a4.WareId, a4.Price, m4.BizDate  from(       (select a2.WareId, Max(a2.dlId) as dlId         from "
            "           (SELECT WareId, Max(BizDate) as Mdate from buydl d left join buy m on d.MastId=m.Id group by "
            "WareId) d2              left join           (select WareId, BizDate, dlId from buydl d1  left join buy m1 "
            "on d1.MastId=m1.Id) a2              on d2.WareId=a2.WareId and d2.Mdate=a2.BizDate         group by "
            "a2.WareId       ) a3 left join buydl a4 on a3.dlId=a4.dlId) left join buy m4 on a4.MastId=m4.Id"),
        {}, lastRows);
    QHash<int, Latest> latest;
    latest.reserve(lastRows.RecordCount());
    const TField *lastDate = lastRows.FieldByName(QStringLiteral("BizDate"));
    for (int r = 0; r < lastRows.RecordCount(); ++r) {
        const auto &row = lastRows.RowAt(r);
        // Rows with no WareId are skipped.
        if (row[0].isNull())
            continue;
        Latest l;
        l.Price = row[1].isNull() ? QVariant() : QVariant(VariantToDouble(row[1]));
        // The date is read by its column index and may arrive as a date-time or as text. Text is
        // parsed with ParseDateTimeText.
        const QVariant d = row[size_t(lastDate->Index())];
        l.Date = d.typeId() == QMetaType::QDateTime ? d.toDateTime() : ParseDateTimeText(d.toString());
        latest.insert(VariantToInt(row[0]), l);
    }
    lastRows.Close();

    // 4. One row per goods in Id order.
    std::vector<TColumnInfo> columns;
    columns.reserve(size_t(dataSet_->FieldCount()));
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        columns.push_back({dataSet_->Fields(i)->FieldName, dataSet_->Fields(i)->DataType});
    // The filter is cleared before loading, so that an earlier FilterByCata does not hide the new
    // rows.
    dataSet_->SetFiltered(false);
    dataSet_->SetFilterExpr(nullptr);
    const std::vector<int> targets = dataSet_->BeginLoad(columns);
    Q_UNUSED(targets); // the columns are the fields themselves, in order

    const int priceDecimals = FormatDecimals(PriceFormat);
    const int count = goods.RecordCount();
    const int n = dataSet_->FieldCount();
    for (int r = 0; r < count; ++r) {
        const auto &src = goods.RowAt(r);
        TMemDataSet::Row row(static_cast<size_t>(n));
        const int wareId = VariantToInt(src[0]);
        row[size_t(WareIdFld->Index())] = wareId;
        for (int i = 0; i < 12; ++i)
            row[size_t(WareSFld[i]->Index())] = src[size_t(i + 1)].isNull() ? QVariant() : QVariant(src[size_t(i + 1)].toString());
        row[size_t(CataIdFld->Index())] = src[13].isNull() ? QVariant() : QVariant(VariantToInt(src[13]));
        row[size_t(CataCodeFld->Index())] = src[14].isNull() ? QVariant() : QVariant(src[14].toString());
        row[size_t(CataNameFld->Index())] = src[15].isNull() ? QVariant() : QVariant(src[15].toString());
        const auto s = sums.constFind(wareId);
        // A goods item with no arrivals under the conditions keeps Tbill, Tfund, Tqty and Aprice
        // NULL.
        if (s != sums.cend()) {
            row[size_t(TbillFld->Index())] = s->Tbill;
            row[size_t(TfundFld->Index())] = s->Tfund;
            row[size_t(TqtyFld->Index())] = s->Tqty;
            // Aprice is only set for a non-zero Tqty. Tfund 250 over Tqty 20 gives 12.5, rounded
            // to the price decimals, while a Tqty of 0 leaves Aprice NULL.
            if (s->Tqty != 0.0)
                row[size_t(ApriceFld->Index())] = RoundTo(VariantToDouble(s->Tfund) / s->Tqty, priceDecimals);
        }
        // The latest price ignores the conditions, so a row can show Lprice and Ldate without any
        // sums.
        const auto l = latest.constFind(wareId);
        if (l != latest.cend()) {
            row[size_t(LpriceFld->Index())] = l->Price;
            row[size_t(LdateFld->Index())] = l->Date.isValid() ? QVariant(l->Date) : QVariant();
        }
        dataSet_->AppendLoadedRow(std::move(row));
        // Reported as (total, done) after each row.
        if (OnProgress)
            OnProgress(count, r + 1);
    }
    dataSet_->EndLoad();
    // With no goods item there is no row call, so a single (0, 0) call tells the listener that
    // loading has ended.
    if (count == 0 && OnProgress)
        OnProgress(0, 0);
}

// Does nothing while the dataset is closed. An empty code or the all code removes the filter; any
// other code keeps only the rows whose CataCode starts with it, as the query does.
void TBuyAprice::FilterByCata(const QString &code)
{
    if (!dataSet_->Active())
        return;
    TFilterExpr::Ptr expr;
    const int cataCode = CataCodeFld->Index();
    if (code == SentinelClassed)
        expr = TFilterExpr::Not(TFilterExpr::IsNull(cataCode));
    else if (code == SentinelNulled)
        expr = TFilterExpr::IsNull(cataCode);
    else if (!code.isEmpty() && code != SentinelAll)
        expr = TFilterExpr::StartsWith(cataCode, code);
    if (expr) {
        dataSet_->SetFilterExpr(expr);
        dataSet_->SetFiltered(true);
    } else {
        dataSet_->SetFiltered(false);
        dataSet_->SetFilterExpr(nullptr);
    }
}

// Updates the goods item's row, or appends one when there is none, but only its texts and
// catalogue fields. Sums and prices stay as they were, and on a new row they are NULL. Returns
// false while the dataset is closed.
bool TBuyAprice::WriteWare(const RWare &ware)
{
    if (!dataSet_->Active())
        return false;
    if (dataSet_->Locate(QStringLiteral("WareId"), ware.Id)) {
        dataSet_->Edit();
    } else {
        dataSet_->Append();
        WareIdFld->SetValue(ware.Id);
    }
    const QString texts[12] = {ware.Code,   ware.Name, ware.LookId, ware.PartNo, ware.Brand, ware.Package,
                               ware.Barcode, ware.S08, ware.S09,    ware.S10,    ware.S11,   ware.Unit};
    for (int i = 0; i < 12; ++i)
        WareSFld[i]->SetValue(texts[i]);
    // A ClassId that is NULL or below 1 is stored as NULL, as are empty catalogue texts, just as
    // the goods query gives them for goods without a class.
    CataIdFld->SetValue(ware.ClassId.isNull() || VariantToInt(ware.ClassId) < 1 ? QVariant() : ware.ClassId);
    CataCodeFld->SetValue(ware.CataCode.isEmpty() ? QVariant() : QVariant(ware.CataCode));
    CataNameFld->SetValue(ware.CataName.isEmpty() ? QVariant() : QVariant(ware.CataName));
    dataSet_->Post();
    return true;
}

void TBuyAprice::RemoveWare(int wareId)
{
    // Does nothing when the dataset is closed or the goods item has no row.
    if (dataSet_->Active() && dataSet_->Locate(QStringLiteral("WareId"), wareId))
        dataSet_->Delete();
}

RBuyAprice TBuyAprice::AsData() const
{
    RBuyAprice r;
    // Returns a default record when the dataset is closed or has no rows. Otherwise the price,
    // count and date values are copied as variants, so NULL stays NULL.
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return r;
    r.WareId = WareIdFld->AsInteger();
    for (int i = 0; i < 12; ++i)
        r.WareS[i] = WareSFld[i]->AsString();
    r.Aprice = ApriceFld->Value();
    r.Lprice = LpriceFld->Value();
    r.Tbill = TbillFld->Value();
    r.Tfund = TfundFld->Value();
    r.Ldate = LdateFld->Value();
    return r;
}
