#pragma once

#include "screens/ui/ADlgFrm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The login dialog "登陆": OK logs the typed operator in (CurOperator) and
// remembers the login name in cfg.ini; a failed attempt keeps the dialog open
// with the password selected and shows no message. "数据库设置..." opens the
// database configuration dialog; after its OK the login dialog closes
// unaccepted with Reconfigured() true, so that the program connects again.
class TLoginFrm : public TADlgFrm
{
    Q_OBJECT
  public:
    // ConfigFolder: where cfg.ini lies; empty means DataFolder().
    explicit TLoginFrm(const QString &configFolder = QString(), QWidget *parent = nullptr);

    QComboBox *LoginBox() const { return login_; }
    QLineEdit *PasswordEdit() const { return password_; }
    QPushButton *ConfigButton() const { return config_; }
    bool Reconfigured() const { return reconfigured_; }

  protected:
    bool Accepting() override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void configure();

    QString configFolder_;
    QComboBox *login_;
    QLineEdit *password_;
    QPushButton *config_;
    bool reconfigured_ = false;
};
