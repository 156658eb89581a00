/*
 * Shows one inquiry at a time for pricing. The conditions area of the tracking screen holds the
 * inquiry's header in read-only edits, with buttons for walking between inquiries and jumping to
 * one. The grid holds the inquiry's lines from prices_, where the current prices are typed and
 * lines are ticked. Every step that replaces or leaves those lines (closing, querying, walking,
 * jumping) first goes through settlePrices, which offers to save edited prices and can stop the
 * step. header_ keeps the header edits in layout order, and both showHeader and Print index by
 * that order.
 */
#include "purchasing/inquiry/ui/PriceManageFrm.h"

#include "data/Field.h"
#include "data/Labels.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "purchasing/inquiry/InquiryPriceMgr.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/inquiry/ui/PriceCurveFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace
{

// A null value gives an empty text. A string value is parsed first, since the field may hold text.
// A value that yields a valid date-time shows as its date alone; anything else shows as its raw
// text.
QString dateText(const TField *field)
{
    const QVariant v = field->Value();
    if (v.isNull())
        return {};
    const QDateTime dt = v.typeId() == QMetaType::QString ? ParseDateTimeText(v.toString()) : v.toDateTime();
    return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
}

} // namespace

TInquiryPriceMgrFrm::TInquiryPriceMgrFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("定价"), QStringLiteral("采购定价管理"), 1264, parent),
      prices_(new TInquiryPriceMgr(this)), prior_(new QToolButton(this)), next_(new QToolButton(this)),
      first_(new QToolButton(this)), last_(new QToolButton(this)), jumpDate_(new QDateEdit(this)),
      jumpCode_(new TzqEdit(this))
{
    setObjectName(QStringLiteral("InquiryPriceMgrFrm"));
    // No conditions: the header of the inquiry shown takes their place.
    FindButton()->hide();
    ResetButton()->hide();
    const TLabels labels;
    // The header is three rows of four label and edit pairs, with labels in even columns and edits
    // in odd ones; the address edit spans columns 1 to 3. The call order fixes the order of
    // header_, and both showHeader's values and Print's names must follow it.
    addHeader(0, 0, QStringLiteral("编号"));
    addHeader(0, 2, labels.GetLabel(QStringLiteral("InquiryDate")));
    addHeader(0, 4, QStringLiteral("有效期限"));
    addHeader(0, 6, labels.GetLabel(QStringLiteral("InquiryBillCode")));
    addHeader(1, 0, QStringLiteral("供应商"));
    addHeader(1, 2, QStringLiteral("联系人"));
    addHeader(1, 4, QStringLiteral("电话"));
    addHeader(1, 6, QStringLiteral("部门"));
    addHeader(2, 0, QStringLiteral("地址"), 3);
    addHeader(2, 4, labels.GetLabel(QStringLiteral("InquiryBuyman")));
    addHeader(2, 6, labels.GetLabel(QStringLiteral("InquiryNote")));
    prior_->setText(QStringLiteral("<"));
    next_->setText(QStringLiteral(">"));
    prior_->setToolTip(QStringLiteral("上一张询价单"));
    next_->setToolTip(QStringLiteral("下一张询价单"));
    first_->setText(QStringLiteral("|<"));
    last_->setText(QStringLiteral(">|"));
    first_->setToolTip(QStringLiteral("第一张询价单"));
    last_->setToolTip(QStringLiteral("最新一张询价单"));
    auto *walk = new QHBoxLayout;
    for (QToolButton *b : {first_, prior_, next_, last_})
        walk->addWidget(b);
    walk->addStretch(1);
    // Column 8, beside the header, holds one row each for the walking buttons, the jump by date
    // and the jump by number.
    Conditions()->addLayout(walk, 0, 8);
    connect(prior_, &QToolButton::clicked, this, &TInquiryPriceMgrFrm::PriorInquiry);
    connect(next_, &QToolButton::clicked, this, &TInquiryPriceMgrFrm::NextInquiry);
    connect(first_, &QToolButton::clicked, this, &TInquiryPriceMgrFrm::FirstInquiry);
    connect(last_, &QToolButton::clicked, this, &TInquiryPriceMgrFrm::LastInquiry);
    // Jumps by date and by number.
    jumpDate_->setCalendarPopup(true);
    jumpDate_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    jumpDate_->setDate(QDate::currentDate());
    auto *byDate = new QToolButton(this);
    byDate->setText(QStringLiteral("按日期"));
    byDate->setToolTip(QStringLiteral("转到这一天或以后的第一张询价单"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(jumpDate_, 1);
    dateRow->addWidget(byDate);
    Conditions()->addLayout(dateRow, 1, 8);
    // With TabOnEnter off, Enter is left to returnPressed, which runs JumpToCode.
    jumpCode_->TabOnEnter = false;
    jumpCode_->setPlaceholderText(QStringLiteral("编号"));
    auto *byCode = new QToolButton(this);
    byCode->setText(QStringLiteral("按编号"));
    byCode->setToolTip(QStringLiteral("转到这个编号的询价单"));
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(jumpCode_, 1);
    codeRow->addWidget(byCode);
    Conditions()->addLayout(codeRow, 2, 8);
    connect(byDate, &QToolButton::clicked, this, &TInquiryPriceMgrFrm::JumpToDate);
    connect(byCode, &QToolButton::clicked, this, &TInquiryPriceMgrFrm::JumpToCode);
    connect(jumpCode_, &QLineEdit::returnPressed, this, &TInquiryPriceMgrFrm::JumpToCode);

    // The prices are what this screen is for: the goods show by number,
    // name, part number, brand and unit until the layout shows more.
    for (TField *f : {prices_->dlIdFld, prices_->WareSFld[2], prices_->WareSFld[5], prices_->WareSFld[6],
                      prices_->WareSFld[7], prices_->WareSFld[8], prices_->WareSFld[9], prices_->WareSFld[10]})
        f->Visible = false;
    // Narrow goods columns, so that the price groups fit beside them; the
    // price columns as wide as their printed titles ("上期市场调查价").
    const QList<QPair<TField *, int>> widths{
        {prices_->WareSFld[0], 72},      {prices_->WareSFld[1], 100},     {prices_->WareSFld[3], 72},
        {prices_->WareSFld[4], 60},      {prices_->WareSFld[11], 44},     {prices_->WareColorFld, 48},
        {prices_->WareSizeFld, 48},      {prices_->WarePropFld, 48},      {prices_->QtyFld, 60},
        {prices_->QuotPrice1Fld, 96},    {prices_->QuotPrice2Fld, 96},    {prices_->QuotSignFld, 96},
        {prices_->MarketPrice1Fld, 96},  {prices_->MarketPrice2Fld, 96},  {prices_->MarketSignFld, 96},
        {prices_->ExecutePrice1Fld, 96}, {prices_->ExecutePrice2Fld, 96}, {prices_->ExecuteSignFld, 96},
        {prices_->dlNoteFld, 100},       {prices_->PlanCodeFld, 96}};
    // WareSFld indexes 0, 1, 3, 4 and 11 stay visible; 2 and 5 to 10 were hidden above.
    for (const auto &[field, width] : widths)
        field->DisplayWidth = width;
    BindGrid(prices_->DataSet(), {prices_->QtyFld});
    // Loading progress from prices_ is passed to the screen's progress display.
    prices_->OnProgress = [this](int count, int position) { ShowProgress(count, position); };
    // AnyKeyPressed below lets typing start an edit in a price cell without a double click.
    TzqDBGrid *grid = Grid();
    // The three current prices are typed in the grid; the tick goes by click.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The tick column is read-only, so a tick changes only through the click handler and the menu,
    // both of which go through prices_.
    grid->SetColumnReadOnly(prices_->CheckBoxFld, true);
    grid->OnFieldClick = [this](TField *field) {
        if (field == prices_->CheckBoxFld)
            prices_->ToggleCheck();
    };
    grid->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        if (field == prices_->CheckBoxFld) {
            PaintTickCell(option, field);
        } else if (field == prices_->QuotSignFld || field == prices_->MarketSignFld ||
                   field == prices_->ExecuteSignFld) {
            // A rise in red, a fall in green, centred.
            const QString sign = CellValue(option, field).toString();
            option.displayAlignment = Qt::AlignCenter;
            // Only "↑" is red; any other sign, an empty cell included, is drawn green.
            PaintCellText(option, sign == QStringLiteral("↑") ? QColor(Qt::red) : QColor(0, 128, 0), &sign);
        }
    };

    AddMenuItem(QStringLiteral("选定/取消"), [this] { prices_->ToggleCheck(); });
    AddMenuItem(QStringLiteral("反选"), [this] { prices_->InvertChecks(); });
    AddMenuItem(QStringLiteral("全选"), [this] { prices_->CheckAll(); });
    AddMenuItem(QStringLiteral("选定所有本期执行的"), [this] { prices_->CheckExecuted(); });
    AddMenuItem(QStringLiteral("生成订单"), [this] { GenerateOrder(); });
    AddMenuItem(QStringLiteral("更新本期价格"), [this] { SavePrices(); });
    AddMenuItem(QStringLiteral("查看同期价格"), [this] { ShowCurve(); });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
}

void TInquiryPriceMgrFrm::addHeader(int row, int col, const QString &caption, int span)
{
    auto *edit = new TzqEdit(this);
    edit->setReadOnly(true);
    Conditions()->addWidget(new QLabel(caption, this), row, col);
    Conditions()->addWidget(edit, row, col + 1, 1, span);
    Conditions()->setColumnStretch(col + 1, 1);
    header_.append({caption, edit});
}

TPriceCurveFrm *TInquiryPriceMgrFrm::Curve() const
{
    return curve_;
}

TzqEdit *TInquiryPriceMgrFrm::HeaderEdit(const QString &caption) const
{
    // Returns the first header with that caption, or nullptr when none has it.
    for (const auto &[c, edit] : header_)
        if (c == caption)
            return edit;
    return nullptr;
}

void TInquiryPriceMgrFrm::showHeader()
{
    const TInquirySet *set = prices_->FindSet();
    // Without an inquiry, values is empty and value(i) yields empty strings, so every header edit
    // is cleared.
    const bool shown = prices_->InquiryId() > 0;
    // In the order the header was laid out.
    const QList<QString> values =
        shown ? QList<QString>{set->CodeFld->AsString(),         dateText(set->BizDateFld),
                               dateText(set->TimeLimitFld),      set->OldCodeFld->AsString(),
                               set->SupplierNameFld->AsString(), set->SupplierLinkmanFld->AsString(),
                               set->SupplierTelFld->AsString(),  set->DeptNameFld->AsString(),
                               set->SupplierAddrFld->AsString(), set->BuymanNameFld->AsString(),
                               set->NoteFld->AsString()}
              : QList<QString>();
    for (int i = 0; i < header_.size(); ++i) {
        header_[i].second->setText(values.value(i));
        // Long texts show their start rather than their end.
        header_[i].second->setCursorPosition(0);
    }
    const TMemDataSet *found = set->DataSet();
    prior_->setEnabled(prices_->HasPrior());
    next_->setEnabled(prices_->HasNext());
    // First and last are enabled exactly when prior and next are, since both pairs need another
    // inquiry in that direction.
    first_->setEnabled(prices_->HasPrior());
    last_->setEnabled(prices_->HasNext());
    // RecNo counts from 0, hence the + 1: the third of ten inquiries found shows as 第 3 / 10 张,
    // followed by the line count of the inquiry shown.
    if (shown && found->Active())
        StatusLabel()->setText(QStringLiteral("第 %1 / %2 张, 共 %3 条记录")
                                   .arg(found->RecNo() + 1)
                                   .arg(found->RecordCount())
                                   .arg(prices_->DataSet()->RecordCount()));
}

// Returns true when the caller may go on. Nothing is asked when no lines are open or no price was
// edited. Yes saves first; No goes on with the edits unsaved; Cancel returns false, so the caller
// stops.
bool TInquiryPriceMgrFrm::settlePrices()
{
    TMemDataSet *rows = prices_->DataSet();
    if (!rows->Active())
        return true;
    // The cell being typed is flushed and the row posted first, so PricesEdited also sees the last
    // change.
    rows->FlushPendingEdits();
    rows->CheckBrowseMode();
    if (!prices_->PricesEdited())
        return true;
    switch (AskYesNoCancel(QStringLiteral("本期价格已修改, 是否先更新本期价格?"))) {
    case TMessageSink::Answer::Yes:
        SavePrices();
        return true;
    case TMessageSink::Answer::No:
        return true;
    case TMessageSink::Answer::Cancel:
        break;
    }
    return false;
}

void TInquiryPriceMgrFrm::closeEvent(QCloseEvent *event)
{
    if (!settlePrices()) {
        // Cancel keeps the window open with its edits.
        event->ignore();
        return;
    }
    TTrackingFrm::closeEvent(event);
}

void TInquiryPriceMgrFrm::Query()
{
    if (!settlePrices())
        return;
    // The inquiry already shown is opened again; before any is shown, the one given to
    // SetStartInquiry is opened.
    const int id = prices_->InquiryId() > 0 ? prices_->InquiryId() : startId_;
    RunLoad([this, id] { prices_->OpenAt(id); });
    showHeader();
}

// step runs under RunLoad once prices are settled, and its result is not examined here. step is
// captured by reference, which is valid only while moveTo runs.
void TInquiryPriceMgrFrm::moveTo(const std::function<bool()> &step)
{
    if (!settlePrices())
        return;
    RunLoad([&step] { step(); });
    showHeader(); // also when nothing moved: the status line names the inquiry again
}

void TInquiryPriceMgrFrm::PriorInquiry() { moveTo([this] { return prices_->Prior(); }); }

void TInquiryPriceMgrFrm::NextInquiry() { moveTo([this] { return prices_->Next(); }); }

void TInquiryPriceMgrFrm::FirstInquiry() { moveTo([this] { return prices_->First(); }); }

void TInquiryPriceMgrFrm::LastInquiry() { moveTo([this] { return prices_->Last(); }); }

void TInquiryPriceMgrFrm::JumpToDate()
{
    const QDate date = jumpDate_->date();
    moveTo([this, date] { return prices_->GoToDate(date); });
}

void TInquiryPriceMgrFrm::JumpToCode()
{
    const QString code = jumpCode_->text().trimmed();
    if (code.isEmpty())
        return;
    // tried tells a cancelled settle, which needs no message, apart from a number that was not
    // found.
    bool tried = false, found = false;
    moveTo([this, code, &tried, &found] {
        tried = true;
        return found = prices_->GoToCode(code);
    });
    if (tried && !found)
        ShowMsg(QStringLiteral("没有编号为 %1 的询价单.").arg(code));
}

int TInquiryPriceMgrFrm::SavePrices()
{
    TMemDataSet *rows = prices_->DataSet();
    // Returns how many prices were written; with no lines it returns 0 without doing anything.
    if (!rows->Active() || rows->IsEmpty())
        return 0;
    rows->FlushPendingEdits();
    rows->CheckBrowseMode();
    int written = 0;
    RunLoad([this, &written] { written = prices_->SavePrices(); });
    StatusLabel()->setText(QStringLiteral("已更新 %1 条本期价格").arg(written));
    return written;
}

void TInquiryPriceMgrFrm::GenerateOrder()
{
    // The row being edited is posted before the inquiry is read into the order.
    prices_->DataSet()->CheckBrowseMode();
    // The ticked lines at their executed prices.
    ROrder order;
    TOrderBill2::NewFromInquiry(prices_->AsInquiry(), order);
    ShowBillEditor<TbuOrderBillFrm>(this, order);
}

void TInquiryPriceMgrFrm::ShowCurve()
{
    CheckRight(1061);
    const RWare ware = prices_->AsWare();
    // One curve window is made and kept as a child of this screen, and later calls show other
    // goods in it. Its < and > walk the rows of prices_.
    if (!curve_) {
        curve_ = new TPriceCurveFrm(this);
        curve_->OnPriorWare = [this] { return prices_->PriorWare(); };
        curve_->OnNextWare = [this] { return prices_->NextWare(); };
    }
    curve_->ShowWare(ware);
    curve_->show();
    curve_->raise();
    curve_->activateWindow();
}

void TInquiryPriceMgrFrm::Print()
{
    prices_->DataSet()->CheckBrowseMode();
    // There is one print name per header edit, in the same order, eleven of each. The loop reads
    // names[i] for every entry of header_, so adding a header needs a name here too.
    static const char *const names[] = {"Code",         "BizDate",         "TimeLimit",   "UserCode",
                                        "Supplier",     "SupplierLinkman", "SupplierTel", "Dept",
                                        "SupplierAddr", "Buyman",          "Note"};
    QList<TPrintCondition> values;
    for (int i = 0; i < header_.size(); ++i)
        values.append({QString::fromLatin1(names[i]), header_[i].first, header_[i].second->text()});
    const TInquiryPriceMgr *p = prices_;
    const QList<TField *> prices{p->QuotPrice1Fld,    p->QuotPrice2Fld,    p->QuotSignFld,
                                 p->MarketPrice1Fld,  p->MarketPrice2Fld,  p->MarketSignFld,
                                 p->ExecutePrice1Fld, p->ExecutePrice2Fld, p->ExecuteSignFld};
    // The printed columns are WareSFld 0, 1 and 11, the quantity, the nine price fields and the
    // line note.
    PrintRows(1061,
              QList<TField *>{p->WareSFld[0], p->WareSFld[1], p->WareSFld[11], p->QtyFld} + prices +
                  QList<TField *>{p->dlNoteFld},
              values, prices);
}

TInquiryPriceMgrFrm *ShowPriceManager(QWidget *owner, int inquiryId)
{
    // Opens a non-modal window, parented to the owner's top-level window or to none, and returns
    // it to the caller.
    auto *frm = new TInquiryPriceMgrFrm(owner ? owner->window() : nullptr);
    // Set before Query, which opens this inquiry because none is shown yet.
    frm->SetStartInquiry(inquiryId);
    frm->show();
    frm->Query();
    return frm;
}
