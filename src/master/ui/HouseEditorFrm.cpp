/*
 * Warehouse editor: the constructor adds four text fields to the shared organisation form and
 * fills them from the received record. Record() reads the fields back over that record, and
 * FieldsValid() lets OK go ahead only when a name is given.
 */
#include "master/ui/HouseEditorFrm.h"

#include "screens/ui/zqEdit.h"

THouseEditorFrm::THouseEditorFrm(const RHouse &rec, TSave onSave, QWidget *parent)
    : TOrgRecordEditorFrm(rec, std::move(onSave), parent)
{
    setObjectName(QStringLiteral("HouseEditorFrm"));
    setWindowTitle(QStringLiteral("仓库"));
    name_ = AddEdit(QStringLiteral("名称"), 20, true);
    mgr_ = AddEdit(QStringLiteral("负责人"), 30);
    tel_ = AddEdit(QStringLiteral("电话"), 50);
    note_ = AddEdit(QStringLiteral("备注"), 50);
    name_->setText(rec.Name);
    mgr_->setText(rec.Mgr);
    tel_->setText(rec.Tel);
    note_->setText(rec.Note);
    name_->setFocus();
}

RHouse THouseEditorFrm::Record() const
{
    // Starting from the received record means fields the dialog does not show keep their received
    // values.
    RHouse rec = Received();
    rec.Name = name_->text();
    rec.Mgr = mgr_->text();
    rec.Tel = tel_->text();
    rec.Note = note_->text();
    return rec;
}

bool THouseEditorFrm::FieldsValid() { return NameGiven(name_); }
