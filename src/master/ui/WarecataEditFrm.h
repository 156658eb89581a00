#pragma once

#include "master/ui/CatalogueEditFrm.h"

class TWarecataTree;

// "分类": the goods catalogue editor; remembers its node in setting 36.
class TWarecataEditFrm : public TCatalogueEditFrm {
    Q_OBJECT
public:
    explicit TWarecataEditFrm(QWidget *parent = nullptr);
    TWarecataTree *CataTree() const;
};

// The catalogue editor after the rights check for 1014; true when it was
// closed with OK.
bool ShowWarecataEditor(QWidget *owner);
