/*
 * Edits one payment. It builds the header controls and the arrival button, copies the header
 * between those controls and an RPayment, and keeps a read-only total up to date from the two
 * typed amounts and the lines' running sum. Lines come from the settlement-list picker, which
 * opens for the chosen supplier and appends one line per picked arrival. Guards and required items
 * block adding lines or saving until the supplier, direction, account and handler are chosen. The
 * remaining methods open the arrival behind a line, supply the finder and print with a default
 * template.
 */
#include "payables/payment/ui/PayBillFrm.h"

#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/payment/BuyGathering.h"
#include "payables/payment/ui/PaymentFinderFrm.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"

#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace PayBillParts
{

TzqEdit *moneyEdit(QWidget *owner)
{
    auto *edit = new TzqEdit(owner);
    auto *money = new QDoubleValidator(edit);
    // Standard notation rejects exponent forms such as 1e3, so only plain decimals can be typed.
    money->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(money);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// An amount typed: empty stays empty.
QVariant typedAmount(const TzqEdit *edit)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(RoundTo(QLocale::c().toDouble(text), 2));
}

QString amountText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : FormatFloat(MoneyFormat, VariantToDouble(value));
}

} // namespace PayBillParts

TPayBillFrm::TPayBillFrm(QWidget *owner) : TBillEditorOf(owner)
{
    setObjectName(QStringLiteral("PayBillFrm"));
    BuildEditor();
    // The total follows three sources: the lines' sums through OnTotalfundChanged, and every
    // keystroke in the prepayment and other-money edits. The last call shows it once at start.
    lines_->OnTotalfundChanged = [this] { showTotal(); };
    for (TzqEdit *edit : {prefund_, otherFund_})
        connect(edit, &QLineEdit::textChanged, this, [this] { showTotal(); });
    showTotal();
}

TPayBillFrm::~TPayBillFrm() = default;

QStringList TPayBillFrm::EditableLineFields() const
{
    return {QStringLiteral("dlPayFund"), QStringLiteral("dlDisFund"), QStringLiteral("dlNote")};
}

QStringList TPayBillFrm::SumLineFields() const
{
    return {QStringLiteral("dlPayFund"), QStringLiteral("dlDisFund")};
}

void TPayBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    supplier_ = new TComboBox(this);
    sign_ = new TComboBox(this);
    prefund_ = PayBillParts::moneyEdit(this);
    otherFund_ = PayBillParts::moneyEdit(this);
    dept_ = new TComboBox(this);
    bank_ = new TComboBox(this);
    total_ = new TzqEdit(this);
    total_->setObjectName(QStringLiteral("TotalFund"));
    total_->setReadOnly(true); // prepayment + lines + other money
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setFocusPolicy(Qt::NoFocus);
    handman_ = new TComboBox(this);
    signCaption_ = caption(QStringLiteral("方向"));
    supplierCaption_ = caption(QStringLiteral("单位"));
    bankCaption_ = caption(QStringLiteral("账户"));
    handmanCaption_ = caption(QStringLiteral("经手人"));

    panel->addWidget(caption(QStringLiteral("日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(supplierCaption_, 0, 2);
    panel->addLayout(WithPickButton(supplier_), 0, 3, 1, 3);
    panel->addWidget(signCaption_, 1, 0);
    panel->addWidget(sign_, 1, 1);
    panel->addWidget(caption(QStringLiteral("预付")), 1, 2);
    panel->addWidget(prefund_, 1, 3);
    panel->addWidget(caption(QStringLiteral("其他款")), 1, 4);
    panel->addWidget(otherFund_, 1, 5);
    panel->addWidget(caption(QStringLiteral("部门")), 2, 0);
    panel->addLayout(WithPickButton(dept_), 2, 1);
    panel->addWidget(bankCaption_, 2, 2);
    panel->addLayout(WithPickButton(bank_), 2, 3);
    panel->addWidget(caption(QStringLiteral("合计")), 2, 4);
    panel->addWidget(total_, 2, 5);
    panel->addWidget(handmanCaption_, 3, 0);
    panel->addLayout(WithPickButton(handman_), 3, 1);
    // Columns 1, 3 and 5 hold the editors and share the spare width; the caption columns keep
    // their natural size.
    panel->setColumnStretch(1, 2);
    panel->setColumnStretch(3, 2);
    panel->setColumnStretch(5, 2);

    LoadSuppliers(*supplier_);
    LoadSigns(*sign_);
    LoadDepts(*dept_);
    LoadBanks(*bank_);
    LoadEmployees(*handman_);
    // The explicit initializer_list type is needed because the braced list mixes pointer types,
    // which cannot be deduced. total_ is not registered as a header control.
    for (QWidget *w :
         std::initializer_list<QWidget *>{bizDate_, supplier_, sign_, prefund_, otherFund_, dept_, bank_, handman_})
        AddHeaderControl(w);
}

void TPayBillFrm::BuildLineSide(QVBoxLayout *side)
{
    openArrival_ = new QPushButton(QStringLiteral("调出单据"), this);
    // So it is not made the default button and clicked by Enter.
    openArrival_->setAutoDefault(false);
    side->addWidget(openArrival_);
    connect(openArrival_, &QPushButton::clicked, this, [this] { OpenArrival(); });
}

QList<TBillEditorFrm::TLineGuard> TPayBillFrm::LineGuards() const
{
    // No line can be added until a supplier is chosen; a SelectedId below 1 means none.
    return {{supplier_, [this] { return supplier_->SelectedId() < 1; }, QStringLiteral("请先选择往来单位.")}};
}

void TPayBillFrm::showTotal()
{
    // The same sum as TPaymentSet::TotalOf, without discounts. For example, a prepayment of "100",
    // lines paying 250 and empty other money show 350.
    const double total = VariantToDouble(PayBillParts::typedAmount(prefund_)) + lines_->Totalfund() +
                         VariantToDouble(PayBillParts::typedAmount(otherFund_));
    total_->setText(FormatFloat(MoneyFormat, RoundTo(total, 4)));
}

void TPayBillFrm::WriteHeader(const RPayment &bill)
{
    // A bill without a date, such as a new one, gets the current date and time.
    bizDate_->SetAsDate(bill.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : bill.BizDate);
    SelectBoxId(supplier_, bill.SupplierId, bill.SupplierName);
    // Sign 0 shows as no choice, so the required-item check catches it.
    sign_->SetValue(bill.Sign == 0 ? QVariant() : QVariant(bill.Sign));
    prefund_->setText(PayBillParts::amountText(bill.Prefund));
    otherFund_->setText(PayBillParts::amountText(bill.OtherFund));
    SelectBoxId(dept_, bill.DeptId, bill.DeptName);
    SelectBoxId(bank_, bill.BankId, bill.BankName);
    SelectBoxId(handman_, bill.HandmanId, bill.HandmanName);
}

void TPayBillFrm::ReadHeader(RPayment &bill) const
{
    // Nothing chosen is stored as -1, and a name is taken only when an Id is chosen.
    auto chosen = [](const TComboBox *box) { return box->SelectedId() > 0 ? box->SelectedId() : -1; };
    bill.BizDate = bizDate_->AsDate();
    bill.SupplierId = chosen(supplier_);
    bill.SupplierName = bill.SupplierId > 0 ? supplier_->currentText() : QString();
    bill.Sign = VariantToInt(sign_->Value());
    bill.Prefund = PayBillParts::typedAmount(prefund_);
    bill.OtherFund = PayBillParts::typedAmount(otherFund_);
    bill.DeptId = chosen(dept_);
    bill.DeptName = bill.DeptId > 0 ? dept_->currentText() : QString();
    bill.BankId = chosen(bank_);
    bill.BankName = bill.BankId > 0 ? bank_->currentText() : QString();
    bill.HandmanId = chosen(handman_);
    bill.HandmanName = bill.HandmanId > 0 ? handman_->currentText() : QString();
    // Taken from the running sums; TPaymentSet::SaveBill sets them again from the lines anyway.
    bill.PayFund = lines_->Totalfund();
    bill.DisFund = lines_->Disfund();
}

QList<TBillEditorFrm::TRequiredItem> TPayBillFrm::RequiredItems() const
{
    // Each item pairs a caption and a control with a test that is true while the value is missing.
    return {{signCaption_, sign_, [this] { return sign_->Value().isNull(); }},
            {supplierCaption_, supplier_, [this] { return supplier_->SelectedId() < 1; }},
            {bankCaption_, bank_, [this] { return bank_->SelectedId() < 1; }},
            {handmanCaption_, handman_, [this] { return handman_->SelectedId() < 1; }}};
}

void TPayBillFrm::NewForSupplier(int supplierId)
{
    NewBill();
    // The supplier is preset only if NewBill actually left the form in the new state and the Id
    // names a supplier.
    if (State() == bsNew && supplierId >= 1)
        supplier_->SelectId(supplierId);
}

TBillFinderFrm *TPayBillFrm::CreateFinder()
{
    return new TPaymentFinderFrm(this);
}

TPaymentFinderFrm *TPayBillFrm::Finder() const
{
    return static_cast<TPaymentFinderFrm *>(OwnedFinder());
}

void TPayBillFrm::ShowPicker()
{
    // Created on first use and then reused; each pick is passed on to Pick.
    if (!picker_) {
        picker_ = new TPayPickerFrm(this);
        picker_->OnPick = [this](const RBuyGathering &row) { return Pick(row); };
    }
    // Opened with the currently chosen supplier's Id.
    picker_->ShowPicker(supplier_->SelectedId());
}

bool TPayBillFrm::Pick(const RBuyGathering &row)
{
    const RPaymentdl line = TPaymentdlSet::LineFromGathering(row);
    // Returns false when AddLine does not add the line.
    if (!AddLine([this, &line] { lines_->AppendLine(line); }))
        return false;
    // The amount proposed waits to be typed over.
    activateWindow();
    // Focus goes back to the grid so the proposed amount can be typed over at once.
    Grid()->setFocus();
    return true;
}

void TPayBillFrm::OpenArrival()
{
    const TMemDataSet *ds = lines_->DataSet();
    // Nothing to open on an inactive or empty line set.
    if (!ds->Active() || ds->IsEmpty())
        return;
    const RPaymentdl line = lines_->AsData();
    // A line whose arrival was deleted shows no date: its Id may name
    // another arrival by now.
    if (line.BuyId < 1 || line.BuyDate.isNull()) {
        ShowMsg(QStringLiteral("对不起,找不到单据(%1),请刷新检查.").arg(line.BuyId));
        return;
    }
    OpenBillOfKind(TBillKind::Buy, this, line.BuyId);
}

QByteArray TPayBillFrm::DefaultTemplate()
{
    return BuildBillTemplate<TPaymentdlSet>(
        {TBillKind::Payment,
         {{S("BuyCode"), 100}, {S("BuyDate"), 80}, {S("Buyman"), 70}, {S("ShldFund"), 90}, {S("dlPayFund"), 90},
          {S("dlDisFund"), 80}, {S("dlNote"), 120}},
         QList<TPrintValue>{{S("编号"), S("Code")}, {S("日期"), S("BizDate")}, {S("方向"), S("Sign")}} +
             SupplierPrintFields(S("单位")) +
             QList<TPrintValue>{{S("账户"), S("BankName")}, {S("经手人"), S("Handman")}},
         {{S("预付"), S("Prefund")}, {S("其他款"), S("OtherFund")}, {S("合计"), S("TotalFund")},
          {S("备注"), S("Note"), true}, {S("制单人"), S("Billman")}, {S("审核人"), S("Checkman")}},
         {S("ShldFund")}});
}

void TPayBillFrm::Print()
{
    // Prints the bill held in current_ together with the lines as they stand in the grid's data
    // set.
    PrintBillDocument(this, TBillKind::Payment, TPaymentSet::PrintValues(current_), lines_->DataSet(),
                      &DefaultTemplate);
}
