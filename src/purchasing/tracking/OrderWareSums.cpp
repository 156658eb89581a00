/*
 * Summarises purchase orders by goods variant. It opens one order tracking set (TOrderProgress)
 * under a copy of these conditions with the Finished choice cleared, so every line is loaded. A
 * single pass groups the tracking rows by goods, colour, size and property, using a hash index
 * into a vector. Ordered quantity and amount count every line; the arrived, terminated, open, over
 * and arrived-amount figures count only the lines the Finished choice keeps. The variants are then
 * sorted by key, filtered for the unfinished choice, and appended as loaded rows of this set, with
 * their texts copied from each variant's first tracking row.
 */
#include "purchasing/tracking/OrderWareSums.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

// The tracking figures of one goods variant.
struct TFigures {
    // TerminatedOpen and Open add positive remainders and Over adds negative ones, so Over is 0 or
    // below; ArrivedFund adds the signed arrival amounts.
    double Arrived = 0, TerminatedOpen = 0, Open = 0, Over = 0, ArrivedFund = 0;
};

// Goods and attributes of a tracking row, the texts where the rows keep
// them. NULL and empty texts are the same attribute, as in Tracking::TWareKey.
struct TVariantKey {
    int WareId = 0;
    // The views point into the tracking set's stored texts, so a key is valid only while that set
    // is alive and unchanged. A null view and an empty one compare and hash alike, so NULL and ""
    // fall into one variant.
    QStringView Color, Size, Prop;
    bool operator==(const TVariantKey &o) const
    {
        return WareId == o.WareId && Color == o.Color && Size == o.Size && Prop == o.Prop;
    }
    // Orders by goods Id, then colour, size and property compared as text; this is the row order
    // of the summary.
    bool operator<(const TVariantKey &o) const
    {
        if (WareId != o.WareId)
            return WareId < o.WareId;
        if (Color != o.Color)
            return Color < o.Color;
        if (Size != o.Size)
            return Size < o.Size;
        return Prop < o.Prop;
    }
};
// Hashes exactly the members operator== compares, as QHash needs equal keys to hash equally.
size_t qHash(const TVariantKey &k, size_t seed = 0) { return qHashMulti(seed, k.WareId, k.Color, k.Size, k.Prop); }

} // namespace

// Columns are added in display order; CreateDataSet comes last, after every field definition.
TOrderWareSums::TOrderWareSums(QObject *owner) : TZqClientDataSet(owner), where_(new TOrderWhere(this))
{
    auto qty = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = QtyFormat;
        return f;
    };
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    OrderQtyFld = qty("OrderQty", "数量|订单");
    BuyQtyFld = qty("BuyQty", "数量|到货");
    TerminateQtyFld = qty("TerminateQty", "数量|中止");
    ResidualQtyFld = qty("ResidualQty", "数量|未到");
    OverQtyFld = qty("OverQty", "数量|超到");
    OrderFundFld = AddFieldDef(TFieldType::Float, S("OrderFund"), 0, true, S("订单金额"));
    OrderFundFld->DisplayFormat = S("0.00");
    BuyFundFld = AddFieldDef(TFieldType::Float, S("BuyFund"), 0, true, S("到货金额"));
    BuyFundFld->DisplayFormat = S("0.00");
    CreateDataSet();
}

