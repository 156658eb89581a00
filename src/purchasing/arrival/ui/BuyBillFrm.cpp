/*
 * Implements the arrival editor on the shared bill editor: header controls, a footer total, a side
 * panel with the current line's order progress and an over-delivery warning. Line changes drive
 * these steps in order. readOrderLines caches how much each referenced order line still awaits,
 * excluding this arrival's stored lines. OrderLinesLeft subtracts the lines on screen using the
 * type's sign, and showTotal and showOrderLine turn the result into red cells, warning text and
 * the side panel. awaited_, awaitedFor_, typeSign_ and over_ are the state these share, and the
 * tax-rate field feeds every line through TBuydlSet::SetTaxRate.
 */
#include "purchasing/arrival/ui/BuyBillFrm.h"

#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/BuyTypeSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/arrival/ui/BuyFinderFrm.h"
#include "purchasing/arrival/ui/BuyRemainFrm.h"
#include "purchasing/inspection/ui/QuaScreens.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "purchasing/shared/ui/TrackingFrm.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

TBuyBillFrm::TBuyBillFrm(QWidget *owner) : TBillEditorOf(owner), list_(new TBuyBillSums(this))
{
    setObjectName(QStringLiteral("BuyBillFrm"));
    // The connects below use taxRate_, type_ and the grid, so the editor is built before them.
    BuildEditor();
    TMemDataSet *lines = lines_->DataSet();
    // A line typed or picked: its order line may be new to the editor.
    for (auto signal : {&TMemDataSet::RowChanged, &TMemDataSet::RowInserted})
        connect(lines, signal, this, [this] {
            // readOrderLines must run before showTotal and showOrderLine, since both read awaited_
            // for any order line the changed row introduced.
            readOrderLines();
            showTotal();
            showOrderLine();
        });
    // A removed row brings no new order line, so the cache is left as it is and only the figures
    // are redrawn.
    connect(lines, &TMemDataSet::RowRemoved, this, [this] {
        showTotal();
        showOrderLine();
    });
    connect(lines, &TMemDataSet::DataReset, this, [this] {
        // A reset (another arrival loaded, a copy or a new one) first aligns every line's rate
        // with the header. Then readOrderLines may see a different stored arrival and rebuild the
        // cache.
        applyTaxRate();
        readOrderLines();
        showTotal();
        showOrderLine();
    });
    connect(lines, &TMemDataSet::CurrentChanged, this, [this] { showOrderLine(); });
    // Every keystroke reaches SetTaxRate, which skips a rate it already applied.
    connect(taxRate_, &QLineEdit::textChanged, this, [this] { lines_->SetTaxRate(shownTaxRate()); });
    // A return takes its lines back from the order lines' arrived quantity.
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        // The sign decides whether OrderLinesLeft subtracts the quantities from the awaited amount
        // or adds them back.
        typeSign_ = TBuyTypeSet::SignOf(type_->SelectedId());
        showTotal();
        showOrderLine();
    });
    // A quantity that takes its order line above the ordered one is red.
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        // over_ holds the row indexes found by the last showTotal.
        if (field == lines_->QtyFld && over_.contains(option.index.row()))
            PaintCellText(option, Qt::red);
    };
    // The footer and side panel are drawn once before any data arrives.
    showTotal();
    showOrderLine();
}

TBuyBillFrm::~TBuyBillFrm() = default;

QStringList TBuyBillFrm::EditableLineFields() const
{
    return {QStringLiteral("WareColor"), QStringLiteral("WareSize"), QStringLiteral("WareProp"),
            QStringLiteral("Qty"),       QStringLiteral("Price"),    QStringLiteral("dlNote")};
}

void TBuyBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dept_ = new TComboBox(this);
    type_ = new TComboBox(this);
    oldCode_ = new TzqEdit(this);
    oldCode_->setMaxLength(30);
    supplier_ = new TComboBox(this);
    taxRate_ = new TzqEdit(this);
    taxRate_->EditType = TEditType::etInteger;
    taxRate_->FieldCaption = QStringLiteral("含税(%)");
    taxRate_->setMaxLength(3);
    taxRate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buyman_ = new TComboBox(this);
    typeCaption_ = caption(QStringLiteral("类型"));
    supplierCaption_ = caption(QStringLiteral("供货"));
    deptCaption_ = caption(QStringLiteral("部门"));
    buymanCaption_ = caption(QStringLiteral("采购"));

    panel->addWidget(caption(QStringLiteral("日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(deptCaption_, 0, 2);
    panel->addLayout(WithPickButton(dept_), 0, 3);
    panel->addWidget(typeCaption_, 0, 4);
    panel->addWidget(type_, 0, 5);
    panel->addWidget(caption(QStringLiteral("单号")), 1, 0);
    panel->addWidget(oldCode_, 1, 1);
    panel->addWidget(supplierCaption_, 1, 2);
    panel->addLayout(WithPickButton(supplier_), 1, 3);
    panel->addWidget(caption(QStringLiteral("含税(%)")), 1, 4);
    panel->addWidget(taxRate_, 1, 5);
    panel->addWidget(buymanCaption_, 2, 0);
    panel->addLayout(WithPickButton(buyman_), 2, 1);
    panel->setColumnStretch(1, 2);
    panel->setColumnStretch(3, 3);
    panel->setColumnStretch(5, 2);

    LoadDepts(*dept_);
    LoadBuyTypes(*type_);
    LoadSuppliers(*supplier_);
    LoadEmployees(*buyman_);
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, dept_, type_, oldCode_, supplier_, taxRate_, buyman_})
        AddHeaderControl(w);
}

