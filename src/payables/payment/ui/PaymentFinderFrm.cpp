/*
 * Builds the payment finder around a payment set that it owns. The set is made before the base
 * constructor, the base receives the set's list, and the constructor finds the set again through
 * the parent of that list. The conditions are placed in cells of a grid: the date range, the
 * supplier, handler and account boxes, and the audit box. The accessors find these controls
 * through the same captions that created them.
 */
#include "payables/payment/ui/PaymentFinderFrm.h"

#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/payment/PaymentSet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"

namespace PaymentFinderCaption {
// Each caption is both the label on screen and the key that the accessors below use with
// Conds()->Control, so the two uses must keep the same text.
const QString Supplier = QStringLiteral("供应商");
const QString Handman = QStringLiteral("经手人");
const QString Bank = QStringLiteral("账户");
} // namespace PaymentFinderCaption

namespace PaymentFinderParts {
// The finder's own list, made before the finder that shows it.
TMemDataSet *newPaymentList()
{
    // The set gets no owner here. The constructor recovers it as the parent of this list and hands
    // it to the finder.
    return (new TPaymentSet)->DataSet();
}
} // namespace PaymentFinderParts

TPaymentFinderFrm::TPaymentFinderFrm(QWidget *owner)
    : TBillFinderFrm(PaymentFinderParts::newPaymentList(), BillType(TBillKind::Payment).FinderLayoutId, owner),
      set_(static_cast<TPaymentSet *>(Result()->parent()))
{
    namespace C = PaymentFinderCaption;
    // With the finder as its owner, the set lives as long as the finder and is deleted with it.
    set_->setParent(this);
    setObjectName(QStringLiteral("PaymentFinderFrm"));
    resize(860, 480);
    TBillConditions *c = Conds();
    c->AddDateRange(0, 0);
    c->AddKey(
        1, 0, C::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c->AddKey(
        1, 2, C::Handman, [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("HandmanId"),
        QStringLiteral("HandmanName"), false);
    c->AddKey(
        2, 0, C::Bank, [](TComboBox &b) { LoadBanks(b); }, QStringLiteral("BankId"), QStringLiteral("BankName"),
        false);
    c->AddAudit(2, 2, QStringLiteral("Checks"), FinderCaption::Audit);
    // Each search posts to the set's own conditions and reopens the set.
    SetSearch(set_->Where(), [this] { set_->OpenWhere(); });
}

TzqDateTimePicker *TPaymentFinderFrm::BeginDateEdit() const { return Conds()->BeginDate(); }
TzqDateTimePicker *TPaymentFinderFrm::EndDateEdit() const { return Conds()->EndDate(); }
// The cast holds because AddKey created the control under this caption as a combo box.
TComboBox *TPaymentFinderFrm::SupplierBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(PaymentFinderCaption::Supplier));
}
TComboBox *TPaymentFinderFrm::HandmanBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(PaymentFinderCaption::Handman));
}
TComboBox *TPaymentFinderFrm::BankBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(PaymentFinderCaption::Bank));
}
TComboBox *TPaymentFinderFrm::AuditBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Audit));
}
