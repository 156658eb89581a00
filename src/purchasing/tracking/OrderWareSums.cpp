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

namespace
{

// The tracking figures of one goods variant.
struct TFigures {
    double Arrived = 0, TerminatedOpen = 0, Open = 0, Over = 0, ArrivedFund = 0;
};

} // namespace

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
    const QVariant finished = where_->FinishedFld->Value();
    TOrderProgress progress;
    progress.Where()->Assign(*where_);
    progress.Where()->FinishedFld->SetValue(QVariant());
    progress.OpenWhere();

    // One pass over the tracking rows, grouped by goods variant.
    struct TVariant {
        Tracking::TWareKey Key;
        int FirstRow = 0;
        double Ordered = 0, OrderFund = 0;
        TFigures F;
    };
    QList<TVariant> variants;
    QHash<Tracking::TWareKey, int> index;
    const TMemDataSet &ds = *progress.DataSet();
    {
        const size_t ware = size_t(progress.WareIdFld->Index()), color = size_t(progress.WareColorFld->Index()),
                     size = size_t(progress.WareSizeFld->Index()), prop = size_t(progress.WarePropFld->Index()),
                     ordered = size_t(progress.OrderQtyFld->Index()), price = size_t(progress.PriceFld->Index()),
                     discount = size_t(progress.DiscountFld->Index()),
                     arrived = size_t(progress.CompleteQtyFld->Index()),
                     residual = size_t(progress.ResidualQtyFld->Index()), comId = size_t(progress.ComIdFld->Index()),
                     fund = size_t(progress.ArrFundFld->Index());
        index.reserve(ds.RecordCount());
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const TRowRef row = ds.RowAt(r);
            Tracking::TWareKey key{VariantToInt(row[ware]), row[color].toString(), row[size].toString(), row[prop].toString()};
            auto it = index.constFind(key);
            if (it == index.cend()) {
                it = index.insert(key, int(variants.size()));
                variants.append({std::move(key), r, 0, 0, {}});
            }
            TVariant &v = variants[*it];
            const double qty = VariantToDouble(row[ordered]);
            // A discount never typed counts as 1, as in the order list.
            v.Ordered += qty;
            v.OrderFund +=
                qty * VariantToDouble(row[price]) * (row[discount].isNull() ? 1.0 : VariantToDouble(row[discount]));
            const double rest = VariantToDouble(row[residual]);
            const bool terminated = !row[comId].isNull();
            if (!Tracking::KeepForCompletion(finished, rest, terminated))
                continue;
            TFigures &f = v.F;
            f.Arrived += VariantToDouble(row[arrived]);
            f.ArrivedFund += VariantToDouble(row[fund]);
            if (rest > 0 && terminated)
                f.TerminatedOpen += rest;
            else if (rest > 0)
                f.Open += rest;
            else if (rest < 0)
                f.Over += rest;
        }
    }
    std::sort(variants.begin(), variants.end(), [](const TVariant &a, const TVariant &b) {
        if (a.Key.WareId != b.Key.WareId)
            return a.Key.WareId < b.Key.WareId;
        if (a.Key.Color != b.Key.Color)
            return a.Key.Color < b.Key.Color;
        if (a.Key.Size != b.Key.Size)
            return a.Key.Size < b.Key.Size;
        return a.Key.Prop < b.Key.Prop;
    });

    const int decimals = FormatDecimals(QtyFormat);
    const bool unfinished = VariantToInt(finished) == TrackingCompletion::Unfinished;
    Tracking::BeginRows(*dataSet_, true);
    const int total = int(variants.size());
    auto text = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toString()); };
    for (int r = 0; r < total; ++r) {
        const TVariant &v = variants[r];
        const TFigures &f = v.F;
        const double open = RoundTo(f.Open, decimals);
        // The Part's rule: an open quantity that rounds (halves to even) to 0
        // or less leaves the "未完成" summary.
        if (!unfinished || std::nearbyint(open) > 0) {
            const TRowRef s = ds.RowAt(v.FirstRow);
            TMemDataSet::Row row = dataSet_->NewLoadedRow();
            auto set = [&row](const TField *fld, QVariant value) { row[size_t(fld->Index())] = std::move(value); };
            set(WareIdFld, v.Key.WareId);
            for (int i = 0; i < 12; ++i)
                set(WareSFld[i], text(s[size_t(progress.WareSFld[i]->Index())]));
            set(WareColorFld, text(s[size_t(progress.WareColorFld->Index())]));
            set(WareSizeFld, text(s[size_t(progress.WareSizeFld->Index())]));
            set(WarePropFld, text(s[size_t(progress.WarePropFld->Index())]));
            set(OrderQtyFld, RoundTo(v.Ordered, decimals));
            set(OrderFundFld, RoundTo(v.OrderFund, 2));
            set(BuyQtyFld, RoundTo(f.Arrived, decimals));
            if (RoundTo(f.TerminatedOpen, decimals) != 0)
                set(TerminateQtyFld, RoundTo(f.TerminatedOpen, decimals));
            if (RoundTo(f.Over, decimals) != 0)
                set(OverQtyFld, RoundTo(f.Over, decimals));
            set(ResidualQtyFld, open);
            if (RoundTo(f.ArrivedFund, 2) != 0)
                set(BuyFundFld, RoundTo(f.ArrivedFund, 2));
            dataSet_->AppendLoadedRow(std::move(row));
        }
        DoProgress(total, r + 1, S("正在提取数据..."));
    }
    Tracking::EndRows(*dataSet_);
    DoProgress(0, 0, QString());
    return dataSet_->RecordCount();
}

ROrderWareSum TOrderWareSums::AsData() const
{
    ROrderWareSum p;
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return p;
    const TRowRef row = dataSet_->RowAt(dataSet_->RecNo());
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
