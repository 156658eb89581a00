#pragma once

#include <QStringList>

class TSplashFrm;

// The start-up sequence: global objects, splash window, connection, common
// settings, the main window and the login; then the message loop. Returns
// the program's exit code. Arguments: the command line after the program
// name. The caller has created the application object.
int RunProgram(const QStringList &arguments);

// The splash window while it exists (start-up only).
TSplashFrm *Splash();
