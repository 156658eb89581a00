#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The administrator's command line: "init <database>" creates or upgrades
// the schema, "demo --scale N <database>" fills synthetic data. <database>
// is a connection string ("Provider=...;") or an embedded file path.
// Returns the process exit code: 0 done, 1 failed, 2 bad usage.
//
// "report NAME [--from yyyy-mm-dd] [--to yyyy-mm-dd] [--completion
// unfinished|finished|terminated] <database>" prints a named report as CSV.
// "backup <database> <file>" and "restore <database> <file>" write and read
// back the whole database (TDatabaseBackup).
//
// "init --grant ROLE <database>" also gives the server login ROLE the
// rights of a workstation (ServerRoles::GrantWorkstation); "password LOGIN
// <database>" sets an operator's password from standard input.
int RunAdminCommand(const QStringList &arguments);
// The same with standard output going to Out.
int RunAdminCommand(const QStringList &arguments, QIODevice &out);
// The same with standard input read from In ("password" takes the new
// password from its first line).
int RunAdminCommand(const QStringList &arguments, QIODevice &out, QIODevice &in);

// A server connection string without a password gets Password (quoted as a
// connection string value needs it); any other string comes back as it is.
// The tool fills it from PGPASSWORD, or asks on the terminal when the server
// wants a password and none is known.
QString WithPassword(const QString &connStr, const QString &password);
