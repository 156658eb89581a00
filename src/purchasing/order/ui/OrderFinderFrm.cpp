/*
 * Builds the order finder, which owns its own TOrderSet. The set is made before the base class,
 * reparented to the finder, and its dataset is the finder's result. The condition grid holds the
 * TBillConditions entries plus two pick edits, one for catalogue and one for goods. The search
 * callback writes the pickers' choices into the set's where-record, posts it and opens the set.
 * Reset clears the pick edits after the base reset, and the accessors fetch condition controls by
 * their caption.
 */
#include "purchasing/order/ui/OrderFinderFrm.h"

#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarePick.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/order/OrderSet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/TrackingFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QGridLayout>
#include <QLabel>

namespace
{
// Each caption is passed to Conds() when its condition is added and is then the key that Control()
// looks it up by, so both uses must keep the same text.
const QString UserCode = QStringLiteral("单号");
const QString Supplier = QStringLiteral("供货商");
const QString Dept = QStringLiteral("部门");
const QString Buyman = QStringLiteral("采购员");
const QString TimeLimit = QStringLiteral("交货期");
const QString Type = QStringLiteral("类别");
const QString Audit = QStringLiteral("审核");
} // namespace

namespace
{
// The finder's own list, made before the finder that shows it.
TMemDataSet *newOrderList()
{
    // The set is made without a parent, and the constructor later finds it as the parent of the
    // dataset returned here.
    return (new TOrderSet)->DataSet();
}
} // namespace

TbuOrderFinderFrm::TbuOrderFinderFrm(QWidget *owner)
    : TBillFinderFrm(newOrderList(), BillType(TBillKind::Order).FinderLayoutId, owner),
      set_(static_cast<TOrderSet *>(Result()->parent())), cata_(new TPickEdit(this)), ware_(new TPickEdit(this))
{
    // Reparenting ties the set's lifetime to the finder, so the list and its where-record last as
    // long as the finder does.
    set_->setParent(this);
    setObjectName(QStringLiteral("buOrderFinderFrm"));
    resize(860, 520);
    TBillConditions *c = Conds();
    c->AddDateRange(0, 0);
    c->AddText(0, 4, UserCode, QStringLiteral("UserCode"));
    c->AddKey(
        1, 0, Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c->AddKey(
        1, 2, Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"), false);
    c->AddKey(
        1, 4, Buyman, [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"), QStringLiteral("BuymanName"),
        false);
    QGridLayout *g = Conditions();
    cata_->SetKind(CataPickKind());
    // Both pick edits accept only chosen records, so HasPicked and GetPicked reflect a real choice
    // rather than typed text.
    ChoiceOnlyEdit(*cata_);
    ware_->SetKind(WarePickKind());
    ChoiceOnlyEdit(*ware_);
    g->addWidget(new QLabel(QStringLiteral("货品类别"), this), 2, 0);
    g->addWidget(cata_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("货物"), this), 2, 2);
    g->addWidget(ware_, 2, 3);
    c->AddDate(2, 4, TimeLimit, QStringLiteral("TimeLimit"));
    c->AddWareTexts(3, 0);
    c->AddKey(
        4, 0, Type, [](TComboBox &b) { LoadOrderTypes(b); }, QStringLiteral("OrderTypeId"),
        QStringLiteral("OrderTypeName"), false);
    c->AddAudit(4, 2, QStringLiteral("Checks"), Audit);

    // The pickers' choices join the conditions the pieces wrote.
    SetSearch(set_->Where(), [this] {
        TOrderWhere *w = set_->Where();
        // With no catalogue picked, the code is empty. A code starting with "sys-", such as
        // "sys-x", is also cleared, while a code like "0103" is kept.
        const QString cata = cata_->HasPicked() ? cata_->GetPicked<RWareCata>().Code : QString();
        // The fixed catalogue nodes ("全部", ...) restrict nothing here.
        w->CataCodeFld->SetValue(cata.startsWith(QStringLiteral("sys-")) ? QString() : cata);
        // The catalogue name is written whenever something is picked, even for the fixed nodes
        // whose code was cleared.
        w->CataNameFld->SetValue(cata_->HasPicked() ? cata_->text() : QString());
        const int ware = ware_->GetPicked<RWare>().Id;
        // Only a positive goods id restricts the search. Anything else is written as NULL.
        w->WareIdFld->SetValue(ware > 0 ? QVariant(ware) : QVariant());
        // The edits are posted before OpenWhere so the query sees the values just written.
        w->PostEdits();
        set_->OpenWhere();
    });
}

// The two pick edits sit outside Conds(), so they are cleared here after the base reset.
void TbuOrderFinderFrm::Reset()
{
    TBillFinderFrm::Reset();
    cata_->ClearPicked();
    ware_->ClearPicked();
}

TzqEdit *TbuOrderFinderFrm::UserCodeEdit() const
{
    // The cast relies on AddText having made an edit box under this caption. The casts below rely
    // in the same way on what each Add call made.
    return static_cast<TzqEdit *>(Conds()->Control(UserCode));
}
TComboBox *TbuOrderFinderFrm::SupplierBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(Supplier));
}
TComboBox *TbuOrderFinderFrm::DeptBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(Dept));
}
TComboBox *TbuOrderFinderFrm::BuymanBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(Buyman));
}
TComboBox *TbuOrderFinderFrm::TypeBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(Type));
}
TComboBox *TbuOrderFinderFrm::AuditBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(Audit));
}
TzqDateTimePicker *TbuOrderFinderFrm::TimeLimitEdit() const
{
    return static_cast<TzqDateTimePicker *>(Conds()->Control(TimeLimit));
}
