#pragma once

#include <QString>
#include <functional>

// Connects the global Database to a new, empty database on the PostgreSQL
// server Server (a connection string naming any existing database), runs
// Work, then disconnects and drops that database again. False, with a line
// on stderr, when the server or the new database cannot be reached.
bool RunOnScratchPg(const QString &server, const std::function<void()> &work);
