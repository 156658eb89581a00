#pragma once

#include "data/RecordSet.h"
#include "data/TableClass.h"

// The shared part of the small organisation tables: an integer key Id given
// as max(Id)+1 at insert, the list opened with "select * from <table>
// order by Id", saves by Id and deletes by Id. Deletes let a refusal of the
// database pass as EDatabaseError, so each list words it itself.
class TOrgTableSet : public TRecordSet {
    Q_OBJECT
public:
    TOrgTableSet(const QString &table, const QString &openSql, QObject *owner = nullptr);

    const QString &TableName() const { return table_; }
    // The list's own open statement.
    const QString &OpenStatement() const { return openSql_; }
    void OpenAll() { OpenSql(openSql_); }

    // "delete from <table> where Id=:Id"; true when one row went.
    bool DeleteById(int id);

    TField *IdFld;

protected:
    // Update by Id when Id > 0, else insert with a new Id written back.
    // A text longer than its column is refused with a message naming the
    // field (a server column would refuse it with a database error).
    bool SaveColumns(int &id, const TColumnValues &columns);
    // Locates the row of Id (editing it) or appends one, runs Assign, posts.
    template <class AssignFn>
    void WriteById(int id, AssignFn assign)
    {
        WriteRecordRow(*dataSet_, id, [&] {
            IdFld->SetValue(id);
            assign();
        });
    }

private:
    QString table_;
    QString openSql_;
};
