/*
 * Builds the packing-unit dialog's three edits from a received RUnit, reads them back into a copy
 * of that record, and refuses to save while the unit name is blank.
 */
#include "master/ui/UnitEditorFrm.h"

#include "data/MessageSink.h"
#include "screens/ui/zqEdit.h"

TUnitEditorFrm::TUnitEditorFrm(const RUnit &rec, TSave onSave, QWidget *parent)
    : TOrgRecordEditorFrm(rec, std::move(onSave), parent)
{
    setObjectName(QStringLiteral("UnitEditorFrm"));
    setWindowTitle(QStringLiteral("包装单位"));
    name_ = AddEdit(QStringLiteral("单位名称"), 30, true);
    rate_ = AddEdit(QStringLiteral("基本单位换算率"), 0);
    rate_->EditType = TEditType::etNumber;
    rate_->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    note_ = AddEdit(QStringLiteral("备注"), 50);
    name_->setText(rec.Name);
    rate_->SetAsDouble(rec.Rate);
    note_->setText(rec.Note);
    name_->setFocus();
}

RUnit TUnitEditorFrm::Record() const
{
    // Starts from the received record, so every field without an edit here keeps its received
    // value.
    RUnit rec = Received();
    rec.Name = name_->text();
    rec.Rate = rate_->AsDouble();
    rec.Note = note_->text();
    return rec;
}

bool TUnitEditorFrm::FieldsValid()
{
    // A name of only spaces counts as blank; the focus goes back to it for correction.
    if (name_->text().trimmed().isEmpty()) {
        // This dialog's own wording, without the usual blank first line.
        ShowPlainMsg(QStringLiteral("%1必须填写\t").arg(QStringLiteral("单位名称")));
        name_->setFocus();
        return false;
    }
    return true;
}
