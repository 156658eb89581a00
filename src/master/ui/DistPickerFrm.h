#pragma once

#include "master/DistrictSet.h"
#include "master/ui/CataloguePickFrm.h"
#include "screens/ui/PickEdit.h"

#include <optional>

class TDistTree;

// "选择": picks a district in the district-only tree.
class TDistPickerFrm : public TCataloguePickFrm {
    Q_OBJECT
public:
    using TOnDistrict = std::function<bool(const RDistrict &district)>;
    TDistPickerFrm(const QString &code, TOnDistrict onDistrict, QWidget *parent = nullptr);
    TDistTree *DistTree() const;
};

// The district chooser with Code preselected.
std::optional<RDistrict> ChooseDistrict(const QString &code, QWidget *parent);
// The district kind of the picker edit: shows Path, does not fire Changed.
TPickEdit::TPickKind DistrictPickKind();
// Opens the district picker with the edit's district preselected.
void PickDistrict(TPickEdit &edit);
