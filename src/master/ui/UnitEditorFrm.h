#pragma once

#include "master/UnitSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

// "包装单位": unit name (required), how many base units it holds (numbers
// only, right-aligned; a new unit starts with 1), remark.
class TUnitEditorFrm : public TOrgEditorFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RUnit &rec)>;

    TUnitEditorFrm(const RUnit &rec, TSave onSave, QWidget *parent = nullptr);
    static bool Execute(const RUnit &rec, const TSave &onSave, QWidget *owner);

    RUnit Record() const;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *RateEdit() const { return rate_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool Accepting() override;

private:
    RUnit rec_;
    TSave onSave_;
    TzqEdit *name_;
    TzqEdit *rate_;
    TzqEdit *note_;
};
