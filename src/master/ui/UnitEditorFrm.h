#pragma once

#include "master/UnitSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

// "包装单位": unit name (required), how many base units it holds (numbers
// only, right-aligned; a new unit starts with 1), remark.
class TUnitEditorFrm : public TOrgRecordEditorFrm<RUnit, TUnitEditorFrm> {
    Q_OBJECT
public:
    TUnitEditorFrm(const RUnit &rec, TSave onSave, QWidget *parent = nullptr);

    RUnit Record() const override;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *RateEdit() const { return rate_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool FieldsValid() override;

private:
    TzqEdit *name_;
    TzqEdit *rate_;
    TzqEdit *note_;
};
