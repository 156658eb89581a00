#pragma once

#include "BenchSupport.h"
#include "data/DBParameter.h"

#include <QString>
#include <QStringList>

// The shared baseline of the benchmarks: the engine's own client library
// (the SQLite C API, libpq) reading the same statements on the program's
// connection with the server's default settings, every value of every row
// touched and nothing kept.
//
// Plain is one thread that steps the statement (SQLite) or takes the rows
// as the server sends them (libpq's single-row mode, as the program's
// reader) and touches each cell. TwoThreads is the same read with the
// cells copied into batches on one thread and touched on a second: the
// shape of the program's two-thread reader, so that its overlap of reading
// and decoding is not counted as the program's own gain. On the server the
// statements without parameters are also read in the bulk format (Bulk).

struct TBareStatement {
    QString Sql; // the program's dialect-neutral text, ":Name" parameters
    TDBParameters Params;
};

struct TBareTiming {
    TTiming Plain;
    TTiming TwoThreads;
    // The server only, statements without parameters: the same rows in the
    // server's bulk text format (COPY), which the program's reader uses for
    // them. Printed beside the ratio, not part of Best().
    TTiming Bulk;
    bool HasBulk = false;
    int Rows = 0; // the first statement's rows
    // The faster wall clock and the smaller CPU time of the two reads:
    // what "ours / bare" divides by.
    TTiming Best() const;
};

// Medians of Repeats runs of each read, all statements one after the other.
TBareTiming BareRead(int repeats, const QList<TBareStatement> &statements);
TBareTiming BareRead(int repeats, const QStringList &sqls);

// Prints the two bare reads in the caller's table (a first column Width
// wide, then wall and CPU milliseconds and rows) and the line
// "ours / bare" against Best().
void PrintBare(int width, const TBareTiming &bare, const TTiming &ours);
// The ratio line alone, for tables whose columns differ.
void PrintBareRatio(int width, const TBareTiming &bare, const TTiming &ours);
