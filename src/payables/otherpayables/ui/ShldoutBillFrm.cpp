/*
 * Builds and drives the other-payables editor. BuildHeader creates the header controls and their
 * captions and fills the boxes. WriteHeader copies a document into the controls, and ReadHeader
 * copies the controls back, reading an unselected key as -1 with an empty name. RequiredItems
 * names the controls that must be filled before a save. The finder fills a list of its own whose
 * current row is the document to open, and printing uses the current document's values with a
 * template that has no lines.
 */
#include "payables/otherpayables/ui/ShldoutBillFrm.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/otherpayables/ui/ShldoutFinderFrm.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QLocale>
#include <QGridLayout>
#include <QLabel>

// found_ has the editor as its Qt parent and is created before BuildEditor runs.
TShldoutBillFrm::TShldoutBillFrm(QWidget *owner) : TBillEditorOf(owner), found_(new TShldoutSet(this))
{
    setObjectName(QStringLiteral("ShldoutBillFrm"));
    BuildEditor();
}

TShldoutBillFrm::~TShldoutBillFrm() = default;

void TShldoutBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    supplier_ = new TComboBox(this);
    item_ = new TComboBox(this);
    fund_ = new TzqEdit(this);
    // The validator is parented to the box and allows only standard decimal notation, so exponent
    // forms never reach ReadHeader.
    auto *money = new QDoubleValidator(fund_);
    money->setNotation(QDoubleValidator::StandardNotation);
    fund_->setValidator(money);
    fund_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sign_ = new TComboBox(this);
    dept_ = new TComboBox(this);
    handman_ = new TComboBox(this);
    // Captions of required controls are kept as members for RequiredItems; the date and department
    // captions are created inline and not kept.
    signCaption_ = caption(QStringLiteral("方向"));
    supplierCaption_ = caption(QStringLiteral("单位"));
    itemCaption_ = caption(QStringLiteral("项目"));
    fundCaption_ = caption(QStringLiteral("金额"));
    handmanCaption_ = caption(QStringLiteral("经手人"));

    panel->addWidget(caption(QStringLiteral("日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(signCaption_, 0, 2);
    panel->addWidget(sign_, 0, 3);
    panel->addWidget(supplierCaption_, 1, 0);
    // The partner box spans columns 1 to 3; every other row holds two captioned controls.
    panel->addLayout(WithPickButton(supplier_), 1, 1, 1, 3);
    panel->addWidget(itemCaption_, 2, 0);
    panel->addLayout(WithPickButton(item_), 2, 1);
    panel->addWidget(fundCaption_, 2, 2);
    panel->addWidget(fund_, 2, 3);
    panel->addWidget(caption(QStringLiteral("部门")), 3, 0);
    panel->addLayout(WithPickButton(dept_), 3, 1);
    panel->addWidget(handmanCaption_, 3, 2);
    panel->addLayout(WithPickButton(handman_), 3, 3);
    // Spare width goes to the two control columns in a ratio of 3 to 2.
    panel->setColumnStretch(1, 3);
    panel->setColumnStretch(3, 2);

    LoadSuppliers(*supplier_);
    LoadShldoutItems(*item_);
    LoadSigns(*sign_);
    LoadDepts(*dept_);
    LoadEmployees(*handman_);
    // Each control is registered as a header control, in the order date, direction, partner, item,
    // amount, department, handler.
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, sign_, supplier_, item_, fund_, dept_, handman_})
        AddHeaderControl(w);
}

void TShldoutBillFrm::WriteHeader(const RShldout &bill)
{
    // A document with no date shows the current date and time.
    bizDate_->SetAsDate(bill.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : bill.BizDate);
    SelectBoxId(supplier_, bill.SupplierId, bill.SupplierName);
    SelectBoxId(item_, bill.ItemId, bill.ItemName);
    // A null amount leaves the box blank; any other amount shows with two decimals, so 12.3
    // appears as 12.30.
    fund_->setText(bill.Fund.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), VariantToDouble(bill.Fund)));
    // A document never saved starts "增加".
    sign_->SetValue(bill.Sign == 0 ? 1 : bill.Sign);
    SelectBoxId(dept_, bill.DeptId, bill.DeptName);
    SelectBoxId(handman_, bill.HandmanId, bill.HandmanName);
}

