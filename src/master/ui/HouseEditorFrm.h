#pragma once

#include "master/HouseSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

// "仓库": name (required), manager, telephone, remark. The record's address
// has no column behind it, so the dialog does not offer it.
class THouseEditorFrm : public TOrgEditorFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RHouse &rec)>;

    THouseEditorFrm(const RHouse &rec, TSave onSave, QWidget *parent = nullptr);
    static bool Execute(const RHouse &rec, const TSave &onSave, QWidget *owner);

    RHouse Record() const;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *MgrEdit() const { return mgr_; }
    TzqEdit *TelEdit() const { return tel_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool Accepting() override;

private:
    RHouse rec_;
    TSave onSave_;
    TzqEdit *name_;
    TzqEdit *mgr_;
    TzqEdit *tel_;
    TzqEdit *note_;
};
