#pragma once

class Tmall;

// Installs backup and restore (also on exit), data clearing, the tools-menu
// setup, the feedback form, and the error report behind the application's
// error handler.
void RegisterMaintenanceScreens(Tmall &mall);
