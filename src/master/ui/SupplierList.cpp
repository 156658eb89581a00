/*
 * Sets print group 1028, the searched fields and an editor that opens the supplier editor with
 * DeleteRow as its delete callback.
 */
#include "master/ui/SupplierList.h"

#include "master/ui/SupplierEditorFrm.h"

TSupplierList::TSupplierList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1028;
    SearchFieldNames = {QStringLiteral("LookId"), QStringLiteral("Name"), QStringLiteral("Tel")};
    Editor = [this](const RSupplier &data, const std::function<bool(RSupplier &)> &onSave, QWidget *parent) {
        TSupplierEditorFrm::Execute(
            data, onSave, [this](int id) { return DeleteRow(id); }, parent);
        // Execute returns nothing, so the editor always reports true; any saving has already gone
        // through onSave.
        return true;
    };
}
