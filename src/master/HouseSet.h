#pragma once

#include "master/OrgTableSet.h"

// Addr travels with the editor only: warehouse has no such column.
struct RHouse {
    int Id = 0;
    QString Name;
    QString Mgr;
    QString Tel;
    QString Note;
    QString Addr;
};

// warehouse: "名称", "负责人", "电话", "备注"; Id captioned "编码", hidden.
class THouseSet : public TOrgTableSet {
    Q_OBJECT
public:
    explicit THouseSet(QObject *owner = nullptr);

    TField *NameFld;
    TField *MgrFld;
    TField *TelFld;
    TField *NoteFld;

    RHouse AsData() const;
    void SetAsData(const RHouse &rec);
    bool SaveHouse(RHouse &rec);

    RHouse Current() const { return AsData(); }
    void WriteRow(const RHouse &rec) { SetAsData(rec); }
    bool Save(RHouse &rec) { return SaveHouse(rec); }
    bool Delete(int id) { return DeleteById(id); }
};
