// The shell's entry points of the configuration, login and operator screens.
#include "app/ui/ShellScreens.h"

#include "session/Operator.h"
#include "app/ui/DBConfigFrm.h"
#include "app/ui/LoginFrm.h"
#include "app/ui/OperatorListFrm.h"
#include "app/ui/PasswordChangerFrm.h"

bool ShowDBConfigDialog(TConfiger &config, QWidget *parent, bool afterFailure)
{
    TDBConfigFrm dialog(config, parent, afterFailure);
    // Over the splash, which stays on top, it must stay on top as well.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    return dialog.exec() == QDialog::Accepted;
}

bool LoginOperator(bool allowCommandLine, const QStringList &arguments, QWidget *parent, bool *reconfigured)
{
    if (reconfigured)
        *reconfigured = false;
    // "program login password x": the third parameter only makes the count.
    if (allowCommandLine && arguments.size() == 3) {
        TOperator candidate;
        if (candidate.Login(arguments[0], arguments[1])) {
            const TOperator previous = CurOperator;
            CurOperator = candidate;
            if (EnsureOperatorPassword(parent))
                return true;
            CurOperator = previous;
        }
    }
    TLoginFrm dialog(QString(), parent);
    const bool loggedIn = dialog.exec() == QDialog::Accepted;
    if (reconfigured)
        *reconfigured = dialog.Reconfigured();
    return loggedIn;
}

bool EnsureOperatorPassword(QWidget *parent)
{
    if (!CurOperator.HasEmptyPassword())
        return true;
    TPasswordChangerFrm dialog(parent, true);
    return dialog.exec() == QDialog::Accepted;
}

void ShowOperatorsScreen(QWidget *parent)
{
    CheckRight(100001);
    TOperatorListFrm screen(parent);
    screen.exec();
}

void ShowChangePasswordDialog(QWidget *parent)
{
    TPasswordChangerFrm dialog(parent);
    dialog.exec();
}
