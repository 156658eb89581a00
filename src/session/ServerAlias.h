#pragma once

#include <QString>

// Server aliases tell the client to reach a server name over TCP at a given
// host and port. They live in alias.ini in the data folder, one line per
// server name in the form other installations keep them:
//   <name>=DBMSSOCN,<host>,<port>   or   <name>=DBMSSOCN,<host>
// Names compare case-insensitively.

QString AliasFileName(const QString &folder);

// The alias data for Server ("DBMSSOCN,..."); empty when there is none.
QString ReadServerAlias(const QString &folder, const QString &server);
// Writes Data for Server, or removes the alias when Data is empty. False when
// the name cannot be a key of the file or the file cannot be written.
bool WriteServerAlias(const QString &folder, const QString &server, const QString &data);

// A server-engine connection string whose Data Source names a server with an
// alias gets the alias's host and port; any other string comes back as is.
QString ResolveServerAlias(const QString &connStr, const QString &folder);
