#include "master/ui/EmployeePick.h"

#include "master/ui/EmployeeList.h"

std::optional<REmployee> ChooseEmployee(int currentId, QWidget *parent)
{
    TEmployeeList list;
    return PickFromList(list, 1214, currentId, parent);
}

TPickEdit::TPickKind EmployeePickKind()
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [](const std::any &record) {
        const auto *employee = std::any_cast<REmployee>(&record);
        return employee ? employee->Name : QString();
    };
    kind.Pick = [](TPickEdit &edit) -> std::optional<std::any> {
        if (auto chosen = ChooseEmployee(edit.GetPicked<REmployee>().Id, edit.window()))
            return std::any(*chosen);
        return std::nullopt;
    };
    kind.FiresChange = true;
    return kind;
}

void PickEmployee(TPickEdit &edit)
{
    if (!edit.Kind().Pick)
        edit.SetKind(EmployeePickKind());
    edit.Pick();
}
