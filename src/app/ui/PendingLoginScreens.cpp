// Placeholders until the login, configuration and operator screens exist.
#include "app/ui/ShellScreens.h"

#include "data/MessageSink.h"

#include <QStringList>

// Like each entry point here, this one shows the same not-provided notice and returns false, which
// by the header's contract means cancelled or no operator logged in.
bool ShowDBConfigDialog(TConfiger &, QWidget *)
{
    ShowMsg(QStringLiteral("该功能尚未提供."));
    return false;
}

bool LoginOperator(bool, const QStringList &, QWidget *)
{
    ShowMsg(QStringLiteral("该功能尚未提供."));
    return false;
}

void ShowOperatorsScreen(QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
void ShowChangePasswordDialog(QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
