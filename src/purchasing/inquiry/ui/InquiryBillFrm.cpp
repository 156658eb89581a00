/*
 * The supplier-inquiry editor. It builds the header and footer controls, copies them to and from
 * an RInquiry, and gives the base editor its required items, finder, line guard, picker, order
 * generation and printing. The constructor builds the editor first, then ties the footer total to
 * every change of the lines' data set. Lines come from the picker's goods, plan and application
 * sources through AddLine. An order can be generated only from a saved, audited inquiry.
 */
#include "purchasing/inquiry/ui/InquiryBillFrm.h"

#include "data/FormatFloat.h"
#include "data/Labels.h"
#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/inquiry/ui/InquiryFinderFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace
{
// A fresh TLabels is made for each lookup, and the user's caption for the given name is returned.
QString label(const QString &name)
{
    return TLabels().GetLabel(name);
}
} // namespace

TInquiryBillFrm::TInquiryBillFrm(QWidget *owner) : TBillEditorOf(owner), inquirySet_(new TInquirySet(this))
{
    setObjectName(QStringLiteral("InquiryBillFrm"));
    // The editor must exist before the signals below are connected, because they use lines_ and
    // showTotal writes total_, which BuildFooter creates.
    BuildEditor();
    TMemDataSet *lines = lines_->DataSet();
    // Edits, inserts and removals each refresh the total, and DataReset covers a whole reload, so
    // the footer never shows a stale sum.
    for (auto signal : {&TMemDataSet::RowChanged, &TMemDataSet::RowInserted, &TMemDataSet::RowRemoved})
        connect(lines, signal, this, [this] { showTotal(); });
    connect(lines, &TMemDataSet::DataReset, this, [this] { showTotal(); });
    showTotal();
}

TInquiryBillFrm::~TInquiryBillFrm() = default;

QString TInquiryBillFrm::NoteCaption() const
{
    return label(QStringLiteral("InquiryNote"));
}

QStringList TInquiryBillFrm::EditableLineFields() const
{
    // Only these line fields accept typing; goods identity and amount do not.
    return {QStringLiteral("WareColor"), QStringLiteral("WareSize"), QStringLiteral("WareProp"),
            QStringLiteral("Qty"),       QStringLiteral("Price"),    QStringLiteral("dlNote")};
}

void TInquiryBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    supplier_ = new TComboBox(this);
    oldCode_ = new TzqEdit(this);
    oldCode_->setMaxLength(30);
    dept_ = new TComboBox(this);
    taxRate_ = new TzqEdit(this);
    taxRate_->EditType = TEditType::etInteger;
    taxRate_->FieldCaption = QStringLiteral("含税(%)");
    // Three digits at most, for example 17 or 100.
    taxRate_->setMaxLength(3);
    taxRate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLimit_ = new TzqDateTimePicker(this);
    // The checkbox lets the time limit be left unset.
    timeLimit_->SetShowCheckbox(true);
    timeLimit_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    supplierCaption_ = caption(QStringLiteral("供货商"));
    deptCaption_ = caption(QStringLiteral("部  门"));

    panel->addWidget(caption(label(QStringLiteral("InquiryDate"))), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(supplierCaption_, 0, 2);
    panel->addLayout(WithPickButton(supplier_), 0, 3);
    panel->addWidget(caption(label(QStringLiteral("InquiryBillCode"))), 0, 4);
    panel->addWidget(oldCode_, 0, 5);
    panel->addWidget(deptCaption_, 1, 0);
    panel->addLayout(WithPickButton(dept_), 1, 1);
    panel->addWidget(caption(QStringLiteral("含税(%)")), 1, 2);
    panel->addWidget(taxRate_, 1, 3);
    panel->addWidget(caption(QStringLiteral("期    限")), 1, 4);
    panel->addWidget(timeLimit_, 1, 5);
    // Only the input columns 1, 3 and 5 grow, in the ratio 2:3:2; caption columns keep their
    // width.
    panel->setColumnStretch(1, 2);
    panel->setColumnStretch(3, 3);
    panel->setColumnStretch(5, 2);

    // The lists are filled once, when the header is built.
    LoadSuppliers(*supplier_);
    LoadDepts(*dept_);
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, supplier_, oldCode_, dept_, taxRate_, timeLimit_})
        AddHeaderControl(w);
}

