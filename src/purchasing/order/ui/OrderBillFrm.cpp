/*
 * Builds the purchase-order editor on TBillEditorOf and fills in its header, footer, line side
 * panel, checks, picker, arrival generation and printing. WriteHeader and ReadHeader move an
 * ROrder to and from the header controls, and ReadHeader also sums the line funds into TotalFund.
 * Signals from the line dataset keep the footer total and the side price panel current. The
 * picker's four sources each turn a picked row into a line through a TOrderBill2 factory, and
 * every such line goes through AddLine. GenerateArrival builds a receipt from an audited order,
 * and printing uses the order's values, its lines and a default template.
 */
#include "purchasing/order/ui/OrderBillFrm.h"

#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/PickList.h"
#include "data/Utf8.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/InquiryDetails.h"
#include "purchasing/order/ui/OrderFinderFrm.h"
#include "purchasing/order/ui/OrderPricesFrm.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqComboBox.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>

TbuOrderBillFrm::TbuOrderBillFrm(QWidget *owner) : TBillEditorOf(owner)
{
    setObjectName(QStringLiteral("buOrderBillFrm"));
    // The connections and the first showTotal come after BuildEditor, because showTotal writes to
    // total_, which is set only in BuildFooter.
    BuildEditor();
    TMemDataSet *lines = lines_->DataSet();
    // Any row edit, insert or removal can change the sum, so each one refreshes the total. The
    // price panel depends only on the current line's goods, so it listens to resets and
    // current-row moves instead.
    for (auto signal : {&TMemDataSet::RowChanged, &TMemDataSet::RowInserted, &TMemDataSet::RowRemoved})
        connect(lines, signal, this, [this] { showTotal(); });
    // A reset replaces every row, so both the total and the goods shown beside the lines may be
    // out of date.
    connect(lines, &TMemDataSet::DataReset, this, [this] {
        showTotal();
        showPrices();
    });
    connect(lines, &TMemDataSet::CurrentChanged, this, [this] { showPrices(); });
    showTotal();
}

TbuOrderBillFrm::~TbuOrderBillFrm() = default;

TbuOrderFinderFrm *TbuOrderBillFrm::Finder() const
{
    return static_cast<TbuOrderFinderFrm *>(OwnedFinder());
}

// Only these line columns are offered for editing. Plan and application codes stay read-only here,
// as OrderdlSet already marks them.
QStringList TbuOrderBillFrm::EditableLineFields() const
{
    return {QStringLiteral("WareColor"), QStringLiteral("WareSize"), QStringLiteral("WareProp"), QStringLiteral("Qty"),
            QStringLiteral("Price"),     QStringLiteral("Discount"), QStringLiteral("dlNote")};
}

