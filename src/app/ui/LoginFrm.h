#pragma once

#include "screens/ui/ADlgFrm.h"

class QComboBox;
class QLineEdit;

// The login dialog "登陆": OK logs the typed operator in (CurOperator) and
// remembers the login name in cfg.ini; a failed attempt keeps the dialog open
// with the password selected and shows no message.
class TLoginFrm : public TADlgFrm
{
    Q_OBJECT
  public:
    // ConfigFolder: where cfg.ini lies; empty means DataFolder().
    explicit TLoginFrm(const QString &configFolder = QString(), QWidget *parent = nullptr);

    QComboBox *LoginBox() const { return login_; }
    QLineEdit *PasswordEdit() const { return password_; }

  protected:
    bool Accepting() override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    QString configFolder_;
    QComboBox *login_;
    QLineEdit *password_;
};
