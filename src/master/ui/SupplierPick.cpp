#include "master/ui/SupplierPick.h"

#include "master/ui/SupplierList.h"
#include "master/ui/UisComboBox.h"
#include "screens/ui/PickerFrm.h"


std::optional<RSupplier> ChooseSupplier(int currentId, QWidget *parent)
{
    TSupplierList list;
    list.SetOwnerWidget(parent);
    list.OpenAll();
    if (currentId > 0)
        list.DataSet()->Locate(QStringLiteral("Id"), currentId);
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

void LoadSuppliers(TComboBox &box)
{
    TSupplierSet set;
    set.OpenAll();
    QList<TComboItem> items;
    TMemDataSet *ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const RSupplier supplier = set.AsData();
        items << TComboItem{supplier.Name, supplier.Id, std::any(supplier)};
    }
    TComboBox::TComboKind kind;
    kind.Cleared = std::any(RSupplier());
    kind.Pick = [](TComboBox &b) -> std::optional<TComboItem> {
        const std::optional<RSupplier> chosen = ChooseSupplier(b.SelectedId(), b.window());
        if (!chosen)
            return std::nullopt;
        return TComboItem{chosen->Name, chosen->Id, std::any(*chosen)};
    };
    box.LoadItems(items, kind);
}
