/*
 * Builds a per-goods summary of arrivals: line count, signed total fund and quantity, average
 * price, and the latest price and date. OpenWhere runs three queries: sums under the conditions,
 * the goods list (optionally of one catalogue branch), and the latest line per goods whatever the
 * conditions. It merges them by WareId, writing cells straight into the data set's column store.
 * FilterByCata narrows the loaded rows in place, while WriteWare, RemoveWare and AsData edit or
 * read single rows without querying again.
 */
#include "purchasing/arrival/BuyAprice.h"

#include "data/ColumnStore.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "master/WareCaptions.h"
#include "master/WareSet.h"
#include "session/CommonSettings.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <vector>

namespace BuyApriceParts
{

// Catalogue codes with a special meaning in OpenWhere and FilterByCata: no catalogue limit, only
// goods with a class, and only goods without one.
const QString SentinelAll = QStringLiteral("sys-all");
const QString SentinelClassed = QStringLiteral("sys-classed");
const QString SentinelNulled = QStringLiteral("sys-nulled");

QString wareSName(int i)
{
    // Turns a zero-based index into a two-digit field name: 0 gives WareS01, and 11 gives WareS12.
    return QStringLiteral("WareS%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// The figures of one goods, kept in vectors sorted by WareId: a hash over
// 300,000 goods spent its time in cache misses.
struct TWareSums {
    int WareId = 0;
    int Tbill = 0;
    double Tfund = 0.0;
    // FundNull stays true when the summed fund is NULL; the row's Tfund cell is then left
    // unwritten.
    bool FundNull = true;
    double Tqty = 0.0;
};

struct TLatestPrice {
    int WareId = 0;
    double Price = 0.0;
    bool PriceNull = true;
    // A null variant when the arrival date cannot be read as a valid date-time.
    QVariant Date;
};

// A binary search, so the rows must already be sorted by WareId (sortByWare); it returns null when
// the id is absent and the first match when ids repeat.
template <class T> const T *findWare(const std::vector<T> &rows, int wareId)
{
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), wareId, [](const T &row, int id) { return row.WareId < id; });
    return it != rows.end() && it->WareId == wareId ? &*it : nullptr;
}

template <class T> void sortByWare(std::vector<T> &rows)
{
    std::sort(rows.begin(), rows.end(), [](const T &a, const T &b) { return a.WareId < b.WareId; });
}

// A loaded cell as a number; false when NULL.
bool numberAt(TColumnStore &cells, size_t row, size_t column, double &out)
{
    // NULL is checked before any conversion, so a NULL cell reports false instead of a converted
    // value.
    if (cells.Number(row, column, out))
        return true;
    if (cells.IsNull(row, column))
        return false;
    out = VariantToDouble(cells.Get(row, column)); // a number read as text
    return true;
}

} // namespace BuyApriceParts

TBuyApriceWhere::TBuyApriceWhere(QObject *owner) : TCustomWhere(owner)
{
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
    // WareId is the key that WriteWare and RemoveWare locate rows by and that the merge in
    // OpenWhere matches on.
    WareIdFld = AddField(TFieldType::Integer, QStringLiteral("WareId"), false, QStringLiteral("ID"));
    for (int i = 0; i < 12; ++i) {
        const QString name = BuyApriceParts::wareSName(i);
        // Index 3 (WareS04, the part number in GoodsSql) holds up to 200 characters, and indexes 1
        // and 3 (WareS02 and WareS04) are shown wider.
        WareSFld[i] = AddFieldDef(TFieldType::String, name, i == 3 ? 200 : 50, true, WareCaption(name));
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
    // Any field given no display width above gets 75.
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i)->DisplayWidth == 0)
            dataSet_->Fields(i)->DisplayWidth = 75;
}