void TBuyBillFrm::BuildFooter(QHBoxLayout *row)
{
    total_ = new QLabel(this);
    total_->setMinimumWidth(110);
    row->addWidget(total_);
    row->addSpacing(12);
}

void TBuyBillFrm::BuildLineSide(QVBoxLayout *side)
{
    remain_ = new TBuyRemainFrm(this);
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("OverDeliveryWarning"));
    warning_->setTextFormat(Qt::PlainText);
    warning_->setWordWrap(true);
    warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = warning_->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    warning_->setPalette(p);
    side->addSpacing(8);
    side->addWidget(remain_);
    side->addWidget(warning_);
}

int TBuyBillFrm::shownTaxRate() const
{
    return taxRate_->AsInteger();
}

void TBuyBillFrm::applyTaxRate()
{
    TMemDataSet *lines = lines_->DataSet();
    if (!lines->Active() || lines->IsEmpty())
        return;
    const int rate = shownTaxRate();
    const int taxIndex = lines_->TaxFld->Index();
    // Rows are collected first and edited afterwards, because each edit moves the current record.
    QList<int> differing;
    for (int r = 0; r < lines->RecordCount(); ++r) {
        const QVariant tax = lines->ValueAt(r, taxIndex);
        if (tax.isNull() || VariantToInt(tax) != rate)
            differing << r;
    }
    if (differing.isEmpty())
        return; // also ends the reset this edit itself sends
    // The cursor is restored and controls are re-enabled afterwards, so the grid ends where the
    // user left it.
    const int position = lines->RecNo();
    lines->DisableControls();
    for (int r : differing) {
        lines->SetRecNo(r);
        lines->Edit();
        lines_->TaxFld->SetValue(rate);
        lines->Post();
    }
    lines->SetRecNo(position);
    lines->EnableControls();
}

void TBuyBillFrm::readOrderLines()
{
    TMemDataSet *lines = lines_->DataSet();
    if (!lines->Active())
        return;
    // The shown arrival's own stored lines do not count as other arrivals;
    // a copy or a new arrival has none stored.
    int self = 0;
    QList<int> wanted;
    QSet<int> seen;
    const int ordl = lines_->OrdlIdFld->Index();
    const int mast = lines_->MastIdFld->Index();
    for (int r = 0; r < lines->RecordCount(); ++r) {
        // The largest MastId among the lines is the stored arrival's Id, or 0 when no line is
        // stored.
        self = std::max(self, VariantToInt(lines->ValueAt(r, mast)));
        const int id = VariantToInt(lines->ValueAt(r, ordl));
        // Each order line id is taken once; only ids not yet in the cache are requested.
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            if (!awaited_.contains(id))
                wanted << id;
        }
    }
    // The cached figures exclude one particular arrival, so they are dropped when a different
    // arrival is shown. For example, going from arrival 12 to a new one (self 0) refetches every
    // id.
    if (self != awaitedFor_) {
        awaited_.clear();
        awaitedFor_ = self;
        wanted = seen.values();
    }
    if (wanted.isEmpty())
        return;
    // An id missing from the result is cached as NaN, so it is not requested again and counts as
    // unknown.
    const QHash<int, double> read = TBuyBill2::OrderLinesRemaining(wanted, self);
    for (int id : std::as_const(wanted))
        awaited_.insert(id, read.value(id, std::numeric_limits<double>::quiet_NaN()));
}

// Each order line starts at its awaited quantity and loses sign x Qty for every row on it. Rows
// without an order line or with an unknown figure are skipped. For example, awaited 100 with rows
// of 60 and 50 at sign 1 leaves -10.
QHash<int, double> TBuyBillFrm::OrderLinesLeft() const
{
    QHash<int, double> left;
    const TMemDataSet *lines = lines_->DataSet();
    if (!lines->Active())
        return left;
    const int ordl = lines_->OrdlIdFld->Index();
    const int qty = lines_->QtyFld->Index();
    for (int r = 0; r < lines->RecordCount(); ++r) {
        const int id = VariantToInt(lines->ValueAt(r, ordl));
        const double awaited = awaited_.value(id, std::numeric_limits<double>::quiet_NaN());
        if (id < 1 || std::isnan(awaited))
            continue;
        left.insert(id, left.value(id, awaited) - typeSign_ * VariantToDouble(lines->ValueAt(r, qty)));
    }
    return left;
}

