/*
 * Builds the district picker on the shared catalogue picker with a district tree, and wraps it as
 * a chooser returning an optional district and as the district kind of pick edits.
 */
#include "master/ui/DistPickerFrm.h"

#include "master/ui/DistTree.h"
#include "master/ui/DistrictEditFrm.h"

TDistPickerFrm::TDistPickerFrm(const QString &code, TOnDistrict onDistrict, QWidget *parent)
    : TCataloguePickFrm(new TDistTree, false, code, ChooseAs<RDistrict>(std::move(onDistrict)), &ShowDistrictEditor,
                        parent)
{
    setObjectName(QStringLiteral("DistPickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    resize(466, 389);
}

TDistTree *TDistPickerFrm::DistTree() const { return static_cast<TDistTree *>(Tree()); }

std::optional<RDistrict> ChooseDistrict(const QString &code, QWidget *parent)
{
    // The factory captures code and parent by reference, so it must be called within this call.
    return ChooseInPicker<RDistrict>([&](TDistPickerFrm::TOnDistrict onChoose) {
        return std::make_unique<TDistPickerFrm>(code, std::move(onChoose), parent);
    });
}

TPickEdit::TPickKind DistrictPickKind()
{
    // Unlike the client and employee kinds, this kind shows the district's Path instead of its
    // name and passes false.
    return PickKindOf<RDistrict>(
        [](const RDistrict &district) { return district.Path; },
        [](const RDistrict &held, QWidget *parent) { return ChooseDistrict(held.Code, parent); }, false);
}

void PickDistrict(TPickEdit &edit) { PickWithKind(edit, DistrictPickKind); }
