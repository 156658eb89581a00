/*
 * Builds the invoice match list from its conditions and the company's rules. OpenWhere reads the
 * conditions and runs TInvMatcher over the invoices dated in the range. fill then turns the result
 * into rows. Each invoice line becomes one row holding its invoice and arrival and, when the
 * arrival has an order line, the order comparison. The supplier's overdue arrival lines follow as
 * rows without an invoice. The Differs condition filters both parts by whether a row has any kind
 * of difference.
 */
#include "payables/invoice/InvMatchSet.h"

#include "data/DataAccess.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "payables/invoice/InvMatcher.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

#include <QElapsedTimer>

TInvMatchWhere::TInvMatchWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    DiffersFld = AddFieldDef(TFieldType::Integer, S("Differs"), 0, true, QString());
    Init();
}

TInvMatchSet::TInvMatchSet(QObject *owner) : TZqClientDataSet(owner), where_(new TInvMatchWhere(this))
{
    // Widths in pixels: the differences stay in view beside the goods.
    auto text = [this](const char *name, int size, const QString &label, int width) {
        TField *f = AddFieldDef(TFieldType::String, S(name), size, true, label);
        f->DisplayWidth = width;
        return f;
    };
    auto number = [this](const char *name, const char *label, const QString &format) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = format;
        f->DisplayWidth = 72;
        return f;
    };
    auto date = [this](const char *name, const char *label, const QString &format) {
        TField *f = AddFieldDef(TFieldType::DateTime, S(name), 0, true, S(label));
        f->DisplayFormat = format;
        // A format longer than ten characters gets the wider column. "yyyy-mm-dd hh:nn:ss" has 19
        // characters and gets 130; "yyyy-mm-dd" has exactly 10 and gets 80.
        f->DisplayWidth = format.size() > 10 ? 130 : 80;
        return f;
    };
    // The fields the header marks hidden pass false here and have no label.
    InvIdFld = AddFieldDef(TFieldType::Integer, S("InvId"), 0, false, QString());
    CodeFld = text("Code", 20, S("编号"), 90);
    InvDateFld = date("InvDate", "开票日期", S("yyyy-mm-dd"));
    SupplierNameFld = text("SupplierName", 50, S("供货商"), 100);
    BuyCodeFld = text("BuyCode", 20, S("收货单号"), 90);
    WareS01Fld = text("WareS01", 50, WareCaption(S("WareS01")), 70);
    WareS02Fld = text("WareS02", 50, WareCaption(S("WareS02")), 90);
    DiffersFld = text("Differs", 50, S("核对结果"), 120);
    QtyFld = number("Qty", "数量", QtyFormat);
    PriceFld = number("Price", "单价", PriceFormat);
    OrderCodeFld = text("OrderCode", 20, S("订单号"), 90);
    OrderPriceFld = number("OrderPrice", "订单价", PriceFormat);
    PriceDiffFld = number("PriceDiff", "单价差异", PriceFormat);
    ReceivedFld = number("Received", "实收数量", QtyFormat);
    InvoicedFld = number("Invoiced", "已开票数量", QtyFormat);
    QtyOverFld = number("QtyOver", "超开数量", QtyFormat);
    DaysFld = AddFieldDef(TFieldType::Integer, S("Days"), 0, true, S("未开票天数"));
    DaysFld->DisplayWidth = 72;
    MatchManFld = text("MatchMan", 50, S("确认人"), 60);
    MatchTimeFld = date("MatchTime", "确认时间", S("yyyy-mm-dd hh:nn:ss"));
    InvNoFld = text("InvNo", 50, S("发票号码"), 90);
    PositionFld = AddFieldDef(TFieldType::Integer, S("Position"), 0, true, S("行号"));
    PositionFld->DisplayWidth = 40;
    BuyDateFld = date("BuyDate", "到货日期", S("yyyy-mm-dd"));
    BuydlIdFld = AddFieldDef(TFieldType::Integer, S("BuydlId"), 0, false, QString());
    BuyIdFld = AddFieldDef(TFieldType::Integer, S("BuyId"), 0, false, QString());
    KindsFld = AddFieldDef(TFieldType::Integer, S("Kinds"), 0, false, QString());
    CreateDataSet();
}

QString TInvMatchSet::KindsText(int kinds)
{
    QStringList words;
    if (kinds & InvMatchKind::Qty)
        words << S("数量不符");
    if (kinds & InvMatchKind::Price)
        words << S("单价不符");
    if (kinds & InvMatchKind::Overdue)
        words << S("超期未开票");
    // The words follow the order of the checks, not the flag values. For example, Qty and Overdue
    // together give "数量不符, 超期未开票", and 0 gives "相符".
    return words.isEmpty() ? S("相符") : words.join(S(", "));
}

