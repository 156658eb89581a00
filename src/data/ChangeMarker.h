#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// A short text that is the same on two calls only when no row of Tables
// can have changed in between, cheap enough to ask before every opening of
// a list (a list read whole is taken again when it matches).
// The embedded file: the connection's opening, the file's version as the
// library counts other connections' commits, and the rows this connection
// changed; any change in the file counts, so Tables is not looked at. The
// server: per table the number of rows and the sum of their row versions
// (an update gives a row a new one; a delete lowers the count). Table names
// come from the code, never from the user.
QString TablesChangeMarker(TDatabase &db, const QStringList &tables);

// The embedded file only (empty on the server, whose workstations send
// notices): a text that changes when another connection to the file (another
// program, a reader thread) commits; this connection's own writes leave it.
QString OtherConnectionsMarker(TDatabase &db);
