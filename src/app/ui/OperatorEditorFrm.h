#pragma once

#include "session/Operator.h"
#include "session/RightItems.h"
#include "screens/ui/aFrm.h"

#include <functional>

class QComboBox;
class TComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// "操作员属性": edits one operator and its rights. The dialog stores nothing
// itself: OK validates, builds the record and hands it to the save callback;
// it closes only when the callback returns true.
class TOperatorEditorFrm : public TaFrm
{
    Q_OBJECT
  public:
    using TSaveOperator = std::function<bool(const ROperator &op)>;

    // Op: the record to show (an empty one for a new operator); Items: the
    // rights of the check list, in order.
    TOperatorEditorFrm(const ROperator &op, bool isNew, const TRightItems &items, TSaveOperator onSave,
                       QWidget *parent = nullptr);

    // Opens the editor modally; true when the record was saved, with Op set
    // to what was saved.
    static bool Execute(ROperator &op, bool isNew, const TRightItems &items, const TSaveOperator &onSave,
                        QWidget *parent = nullptr);

    // The record as the fields describe it now.
    ROperator Operator() const;

    QLineEdit *LoginEdit() const { return login_; }
    // The employee this operator is: the employees, and "..." for the picker.
    TComboBox *NameBox() const { return name_; }
    QToolButton *NamePickButton() const { return pickName_; }
    QLineEdit *ContactEdit() const { return contact_; }
    QLineEdit *NoteEdit() const { return note_; }
    QLineEdit *PasswordEdit() const { return password_; }
    QLineEdit *ConfirmEdit() const { return confirm_; }
    QListWidget *RightsBox() const { return rights_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }

  private:
    void okClicked();

    ROperator op_;
    bool isNew_;
    TRightItems items_;
    TSaveOperator onSave_;
    QLineEdit *login_;
    TComboBox *name_;
    bool employeeChosen_ = false; // else the received EmployeeId is kept
    QToolButton *pickName_;
    QLineEdit *contact_;
    QLineEdit *note_;
    QLineEdit *password_;
    QLineEdit *confirm_;
    QListWidget *rights_;
    QPushButton *ok_;
    QPushButton *cancel_;
};
