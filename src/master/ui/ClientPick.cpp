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
    TClientSet set;
    set.OpenAll();
    QList<TComboItem> items;
    TMemDataSet *ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const RClient client = set.ReadRow();
        items << TComboItem{client.Name, client.Id, std::any(client)};
    }
    TComboKind kind;
    kind.Cleared = std::any(RClient{});
    kind.Pick = [](TComboBox &b) -> std::optional<TComboItem> {
        const std::optional<RClient> chosen = ChooseClient(b.SelectedId(), b.window());
        if (!chosen)
            return std::nullopt;
        return TComboItem{chosen->Name, chosen->Id, std::any(*chosen)};
    };
    box.LoadItems(items, kind);
}
