#pragma once

#include <QString>
#include <functional>

class TConfiger;

// Shows the database configuration dialog for Config. True when it was closed
// with OK (which saves the configuration), false for any other way out.
using TConfigDialog = std::function<bool(TConfiger &config)>;

// A connection to the server is tried off the screen's thread. Begin is
// called when such an attempt starts, with the function that gives it up
// (the user's cancel: the dialog comes next); End when it has ended, after
// which that function must not be called any more.
struct TConnectWatch {
    std::function<void(const std::function<void()> &cancel)> Begin;
    std::function<void()> End;
};

// The start-up connect loop: connects the global Database with the configured
// connection string and, while that fails, shows the dialog and tries again
// after OK. A fault of cfg.ini itself, a database of another program and one
// without its operator table are said as such and lead to the dialog too; a
// read-only database is connected with a notice. Returns whether Database is
// connected; false after the dialog was cancelled. Folder: where cfg.ini
// lies; empty means DataFolder().
bool ConnectDatabase(const TConfigDialog &showDialog, const QString &folder = QString(),
                     const TConnectWatch &watch = {});

// The notice shown when the database opened for reading only.
extern const QString ReadOnlyNoticeText;
