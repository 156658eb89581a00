/*
 * Sets the client list's print group and opens each record in the client dialog.
 */
#include "master/ui/ClientList.h"

#include "master/ui/ClientEditorFrm.h"

TClientList::TClientList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 28;
    Editor = [](const RClient &rec, const std::function<bool(RClient &)> &onSave, QWidget *parent) {
        return TClientEditorFrm::Execute(rec, onSave, parent);
    };
}
