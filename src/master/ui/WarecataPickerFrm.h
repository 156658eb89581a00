#pragma once

#include "master/WareCataSet.h"
#include "master/ui/CataloguePickFrm.h"
#include "screens/ui/PickEdit.h"

#include <optional>

class TWarecataTree;

// "选择": picks a goods catalogue in the browse tree or, by the flag, in the
// catalogue-only tree.
class TWarecataPickerFrm : public TCataloguePickFrm {
    Q_OBJECT
public:
    using TOnCata = std::function<bool(const RWareCata &cata)>;
    TWarecataPickerFrm(bool browse, const QString &code, TOnCata onCata, QWidget *parent = nullptr);
    TWarecataTree *CataTree() const;
};

// The chooser of the catalogue picker edit: browse tree, Code preselected.
std::optional<RWareCata> ChooseCata(const QString &code, QWidget *parent);
// The catalogue kind of the picker edit: shows Path, does not fire Changed.
TPickEdit::TPickKind CataPickKind();
// Opens the picker with the edit's catalogue preselected; a choice is shown.
void PickCata(TPickEdit &edit);