QString TBuyAprice::SumsSql(const QString &where)
{
    // buytype's Sign makes each line add to or subtract from the totals; e.g. funds 100 and 30
    // with signs +1 and -1 sum to Tfund 70. Count(*) counts lines, not documents.
    return QStringLiteral("select WareId, Count(*) as Tbill, Sum(t.Sign*d.Fund) as Tfund, Sum(t.Sign*d.Qty) as Tqty "
                          " from ((buydl d left join buy m on d.MastId=m.Id) left join buytype t on m.TypeId=t.Id)  %1 "
                          "group by WareId")
        .arg(where);
}

QString TBuyAprice::GoodsSql(const QString &where)
{
    // The column order here must match goodsFields in OpenWhere, which reads and moves the goods
    // columns by position: WareId, WareS01 to WareS12, CataId, CataCode, CataName.
    return QStringLiteral("select w.Id as WareId, w.Code as WareS01, w.Name as WareS02, w.LookId as WareS03, w.PartNo "
                          "as WareS04, w.Brand as WareS05, w.Package as WareS06, w.Barcode as WareS07, w.S08 as "
                          "WareS08, w.S09 as WareS09, w.S10 as WareS10, w.S11 as WareS11, w.Unit as WareS12, "
                          "w.ClassId as CataId, a.Code as CataCode, a.Name as CataName  from (ware w left join "
                          "wareclass a on w.ClassId=a.Id) %1 order by w.Id")
        .arg(where);
}

QString TBuyAprice::LatestSql()
{
    // Per goods the first line by arrival date, latest first, then by dlId,
    // highest first: one pass with a window function instead of a grouped
    // maximum joined back twice. Undated lines sort last on either engine
    // and never count.
    return QStringLiteral(
        "select WareId, Price, BizDate from (select d.WareId, d.Price, m.BizDate, row_number() over (partition by "
        "d.WareId order by case when m.BizDate is null then 1 else 0 end, m.BizDate desc, d.dlId desc) as Rn from buydl "
        "d left join buy m on d.MastId=m.Id) l where Rn=1 and BizDate is not null");
}

