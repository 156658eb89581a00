#pragma once

#include "screens/ui/ADlgFrm.h"

class QComboBox;
class QLineEdit;
class TField;
class TMemDataSet;

// The batch update dialog ("修改"): a field (the display labels of the shown,
// modifiable fields) and the value text; OK needs a chosen field.
class TBatchUpdateFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TBatchUpdateFrm(TMemDataSet *dataSet, QWidget *parent = nullptr);

    TField *Field() const;
    QString ValueText() const;
    QComboBox *FieldBox() const { return fields_; }
    QLineEdit *ValueBox() const { return value_; }

protected:
    bool Accepting() override { return Field() != nullptr; }

private:
    TMemDataSet *dataSet_;
    QComboBox *fields_;
    QLineEdit *value_;
};
