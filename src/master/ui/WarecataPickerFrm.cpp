#include "master/ui/WarecataPickerFrm.h"

#include "master/ui/WarecataEditFrm.h"
#include "master/ui/WarecataTree.h"

TWarecataPickerFrm::TWarecataPickerFrm(bool browse, const QString &code, TOnCata onCata, QWidget *parent)
    : TCataloguePickFrm(
        new TWarecataTree, browse, code,
        [onCata = std::move(onCata)](const RCatalogueRow &row) {
            RWareCata cata;
            static_cast<RCatalogueRow &>(cata) = row;
            return !onCata || onCata(cata);
        },
        &ShowWarecataEditor, parent)
{
    setObjectName(QStringLiteral("WarecataPickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    resize(466, 389);
}

TWarecataTree *TWarecataPickerFrm::CataTree() const { return static_cast<TWarecataTree *>(Tree()); }

std::optional<RWareCata> ChooseCata(const QString &code, QWidget *parent)
{
    std::optional<RWareCata> chosen;
    TWarecataPickerFrm picker(true, code, [&chosen](const RWareCata &cata) {
        chosen = cata;
        return true;
    }, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

TPickEdit::TPickKind CataPickKind()
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [](const std::any &record) {
        const auto *cata = std::any_cast<RWareCata>(&record);
        return cata ? cata->Path : QString();
    };
    kind.Pick = [](TPickEdit &edit) -> std::optional<std::any> {
        if (auto chosen = ChooseCata(edit.GetPicked<RWareCata>().Code, edit.window()))
            return std::any(*chosen);
        return std::nullopt;
    };
    kind.FiresChange = false;
    return kind;
}

void PickCata(TPickEdit &edit)
{
    if (!edit.Kind().Pick)
        edit.SetKind(CataPickKind());
    edit.Pick();
}
