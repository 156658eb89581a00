/*
 * Builds the department dialog: five edits filled from the record, read back over it by Record,
 * with the name checked before saving.
 */
#include "master/ui/DeptEditorFrm.h"

#include "screens/ui/zqEdit.h"

TDeptEditorFrm::TDeptEditorFrm(const RDept &rec, TSave onSave, QWidget *parent)
    : TOrgRecordEditorFrm(rec, std::move(onSave), parent)
{
    setObjectName(QStringLiteral("DeptEditorFrm"));
    setWindowTitle(QStringLiteral("部门"));
    name_ = AddEdit(QStringLiteral("名称"), 20, true);
    mgr_ = AddEdit(QStringLiteral("负责人"), 30);
    tel_ = AddEdit(QStringLiteral("电话"), 50);
    addr_ = AddEdit(QStringLiteral("地址"), 50);
    note_ = AddEdit(QStringLiteral("备注"), 50);
    name_->setText(rec.Name);
    mgr_->setText(rec.Mgr);
    tel_->setText(rec.Tel);
    addr_->setText(rec.Addr);
    note_->setText(rec.Note);
    name_->setFocus();
}

RDept TDeptEditorFrm::Record() const
{
    // Copying the received record keeps its Id and any value without an edit here.
    RDept rec = Received();
    rec.Name = name_->text();
    rec.Mgr = mgr_->text();
    rec.Tel = tel_->text();
    rec.Addr = addr_->text();
    rec.Note = note_->text();
    return rec;
}

// Only the name is checked; the other four fields may be empty.
bool TDeptEditorFrm::FieldsValid() { return NameGiven(name_); }
