/*
 * Builds the inspection finder: begin and end dates on row 0, supplier and handman keys on row 1
 * and the audit state on row 2, searching through the inspection set's Where and OpenWhere.
 * ShowForm resets the form, lets OnCreated see it and runs it centred; the accessors find each box
 * by the caption it was added under.
 */
#include "purchasing/ui/QuaFinderFrm.h"

#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/BillTypes.h"
#include "purchasing/QuaSet.h"
#include "purchasing/ui/BillConditions.h"

std::function<void(TbuQualiFinderFrm *)> TbuQualiFinderFrm::OnCreated;

namespace QuaFinderCaption {
// The handman caption is also the key HandmanBox looks its control up by.
inline const QString Handman = QStringLiteral("经手人");
} // namespace QuaFinderCaption

TbuQualiFinderFrm::TbuQualiFinderFrm(TQuaSet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::Qua).FinderLayoutId, parent)
{
    setObjectName(QStringLiteral("buQualiFinderFrm"));
    TBillConditions *c = Conds();
    c->AddDate(0, 0, QStringLiteral("日期(始)"), QStringLiteral("BeginDate"));
    c->AddDate(0, 2, QStringLiteral("日期(止)"), QStringLiteral("EndDate"));
    c->AddKey(
        1, 0, FinderCaption::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    // The handman key passes false as its last argument, as the plan finder's keys do; the
    // supplier key leaves that argument at its default.
    c->AddKey(
        1, 2, QuaFinderCaption::Handman, [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("HandmanId"),
        QStringLiteral("HandmanName"), false);
    c->AddAudit(2, 0, QStringLiteral("Checks"), FinderCaption::Audit);
    SetSearch(set->Where(), [set] { set->OpenWhere(); });
}

bool TbuQualiFinderFrm::ShowForm(TQuaSet *set)
{
    TbuQualiFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}

TComboBox *TbuQualiFinderFrm::SupplierBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Supplier));
}
TComboBox *TbuQualiFinderFrm::HandmanBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(QuaFinderCaption::Handman));
}
TComboBox *TbuQualiFinderFrm::AuditBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Audit));
}
