#pragma once

#include "master/OrgTableSet.h"

// A cleared unit holds one base unit.
struct RUnit {
    int Id = 0;
    QString Name;
    double Rate = 1;
    QString Note;
};

// unit: "名称", "换算率" (base units in one such unit), "备注" (NoteX);
// Id shown as "ID". Opened in the table's own order.
class TUnitSet : public TOrgTableSet {
    Q_OBJECT
public:
    explicit TUnitSet(QObject *owner = nullptr);

    TField *NameFld;
    TField *RateFld;
    TField *NoteXFld;

    bool SaveUnit(RUnit &rec);

    // The current row, and the row of a record written into the list.
    RUnit Current() const;
    void WriteRow(const RUnit &rec);
    bool Save(RUnit &rec) { return SaveUnit(rec); }
    bool Delete(int id) { return DeleteById(id); }
};
