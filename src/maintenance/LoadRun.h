#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class TDatabase;

// A day of a purchasing department on one database: several workstations
// (processes, each logged in as an operator of its own) make plans,
// applications, inquiries with their prices, orders, arrivals and returns,
// inspections, invoices, payments and other payables through the document
// stores, edit the others' unaudited documents, save stale copies, audit,
// un-audit and delete. Every save and open is timed and its outcome kept;
// afterwards the whole-database check runs over what they left.
namespace LoadRun {

struct TOptions {
    int Stations = 20;
    int Seconds = 60; // how long each workstation works; 0: Rounds decides
    int Rounds = 0;   // actions per workstation; 0: Seconds decides
    // The mean pause of a workstation after each action, as a clerk reads
    // and types between saves (drawn evenly from 0 to twice this); 0: none,
    // every workstation acts back to back.
    int ThinkMs = 0;
};

// What a run did and found.
struct TResult {
    QMap<QString, int> Saved;   // accepted saves per document kind
    int Stale = 0;              // saves and deletes refused as stale copies
    int Refused = 0;            // other refusals (not the maker, audited, referenced)
    int LostUpdates = 0;        // a save over a copy another save had replaced
    int Errors = 0;             // database errors and workstations that failed
    int Actions = 0;
    QList<double> SaveMs, OpenMs;
    QList<double> Save50Ms;     // saves of 50-line plans (also in SaveMs)
    QStringList Violations;     // of the whole-database check
    int DuplicateCodes = 0;     // of those, document numbers used twice
    QStringList Problems;       // the errors' and lost updates' lines
    double Seconds = 0;         // wall time of the workstations
    int ThinkMs = 0;            // the mean pause between actions

    bool Sound() const { return Violations.isEmpty() && LostUpdates == 0 && Errors == 0; }
    // The figures as printed: documents per kind, refusals, percentiles.
    QString Report() const;
};

// The login of workstation Station (from 1).
QString StationLogin(int station);

// Fills Db for a run: the demo data's lists and documents, and one
// operator with every right per workstation, all with the password Key.
void Prepare(TDatabase &db, int stations, const QString &key);

// Starts Options.Stations copies of Program with ChildArgs followed by the
// connection string, the station number, seconds, rounds, a record file and
// the think time,
// waits for them, reads their records and checks Db. The children get Key
// in the environment (XIANGBO_LOADRUN_KEY) to log in with.
TResult Run(TDatabase &db, const QString &program, const QStringList &childArgs, const TOptions &options,
            const QString &key);

// The workstation's side: Args are what Run appended (connection string,
// station, seconds, rounds, record file, think time). Returns the exit code.
int RunStation(const QStringList &args);

// The value at Fraction (0..1) of the sorted Values; 0 when empty.
double Percentile(QList<double> values, double fraction);

} // namespace LoadRun
