#pragma once

#include "master/HouseSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

// "仓库": name (required), manager, telephone, remark. The record's address
// has no column behind it, so the dialog does not offer it.
class THouseEditorFrm : public TOrgRecordEditorFrm<RHouse, THouseEditorFrm> {
    Q_OBJECT
public:
    THouseEditorFrm(const RHouse &rec, TSave onSave, QWidget *parent = nullptr);

    RHouse Record() const override;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *MgrEdit() const { return mgr_; }
    TzqEdit *TelEdit() const { return tel_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool FieldsValid() override;

private:
    TzqEdit *name_;
    TzqEdit *mgr_;
    TzqEdit *tel_;
    TzqEdit *note_;
};
