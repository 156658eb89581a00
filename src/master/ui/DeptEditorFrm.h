/*
 * Declares the department dialog on the shared record editor. The constructor fills five edits
 * from a record; Record copies them over the received one; FieldsValid requires a name. The
 * accessors expose the edits themselves.
 */
#pragma once

#include "master/DeptSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

// "部门": name (required), manager, telephone, address, remark.
class TDeptEditorFrm : public TOrgRecordEditorFrm<RDept, TDeptEditorFrm> {
    Q_OBJECT
public:
    TDeptEditorFrm(const RDept &rec, TSave onSave, QWidget *parent = nullptr);
    RDept Record() const override;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *MgrEdit() const { return mgr_; }
    TzqEdit *TelEdit() const { return tel_; }
    TzqEdit *AddrEdit() const { return addr_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool FieldsValid() override;

private:
    TzqEdit *name_;
    TzqEdit *mgr_;
    TzqEdit *tel_;
    TzqEdit *addr_;
    TzqEdit *note_;
};
