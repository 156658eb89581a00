// The shell's entry points of the configuration, login and operator screens.
#include "app/ui/ShellScreens.h"

#include "session/Operator.h"
#include "app/ui/DBConfigFrm.h"
#include "app/ui/LoginFrm.h"
#include "app/ui/OperatorListFrm.h"
#include "app/ui/PasswordChangerFrm.h"

bool ShowDBConfigDialog(TConfiger &config, QWidget *parent)
{
    TDBConfigFrm dialog(config, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool LoginOperator(bool allowCommandLine, const QStringList &arguments, QWidget *parent)
{
    // "program login password x": the third parameter only makes the count.
    if (allowCommandLine && arguments.size() == 3) {
        TOperator candidate;
        if (candidate.Login(arguments[0], arguments[1])) {
            CurOperator = candidate;
            return true;
        }
    }
    TLoginFrm dialog(QString(), parent);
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
