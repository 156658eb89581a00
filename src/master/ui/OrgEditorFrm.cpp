/*
 * Shared form frame for the small organisation editors. Fields are appended as labelled rows to a
 * form laid over the dialog body, and NameGiven is the name check that their FieldsValid uses.
 */
#include "master/ui/OrgEditorFrm.h"

#include "data/MessageSink.h"
#include "screens/ui/zqEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TOrgEditorFrm::TOrgEditorFrm(QWidget *parent) : TADlgFrm(parent), form_(new QFormLayout)
{
    Body()->addLayout(form_);
    Body()->addStretch(1);
    setMinimumWidth(360);
}

TzqEdit *TOrgEditorFrm::AddEdit(const QString &caption, int maxLength, bool required)
{
    auto *edit = new TzqEdit(this);
    // A maximum length of zero or less leaves the editor's default limit in place.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    AddField(caption, edit, required);
    return edit;
}

void TOrgEditorFrm::AddField(const QString &caption, QWidget *field, bool required)
{
    if (!required) {
        form_->addRow(caption, field);
        return;
    }
    // A required field shares its row with a red asterisk. The field takes the stretch, so the
    // mark stays at the right edge.
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    auto *mark = new QLabel(QStringLiteral("*"), this);
    mark->setStyleSheet(QStringLiteral("color: red"));
    row->addWidget(mark);
    form_->addRow(caption, row);
}

bool TOrgEditorFrm::NameGiven(TzqEdit *name)
{
    if (!name->text().trimmed().isEmpty())
        return true;
    ShowMsg(QStringLiteral("名称不能为空"));
    name->setFocus();
    return false;
}
