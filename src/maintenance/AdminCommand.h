#pragma once

#include <QStringList>

// The administrator's command line: "init <database>" creates or upgrades
// the schema, "demo --scale N <database>" fills synthetic data. <database>
// is a connection string ("Provider=...;") or an embedded file path.
// Returns the process exit code: 0 done, 1 failed, 2 bad usage.
int RunAdminCommand(const QStringList &arguments);
