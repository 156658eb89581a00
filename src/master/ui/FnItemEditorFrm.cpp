/*
 * Edits one name-and-remark row: fields filled from the arguments, a title chosen by Id, and
 * acceptance decided by the name check and then the save callback.
 */
#include "master/ui/FnItemEditorFrm.h"

#include "screens/ui/zqEdit.h"

TFnItemEditorFrm::TFnItemEditorFrm(int id, const QString &name, const QString &note, TSave onSave, QWidget *parent)
    : TOrgEditorFrm(parent), id_(id), onSave_(std::move(onSave))
{
    setObjectName(QStringLiteral("FnItemEditorFrm"));
    // An Id of zero or below, for example 0, is a new row and titles the dialog "添加".
    setWindowTitle(id <= 0 ? QStringLiteral("添加") : QStringLiteral("修改"));
    name_ = AddEdit(QStringLiteral("名称"), NameLength);
    note_ = AddEdit(QStringLiteral("备注"), NoteLength);
    name_->setText(name);
    note_->setText(note);
    name_->setFocus();
}

void TFnItemEditorFrm::SetMaxLengths(int nameLength, int noteLength)
{
    name_->setMaxLength(nameLength);
    note_->setMaxLength(noteLength);
}

bool TFnItemEditorFrm::Execute(int id, const QString &name, const QString &note, const TSave &onSave, QWidget *owner,
                               int nameLength, int noteLength)
{
    TFnItemEditorFrm editor(id, name, note, onSave, owner);
    // Lengths set here replace the 30 and 50 the constructor used.
    editor.SetMaxLengths(nameLength, noteLength);
    return editor.exec() == QDialog::Accepted;
}

bool TFnItemEditorFrm::Accepting()
{
    if (!NameGiven(name_))
        return false;
    // Without a callback a named row is accepted; otherwise the callback's result decides, getting
    // the Id unchanged.
    return !onSave_ || onSave_(id_, name_->text(), note_->text());
}