void TBuyAprice::OpenWhere()
{
    where_->PostEdits();

    // 1. Arrival sums per goods under the conditions, signed by the type.
    TWhereBuilder cond;
    cond.AddDateFrom(QStringLiteral("m.BizDate"), where_->BeginDateFld->Value());
    cond.AddDateTo(QStringLiteral("m.BizDate"), where_->EndDateFld->Value());
    cond.AddKey(QStringLiteral("m.SupplierId"), where_->SupplierIdFld->Value());
    cond.AddKey(QStringLiteral("m.DeptId"), where_->DeptIdFld->Value());
    cond.AddKey(QStringLiteral("m.BuymanId"), where_->BuymanIdFld->Value());
    cond.AddChecked(where_->ChecksFld->Value(), QStringLiteral("m.CheckTime"));
    // Conditions on the arrivals keep the goods that have one meeting them.
    const bool deliveredOnly = !cond.Where().trimmed().isEmpty();
    TMemDataSet sumRows;
    Database->OpenQuery(SumsSql(cond.Where()), cond.Params(), sumRows);
    // One entry per result row, read by positions 0 to 3 in SumsSql's column order.
    std::vector<BuyApriceParts::TWareSums> sums(size_t(sumRows.RecordCount()));
    {
        TColumnStore &cells = sumRows.LoadedColumns(); // freshly loaded: stored row = shown row
        for (size_t r = 0; r < sums.size(); ++r) {
            BuyApriceParts::TWareSums &s = sums[r];
            double v = 0;
            // A NULL WareId or Tbill reads as 0, and a NULL Tqty is reset to 0, so no average is
            // computed for it.
            s.WareId = BuyApriceParts::numberAt(cells, r, 0, v) ? int(v) : 0;
            s.Tbill = BuyApriceParts::numberAt(cells, r, 1, v) ? int(v) : 0;
            s.FundNull = !BuyApriceParts::numberAt(cells, r, 2, s.Tfund);
            if (!BuyApriceParts::numberAt(cells, r, 3, s.Tqty))
                s.Tqty = 0.0;
        }
    }
    sumRows.Close();
    // Sorted so that findWare can search the sums.
    BuyApriceParts::sortByWare(sums);

    // 2. The goods, optionally of one catalogue branch.
    TWhereBuilder goodsCond;
    const QString cata = where_->CataCodeFld->AsString();
    // e.g. CataCode "01" adds a.Code like '01%', which takes in every catalogue whose code starts
    // with 01; an empty code or SentinelAll adds no clause.
    if (cata == BuyApriceParts::SentinelClassed)
        goodsCond.AddClause(QStringLiteral("w.ClassId is not null"));
    else if (cata == BuyApriceParts::SentinelNulled)
        goodsCond.AddClause(QStringLiteral("w.ClassId is null"));
    else if (!cata.isEmpty() && cata != BuyApriceParts::SentinelAll)
        goodsCond.AddClause(QStringLiteral("a.Code like :CataCode"),
                            {DBParam(QStringLiteral("CataCode"), cata + QLatin1Char('%'))});
    TMemDataSet goods;
    Database->OpenQuery(GoodsSql(goodsCond.Where()), goodsCond.Params(), goods);

    // 3. The latest price of every goods, whatever the conditions: the line
    //    of the latest arrival date, and of those the highest dlId.
    TMemDataSet lastRows;
    Database->OpenQuery(LatestSql(), {}, lastRows);
    std::vector<BuyApriceParts::TLatestPrice> latest;
    latest.reserve(size_t(lastRows.RecordCount()));
    {
        TColumnStore &cells = lastRows.LoadedColumns();
        // BizDate is found by name, while WareId and Price are read by position.
        const size_t dateColumn = size_t(lastRows.FieldByName(QStringLiteral("BizDate"))->Index());
        // Few distinct dates: each text is parsed once.
        QHash<QString, QVariant> parsed;
        for (size_t r = 0; r < size_t(lastRows.RecordCount()); ++r) {
            BuyApriceParts::TLatestPrice l;
            double v = 0;
            // Rows with no WareId are skipped.
            if (!BuyApriceParts::numberAt(cells, r, 0, v))
                continue;
            l.WareId = int(v);
            l.PriceNull = !BuyApriceParts::numberAt(cells, r, 1, l.Price);
            // A text date is parsed through the cache, and an invalid text is cached as a null
            // value, so it is not parsed again and the row gets no date; a non-text cell that is
            // not NULL is kept only if it is already a valid QDateTime.
            if (const QString *text = cells.Text(r, dateColumn)) {
                auto it = parsed.constFind(*text);
                if (it == parsed.cend()) {
                    const QDateTime d = ParseDateTimeText(*text);
                    it = parsed.insert(*text, d.isValid() ? QVariant(d) : QVariant());
                }
                l.Date = *it;
            } else if (!cells.IsNull(r, dateColumn)) {
                const QVariant d = cells.Get(r, dateColumn);
                l.Date = d.typeId() == QMetaType::QDateTime && d.toDateTime().isValid() ? d : QVariant();
            }
            latest.push_back(std::move(l));
        }
    }
    lastRows.Close();
    BuyApriceParts::sortByWare(latest);

    // 4. One row per goods in Id order, its cells written straight into the
    //    columns.
    std::vector<TColumnInfo> columns;
    columns.reserve(size_t(dataSet_->FieldCount()));
    // The load columns mirror the data set's own fields in field order, so each field's Index()
    // addresses its column in out.
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        columns.push_back({dataSet_->Fields(i)->FieldName, dataSet_->Fields(i)->DataType});
    // A catalogue filter left by FilterByCata is dropped before reloading.
    dataSet_->SetFiltered(false);
    dataSet_->SetFilterExpr(nullptr);
    dataSet_->BeginLoad(columns); // the columns are the fields themselves

    // The average price is rounded to PriceFormat's decimals; e.g. with two decimals, 100 / 3
    // becomes 33.33.
    const int priceDecimals = FormatDecimals(PriceFormat);
    TColumnStore &in = goods.LoadedColumns();
    // The goods rows listed: all, or those with arrivals under the conditions.
    std::vector<size_t> listed;
    listed.reserve(size_t(goods.RecordCount()));
    for (size_t r = 0; r < size_t(goods.RecordCount()); ++r) {
        double v = 0;
        // With deliveredOnly, a goods row stays only when findWare finds its WareId among the
        // sums; a NULL id is looked up as 0.
        if (!deliveredOnly || BuyApriceParts::findWare(sums, BuyApriceParts::numberAt(in, r, 0, v) ? int(v) : 0))
            listed.push_back(r);
    }
    const int count = int(listed.size());
    // The rows are appended in one block, and first is the index of the first new row, so
    // listed[r] lands at first + r.
    const size_t first = dataSet_->AppendLoadedRows(listed.size());
    TColumnStore &out = dataSet_->LoadedColumns();
    // The goods' own columns, in the order read: when every goods is
    // listed they move over whole instead of cell by cell.
    const TField *const goodsFields[] = {WareIdFld,   WareSFld[0], WareSFld[1], WareSFld[2],  WareSFld[3], WareSFld[4],
                                         WareSFld[5], WareSFld[6], WareSFld[7], WareSFld[8],  WareSFld[9], WareSFld[10],
                                         WareSFld[11], CataIdFld,  CataCodeFld, CataNameFld};
    constexpr size_t kGoodsColumns = std::size(goodsFields);
    bool moved[kGoodsColumns] = {};
    // Whole columns are moved only when no goods row was dropped, so input and output rows pair
    // one to one; moved records which columns TakeColumn actually moved.
    if (listed.size() == size_t(goods.RecordCount()))
        for (size_t i = 0; i < kGoodsColumns; ++i)
            moved[i] = out.TakeColumn(size_t(goodsFields[i]->Index()), in, i);
    // Copies one goods cell by its position in the goods query: integers as numbers, text as text,
    // and other non-NULL values through toString. Moved columns and NULL cells are left untouched.
    const auto copyCell = [&](size_t from, size_t column, size_t to) {
        if (moved[column])
            return;
        const size_t target = size_t(goodsFields[column]->Index());
        double v = 0;
        if (goodsFields[column]->DataType == TFieldType::Integer) {
            if (BuyApriceParts::numberAt(in, from, column, v))
                out.SetInt(to, target, int(v));
        } else if (const QString *text = in.Text(from, column)) {
            out.SetText(to, target, *text);
        } else if (!in.IsNull(from, column)) {
            out.Set(to, target, in.Get(from, column).toString());
        }
    };
    for (int r = 0; r < count; ++r) {
        const size_t from = listed[size_t(r)];
        const size_t row = first + size_t(r);
        for (size_t i = 0; i < kGoodsColumns; ++i)
            copyCell(from, i, row);
        int wareId = 0;
        // WareId is read back from the output, so the same code serves both moved and copied
        // columns.
        out.Integer(row, size_t(WareIdFld->Index()), wareId);
        if (const BuyApriceParts::TWareSums *s = BuyApriceParts::findWare(sums, wareId)) {
            out.SetInt(row, size_t(TbillFld->Index()), s->Tbill);
            if (!s->FundNull)
                out.SetReal(row, size_t(TfundFld->Index()), s->Tfund);
            out.SetReal(row, size_t(TqtyFld->Index()), s->Tqty);
            // Aprice is written only for a nonzero signed quantity; e.g. Tfund 250 over Tqty 10
            // gives 25, while returns that bring the quantity to 0 leave it empty.
            if (s->Tqty != 0.0)
                out.SetReal(row, size_t(ApriceFld->Index()), RoundTo(s->Tfund / s->Tqty, priceDecimals));
        }
        // The latest price ignores the conditions, so Lprice and Ldate can come from an arrival
        // outside the date range or from another supplier.
        if (const BuyApriceParts::TLatestPrice *l = BuyApriceParts::findWare(latest, wareId)) {
            if (!l->PriceNull)
                out.SetReal(row, size_t(LpriceFld->Index()), l->Price);
            if (!l->Date.isNull())
                out.Set(row, size_t(LdateFld->Index()), l->Date);
        }
        // Progress is reported after each row as (total, done); with no rows it is reported once
        // as (0, 0), after EndLoad.
        if (OnProgress)
            OnProgress(count, r + 1);
    }
    dataSet_->EndLoad();
    if (count == 0 && OnProgress)
        OnProgress(0, 0);
}