void TbuOrderBillFrm::BuildHeader(QGridLayout *panel)
{
    // Captions are parented to the editor. The four kept as members are the ones RequiredItems
    // hands back beside their controls.
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    type_ = new TComboBox(this);
    oldCode_ = new TzqEdit(this);
    oldCode_->setMaxLength(30);
    dept_ = new TComboBox(this);
    supplier_ = new TComboBox(this);
    taxRate_ = new TzqEdit(this);
    // The tax rate is typed as an integer of at most three characters, so it holds 0 to 999
    // percent.
    taxRate_->EditType = TEditType::etInteger;
    taxRate_->FieldCaption = QStringLiteral("含税(%)");
    taxRate_->setMaxLength(3);
    taxRate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    paymethod_ = new TzqComboBox(this);
    paymethod_->setEditable(true);
    paymethod_->lineEdit()->setMaxLength(30);
    buyman_ = new TComboBox(this);
    timeLimit_ = new TzqDateTimePicker(this);
    timeLimit_->SetShowCheckbox(true);
    timeLimit_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    typeCaption_ = caption(QStringLiteral("类别"));
    supplierCaption_ = caption(QStringLiteral("供货商"));
    deptCaption_ = caption(QStringLiteral("部门"));
    buymanCaption_ = caption(QStringLiteral("经手人"));

    panel->addWidget(caption(QStringLiteral("日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(typeCaption_, 0, 2);
    panel->addWidget(type_, 0, 3);
    panel->addWidget(caption(QStringLiteral("单号")), 0, 4);
    panel->addWidget(oldCode_, 0, 5);
    panel->addWidget(deptCaption_, 1, 0);
    // Department, supplier and buyer boxes each go into the grid inside a layout with a pick
    // button, not as bare widgets.
    panel->addLayout(WithPickButton(dept_), 1, 1);
    panel->addWidget(supplierCaption_, 1, 2);
    panel->addLayout(WithPickButton(supplier_), 1, 3);
    panel->addWidget(caption(QStringLiteral("含税(%)")), 1, 4);
    panel->addWidget(taxRate_, 1, 5);
    panel->addWidget(caption(QStringLiteral("付款方式")), 2, 0);
    panel->addWidget(paymethod_, 2, 1);
    panel->addWidget(buymanCaption_, 2, 2);
    panel->addLayout(WithPickButton(buyman_), 2, 3);
    panel->addWidget(caption(QStringLiteral("交货期")), 2, 4);
    panel->addWidget(timeLimit_, 2, 5);
    // The supplier column gets three stretch parts against two for the date and number columns, so
    // the widest names have the most room.
    panel->setColumnStretch(1, 2);
    panel->setColumnStretch(3, 3);
    panel->setColumnStretch(5, 2);

    LoadOrderTypes(*type_);
    LoadDepts(*dept_);
    LoadSuppliers(*supplier_);
    LoadEmployees(*buyman_);
    // The pattern is compiled once and splits on any run of CR and LF characters, so both Windows
    // and Unix line ends work.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    // The payment-method pick list holds one method per line. Blank and whitespace-only lines are
    // dropped and the rest are trimmed, so "Cash\r\n\r\n  Bank \n" gives the two items "Cash" and
    // "Bank".
    for (const QString &line : TPickList::GetList(PickListKey::PaymentMethods).split(lineBreak, Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            paymethod_->addItem(line.trimmed());
    // Nothing is preselected, so a new order starts with an empty payment method.
    paymethod_->setCurrentIndex(-1);
    // Every header control is registered with the base, including the three kinds that are not
    // TComboBox.
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, type_, oldCode_, dept_, supplier_, taxRate_,
                                                       paymethod_, buyman_, timeLimit_})
        AddHeaderControl(w);
    // A typed payment method changes the order as a chosen one does.
    connect(paymethod_, &QComboBox::editTextChanged, this, [this] { MarkModified(); });
}

void TbuOrderBillFrm::BuildFooter(QHBoxLayout *row)
{
    total_ = new QLabel(this);
    total_->setMinimumWidth(110);
    row->addWidget(total_);
    row->addSpacing(12);
}

void TbuOrderBillFrm::BuildLineSide(QVBoxLayout *side)
{
    prices_ = new TOrderPricesFrm(this);
    side->addSpacing(8);
    side->addWidget(prices_);
}

void TbuOrderBillFrm::showTotal()
{
    total_->setText(FundTotalText());
}

// Returns early when the side panel has not been built yet.
void TbuOrderBillFrm::showPrices()
{
    if (!prices_)
        return;
    const TMemDataSet *lines = lines_->DataSet();
    // A closed or empty line set counts as goods 0.
    const int ware = lines->Active() && !lines->IsEmpty() ? lines_->WareIdFld->AsInteger() : 0;
    // The panel is reloaded only when the goods change, so moving between two lines of goods 12
    // keeps what is shown. An id below 1 is always passed on, so the empty state is redrawn each
    // time.
    if (ware != prices_->WareId() || ware < 1)
        prices_->ShowWare(ware);
}

void TbuOrderBillFrm::WriteHeader(const ROrder &bill)
{
    // An order without a business date, such as a new one, shows the current date.
    bizDate_->SetAsDate(bill.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : bill.BizDate);
    SelectBoxId(type_, bill.TypeId, bill.TypeName);
    oldCode_->setText(bill.OldCode);
    SelectBoxId(dept_, bill.DeptId, bill.DeptName);
    SelectBoxId(supplier_, bill.SupplierId, bill.SupplierName);
    taxRate_->setText(QString::number(bill.TaxRate));
    // Clearing the index first stops a previous order's choice from staying selected. The stored
    // text is then shown whether or not it is one of the listed methods.
    paymethod_->setCurrentIndex(-1);
    paymethod_->setEditText(bill.Paymethod);
    SelectBoxId(buyman_, bill.BuymanId, bill.BuymanName);
    timeLimit_->SetAsDate(bill.TimeLimit);
}

void TbuOrderBillFrm::ReadHeader(ROrder &bill) const
{
    // No selection or an id of 0 reads as -1. Each name below is kept only when its id is
    // positive, so a half-typed box saves no name.
    auto chosen = [](const TComboBox *box) { return box->SelectedId() > 0 ? box->SelectedId() : -1; };
    bill.BizDate = bizDate_->AsDate();
    bill.TypeId = chosen(type_);
    bill.TypeName = bill.TypeId > 0 ? type_->currentText() : QString();
    bill.OldCode = oldCode_->text();
    bill.DeptId = chosen(dept_);
    bill.DeptName = bill.DeptId > 0 ? dept_->currentText() : QString();
    bill.SupplierId = chosen(supplier_);
    bill.SupplierName = bill.SupplierId > 0 ? supplier_->currentText() : QString();
    bill.TaxRate = taxRate_->AsInteger();
    // Typed and chosen methods are both read from the current text and trimmed, so surrounding
    // spaces are never saved.
    bill.Paymethod = paymethod_->currentText().trimmed();
    bill.BuymanId = chosen(buyman_);
    bill.BuymanName = bill.BuymanId > 0 ? buyman_->currentText() : QString();
    bill.TimeLimit = timeLimit_->AsDate();
    // The sum of the lines, as the footer shows it.
    double sum = 0;
    // The total is rebuilt from the lines' Fund values each time the header is read, not taken
    // from the footer label.
    for (const ROrderdl &line : lines_->AsDatas())
        sum += VariantToDouble(line.Fund);
    // Formatting with "0.00" and parsing back leaves TotalFund with two decimals, the same format
    // FundFld displays.
    bill.TotalFund = FormatFloat(QStringLiteral("0.00"), sum).toDouble();
}

void TbuOrderBillFrm::PrepareCopy(ROrder &bill) const
{
    // The user's own number belongs to the original.
    bill.OldCode.clear();
}

// Each item pairs a caption and its control with a test that is true while no entry with an id of
// 1 or more is chosen.
QList<TBillEditorFrm::TRequiredItem> TbuOrderBillFrm::RequiredItems() const
{
    return {{typeCaption_, type_, [this] { return type_->SelectedId() < 1; }},
            {supplierCaption_, supplier_, [this] { return supplier_->SelectedId() < 1; }},
            {deptCaption_, dept_, [this] { return dept_->SelectedId() < 1; }},
            {buymanCaption_, buyman_, [this] { return buyman_->SelectedId() < 1; }}};
}

// Each guard names the control, gives a test that is true while the control lacks a choice, and
// carries the message for that case. The supplier is listed before the department.
QList<TBillEditorFrm::TLineGuard> TbuOrderBillFrm::LineGuards() const
{
    return {{supplier_, [this] { return supplier_->SelectedId() < 1; }, QStringLiteral("请先选择供货商.")},
            {dept_, [this] { return dept_->SelectedId() < 1; }, QStringLiteral("请先选择部门.")}};
}

TBillFinderFrm *TbuOrderBillFrm::CreateFinder()
{
    return new TbuOrderFinderFrm(this);
}

// The picker is created on first use and its four callbacks are bound once. Because picker_ is a
// QPointer, a destroyed picker is made again on the next call.
void TbuOrderBillFrm::ShowPicker()
{
    if (!picker_) {
        picker_ = new TbuOrderPickerFrm(this);
        picker_->OnPickWare = [this](const RWare &ware) { return PickWare(ware); };
        picker_->OnPickPlan = [this](const RPlanProgress &row) { return PickPlan(row); };
        picker_->OnPickInquiry = [this](const RInquiryDetail &row) { return PickInquiry(row); };
        picker_->OnPickApp = [this](const RAppProgress &row) { return PickApp(row); };
    }
    // The picker opens with the editor's current supplier, which drives its inquiry source.
    picker_->ShowPicker(supplier_->SelectedId());
}

// AddLine is handed the append as a callback. Because the line is captured by reference, the
// callback must not outlive this call.
bool TbuOrderBillFrm::addLine(const ROrderdl &line)
{
    return AddLine([this, &line] { lines_->AppendLine(line); });
}

bool TbuOrderBillFrm::PickWare(const RWare &ware)
{
    return addLine(TOrderBill2::LineFromWare(ware));
}

bool TbuOrderBillFrm::PickPlan(const RPlanProgress &row)
{
    return addLine(TOrderBill2::LineFromPlanProgress(row));
}

bool TbuOrderBillFrm::PickInquiry(const RInquiryDetail &row)
{
    return addLine(TOrderBill2::LineFromInquiryLine(row));
}

bool TbuOrderBillFrm::PickApp(const RAppProgress &row)
{
    return addLine(TOrderBill2::LineFromAppProgress(row));
}

void TbuOrderBillFrm::FillGenerateMenu(QMenu *menu)
{
    menu->addAction(QStringLiteral("生成到货"), this, [this] { GenerateArrival(); });
}

void TbuOrderBillFrm::GenerateArrival()
{
    // The order must be saved (Id of 1 or more) and audited (CheckTime set). Otherwise only the
    // message is shown.
    if (current_.Id < 1 || current_.CheckTime.isNull()) {
        ShowMsg(QStringLiteral("订单必须审核后才能生成收货单"));
        return;
    }
    // The whole ordered quantities: what earlier arrivals brought is the
    // user's to see beside each line.
    RBuy arrival;
    // The receipt is built from current_, not from the header controls.
    TBuyBill2::NewFromOrder(current_, arrival);
    ShowGeneratedBill<TBuyBillFrm>(this, arrival);
}

void TbuOrderBillFrm::PreparePrint(TRep &rep)
{
    // The job gets the order's print values and the live line dataset.
    FillPrintJob(rep, TOrderBill2::PrintValues(current_), lines_->DataSet());
}

QByteArray TbuOrderBillFrm::DefaultTemplate()
{
    // Goods number, name, part number, unit, quantity, price, discount,
    // amount, note and the plan and application numbers across a portrait
    // A4 page; quantities and prices wide enough for eight decimals.
    return BuildBillTemplate<TOrderdlSet>(
        {TBillKind::Order,
         {{S("WareS01"), 60}, {S("WareS02"), 100}, {S("WareS04"), 65}, {S("WareS12"), 60}, {S("Qty"), 85},
          {S("Price"), 85}, {S("Discount"), 45}, {S("Fund"), 80}, {S("dlNote"), 80}, {S("PlanCode"), 80},
          {S("AppCode"), 80}},
         QList<TPrintValue>{{S("编号"), S("Code")}, {S("单号"), S("UserCode")}, {S("日期"), S("BizDate")}} +
             SupplierPrintFields(S("供应商")) +
             QList<TPrintValue>{{S("部门"), S("Dept")}, {S("类别"), S("TypeName")}, {S("采购员"), S("Buyman")},
                                {S("交货期"), S("TimeLimit")}, {S("付款方式"), S("Paymethod")}},
         {{S("备注"), S("Note"), true}, {S("合计"), S("TotalFund")}, {S("制单人"), S("Billman")},
          {S("审核人"), S("Checkman")}},
         {S("Price"), S("Discount")}});
}

// DefaultTemplate is passed as a function rather than its result, so the template is built only if
// PrintBillDocument calls it.
void TbuOrderBillFrm::Print()
{
    PrintBillDocument(this, TBillKind::Order, TOrderBill2::PrintValues(current_), lines_->DataSet(),
                      &DefaultTemplate);
}
