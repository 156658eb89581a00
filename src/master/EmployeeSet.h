#pragma once

#include "master/OrgTableSet.h"

struct REmployee {
    int Id = 0;
    QString Name;
    QString Tel;
    QString Sex;
    QString Addr;
    QString Note;
};

// employee: "姓名", "性别", "联系电话", "联系地址", "备注" (memo, hidden);
// Id shown as "ID".
class TEmployeeSet : public TOrgTableSet {
    Q_OBJECT
public:
    explicit TEmployeeSet(QObject *owner = nullptr);

    TField *NameFld;
    TField *SexFld;
    TField *TelFld;
    TField *AddrFld;
    TField *NoteFld;

    REmployee AsData() const;
    void SetAsData(const REmployee &rec);

    // "select * from employee where Id=:Id"; true when one row was found.
    bool LoadEmployee(int id);
    bool SaveEmployee(REmployee &rec);
    // Deletes the employee and, only when the row went, unlinks operators
    // and catalogues from it, all in one transaction. A refusal of the
    // database passes as EDatabaseError and leaves everything as it was.
    bool DeleteEmployee(int id);

    REmployee Current() const { return AsData(); }
    void WriteRow(const REmployee &rec) { SetAsData(rec); }
    bool Save(REmployee &rec) { return SaveEmployee(rec); }
    bool Delete(int id) { return DeleteEmployee(id); }
};
