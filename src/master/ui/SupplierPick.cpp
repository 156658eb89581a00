#include "master/ui/SupplierPick.h"

#include "master/ui/SupplierList.h"
#include "screens/ui/PickerFrm.h"

#include <QTimer>

std::optional<RSupplier> ChooseSupplier(int currentId, QWidget *parent)
{
    TSupplierList list;
    list.SetOwnerWidget(parent);
    list.OpenAll();
    if (currentId > 0) {
        list.DataSet()->Locate(QStringLiteral("Id"), currentId);
        // The picker's grid takes its first row as current when it gets the
        // focus; locating again once it is open keeps the held supplier.
        QTimer::singleShot(0, &list, [&list, currentId] { list.DataSet()->Locate(QStringLiteral("Id"), currentId); });
    }
    std::optional<RSupplier> chosen;
    list.OnPick = [&chosen](const RSupplier &supplier) {
        chosen = supplier;
        return true;
    };
    ShowPicker(&list, list.DataSet(), 1295, parent);
    return chosen;
}

TPickEdit::TPickKind SupplierPickKind()
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [](const std::any &record) {
        const auto *supplier = std::any_cast<RSupplier>(&record);
        return supplier ? supplier->Name : QString();
    };
    kind.Pick = [](TPickEdit &edit) -> std::optional<std::any> {
        if (auto chosen = ChooseSupplier(edit.GetPicked<RSupplier>().Id, edit.window()))
            return std::any(*chosen);
        return std::nullopt;
    };
    kind.FiresChange = true;
    return kind;
}

void PickSupplier(TPickEdit &edit)
{
    if (!edit.Kind().Pick)
        edit.SetKind(SupplierPickKind());
    edit.Pick();
}
