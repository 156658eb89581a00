#pragma once

#include "screens/ui/ADlgFrm.h"

class QLineEdit;

// "更改密码" for the logged-in operator: OK checks the two new passwords and
// the current one against the stored password, then stores the new one. An
// empty new password is refused. MustSet: the operator logs in with an
// empty password and has to set one before going on ("设置密码"; there is
// no current password to ask for).
class TPasswordChangerFrm : public TADlgFrm
{
    Q_OBJECT
  public:
    explicit TPasswordChangerFrm(QWidget *parent = nullptr, bool mustSet = false);

    QLineEdit *CurrentEdit() const { return current_; }
    QLineEdit *NewEdit() const { return new_; }
    QLineEdit *ConfirmEdit() const { return confirm_; }

  protected:
    bool Accepting() override;

  private:
    QLineEdit *current_;
    QLineEdit *new_;
    QLineEdit *confirm_;
};
