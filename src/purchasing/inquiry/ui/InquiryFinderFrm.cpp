/*
 * Builds the inquiry finder on the shared bill finder. The constructor lays out a grid of
 * conditions over the inquiry set's data and hands the search to the set's own conditions, with a
 * callback that reopens the set. ShowForm runs one finder modally, and the typed accessors fetch
 * its controls back from the conditions by the captions they were added under.
 */
#include "purchasing/inquiry/ui/InquiryFinderFrm.h"

#include "data/Labels.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/zqEdit.h"

std::function<void(TInquiryFinderFrm *)> TInquiryFinderFrm::OnCreated;

TInquiryFinderFrm::TInquiryFinderFrm(TInquirySet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::Inquiry).FinderLayoutId, parent),
      oldCodeCaption_(TLabels().GetLabel(QStringLiteral("InquiryBillCode")))
{
    setObjectName(QStringLiteral("InquiryFinderFrm"));
    TBillConditions *c = Conds();
    c->AddDateRange(0, 0);
    c->AddKey(
        1, 0, FinderCaption::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c->AddKey(
        1, 2, FinderCaption::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"), false);
    c->AddAudit(1, 4, QStringLiteral("Checks"), FinderCaption::Audit);
    // This caption comes from the labels, and OldCodeEdit looks the control up by the same string,
    // so the two must stay alike.
    c->AddText(2, 0, oldCodeCaption_, QStringLiteral("OldCode"));
    c->AddText(2, 2, FinderCaption::Code, QStringLiteral("Code"));
    c->AddWareTexts(3, 0);
    // The search works on the set's Where, and the callback reopens the set with it.
    SetSearch(set->Where(), [set] { set->OpenWhere(); });
}

bool TInquiryFinderFrm::ShowForm(TInquirySet *set)
{
    TInquiryFinderFrm frm(set, nullptr);
    // Reset runs before OnCreated, so a hook sees cleared conditions and whatever it sets is kept
    // when the dialog opens.
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}

TComboBox *TInquiryFinderFrm::SupplierBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Supplier));
}
TComboBox *TInquiryFinderFrm::DeptBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Dept));
}
TComboBox *TInquiryFinderFrm::AuditBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Audit));
}
TzqEdit *TInquiryFinderFrm::OldCodeEdit() const
{
    return static_cast<TzqEdit *>(Conds()->Control(oldCodeCaption_));
}
TzqEdit *TInquiryFinderFrm::CodeEdit() const
{
    return static_cast<TzqEdit *>(Conds()->Control(FinderCaption::Code));
}
