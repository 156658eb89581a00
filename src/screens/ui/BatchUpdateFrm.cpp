/*
 * Fills the batch update dialog's field chooser and reads the chosen field back from the data set.
 */
#include "screens/ui/BatchUpdateFrm.h"

#include "data/MemDataSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TBatchUpdateFrm::TBatchUpdateFrm(TMemDataSet *dataSet, QWidget *parent)
    : TADlgFrm(parent), dataSet_(dataSet), fields_(new QComboBox(this)), value_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("BatchUpdateFrm"));
    setWindowTitle(QStringLiteral("修改"));
    // Only visible, writable, non-blob fields are offered; each item carries the field's index in
    // the data set, which Field uses to look it up.
    for (int i = 0; i < dataSet_->FieldCount(); ++i) {
        const TField *f = dataSet_->Fields(i);
        if (f->Visible && !f->ReadOnly && f->DataType != TFieldType::Blob)
            fields_->addItem(f->Caption(), i);
    }
    // Starting with no selection makes Field return null, so Accepting refuses OK until a field is
    // picked.
    fields_->setCurrentIndex(-1);
    auto *form = new QFormLayout;
    form->addRow(fields_);
    form->addRow(value_);
    Body()->addLayout(form);
}

TField *TBatchUpdateFrm::Field() const
{
    return fields_->currentIndex() < 0 ? nullptr : dataSet_->Fields(fields_->currentData().toInt());
}

QString TBatchUpdateFrm::ValueText() const { return value_->text(); }
