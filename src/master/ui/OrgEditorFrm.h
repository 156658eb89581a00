#pragma once

#include "screens/ui/ADlgFrm.h"

class QFormLayout;
class QLabel;
class TzqEdit;

// The shared frame of the small organisation editors: a form of labelled
// fields over the dialog's buttons. The editors store nothing themselves:
// OK checks the name and hands the record to the save callback, and closes
// only when that returns true.
class TOrgEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOrgEditorFrm(QWidget *parent = nullptr);

    QFormLayout *Form() const { return form_; }

protected:
    // A text field with a maximum length; a required field is marked "*".
    TzqEdit *AddEdit(const QString &caption, int maxLength, bool required = false);
    void AddField(const QString &caption, QWidget *field, bool required = false);
    // "\r\n名称不能为空\t" and the focus to Name when Name is blank.
    static bool NameGiven(TzqEdit *name);

private:
    QFormLayout *form_;
};
