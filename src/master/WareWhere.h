#pragma once

#include "data/CustomWhere.h"

// The goods conditions of a search: catalogue ("sys-all", "sys-classed",
// "sys-nulled" or a catalogue code), an Id, and contains-matches on the goods
// texts. An empty field means no condition.
class TWareWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TWareWhere(QObject *owner = nullptr);

    TField *IdFld;
    TField *ClassIdFld;
    TField *CataCodeFld;
    TField *LookIdFld;
    TField *WareCodeFld;
    TField *WareNameFld;
    TField *PartNoFld;
    TField *PackageFld;
    TField *BarCodeFld;
    TField *LocationFld;
};
