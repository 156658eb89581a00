// Placeholders until the company, options, tips and about screens exist.
#include "app/ui/ShellScreens.h"

#include "data/MessageSink.h"

void EditCompany(bool, QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
void ShowOptionsDialog(QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
void ShowTipsWindow(QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
void ShowAboutBox(QWidget *) { ShowMsg(QStringLiteral("该功能尚未提供.")); }
