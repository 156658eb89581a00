#include "master/ui/ClientPick.h"

#include "master/ui/ClientList.h"
#include "master/ui/UisComboBox.h"

std::optional<RClient> ChooseClient(int currentId, QWidget *parent)
{
    TClientList list;
    return PickFromList(list, 286, currentId, parent);
}

TPickEdit::TPickKind ClientPickKind()
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [](const std::any &record) {
        const auto *client = std::any_cast<RClient>(&record);
        return client ? client->Name : QString();
    };
    kind.Pick = [](TPickEdit &edit) -> std::optional<std::any> {
        if (auto chosen = ChooseClient(edit.GetPicked<RClient>().Id, edit.window()))
            return std::any(*chosen);
        return std::nullopt;
    };
    kind.FiresChange = true;
    return kind;
}

void PickClient(TPickEdit &edit)
{
    if (!edit.Kind().Pick)
        edit.SetKind(ClientPickKind());
    edit.Pick();
}

void LoadClients(TComboBox &box)
{
    LoadListItems<TClientList>(box, 286);
}