int TOrderWareSums::OpenWhere()
{
    DoProgress(0, 0, S("正在查询订单..."));
    // Tracking of every line under the conditions: the ordered quantity and
    // amount count all of them, the tracking figures only the lines the
    // Finished choice keeps (as a filtered tracking set would).
    where_->PostEdits();
    // Read before it is cleared on the copy below; it still decides which lines feed the tracking
    // figures and which variants are kept.
    const QVariant finished = where_->FinishedFld->Value();
    TOrderProgress progress;
    progress.Where()->Assign(*where_);
    // Cleared so the tracking set loads every line: the ordered quantity and amount must also
    // count finished and terminated lines.
    progress.Where()->FinishedFld->SetValue(QVariant());
    // Neither the names nor the order of the tracking rows count here.
    progress.DataSet()->SetSort(QString());
    progress.OpenFigures();

    // One pass over the tracking rows, grouped by goods variant; the texts
    // of the keys are seen where the tracking rows keep them.
    struct TVariant {
        TVariantKey Key;
        int FirstRow = 0;
        double Ordered = 0, OrderFund = 0;
        TFigures F;
    };
    std::vector<TVariant> variants;
    QHash<TVariantKey, int> index;
    const TMemDataSet &ds = *progress.DataSet();
    const int choice = Tracking::CompletionChoice(finished);
    {
        const size_t ware = size_t(progress.WareIdFld->Index()), color = size_t(progress.WareColorFld->Index()),
                     size = size_t(progress.WareSizeFld->Index()), prop = size_t(progress.WarePropFld->Index()),
                     ordered = size_t(progress.OrderQtyFld->Index()), price = size_t(progress.PriceFld->Index()),
                     discount = size_t(progress.DiscountFld->Index()),
                     arrived = size_t(progress.CompleteQtyFld->Index()),
                     residual = size_t(progress.ResidualQtyFld->Index()), comId = size_t(progress.ComIdFld->Index()),
                     fund = size_t(progress.ArrFundFld->Index());
        // At most one index entry per tracking row.
        index.reserve(ds.RecordCount());
        auto text = [](const QString *t) { return t ? QStringView(*t) : QStringView(); };
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const TRowRef row = ds.RowAt(r);
            TVariantKey key{0, text(row.Text(color)), text(row.Text(size)), text(row.Text(prop))};
            row.Integer(ware, key.WareId);
            auto it = index.constFind(key);
            if (it == index.cend()) {
                it = index.insert(key, int(variants.size()));
                // FirstRow remembers where the variant was first seen; that row's goods texts fill
                // the summary row later.
                variants.push_back({key, r, 0, 0, {}});
            }
            TVariant &v = variants[size_t(*it)];
            // NULL counts 0; a discount never typed counts as 1, as in the
            // order list.
            double qty = 0, p = 0, f = 1, rest = 0, value = 0;
            row.Number(ordered, qty);
            row.Number(price, p);
            // Number reports false on NULL, so a missing discount counts as 1: 10 at price 5 adds
            // 50 to OrderFund, while a discount of 0.9 makes it 45.
            if (!row.Number(discount, f))
                f = 1;
            v.Ordered += qty;
            v.OrderFund += qty * p * f;
            row.Number(residual, rest);
            const bool terminated = !row.IsNull(comId);
            // Lines dropped here have already added to Ordered and OrderFund above, but add
            // nothing to the tracking figures.
            if (!Tracking::KeepForCompletion(choice, rest, terminated))
                continue;
            TFigures &fig = v.F;
            if (row.Number(arrived, value))
                fig.Arrived += value;
            if (row.Number(fund, value))
                fig.ArrivedFund += value;
            // A remainder of 3 goes to TerminatedOpen on a terminated line and to Open otherwise;
            // a remainder of -2 (over-arrived) adds -2 to Over; 0 adds nothing.
            if (rest > 0 && terminated)
                fig.TerminatedOpen += rest;
            else if (rest > 0)
                fig.Open += rest;
            else if (rest < 0)
                fig.Over += rest;
        }
    }
    // The keys are unique, so the order is total; the index is not used after this and would no
    // longer match the positions.
    std::sort(variants.begin(), variants.end(), [](const TVariant &a, const TVariant &b) { return a.Key < b.Key; });

    // The variants kept, then their rows filled in place.
    const int decimals = FormatDecimals(QtyFormat);
    const bool unfinished = choice == TrackingCompletion::Unfinished;
    std::vector<const TVariant *> kept;
    kept.reserve(variants.size());
    for (const TVariant &v : variants)
        // An open quantity that rounds (halves to even) to 0 or less leaves
        // the "未完成" summary.
        if (!unfinished || std::nearbyint(RoundTo(v.F.Open, decimals)) > 0)
            kept.push_back(&v);
    // Rows are written straight into the loaded column store between BeginRows and EndRows, which
    // must pair.
    Tracking::BeginRows(*dataSet_, true);
    TColumnStore &out = dataSet_->LoadedColumns();
    // Kept variant r lands at row first + r, in sorted order.
    const size_t first = dataSet_->AppendLoadedRows(kept.size());
    auto column = [](const TField *f) { return size_t(f->Index()); };
    const size_t textColumns = 15;
    // Each pair is a column index in the tracking set and the matching one here: 12 goods texts,
    // then colour, size and property.
    std::pair<size_t, size_t> texts[textColumns]; // from the tracking rows, to these
    for (int i = 0; i < 12; ++i)
        texts[i] = {column(progress.WareSFld[i]), column(WareSFld[i])};
    texts[12] = {column(progress.WareColorFld), column(WareColorFld)};
    texts[13] = {column(progress.WareSizeFld), column(WareSizeFld)};
    texts[14] = {column(progress.WarePropFld), column(WarePropFld)};
    const int total = int(kept.size());
    const QString hint = S("正在提取数据...");
    for (int r = 0; r < total; ++r) {
        const TVariant &v = *kept[size_t(r)];
        const TFigures &f = v.F;
        const size_t row = first + size_t(r);
        const TRowRef s = ds.RowAt(v.FirstRow);
        out.SetInt(row, column(WareIdFld), v.Key.WareId);
        for (const auto &[from, to] : texts)
            if (const QString *t = s.Text(from))
                out.SetText(row, to, *t);
        // OrderQty, OrderFund, BuyQty and ResidualQty are always written, even when 0.
        out.SetReal(row, column(OrderQtyFld), RoundTo(v.Ordered, decimals));
        out.SetReal(row, column(OrderFundFld), RoundTo(v.OrderFund, 2));
        out.SetReal(row, column(BuyQtyFld), RoundTo(f.Arrived, decimals));
        // A figure that rounds to 0 is left empty.
        auto nonZero = [&out, row](const TField *fld, double value) {
            // Tested after rounding, so a figure such as -0.001 that rounds to 0 (or -0, which
            // equals 0) leaves the cell NULL.
            if (value != 0)
                out.SetReal(row, size_t(fld->Index()), value);
        };
        nonZero(TerminateQtyFld, RoundTo(f.TerminatedOpen, decimals));
        nonZero(OverQtyFld, RoundTo(f.Over, decimals));
        out.SetReal(row, column(ResidualQtyFld), RoundTo(f.Open, decimals));
        nonZero(BuyFundFld, RoundTo(f.ArrivedFund, 2));
        DoProgress(total, r + 1, hint);
    }
    Tracking::EndRows(*dataSet_);
    DoProgress(0, 0, QString());
    // The count of this set, i.e. the kept variants.
    return dataSet_->RecordCount();
}

