#pragma once

#include "master/ui/OrgEditorFrm.h"

#include <functional>

class TzqEdit;

// The name-and-remark dialog of the small lists: "添加" for a new row
// (Id <= 0), else "修改"; fields "名称" and "备注".
class TFnItemEditorFrm : public TOrgEditorFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(int id, const QString &name, const QString &note)>;

    TFnItemEditorFrm(int id, const QString &name, const QString &note, TSave onSave, QWidget *parent = nullptr);

    // Modal; true when the callback stored the row.
    static bool Execute(int id, const QString &name, const QString &note, const TSave &onSave, QWidget *owner,
                        int nameLength = NameLength, int noteLength = NoteLength);

    static constexpr int NameLength = 30;
    static constexpr int NoteLength = 50;

    // The fields take at most their columns' lengths (30 and 50 until set).
    void SetMaxLengths(int nameLength, int noteLength);

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *NoteEdit() const { return note_; }

protected:
    bool Accepting() override;

private:
    int id_;
    TSave onSave_;
    TzqEdit *name_;
    TzqEdit *note_;
};

// The editor of a list of Id, Name and Note records, as a list class
// opens it with its columns' lengths: the dialog's (Id, Name, Note) go back
// into a copy of the record.
template <class Rec>
std::function<bool(const Rec &, const std::function<bool(Rec &)> &, QWidget *)> NameNoteEditor(int nameLength,
                                                                                             int noteLength)
{
    return [nameLength, noteLength](const Rec &rec, const std::function<bool(Rec &)> &onSave, QWidget *owner) {
        return TFnItemEditorFrm::Execute(
            rec.Id, rec.Name, rec.Note,
            [&rec, &onSave](int id, const QString &name, const QString &note) {
                Rec r = rec;
                r.Id = id;
                r.Name = name;
                r.Note = note;
                return onSave(r);
            },
            owner, nameLength, noteLength);
    };
}
