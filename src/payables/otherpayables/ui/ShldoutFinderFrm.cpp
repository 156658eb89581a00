/*
 * Lays out the other-payables finder and runs it modally over a given list. Each condition control
 * is bound by name to a field of the list's where object, and the search opens the list through
 * OpenWhere. Tests can reach each created finder through OnCreated, and its boxes through the
 * captions that identify them.
 */
#include "payables/otherpayables/ui/ShldoutFinderFrm.h"

#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/otherpayables/ShldoutSet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"

std::function<void(TShldoutFinderFrm *)> TShldoutFinderFrm::OnCreated;

namespace ShldoutFinderCaption {
inline const QString Partner = QStringLiteral("往来单位");
inline const QString Item = QStringLiteral("项目");
} // namespace ShldoutFinderCaption

TShldoutFinderFrm::TShldoutFinderFrm(TShldoutSet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::Shldout).FinderLayoutId, parent)
{
    setObjectName(QStringLiteral("ShldoutFinderFrm"));
    setWindowTitle(QStringLiteral("查找其他应付"));
    TBillConditions *c = Conds();
    c->AddDate(0, 0, QStringLiteral("日期(始)"), QStringLiteral("BeginDate"));
    c->AddDate(0, 2, QStringLiteral("日期(止)"), QStringLiteral("EndDate"));
    c->AddKey(
        1, 0, ShldoutFinderCaption::Partner, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c->AddKey(
        1, 2, ShldoutFinderCaption::Item, [](TComboBox &b) { LoadShldoutItems(b); }, QStringLiteral("ItemId"),
        QStringLiteral("ItemName"));
    c->AddKey(
        2, 0, FinderCaption::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    SetSearch(set->Where(), [set] { set->OpenWhere(); });
}

bool TShldoutFinderFrm::ShowForm(TShldoutSet *set)
{
    // The finder lives on the stack. Reset runs before OnCreated, so a hook sees the default
    // conditions and may change them before the dialog shows.
    TShldoutFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}

TComboBox *TShldoutFinderFrm::SupplierBox() const
{
    // The caption is the lookup key, so AddKey and this cast must use the same
    // ShldoutFinderCaption constant; the cast relies on AddKey having made a TComboBox.
    return static_cast<TComboBox *>(Conds()->Control(ShldoutFinderCaption::Partner));
}
TComboBox *TShldoutFinderFrm::ItemBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(ShldoutFinderCaption::Item));
}
TComboBox *TShldoutFinderFrm::DeptBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Dept));
}