// Every row of an order line that ends below zero is flagged, not only the row that crossed the
// limit.
QList<int> TBuyBillFrm::OverDeliveredLines() const
{
    QList<int> over;
    const QHash<int, double> left = OrderLinesLeft();
    const TMemDataSet *lines = lines_->DataSet();
    if (left.isEmpty())
        return over;
    const int ordl = lines_->OrdlIdFld->Index();
    for (int r = 0; r < lines->RecordCount(); ++r) {
        const auto it = left.constFind(VariantToInt(lines->ValueAt(r, ordl)));
        // The quantity format decides what counts as equal.
        if (it != left.cend() && FormatFloat(QtyFormat, it.value()).toDouble() < 0)
            over << r;
    }
    return over;
}

// over_ is rebuilt here for OnFieldDraw, and the viewport update repaints the red cells. The
// warning lists 1-based row numbers, so rows 0 and 2 read "1, 3".
void TBuyBillFrm::showTotal()
{
    total_->setText(FundTotalText());
    QStringList rows;
    over_.clear();
    for (int r : OverDeliveredLines()) {
        over_.insert(r);
        rows << QString::number(r + 1);
    }
    warning_->setText(rows.isEmpty()
                          ? QString()
                          : QStringLiteral("第 %1 行的数量超出订单未到数量").arg(rows.join(QStringLiteral(", "))));
    Grid()->viewport()->update();
}

void TBuyBillFrm::showOrderLine()
{
    // Does nothing until the side panel exists.
    if (!remain_)
        return;
    const TMemDataSet *lines = lines_->DataSet();
    const int id = lines->Active() && !lines->IsEmpty() ? lines_->OrdlIdFld->AsInteger() : 0;
    if (id < 1) {
        remain_->ShowNone();
        return;
    }
    const double awaited = awaited_.value(id, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(awaited)) {
        // An order line whose remaining quantity is unknown shows its code without figures.
        remain_->ShowOrderLine(lines_->OrderCodeFld->AsString(), QVariant(), 0);
        return;
    }
    const double left = OrderLinesLeft().value(id, awaited);
    // The second figure is what the lines on screen take from the order line: awaited 100 and left
    // 30 show 70.
    remain_->ShowOrderLine(lines_->OrderCodeFld->AsString(), awaited, awaited - left);
}

void TBuyBillFrm::WriteHeader(const RBuy &bill)
{
    // An arrival without a date opens on the current date and time.
    bizDate_->SetAsDate(bill.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : bill.BizDate);
    SelectBoxId(dept_, bill.DeptId, bill.DeptName);
    SelectBoxId(type_, bill.TypeId, bill.TypeName);
    oldCode_->setText(bill.OldCode);
    SelectBoxId(supplier_, bill.SupplierId, bill.SupplierName);
    // Setting the text fires textChanged, which applies this rate to the lines.
    taxRate_->setText(QString::number(bill.TaxRate));
    SelectBoxId(buyman_, bill.BuymanId, bill.BuymanName);
}

void TBuyBillFrm::ReadHeader(RBuy &bill) const
{
    // An unselected box is stored as -1, not 0, and its name as empty.
    auto chosen = [](const TComboBox *box) { return box->SelectedId() > 0 ? box->SelectedId() : -1; };
    bill.BizDate = bizDate_->AsDate();
    bill.DeptId = chosen(dept_);
    bill.DeptName = bill.DeptId > 0 ? dept_->currentText() : QString();
    bill.TypeId = chosen(type_);
    bill.TypeName = bill.TypeId > 0 ? type_->currentText() : QString();
    bill.OldCode = oldCode_->text();
    bill.SupplierId = chosen(supplier_);
    bill.SupplierName = bill.SupplierId > 0 ? supplier_->currentText() : QString();
    bill.TaxRate = shownTaxRate();
    bill.BuymanId = chosen(buyman_);
    bill.BuymanName = bill.BuymanId > 0 ? buyman_->currentText() : QString();
    // The sum of the lines, as the footer shows it.
    double sum = 0;
    for (const RBuydl &line : lines_->AsDatas())
        sum += VariantToDouble(line.Fund);
    bill.TotalFund = FormatFloat(QStringLiteral("0.00"), sum).toDouble();
}

void TBuyBillFrm::PrepareCopy(RBuy &bill) const
{
    // The supplier's delivery-note number belongs to the original.
    bill.OldCode.clear();
}

