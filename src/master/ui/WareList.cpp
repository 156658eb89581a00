/*
 * Sets up the goods list: its print group, the five fields keyword searches cover, and an editor
 * that opens the goods dialog.
 */
#include "master/ui/WareList.h"

#include "master/ui/buWareEditorFrm.h"

TWareList::TWareList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1027;
    SearchFieldNames = {QStringLiteral("LookId"), QStringLiteral("Code"), QStringLiteral("Name"),
                        QStringLiteral("PartNo"), QStringLiteral("Barcode")};
    Editor = [](const RWare &ware, const std::function<bool(RWare &)> &onSave, QWidget *parent) {
        // Ware is const, so the dialog gets a local copy.
        RWare record = ware;
        return TbuWareEditorFrm::Execute(record, onSave, parent);
    };
}
