#pragma once

#include "data/DBParameter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Wall-clock and CPU time of a piece of work, in milliseconds. The build
// machines are shared, so the CPU time is the steadier figure; it counts
// every thread of the program.
struct TTiming {
    double Wall = 1e300;
    double Cpu = 1e300;
};

TTiming TimeOf(const std::function<void()> &work);
// The best wall-clock and the best CPU time of Repeats runs.
TTiming BestOf(int repeats, const std::function<void()> &work);
void KeepBest(TTiming &best, const TTiming &t);

// Connects the global Database to a new, empty database on the PostgreSQL
// server Server (a connection string naming any existing database), runs
// Work, then disconnects and drops that database again. False, with a line
// on stderr, when the server or the new database cannot be reached.
bool RunOnScratchPg(const QString &server, const std::function<void()> &work);

// Runs Work on the embedded engine, on the database file Existing or, when
// it is empty, on a new file in a temporary folder; then, when
// XIANGBO_TEST_PG names a server, on a scratch PostgreSQL database. Work
// gets the engine's name and whether its database was just created (and so
// needs filling). False when a database could not be opened.
bool RunOnBothEngines(const QString &existing, const std::function<void(const char *engine, bool fresh)> &work);
// Runs Fill when the database is new or Present finds its data missing (a
// kept file filled by an earlier run is used as it is); the seconds taken.
double FillIfMissing(bool fresh, const std::function<bool()> &present, const std::function<void()> &fill);

// The bare runs a benchmark compares the program with: the shared baseline
// of BareRead.h (the engine's own client library on the program's
// connection, every value touched, on one thread and on two) over Sqls
// (the program's SQL, its parameters written in as literals, see
// LiteralSql), medians of Repeats runs. Rows counts the first statement's
// rows; the better of the two reads' wall and CPU times.
TTiming BareStatements(const QStringList &sqls, int repeats, int &rows);
// Sql with each named parameter replaced by its value as a literal of the
// open engine: numbers as written, dates and texts quoted.
QString LiteralSql(QString sql, const QList<TDBParameter> &params);

// The median wall-clock and the median CPU time of Repeats runs.
TTiming MedianOf(int repeats, const std::function<void()> &work);

// The start of a statement that numbers rows 1 to N as n(i), for filling
// tables ("insert into t(Id) " + NumbersSql(10) + "select i from n").
QString NumbersSql(int n);
// Runs one statement of the filling on the global Database.
void ExecFill(const QString &sql);
