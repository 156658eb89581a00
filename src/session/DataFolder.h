#pragma once

#include <QString>

// The folder of cfg.ini, the embedded database, backups and the alias file:
// $ZQ_HOME when set, else the program's folder when writable, else the
// platform's application-data folder.
QString DataFolder();
// The default embedded database file in the data folder.
QString DefaultDatabaseFile();
