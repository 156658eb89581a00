#pragma once

// Entry points of the shell's screens, so that the main window, the facade
// and the start-up sequence can open them without knowing their classes.

class QWidget;
#include <QStringList>
class TConfiger;

// Database configuration dialog over a loaded configuration; true after
// "确定(&Y)" (which has saved it), false on cancel. AfterFailure: opened by
// the connect loop because connecting failed, not on the user's request.
bool ShowDBConfigDialog(TConfiger &config, QWidget *parent = nullptr, bool afterFailure = true);

// Login: with exactly three command-line arguments (after the program name)
// the first two are tried as login id and password and the dialog is
// skipped on success; otherwise the dialog "登陆". An operator whose
// password is empty sets one (EnsureOperatorPassword) before the login
// counts. True when an operator is logged in (CurOperator holds it). Reconfigured (when given) tells whether
// the dialog ended because new database settings were saved through its
// "数据库设置..." (no one is logged in then).
bool LoginOperator(bool allowCommandLine, const QStringList &arguments, QWidget *parent = nullptr,
                   bool *reconfigured = nullptr);

// After a login with an empty password: the dialog "设置密码" for
// CurOperator. True when the operator has a password (set now or before),
// false when the dialog was cancelled.
bool EnsureOperatorPassword(QWidget *parent = nullptr);

// "操作员及权限" (checks right 100001 itself).
void ShowOperatorsScreen(QWidget *parent = nullptr);
// "更改我的密码" for CurOperator.
void ShowChangePasswordDialog(QWidget *parent = nullptr);

// "公司信息"; OK disabled when ReadOnly.
void EditCompany(bool readOnly, QWidget *parent = nullptr);
// "选项" (checks right 1008 itself).
void ShowOptionsDialog(QWidget *parent = nullptr);
// "每日一贴".
void ShowTipsWindow(QWidget *parent = nullptr);
// "关于...".
void ShowAboutBox(QWidget *parent = nullptr);
