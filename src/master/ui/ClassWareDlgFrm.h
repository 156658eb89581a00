#pragma once

#include "master/WareCataSet.h"
#include "master/ui/CataloguePickFrm.h"

class TWarecataTree;

// "分类": chooses a goods catalogue in the browse tree (used to move goods
// to a catalogue).
class TClassWareDlgFrm : public TCataloguePickFrm {
    Q_OBJECT
public:
    using TOnCata = std::function<bool(const RWareCata &cata)>;
    TClassWareDlgFrm(const QString &code, TOnCata onCata, QWidget *parent = nullptr);
    TWarecataTree *CataTree() const;

    // Runs the chooser modally; true when it closed with a choice.
    static bool Execute(const QString &code, const TOnCata &onCata, QWidget *owner);
};
