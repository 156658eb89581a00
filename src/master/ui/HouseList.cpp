/*
 * Warehouse list: sets its print template group and opens each add or edit modally in the
 * warehouse editor.
 */
#include "master/ui/HouseList.h"

#include "master/ui/HouseEditorFrm.h"

THouseList::THouseList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 2320;
    Editor = [](const RHouse &rec, const std::function<bool(RHouse &)> &onSave, QWidget *parent) {
        return THouseEditorFrm::Execute(rec, onSave, parent);
    };
}
