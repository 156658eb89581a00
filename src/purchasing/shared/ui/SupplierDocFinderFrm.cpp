/*
 * Builds the search form for documents kept per supplier and handler. The constructor puts start
 * and end dates, a supplier list, a handler list and an audit choice into the conditions grid,
 * then passes the where row and the open callback to SetSearch. The three box getters find their
 * controls again by caption.
 */
#include "purchasing/shared/ui/SupplierDocFinderFrm.h"

#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/shared/ui/BillConditions.h"

namespace SupplierDocFinderCaption {
inline const QString Handman = QStringLiteral("经手人");
} // namespace SupplierDocFinderCaption

TSupplierDocFinderFrm::TSupplierDocFinderFrm(TMemDataSet *result, int layoutId, TCustomWhere *where,
                                             std::function<void()> open, QWidget *parent)
    : TBillFinderFrm(result, layoutId, parent)
{
    TBillConditions *c = Conds();
    c->AddDate(0, 0, QStringLiteral("日期(始)"), QStringLiteral("BeginDate"));
    c->AddDate(0, 2, QStringLiteral("日期(止)"), QStringLiteral("EndDate"));
    c->AddKey(
        1, 0, FinderCaption::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c->AddKey(
        1, 2, SupplierDocFinderCaption::Handman, [](TComboBox &b) { LoadEmployees(b); },
        QStringLiteral("HandmanId"), QStringLiteral("HandmanName"), false);
    c->AddAudit(2, 0, QStringLiteral("Checks"), FinderCaption::Audit);
    SetSearch(where, std::move(open));
}

TComboBox *TSupplierDocFinderFrm::SupplierBox() const
{
    // The lookup uses the caption that AddKey was given. Changing only one of the two captions
    // makes the getter find the wrong control or none.
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Supplier));
}

TComboBox *TSupplierDocFinderFrm::HandmanBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(SupplierDocFinderCaption::Handman));
}

TComboBox *TSupplierDocFinderFrm::AuditBox() const
{
    return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Audit));
}