double TInvMatchSet::OpenWhere()
{
    QElapsedTimer timer;
    timer.start();
    // Posted first so that a condition still being typed is read too.
    where_->PostEdits();
    const QDate from = Tracking::DayOf(where_->BeginDateFld->Value());
    // If DayOf yields an invalid day for a side, the invoice dates are unbounded on that side.
    const QDate to = Tracking::DayOf(where_->EndDateFld->Value());
    const TInvMatcher matcher(TInvMatchRules::Load());
    // The end date is also the day that overdue days are counted to. When it is invalid,
    // MatchPeriod uses today.
    fill(matcher.MatchPeriod(from, to, where_->SupplierIdFld->AsInteger(), to));
    // Nanoseconds divided by a million give the milliseconds.
    LostTime = double(timer.nsecsElapsed()) / 1e6;
    return LostTime;
}

void TInvMatchSet::fill(const RInvMatchResult &result)
{
    const QVariant differs = where_->DiffersFld->Value();
    // With Differs NULL every row is wanted. With 1, only rows that have some kind are wanted.
    // With any other value, only rows with no kind are wanted. For example, Differs 0 and Kinds 0
    // compare false with false and the row is kept.
    auto wanted = [&differs](int kinds) { return differs.isNull() || (kinds != 0) == (VariantToInt(differs) == 1); };
    auto set = [](TMemDataSet::Row &row, const TField *f, const QVariant &v) { row[size_t(f->Index())] = v; };
    // An invalid date leaves the cell NULL rather than holding an invalid date-time.
    auto day = [](const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
    // Fills the arrival columns that both kinds of rows share. The quantity is multiplied by Sign,
    // so a return shows negative.
    auto arrival = [&](TMemDataSet::Row &row, const RMatchArrivalLine &a) {
        set(row, BuydlIdFld, a.BuydlId);
        set(row, BuyIdFld, a.BuyId);
        set(row, BuyCodeFld, a.BuyCode);
        set(row, BuyDateFld, day(a.BuyDate));
        set(row, WareS01Fld, a.WareCode);
        set(row, WareS02Fld, a.WareName);
        set(row, QtyFld, a.Sign * a.Qty);
        set(row, PriceFld, a.Price);
    };

    Tracking::BeginRows(*dataSet_, true);
    for (const RInvMatchLine &l : result.Lines) {
        if (!wanted(l.Kinds))
            continue;
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        const RMatchInvoiceLine &v = l.Invoice;
        set(row, InvIdFld, v.InvId);
        set(row, CodeFld, v.InvCode);
        set(row, InvNoFld, v.InvNo);
        set(row, InvDateFld, day(v.InvDate));
        set(row, SupplierNameFld, v.SupplierName);
        set(row, MatchManFld, v.MatchMan);
        set(row, MatchTimeFld, v.MatchTime);
        set(row, PositionFld, l.Position);
        arrival(row, l.Arrival);
        // The order columns are filled only for an arrival with an order line; otherwise they stay
        // NULL.
        if (l.Arrival.OrdlId > 0) {
            set(row, OrderCodeFld, l.Arrival.OrderCode);
            set(row, OrderPriceFld, l.ExpectedPrice);
            // ExpectedPrice is NULL when the order line has no price. The price difference then
            // stays empty rather than showing 0.
            if (!l.ExpectedPrice.isNull())
                set(row, PriceDiffFld, l.PriceDiff);
            set(row, ReceivedFld, l.Received);
            set(row, InvoicedFld, l.Invoiced);
            // A zero excess is left blank, so only over-invoiced lines show a number.
            if (l.QtyOver != 0)
                set(row, QtyOverFld, l.QtyOver);
        }
        set(row, DiffersFld, KindsText(l.Kinds));
        set(row, KindsFld, l.Kinds);
        dataSet_->AppendLoadedRow(std::move(row));
    }
    for (const RMatchArrivalLine &a : result.Overdue) {
        // The test does not depend on the line. So with Differs 0 the first overdue row already
        // fails, and break skips them all.
        if (!wanted(InvMatchKind::Overdue))
            break;
        // These rows have no invoice columns, only the arrival, its days from BuyDate to
        // result.Day, and the Overdue kind.
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        set(row, SupplierNameFld, a.SupplierName);
        arrival(row, a);
        set(row, DaysFld, int(a.BuyDate.daysTo(result.Day)));
        set(row, DiffersFld, KindsText(InvMatchKind::Overdue));
        set(row, KindsFld, InvMatchKind::Overdue);
        dataSet_->AppendLoadedRow(std::move(row));
    }
    Tracking::EndRows(*dataSet_);
}
