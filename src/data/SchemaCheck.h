#pragma once

#include <QString>

class TDatabase;

// What a connected database holds, found by reading only, before anything
// is written to it.
enum class TDatabaseState {
    Empty,           // no tables: the schema may be created
    Program,         // this program's database (its schema version is stored)
    Foreign,         // tables, but no schema version: another program's
    NoOperatorTable, // this program's, with the operator table gone
};

TDatabaseState InspectDatabase(TDatabase &db);

// Why the program does not work on a database in State; empty for Empty
// and Program.
QString DatabaseStateProblem(TDatabaseState state, const TDatabase &db);
