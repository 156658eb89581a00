#pragma once

#include "screens/ui/aFrm.h"

class TConfiger;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The database configuration dialog: shown by the start-up connect loop when
// connecting fails, and on purpose (the login dialog's "数据库设置...", the
// --config switch). It edits a loaded TConfiger; "确定(&Y)" copies the fields
// into it and saves cfg.ini.
class TDBConfigFrm : public TaFrm
{
    Q_OBJECT
  public:
    // AfterFailure: the advice speaks of the connection that failed.
    explicit TDBConfigFrm(TConfiger &config, QWidget *parent = nullptr, bool afterFailure = true);

    QComboBox *ProviderBox() const { return provider_; }
    QStackedWidget *Pages() const { return pages_; }
    QLineEdit *ServerEdit() const { return server_; }
    QLineEdit *PortEdit() const { return port_; }
    QLineEdit *DatabaseEdit() const { return database_; }
    QLineEdit *UserEdit() const { return user_; }
    QLineEdit *PasswordEdit() const { return password_; }
    QCheckBox *SmartConnectBox() const { return smartConnect_; }
    QComboBox *SslModeBox() const { return sslMode_; }
    QLineEdit *SslRootCertEdit() const { return sslRootCert_; }
    QToolButton *SslRootCertButton() const { return sslRootCertButton_; }
    // Where the server password is kept (keyring or cfg.ini), in words.
    QLabel *PasswordPlaceLabel() const { return passwordPlace_; }
    QCheckBox *DefaultConBox() const { return defaultCon_; }
    QLineEdit *JetFileEdit() const { return jetFile_; }
    QToolButton *JetFileButton() const { return jetFileButton_; }
    QLineEdit *JetUserEdit() const { return jetUser_; }
    QLineEdit *JetPasswordEdit() const { return jetPassword_; }
    QLineEdit *RurUrlEdit() const { return rurUrl_; }
    QLineEdit *RurUserEdit() const { return rurUser_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }

  private:
    QWidget *buildServerPage();
    QWidget *buildEmbeddedPage();
    QWidget *buildRurPage();
    void loadFields();
    void updateDefaultCon();
    void chooseJetFile();
    void chooseSslRootCert();
    void showPasswordPlace();
    void okClicked();

    TConfiger &config_;
    QComboBox *provider_;
    QStackedWidget *pages_;
    QLineEdit *server_ = nullptr;
    QLineEdit *port_ = nullptr;
    QLineEdit *database_ = nullptr;
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    QCheckBox *smartConnect_ = nullptr;
    QComboBox *sslMode_ = nullptr;
    QLineEdit *sslRootCert_ = nullptr;
    QToolButton *sslRootCertButton_ = nullptr;
    QLabel *passwordPlace_ = nullptr;
    // A keyring answered when the dialog opened.
    bool keyringAvailable_ = false;
    QCheckBox *defaultCon_ = nullptr;
    QLineEdit *jetFile_ = nullptr;
    QToolButton *jetFileButton_ = nullptr;
    QLineEdit *jetUser_ = nullptr;
    QLineEdit *jetPassword_ = nullptr;
    QLineEdit *rurUrl_ = nullptr;
    QLineEdit *rurUser_ = nullptr;
    QPushButton *ok_;
    QPushButton *cancel_;
};
