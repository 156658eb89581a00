#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TMemDataSet;

// The shared steps of the table classes: keys assigned by the program as the
// largest existing value plus 1, saves that update by Id when Id > 0 and
// insert otherwise, deletes by Id, and the in-memory AsData write.

using TColumnValues = QList<QPair<QString, QVariant>>; // column as written in SQL ("[Note]"), value

// "select max(<KeyColumn>) from <Table>" + 1; 1 for an empty table.
int NextId(const QString &table, const QString &keyColumn = QStringLiteral("Id"));

// "update <Table> set A=:A,... where Id=:Id" when Id > 0, else
// "insert into <Table>(A,...,Id)values(:A,...,:Id)" with a new Id, which is
// written back to Id. True when exactly one row was written.
bool SaveRecord(const QString &table, int &id, const TColumnValues &columns);

// "delete from <Table> where Id=:Id"; true when one row went. A refusal by
// the database's references is shown with ShowRefError and gives false.
bool DeleteRecord(const QString &table, int id);

// Writes one record into the in-memory rows: the row with that Id is edited,
// or a new row is appended when none has it; Assign sets the fields.
template <class AssignFn>
void WriteRecordRow(TMemDataSet &ds, int id, AssignFn assign);

#include "data/MemDataSet.h"

template <class AssignFn>
void WriteRecordRow(TMemDataSet &ds, int id, AssignFn assign)
{
    if (!ds.Active())
        ds.CreateDataSet();
    if (ds.Locate(QStringLiteral("Id"), id))
        ds.Edit();
    else
        ds.Append();
    assign();
    ds.Post();
}
