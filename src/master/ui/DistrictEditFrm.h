#pragma once

#include "master/ui/CatalogueEditFrm.h"

class TDistTree;

// "区域": the district editor; remembers its node in setting 24.
class TDistrictEditFrm : public TCatalogueEditFrm {
    Q_OBJECT
public:
    explicit TDistrictEditFrm(QWidget *parent = nullptr);
    TDistTree *DistTree() const;
};

// The district editor after the rights check for 10; true when it was
// closed with OK.
bool ShowDistrictEditor(QWidget *owner);
