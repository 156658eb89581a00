#pragma once

#include "screens/ui/aFrm.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TMemDataSet;

// The filter dialog ("过滤"): step 1 chooses a text field, step 2 takes the
// text; "确定" keeps the rows whose field contains the text (all rows when the
// text is empty) and switches filtering on.
class TFltrDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TFltrDlgFrm(TMemDataSet *dataSet, QWidget *parent = nullptr);

    QListWidget *Fields() const { return fields_; }
    QLineEdit *TextBox() const { return text_; }
    QPushButton *NextButton() const { return next_; }
    QPushButton *OkButton() const { return ok_; }
    int Step() const;

    void GoNext();
    void Apply();

private:
    TMemDataSet *dataSet_;
    QStackedWidget *pages_;
    QListWidget *fields_;
    QLineEdit *text_;
    QPushButton *next_;
    QPushButton *ok_;
};
