#include "master/ui/DistPickerFrm.h"

#include "master/ui/DistTree.h"
#include "master/ui/DistrictEditFrm.h"

TDistPickerFrm::TDistPickerFrm(const QString &code, TOnDistrict onDistrict, QWidget *parent)
    : TCataloguePickFrm(
        new TDistTree, false, code,
        [onDistrict = std::move(onDistrict)](const RCatalogueRow &row) {
            RDistrict district;
            static_cast<RCatalogueRow &>(district) = row;
            return !onDistrict || onDistrict(district);
        },
        &ShowDistrictEditor, parent)
{
    setObjectName(QStringLiteral("DistPickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    resize(466, 389);
}

TDistTree *TDistPickerFrm::DistTree() const { return static_cast<TDistTree *>(Tree()); }

std::optional<RDistrict> ChooseDistrict(const QString &code, QWidget *parent)
{
    std::optional<RDistrict> chosen;
    TDistPickerFrm picker(code, [&chosen](const RDistrict &district) {
        chosen = district;
        return true;
    }, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

TPickEdit::TPickKind DistrictPickKind()
{
    TPickEdit::TPickKind kind;
    kind.DisplayText = [](const std::any &record) {
        const auto *district = std::any_cast<RDistrict>(&record);
        return district ? district->Path : QString();
    };
    kind.Pick = [](TPickEdit &edit) -> std::optional<std::any> {
        if (auto chosen = ChooseDistrict(edit.GetPicked<RDistrict>().Code, edit.window()))
            return std::any(*chosen);
        return std::nullopt;
    };
    kind.FiresChange = false;
    return kind;
}

void PickDistrict(TPickEdit &edit)
{
    if (!edit.Kind().Pick)
        edit.SetKind(DistrictPickKind());
    edit.Pick();
}