ROrderWareSum TOrderWareSums::AsData() const
{
    ROrderWareSum p;
    // An inactive or empty set, or no current row, yields the default record: WareId 0, empty
    // texts, NULL figures.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return p;
    const TRowRef row = dataSet_->RowAt(dataSet_->RecNo());
    // Reads by column index from the current row's stored values.
    auto at = [&row](const TField *f) -> QVariant { return row[size_t(f->Index())]; };
    p.WareId = VariantToInt(at(WareIdFld));
    for (int i = 0; i < 12; ++i)
        p.WareS[i] = at(WareSFld[i]).toString();
    p.WareColor = at(WareColorFld).toString();
    p.WareSize = at(WareSizeFld).toString();
    p.WareProp = at(WarePropFld).toString();
    p.OrderQty = at(OrderQtyFld);
    p.BuyQty = at(BuyQtyFld);
    p.TerminateQty = at(TerminateQtyFld);
    p.ResidualQty = at(ResidualQtyFld);
    p.OverQty = at(OverQtyFld);
    p.OrderFund = at(OrderFundFld);
    p.BuyFund = at(BuyFundFld);
    return p;
}

ROrderWareSums TOrderWareSums::AsDatas()
{
    return ReadRows<ROrderWareSum>([this] { return AsData(); });
}