QList<TBillEditorFrm::TRequiredItem> TBuyBillFrm::RequiredItems() const
{
    // Each item pairs a caption and control with a test that is true while the value is missing.
    return {{typeCaption_, type_, [this] { return type_->SelectedId() < 1; }},
            {supplierCaption_, supplier_, [this] { return supplier_->SelectedId() < 1; }},
            {deptCaption_, dept_, [this] { return dept_->SelectedId() < 1; }},
            {buymanCaption_, buyman_, [this] { return buyman_->SelectedId() < 1; }}};
}

QList<TBillEditorFrm::TLineGuard> TBuyBillFrm::LineGuards() const
{
    // Lines cannot be added until a department is chosen.
    return {{dept_, [this] { return dept_->SelectedId() < 1; }, QStringLiteral("请先选择部门.")}};
}

bool TBuyBillFrm::RunFinder()
{
    return TBuyFinderFrm::ShowForm(list_);
}

TMemDataSet *TBuyBillFrm::FoundSet() const
{
    return list_->DataSet();
}

bool TBuyBillFrm::CanDeleteLine(QString &message)
{
    return TBuyBill2::CanDeleteLine(*lines_, message);
}

void TBuyBillFrm::ShowPicker()
{
    // The picker is created once and kept; its three callbacks all end in addLine.
    if (!picker_) {
        picker_ = new TBuyPickerFrm(this);
        picker_->OnPickWare = [this](const RWare &ware) { return PickWare(ware); };
        picker_->OnPickPlan = [this](const RPlanProgress &row) { return PickPlan(row); };
        picker_->OnPickOrder = [this](const ROrderProgress &row) { return PickOrder(row); };
    }
    // The picker opens filtered by the supplier and department currently selected.
    picker_->ShowPicker(supplier_->SelectedId(), dept_->SelectedId());
}

bool TBuyBillFrm::addLine(RBuydl line)
{
    // The header's rate from the start, so that its tax-free values are
    // right however late the rate was typed.
    line.Tax = shownTaxRate();
    return AddLine([this, &line] { lines_->AppendLine(line); });
}

bool TBuyBillFrm::PickWare(const RWare &ware)
{
    return addLine(TBuyBill2::LineFromWare(ware));
}

bool TBuyBillFrm::PickPlan(const RPlanProgress &row)
{
    return addLine(TBuyBill2::LineFromPlanProgress(row));
}

bool TBuyBillFrm::PickOrder(const ROrderProgress &row)
{
    return addLine(TBuyBill2::LineFromOrderProgress(row));
}

void TBuyBillFrm::FillGenerateMenu(QMenu *menu)
{
    inspect_ = menu->addAction(QStringLiteral("生成检验"), this, [this] { GenerateInspection(); });
    inspect_->setObjectName(QStringLiteral("btnQua1"));
}

void TBuyBillFrm::GenerateInspection()
{
    // Inspection needs a saved arrival (Id above 0) with an audit time and the audited state.
    if (current_.Id < 1 || current_.CheckTime.isNull() || State() != bsAudited) {
        ShowMsg(QStringLiteral("必须审核后才能生成质检单"));
        return;
    }
    OpenInspectionFromArrival(current_, this);
}

void TBuyBillFrm::PreparePrint(TRep &rep)
{
    FillPrintJob(rep, TBuyBill2::PrintValues(current_), lines_->DataSet());
}

QByteArray TBuyBillFrm::DefaultTemplate()
{
    // Goods number, name, unit, quantity, price with and without tax,
    // amounts, note and order number across a portrait A4 page.
    return BuildBillTemplate<TBuydlSet>(
        {TBillKind::Buy,
         {{S("WareS01"), 60}, {S("WareS02"), 100}, {S("WareS12"), 45}, {S("Qty"), 70}, {S("Price"), 70},
          {S("Fund"), 75}, {S("PurePrice"), 70}, {S("PureFund"), 75}, {S("dlNote"), 70}, {S("OrderCode"), 80}},
         QList<TPrintValue>{{S("编号"), S("Code")}, {S("单号"), S("UserCode")}, {S("日期"), S("BizDate")}} +
             SupplierPrintFields(S("供应商")) +
             QList<TPrintValue>{{S("部门"), S("Dept")}, {S("类别"), S("Type")}, {S("采购员"), S("Buyman")}},
         {{S("备注"), S("Note"), true}, {S("合计"), S("TotalFund")}, {S("制单人"), S("Billman")},
          {S("审核人"), S("Checkman")}},
         {S("Price"), S("PurePrice")}});
}

// PrintBillDocument receives DefaultTemplate itself rather than its result.
void TBuyBillFrm::Print()
{
    PrintBillDocument(this, TBillKind::Buy, TBuyBill2::PrintValues(current_), lines_->DataSet(), &DefaultTemplate);
}