void TShldoutBillFrm::ReadHeader(RShldout &bill) const
{
    bill.BizDate = bizDate_->AsDate();
    // An unselected box reads as -1, not 0, and its name is cleared so that no stale text is kept.
    bill.SupplierId = supplier_->SelectedId() > 0 ? supplier_->SelectedId() : -1;
    bill.SupplierName = bill.SupplierId > 0 ? supplier_->currentText() : QString();
    bill.ItemId = item_->SelectedId() > 0 ? item_->SelectedId() : -1;
    bill.ItemName = bill.ItemId > 0 ? item_->currentText() : QString();
    const QString fund = fund_->text().trimmed();
    // The C locale parses the text, so the decimal separator is always '.'. Text it cannot parse
    // yields 0. The value is rounded to two places, and a blank box stores null.
    bill.Fund = fund.isEmpty() ? QVariant() : QVariant(RoundTo(QLocale::c().toDouble(fund), 2));
    bill.Sign = VariantToInt(sign_->Value());
    bill.DeptId = dept_->SelectedId() > 0 ? dept_->SelectedId() : -1;
    bill.DeptName = bill.DeptId > 0 ? dept_->currentText() : QString();
    bill.HandmanId = handman_->SelectedId() > 0 ? handman_->SelectedId() : -1;
    bill.HandmanName = bill.HandmanId > 0 ? handman_->currentText() : QString();
}

QList<TBillEditorFrm::TRequiredItem> TShldoutBillFrm::RequiredItems() const
{
    // Each entry pairs a caption and its control with a test that returns true when the control is
    // empty. Partner, item and handler count as empty below id 1, and the amount when its trimmed
    // text is blank. The department is not required.
    return {{signCaption_, sign_, [this] { return sign_->Value().isNull(); }},
            {supplierCaption_, supplier_, [this] { return supplier_->SelectedId() < 1; }},
            {itemCaption_, item_, [this] { return item_->SelectedId() < 1; }},
            {fundCaption_, fund_, [this] { return fund_->text().trimmed().isEmpty(); }},
            {handmanCaption_, handman_, [this] { return handman_->SelectedId() < 1; }}};
}

void TShldoutBillFrm::NewForSupplier(int supplierId)
{
    NewBill();
    // The partner is preselected only if NewBill actually left the editor in bsNew; in any other
    // case nothing changes.
    if (State() == bsNew)
        supplier_->SelectId(supplierId);
}

bool TShldoutBillFrm::RunFinder()
{
    // Returns true when the finder closed on a document; the chosen row is the current row of
    // found_, which FoundSet exposes.
    return TShldoutFinderFrm::ShowForm(found_);
}

TMemDataSet *TShldoutBillFrm::FoundSet() const { return found_->DataSet(); }

QByteArray TShldoutBillFrm::DefaultTemplate()
{
    // A document without lines: its values alone.
    return BuildBillTemplate<TNoLinesSet>(
        {TBillKind::Shldout,
         {},
         {{S("编号"), S("Code")}, {S("日期"), S("BizDate")}, {S("方向"), S("Sign")}, {S("单位"), S("Supplier"), true},
          {S("项目"), S("Item")}, {S("金额"), S("Fund")}, {S("经手人"), S("Handman")}, {S("备注"), S("Note"), true}},
         {{S("制单人"), S("Billman")}, {S("审核人"), S("Checkman")}}});
}

void TShldoutBillFrm::Print()
{
    // The variables come from TShldoutSet::PrintValues for current_. The line set is passed even
    // though this document has no lines.
    PrintBillDocument(this, TBillKind::Shldout, TShldoutSet::PrintValues(current_), lines_->DataSet(),
                      &DefaultTemplate);
}
