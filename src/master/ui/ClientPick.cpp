/*
 * Gives pickers and combo boxes the client list: the chooser, the pick-edit kind and combo
 * loading.
 */
#include "master/ui/ClientPick.h"

#include "master/ui/ClientList.h"
#include "master/ui/UisComboBox.h"

std::optional<RClient> ChooseClient(int currentId, QWidget *parent)
{
    return ChooseFromList<TClientList>(286, currentId, parent);
}

TPickEdit::TPickKind ClientPickKind()
{
    // The kind shows the client's name and reopens the chooser at the held client's Id.
    return PickKindOf<RClient>([](const RClient &client) { return client.Name; },
                               [](const RClient &held, QWidget *parent) { return ChooseClient(held.Id, parent); });
}

void PickClient(TPickEdit &edit)
{
    PickWithKind(edit, ClientPickKind);
}

void LoadClients(TComboBox &box)
{
    LoadListItems<TClientList>(box, 286);
}
