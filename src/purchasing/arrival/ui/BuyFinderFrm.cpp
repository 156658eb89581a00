/*
 * Builds the arrival search dialog over the data set of the arrival list. The shared condition
 * pieces lay out the dates, supplier, department, type, buyer and audit state by grid row and
 * column, and two pick edits for catalogue and goods are placed on row 3 by hand. When a search
 * runs, the closure copies the pickers' choices into the list's where-object, posts its edits and
 * reopens the list. The accessors find condition controls by caption, so each caption is both the
 * label passed to the pieces and the key of the later lookup.
 */
#include "purchasing/arrival/ui/BuyFinderFrm.h"

#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarePick.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/TrackingFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqEdit.h"

#include <QGridLayout>
#include <QLabel>

namespace BuyFinderCaption
{
// Each caption is also the key that Conds()->Control looks up, so changing one changes both the
// label and the accessor's lookup.
const QString Supplier = QStringLiteral("供货商");
const QString Dept = QStringLiteral("部门");
const QString Type = QStringLiteral("类型");
const QString Buyman = QStringLiteral("采购员");
const QString Audit = QStringLiteral("审核");
} // namespace BuyFinderCaption

TBuyFinderFrm::TBuyFinderFrm(TBuyBillSums *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::Buy).FinderLayoutId, parent), cata_(new TPickEdit(this)),
      ware_(new TPickEdit(this))
{
    namespace C = BuyFinderCaption;
    setObjectName(QStringLiteral("BuyFinderFrm"));
    resize(860, 520);
    TBillConditions *c = Conds();
    // Row 0 holds the date range. Rows 1 and 2 hold the key boxes at even columns, and the audit
    // box sits at row 2, column 2.
    c->AddDateRange(0, 0, QStringLiteral("BeginDate"), QStringLiteral("EndDate"), QStringLiteral("日期(始)"),
                    QStringLiteral("日期(止)"));
    c->AddKey(
        1, 0, C::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c->AddKey(
        1, 2, C::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"), false);
    c->AddKey(
        1, 4, C::Type, [](TComboBox &b) { LoadBuyTypes(b); }, QStringLiteral("TypeId"), QStringLiteral("TypeName"),
        false);
    c->AddKey(
        2, 0, C::Buyman, [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"), false);
    c->AddAudit(2, 2, QStringLiteral("CheckStatus"), C::Audit);
    QGridLayout *g = Conditions();
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    ware_->SetKind(WarePickKind());
    ChoiceOnlyEdit(*ware_);
    // Row 3 lies between the key rows and the goods texts that AddWareTexts puts on row 4.
    g->addWidget(new QLabel(QStringLiteral("货品类别"), this), 3, 0);
    g->addWidget(cata_, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("货物"), this), 3, 2);
    g->addWidget(ware_, 3, 3);
    c->AddWareTexts(4, 0);

    // The pickers' choices join the conditions the pieces wrote.
    SetSearch(set->Where(), [this, set] {
        TBuyWhere *w = set->Where();
        // When no catalogue is picked the code is empty, and so is the name below.
        const QString cata = cata_->HasPicked() ? cata_->GetPicked<RWareCata>().Code : QString();
        // The fixed catalogue nodes ("全部", ...) restrict nothing here.
        w->CataCodeFld->SetValue(cata.startsWith(QStringLiteral("sys-")) ? QString() : cata);
        // The name follows the edit's text even when the code was blanked for a "sys-" node.
        w->CataNameFld->SetValue(cata_->HasPicked() ? cata_->text() : QString());
        const int ware = ware_->GetPicked<RWare>().Id;
        // An Id of 0 or below becomes a null value, so the goods condition drops out.
        w->WareIdFld->SetValue(ware > 0 ? QVariant(ware) : QVariant());
        // The values written above are posted before OpenWhere reads the conditions.
        w->PostEdits();
        set->OpenWhere();
    });
}

bool TBuyFinderFrm::ShowForm(TBuyBillSums *set)
{
    TBuyFinderFrm frm(set, nullptr);
    // The dialog lives on the stack for this one call, and Reset clears its conditions and both
    // pickers before it shows.
    frm.Reset();
    return frm.ExecCentred();
}

void TBuyFinderFrm::Reset()
{
    // The two pick edits belong to this class, so they are cleared after the base reset.
    TBillFinderFrm::Reset();
    cata_->ClearPicked();
    ware_->ClearPicked();
}

TzqDateTimePicker *TBuyFinderFrm::BeginDateEdit() const
{
    return Conds()->BeginDate();
}
TzqDateTimePicker *TBuyFinderFrm::EndDateEdit() const
{
    return Conds()->EndDate();
}
TComboBox *TBuyFinderFrm::SupplierBox() const
{
    // The cast relies on AddKey having registered a combo box under this caption.
    return static_cast<TComboBox *>(Conds()->Control(BuyFinderCaption::Supplier));
}
TComboBox *TBuyFinderFrm::DeptBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(BuyFinderCaption::Dept));
}
TComboBox *TBuyFinderFrm::TypeBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(BuyFinderCaption::Type));
}
TComboBox *TBuyFinderFrm::BuymanBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(BuyFinderCaption::Buyman));
}
TComboBox *TBuyFinderFrm::AuditBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(BuyFinderCaption::Audit));
}
TzqEdit *TBuyFinderFrm::WareEdit(int index) const
{
    return Conds()->WareEdit(index);
}
