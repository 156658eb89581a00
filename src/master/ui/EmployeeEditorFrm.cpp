/*
 * Builds the employee dialog: name, a sex box with two choices, telephone, address and a
 * multi-line remark, filled from the record and read back over it by Record.
 */
#include "master/ui/EmployeeEditorFrm.h"

#include "screens/ui/zqComboBox.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqMemo.h"

TEmployeeEditorFrm::TEmployeeEditorFrm(const REmployee &rec, TSave onSave, QWidget *parent)
    : TOrgRecordEditorFrm(rec, std::move(onSave), parent)
{
    setObjectName(QStringLiteral("EmployeeEditorFrm"));
    setWindowTitle(QStringLiteral("职员"));
    name_ = AddEdit(QStringLiteral("姓名"), 30, true);
    sex_ = new TzqComboBox(this);
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    AddField(QStringLiteral("性别"), sex_);
    tel_ = AddEdit(QStringLiteral("联系电话"), 30);
    addr_ = AddEdit(QStringLiteral("联系地址"), 50);
    note_ = new TzqMemo(this);
    note_->setFixedHeight(80);
    AddField(QStringLiteral("备注"), note_);

    name_->setText(rec.Name);
    // A stored sex matching neither item gives -1 from findText, so no item is current; Record
    // then reads back empty text for it.
    sex_->setCurrentIndex(sex_->findText(rec.Sex));
    tel_->setText(rec.Tel);
    addr_->setText(rec.Addr);
    note_->setPlainText(rec.Note);
    name_->setFocus();
}

REmployee TEmployeeEditorFrm::Record() const
{
    // Copying the received record keeps its Id and the values the dialog does not edit.
    REmployee rec = Received();
    rec.Name = name_->text();
    rec.Sex = sex_->currentText();
    rec.Tel = tel_->text();
    rec.Addr = addr_->text();
    rec.Note = note_->toPlainText();
    return rec;
}

// Only the name is required.
bool TEmployeeEditorFrm::FieldsValid() { return NameGiven(name_); }
