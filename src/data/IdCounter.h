#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TDatabase;

// Ids of documents and their lines that are never handed out twice. Each
// table keeps the largest id it ever gave in table idcounter, so that a
// document or line deleted as the newest one does not pass its id to the
// next: a copy still open elsewhere, a payment line or a termination mark
// that named the old row can never land on a new one.
//
// A table whose id the counters hand out, and the columns of other tables
// that hold such an id (they decide where a counter starts on an upgrade).
struct TCountedTable {
    QString Table;
    QString Column; // Id of a header, dlId of a line table
    QList<QPair<QString, QString>> References; // (table, column)
};

// Every counted table: the document headers and line tables.
const QList<TCountedTable> &CountedTables();

// Takes Count consecutive new ids of Table's key column and returns the
// first. Call it inside the transaction that writes the rows: a rollback
// gives the ids back with it, and on the server the counter row stays
// locked until the commit, so saves taking ids of one table wait for each
// other. Ids already stored (rows written without the counter, such as an
// older backup restored or generated demo rows) are skipped: the counter
// never hands out an id at or below the table's largest one.
int TakeNewIds(TDatabase &db, const QString &table, const QString &column, int count = 1);

// Upgrade step: moves each counter past the largest id its table holds and
// past every id another table still names (links to lines deleted before
// the counters existed must not find a new line), and removes termination
// marks of lines that no longer exist.
void StartIdCounters(TDatabase &db);
