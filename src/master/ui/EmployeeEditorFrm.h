/*
 * Declares the employee dialog on the shared record editor. The constructor fills its fields from
 * a record; Record writes them back over the received record; FieldsValid requires a name. The
 * accessors expose each field's widget.
 */
#pragma once

#include "master/EmployeeSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

class TzqComboBox;
class TzqMemo;

// "职员": name (required), sex ("男"/"女"), telephone, address, remark.
class TEmployeeEditorFrm : public TOrgRecordEditorFrm<REmployee, TEmployeeEditorFrm> {
    Q_OBJECT
public:
    TEmployeeEditorFrm(const REmployee &rec, TSave onSave, QWidget *parent = nullptr);

    REmployee Record() const override;

    TzqEdit *NameEdit() const { return name_; }
    TzqComboBox *SexBox() const { return sex_; }
    TzqEdit *TelEdit() const { return tel_; }
    TzqEdit *AddrEdit() const { return addr_; }
    TzqMemo *NoteMemo() const { return note_; }

protected:
    bool FieldsValid() override;

private:
    TzqEdit *name_;
    TzqComboBox *sex_;
    TzqEdit *tel_;
    TzqEdit *addr_;
    TzqMemo *note_;
};
