/*
 * Builds the goods catalogue picker on a new catalogue tree, whose edit button opens the catalogue
 * editor. ChooseCata opens it in browse mode at a code and returns the chosen catalogue, or
 * nothing when none is chosen. CataPickKind shows a catalogue by its path and chooses through
 * ChooseCata starting at the held code; PickCata opens that kind over an edit.
 */
#include "master/ui/WarecataPickerFrm.h"

#include "master/ui/WarecataEditFrm.h"
#include "master/ui/WarecataTree.h"

TWarecataPickerFrm::TWarecataPickerFrm(bool browse, const QString &code, TOnCata onCata, QWidget *parent)
    : TCataloguePickFrm(new TWarecataTree, browse, code, ChooseAs<RWareCata>(std::move(onCata)), &ShowWarecataEditor,
                        parent)
{
    setObjectName(QStringLiteral("WarecataPickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    resize(466, 389);
}

TWarecataTree *TWarecataPickerFrm::CataTree() const { return static_cast<TWarecataTree *>(Tree()); }

std::optional<RWareCata> ChooseCata(const QString &code, QWidget *parent)
{
    return ChooseInPicker<RWareCata>([&](TWarecataPickerFrm::TOnCata onChoose) {
        return std::make_unique<TWarecataPickerFrm>(true, code, std::move(onChoose), parent);
    });
}

TPickEdit::TPickKind CataPickKind()
{
    return PickKindOf<RWareCata>(
        [](const RWareCata &cata) { return cata.Path; },
        [](const RWareCata &held, QWidget *parent) { return ChooseCata(held.Code, parent); }, false);
}

void PickCata(TPickEdit &edit) { PickWithKind(edit, CataPickKind); }
