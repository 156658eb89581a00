/*
 * Declares RDept, the plain department record, and TDeptSet, which maps that record to and from
 * the departments table.
 */
#pragma once

#include "master/OrgTableSet.h"

// AsData fills this struct by brace initialization, so its member order must stay Id, Name, Mgr,
// Tel, Addr, Note.
struct RDept {
    int Id = 0;
    QString Name;
    QString Mgr;
    QString Tel;
    QString Addr;
    QString Note;
};

// departments: "名称", "负责人", "电话", "地址", "备注"; Id hidden.
class TDeptSet : public TOrgTableSet {
    Q_OBJECT
public:
    explicit TDeptSet(QObject *owner = nullptr);

    TField *NameFld;
    TField *MgrFld;
    TField *TelFld;
    TField *AddrFld;
    TField *NoteFld;

    RDept AsData() const;
    void SetAsData(const RDept &rec);
    bool SaveDept(RDept &rec);

    // These four forwarders give the set the same Current, WriteRow, Save and Delete shape as the
    // other record sets.
    RDept Current() const { return AsData(); }
    void WriteRow(const RDept &rec) { SetAsData(rec); }
    bool Save(RDept &rec) { return SaveDept(rec); }
    bool Delete(int id) { return DeleteById(id); }
};