void TBuyAprice::FilterByCata(const QString &code)
{
    // Does nothing while the data set is not active.
    if (!dataSet_->Active())
        return;
    TFilterExpr::Ptr expr;
    const int cataCode = CataCodeFld->Index();
    // Follows OpenWhere's catalogue rule on the loaded CataCode column: e.g. "01" keeps codes
    // starting with 01, and an empty code or SentinelAll clears the filter.
    if (code == BuyApriceParts::SentinelClassed)
        expr = TFilterExpr::Not(TFilterExpr::IsNull(cataCode));
    else if (code == BuyApriceParts::SentinelNulled)
        expr = TFilterExpr::IsNull(cataCode);
    else if (!code.isEmpty() && code != BuyApriceParts::SentinelAll)
        expr = TFilterExpr::StartsWith(cataCode, code);
    if (expr) {
        dataSet_->SetFilterExpr(expr);
        dataSet_->SetFiltered(true);
    } else {
        dataSet_->SetFiltered(false);
        dataSet_->SetFilterExpr(nullptr);
    }
}

bool TBuyAprice::WriteWare(const RWare &ware)
{
    if (!dataSet_->Active())
        return false;
    // An existing row for the goods is edited in place; otherwise a row is appended with the id,
    // and its sums and prices stay empty until the next OpenWhere.
    if (dataSet_->Locate(QStringLiteral("WareId"), ware.Id)) {
        dataSet_->Edit();
    } else {
        dataSet_->Append();
        WareIdFld->SetValue(ware.Id);
    }
    // In the same order as WareS01 to WareS12 in GoodsSql.
    const QString texts[12] = {ware.Code,    ware.Name, ware.LookId, ware.PartNo, ware.Brand, ware.Package,
                               ware.Barcode, ware.S08,  ware.S09,    ware.S10,    ware.S11,   ware.Unit};
    for (int i = 0; i < 12; ++i)
        WareSFld[i]->SetValue(texts[i]);
    // A null or non-positive class id is stored as NULL, and so are empty catalogue texts, so the
    // IsNull filter for SentinelNulled catches the row.
    CataIdFld->SetValue(ware.ClassId.isNull() || VariantToInt(ware.ClassId) < 1 ? QVariant() : ware.ClassId);
    CataCodeFld->SetValue(ware.CataCode.isEmpty() ? QVariant() : QVariant(ware.CataCode));
    CataNameFld->SetValue(ware.CataName.isEmpty() ? QVariant() : QVariant(ware.CataName));
    dataSet_->Post();
    return true;
}

void TBuyAprice::RemoveWare(int wareId)
{
    // Deletes nothing when the goods is not listed.
    if (dataSet_->Active() && dataSet_->Locate(QStringLiteral("WareId"), wareId))
        dataSet_->Delete();
}

RBuyAprice TBuyAprice::AsData() const
{
    RBuyAprice r;
    // An inactive or empty set yields a default RBuyAprice.
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return r;
    r.WareId = WareIdFld->AsInteger();
    for (int i = 0; i < 12; ++i)
        r.WareS[i] = WareSFld[i]->AsString();
    // Value() keeps the variants, so empty prices, sums and dates stay null in the result.
    r.Aprice = ApriceFld->Value();
    r.Lprice = LpriceFld->Value();
    r.Tbill = TbillFld->Value();
    r.Tfund = TfundFld->Value();
    r.Ldate = LdateFld->Value();
    return r;
}
