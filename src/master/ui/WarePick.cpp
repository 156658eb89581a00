#include "master/ui/WarePick.h"

#include "master/ui/WareList.h"
#include "screens/ui/PickerFrm.h"

std::optional<RWare> ChooseWare(int currentId, QWidget *parent)
{
    static constexpr int LayoutId = 1219;
    TWareList list;
    list.SetOwnerWidget(parent);
    list.OpenWhere();
    if (currentId > 0)
        list.DataSet()->Locate(QStringLiteral("Id"), currentId);
    std::optional<RWare> chosen;
    list.OnPick = [&chosen](const RWare &ware) {
        chosen = ware;
        return true;
    };
    ShowPicker(&list, list.DataSet(), LayoutId, parent);
    return chosen;
}

TPickEdit::TPickKind WarePickKind()
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [](const std::any &record) {
        const auto *ware = std::any_cast<RWare>(&record);
        return ware ? QStringLiteral("%1 %2 %3 %4").arg(ware->Name, ware->PartNo, ware->Code, ware->Brand) : QString();
    };
    kind.Pick = [](TPickEdit &edit) -> std::optional<std::any> {
        if (auto chosen = ChooseWare(edit.GetPicked<RWare>().Id, edit.window()))
            return std::any(*chosen);
        return std::nullopt;
    };
    kind.FiresChange = true;
    return kind;
}

void PickWare(TPickEdit &edit)
{
    if (!edit.Kind().Pick)
        edit.SetKind(WarePickKind());
    edit.Pick();
}