void TInquiryBillFrm::BuildFooter(QHBoxLayout *row)
{
    buymanCaption_ = new QLabel(label(QStringLiteral("InquiryBuyman")), this);
    buyman_ = new TComboBox(this);
    buyman_->setMinimumWidth(120);
    row->addWidget(buymanCaption_);
    row->addLayout(WithPickButton(buyman_));
    row->addSpacing(12);
    total_ = new QLabel(this);
    total_->setMinimumWidth(110);
    row->addWidget(total_);
    row->addSpacing(12);
    LoadEmployees(*buyman_);
    // The buyer sits in the footer but is registered as a header control like the other header
    // fields.
    AddHeaderControl(buyman_);
}

void TInquiryBillFrm::showTotal()
{
    total_->setText(FundTotalText());
}

void TInquiryBillFrm::WriteHeader(const RInquiry &bill)
{
    // A blank date shows the current date, so a new inquiry starts dated today.
    bizDate_->SetAsDate(bill.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : bill.BizDate);
    SelectBoxId(supplier_, bill.SupplierId, bill.SupplierName);
    oldCode_->setText(bill.OldCode);
    SelectBoxId(dept_, bill.DeptId, bill.DeptName);
    // A NULL tax rate shows as empty text; otherwise it shows the integer, so 17 becomes "17".
    taxRate_->setText(bill.TaxRate.isNull() ? QString() : QString::number(VariantToInt(bill.TaxRate)));
    timeLimit_->SetAsDate(bill.TimeLimit);
    SelectBoxId(buyman_, bill.BuymanId, bill.BuymanName);
}

void TInquiryBillFrm::ReadHeader(RInquiry &bill) const
{
    // Any selection below 1 is stored as -1, and each name is cleared unless its key is set, so a
    // name never appears without its Id.
    auto chosen = [](const TComboBox *box) { return box->SelectedId() > 0 ? box->SelectedId() : -1; };
    bill.BizDate = bizDate_->AsDate();
    bill.SupplierId = chosen(supplier_);
    bill.SupplierName = bill.SupplierId > 0 ? supplier_->currentText() : QString();
    bill.OldCode = oldCode_->text();
    bill.DeptId = chosen(dept_);
    bill.DeptName = bill.DeptId > 0 ? dept_->currentText() : QString();
    const QString tax = taxRate_->text().trimmed();
    // Empty text becomes NULL; QString::toInt gives 0 for text that is not a number.
    bill.TaxRate = tax.isEmpty() ? QVariant() : QVariant(tax.toInt());
    bill.TimeLimit = timeLimit_->AsDate();
    bill.BuymanId = chosen(buyman_);
    bill.BuymanName = bill.BuymanId > 0 ? buyman_->currentText() : QString();
}

void TInquiryBillFrm::PrepareCopy(RInquiry &bill) const
{
    // The user's own number and the total belong to the original.
    bill.OldCode.clear();
    bill.TotalFund = QVariant();
}

QList<TBillEditorFrm::TRequiredItem> TInquiryBillFrm::RequiredItems() const
{
    // Each item pairs a caption and a control with a test that is true when the value is missing;
    // a SelectedId below 1 counts as missing.
    return {{supplierCaption_, supplier_, [this] { return supplier_->SelectedId() < 1; }},
            {deptCaption_, dept_, [this] { return dept_->SelectedId() < 1; }},
            {buymanCaption_, buyman_, [this] { return buyman_->SelectedId() < 1; }}};
}

bool TInquiryBillFrm::RunFinder()
{
    // The finder fills inquirySet_, and FoundSet hands that set's data to the base editor for
    // navigation.
    return TInquiryFinderFrm::ShowForm(inquirySet_);
}

TMemDataSet *TInquiryBillFrm::FoundSet() const
{
    return inquirySet_->DataSet();
}

QList<TBillEditorFrm::TLineGuard> TInquiryBillFrm::LineGuards() const
{
    // No line can be added until a department is chosen; the message explains why.
    return {{dept_, [this] { return dept_->SelectedId() < 1; }, QStringLiteral("请先选择部门.")}};
}

