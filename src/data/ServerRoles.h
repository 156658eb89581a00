#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// The two kinds of login of a shared server database: the owner, who
// creates and upgrades the schema and restores backups, and the
// workstation role the program runs as, with rights on the rows of the
// program's tables only. (PostgreSQL only; nothing of this applies to the
// embedded file.)
namespace ServerRoles {

// Grants Role exactly what a workstation needs: connect to the database,
// use of the schema, select, insert, update and delete on every table of
// the program and use of its sequences; any other right it held on them is
// revoked. Refused (EDatabaseError in the system's words) when Role does
// not exist, is a superuser, is the connected login or owns the database or
// a table, or could create tables in the schema or the database.
void GrantWorkstation(TDatabase &db, const QString &role);

// The roles other than the owner that may read a table of the program:
// the workstation roles granted before, granted again after an upgrade or
// a repair.
QStringList WorkstationRoles(TDatabase &db);

// Why the connected login cannot create or upgrade the schema (it is not
// the owner of the program's tables, or may not create tables in the
// schema); empty when it can. Empty on the embedded engine.
QString OwnerProblem(TDatabase &db);

} // namespace ServerRoles
