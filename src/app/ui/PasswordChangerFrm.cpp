/*
 * Sets or changes the current operator's password. With mustSet the current-password field is
 * hidden and only the new password is asked for twice; otherwise the current one is asked for too.
 * Accepting rejects mismatching or empty new passwords, then checks the current password against
 * the stored row, saves, and copies the stored password into CurOperator.
 */
#include "app/ui/PasswordChangerFrm.h"

#include "session/Operator.h"
#include "data/MessageSink.h"
#include "screens/ui/zqEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TPasswordChangerFrm::TPasswordChangerFrm(QWidget *parent, bool mustSet)
    : TADlgFrm(parent), current_(NewPasswordEdit(this)), new_(NewPasswordEdit(this)), confirm_(NewPasswordEdit(this))
{
    setObjectName(QStringLiteral("PasswordChangerFrm"));
    setWindowTitle(mustSet ? QStringLiteral("设置密码") : QStringLiteral("更改密码"));
    if (mustSet) {
        auto *why = new QLabel(QStringLiteral("您的密码是空的,请先设置一个密码,然后才能使用本系统."), this);
        why->setObjectName(QStringLiteral("MustSetReason"));
        Body()->addWidget(why);
    }
    auto *form = new QFormLayout;
    auto *user = new QLabel(CurOperator.LoginId, this);
    user->setObjectName(QStringLiteral("CurrentUser"));
    form->addRow(QStringLiteral("当前用户"), user);
    // The current password is the empty one: nothing to ask.
    if (mustSet)
        current_->hide();
    else
        form->addRow(QStringLiteral("当前密码"), current_);
    form->addRow(QStringLiteral("新密码"), new_);
    form->addRow(QStringLiteral("新密码验证"), confirm_);
    Body()->addLayout(form);
    (mustSet ? new_ : current_)->setFocus();
}

bool TPasswordChangerFrm::Accepting()
{
    if (new_->text() != confirm_->text()) {
        ShowMsg(QStringLiteral("两次输入的新密码不一样,请确认并重新输入."));
        // Both fields are cleared, so the new password has to be typed twice again.
        new_->clear();
        confirm_->clear();
        new_->setFocus();
        return false;
    }
    if (new_->text().isEmpty()) {
        ShowMsg(QStringLiteral("新密码不能为空,请输入新密码."));
        new_->setFocus();
        return false;
    }
    // Checked against the row as it is now, not the copy taken at login.
    TOperator stored;
    stored.LoadOperator(CurOperator.LoginId);
    if (!stored.CheckPassword(current_->text())) {
        ShowMsg(QStringLiteral("当前密码验证失败,请确认并重新输入."));
        current_->setFocus();
        current_->selectAll();
        return false;
    }
    // A failed save keeps the dialog open, and no message is shown here.
    if (!stored.SavePassword(new_->text()))
        return false;
    // CurOperator takes the Password that stored holds after saving, so it stays in step with the
    // row.
    CurOperator.Password = stored.Password;
    ShowMsg(QStringLiteral("密码更改成功! 下次登陆时请使用新密码."));
    return true;
}
