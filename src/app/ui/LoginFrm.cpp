/*
 * Builds the login dialog and checks a name and password against the stored operators. The
 * constructor fills the name list from TOperator::LoadAll. It preselects the last login stored in
 * the configuration folder, or the super user when none is stored. Accepting logs the candidate in
 * and makes it the current operator, then requires a password through EnsureOperatorPassword
 * before the name is remembered; a false result leaves the dialog open. The database settings
 * button opens the configuration dialog and, when that is confirmed, rejects this dialog with
 * reconfigured_ set.
 */
#include "app/ui/LoginFrm.h"

#include "app/ui/ShellScreens.h"
#include "session/Configer.h"
#include "session/Operator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginFrm::TLoginFrm(const QString &configFolder, QWidget *parent)
    : TADlgFrm(parent), configFolder_(configFolder), login_(new QComboBox(this)), password_(new QLineEdit(this)),
      config_(new QPushButton(QStringLiteral("数据库设置..."), this))
{
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("登陆"));

    auto *title = new QLabel(QStringLiteral("翔泊采购管理系统"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    Body()->addWidget(title);
    Body()->addWidget(new QLabel(QStringLiteral("请输入您的用户名和密码:"), this));

    login_->setEditable(true);
    // Typed names are tried, not added to the list.
    login_->setInsertPolicy(QComboBox::NoInsert);
    for (const ROperator &op : TOperator::LoadAll())
        login_->addItem(op.LoginId);
    // A short-lived TConfiger reads only the last login id. Later reads and writes build their own
    // objects from the same folder.
    const QString last = TConfiger(configFolder_).GetLastLoginId();
    login_->setEditText(last.isEmpty() ? QString(TOperator::SuperUser) : last);
    password_->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    auto *loginLabel = new QLabel(QStringLiteral("用户名(&U)"), this);
    loginLabel->setBuddy(login_);
    auto *passwordLabel = new QLabel(QStringLiteral("密码(&P)"), this);
    passwordLabel->setBuddy(password_);
    form->addRow(loginLabel, login_);
    form->addRow(passwordLabel, password_);
    Body()->addLayout(form);

    // The way to the server settings before anyone has logged in.
    config_->setAutoDefault(false);
    config_->setToolTip(QStringLiteral("选择程序使用的数据库: 本机数据文件或数据库服务器"));
    auto *configRow = new QHBoxLayout;
    configRow->addWidget(config_);
    configRow->addStretch(1);
    Body()->addLayout(configRow);
    connect(config_, &QPushButton::clicked, this, &TLoginFrm::configure);
    password_->setFocus();
}

void TLoginFrm::configure()
{
    TConfiger config(configFolder_);
    // A cancelled configuration dialog changes nothing, and the login dialog stays open.
    if (!ShowDBConfigDialog(config, this, false))
        return;
    reconfigured_ = true;
    // The dialog closes with a plain reject, so only reconfigured_ tells this case apart from
    // Cancel.
    reject();
}

bool TLoginFrm::Accepting()
{
    const QString loginId = login_->currentText();
    TOperator candidate;
    if (!candidate.Login(loginId, password_->text())) {
        password_->setFocus();
        password_->selectAll();
        return false;
    }
    // An empty password is replaced before the login counts; cancelling
    // that leaves the dialog open and the previous operator in place.
    const TOperator previous = CurOperator;
    CurOperator = candidate;
    if (!EnsureOperatorPassword(this)) {
        CurOperator = previous;
        password_->setFocus();
        password_->selectAll();
        return false;
    }
    // The name is remembered only after both checks have passed.
    TConfiger(configFolder_).SetLastLoginId(candidate.LoginId);
    return true;
}

void TLoginFrm::keyPressEvent(QKeyEvent *event)
{
    // Enter in the password field is OK; elsewhere it moves on as in every dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == password_) {
        OkButton()->click();
        return;
    }
    TADlgFrm::keyPressEvent(event);
}