void TInquiryBillFrm::ShowPicker()
{
    // The picker is built once and its three pick events are wired. Because picker_ is a QPointer,
    // it becomes null if that window is destroyed, and the next call builds a new one.
    if (!picker_) {
        picker_ = new TInquiryPickerFrm(this);
        picker_->OnPickWare = [this](const RWare &ware) { return PickWare(ware); };
        picker_->OnPickPlan = [this](const RPlanProgress &row) { return PickPlan(row); };
        picker_->OnPickApp = [this](const RAppProgress &row) { return PickApp(row); };
    }
    picker_->ShowPicker();
}

bool TInquiryBillFrm::PickWare(const RWare &ware)
{
    // The ware is captured by reference, so AddLine must run the lambda before it returns. The
    // result reports whether the line was accepted.
    return AddLine([this, &ware] { lines_->AppendLine(TInquiryBill2::LineFromWare(ware)); });
}

bool TInquiryBillFrm::PickPlan(const RPlanProgress &row)
{
    return AddLine([this, &row] { lines_->AppendLine(TInquiryBill2::LineFromPlanProgress(row)); });
}

bool TInquiryBillFrm::PickApp(const RAppProgress &row)
{
    return AddLine([this, &row] { lines_->AppendLine(TInquiryBill2::LineFromAppProgress(row)); });
}

void TInquiryBillFrm::FillGenerateMenu(QMenu *menu)
{
    menu->addAction(QStringLiteral("生成订单"), this, [this] { GenerateOrder(); });
}

void TInquiryBillFrm::GenerateOrder()
{
    // An Id below 1 means the inquiry was never saved, and a NULL CheckTime means it is not
    // audited; either one blocks the order.
    if (current_.Id < 1 || current_.CheckTime.isNull()) {
        ShowMsg(QStringLiteral("必须审核后才能生成订单"));
        return;
    }
    ROrder order;
    TOrderBill2::NewFromInquiry(current_, order);
    ShowGeneratedBill<TbuOrderBillFrm>(this, order);
}

void TInquiryBillFrm::PreparePrint(TRep &rep)
{
    // Header values come from current_ and lines from the grid's data set.
    FillPrintJob(rep, TInquiryBill2::PrintValues(current_), lines_->DataSet());
}

QByteArray TInquiryBillFrm::DefaultTemplate()
{
    // Goods number, name, part number, unit, quantity, price, amount, note
    // and the plan and application numbers across a portrait A4 page; the
    // supplier without its account name.
    return BuildBillTemplate<TInquirydlSet>(
        {TBillKind::Inquiry,
         {{S("WareS01"), 70}, {S("WareS02"), 120}, {S("WareS04"), 90}, {S("WareS12"), 45}, {S("Qty"), 60},
          {S("Price"), 60}, {S("Fund"), 70}, {S("dlNote"), 90}, {S("PlanCode"), 80}, {S("AppCode"), 80}},
         {{S("编号"), S("Code")}, {label(S("InquiryBillCode")), S("UserCode")}, {label(S("InquiryDate")), S("BizDate")},
          {S("供应商"), S("Supplier")}, {S("联系人"), S("SupplierLinkman")}, {S("电话"), S("SupplierTel")},
          {S("传真"), S("SupplierFax")}, {S("开户银行"), S("SupplierBank")}, {S("账号"), S("SupplierBankId")},
          {S("地址"), S("SupplierAddr"), true}, {S("部门"), S("Dept")}, {S("有效期限"), S("TimeLimit")},
          {label(S("InquiryBuyman")), S("Buyman")}},
         {{label(S("InquiryNote")), S("Note"), true}, {S("合计"), S("TotalFund")}, {S("制单人"), S("Billman")},
          {S("审核人"), S("Checkman")}}});
}

void TInquiryBillFrm::Print()
{
    // DefaultTemplate is passed as a function pointer rather than built here.
    PrintBillDocument(this, TBillKind::Inquiry, TInquiryBill2::PrintValues(current_), lines_->DataSet(),
                      &DefaultTemplate);
}
