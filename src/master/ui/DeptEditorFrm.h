#pragma once

#include "master/DeptSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

// "部门": name (required), manager, telephone, address, remark.
class TDeptEditorFrm : public TOrgEditorFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RDept &rec)>;

    TDeptEditorFrm(const RDept &rec, TSave onSave, QWidget *parent = nullptr);
    static bool Execute(const RDept &rec, const TSave &onSave, QWidget *owner);

    // The record as the fields describe it, on top of the one received.
    RDept Record() const;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *MgrEdit() const { return mgr_; }
    TzqEdit *TelEdit() const { return tel_; }
    TzqEdit *AddrEdit() const { return addr_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool Accepting() override;

private:
    RDept rec_;
    TSave onSave_;
    TzqEdit *name_;
    TzqEdit *mgr_;
    TzqEdit *tel_;
    TzqEdit *addr_;
    TzqEdit *note_;
};
