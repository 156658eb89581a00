#pragma once

#include <QString>
#include <functional>

class TConfiger;

// Shows the database configuration dialog for Config. True when it was closed
// with OK (which saves the configuration), false for any other way out.
using TConfigDialog = std::function<bool(TConfiger &config)>;

// The start-up connect loop: connects the global Database with the configured
// connection string and, while that fails, shows the dialog and tries again
// after OK. Returns whether Database is connected; false after the dialog was
// cancelled. Folder: where cfg.ini lies; empty means DataFolder().
bool ConnectDatabase(const TConfigDialog &showDialog, const QString &folder = QString());
