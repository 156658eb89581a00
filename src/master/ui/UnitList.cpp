/*
 * Sets the unit list's print group and has its editor open the unit dialog with the record and the
 * save callback.
 */
#include "master/ui/UnitList.h"

#include "master/ui/UnitEditorFrm.h"

TUnitList::TUnitList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 58;
    Editor = [](const RUnit &rec, const std::function<bool(RUnit &)> &onSave, QWidget *parent) {
        return TUnitEditorFrm::Execute(rec, onSave, parent);
    };
}
