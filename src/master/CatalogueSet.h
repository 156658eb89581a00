#pragma once

#include "data/QuerySet.h"

#include <QList>
#include <QString>

// One node of a stored tree (goods catalogues, districts): the row of the
// flat table plus the path shown to users. Id is -1 for the fixed nodes of a
// browse tree and when nothing is selected, 0 for a node not stored yet.
struct RCatalogueRow {
    int Id = 0;
    QString Code; // dotted path "1.2.5.", recomputed at every save
    QString Name;
    QString Note;
    QString Path; // "\A\B\" from the root down
    int SlfId = 0; // pre-order position at the last save, from 1
    int PrtId = 0; // parent's SlfId, 0 at top level
};

// A tree row as the record type of its tree (districts, goods catalogues).
template <class Rec>
Rec RowAs(const RCatalogueRow &row)
{
    Rec rec;
    static_cast<RCatalogueRow &>(rec) = row;
    return rec;
}

// The table of one tree and the column of the rows that point into it.
struct TCatalogueTable {
    QString Table;          // "wareclass"
    QString RefTable;       // "ware"
    QString RefColumn;      // "ClassId"
    QString BlankNameText;  // the warning for a node without a name (bare text)
    QString NewNodeCaption; // caption of a node added in the tree
    bool SkipBlankNames;    // whether loading leaves out rows without a name
};

namespace catalogue {
const TCatalogueTable &WareClassTable();
const TCatalogueTable &DistrictTable();
} // namespace catalogue

// Numbers the nodes of one tree listed in pre-order: SlfId is the 1-based
// position, PrtId the parent's SlfId (0 at top level) and Code the parent's
// code followed by "<SlfId>.". Parents[i] is the index of node i's parent in
// the list, or -1 at top level; a parent always comes before its children.
void NumberCatalogue(const QList<RCatalogueRow *> &rows, const QList<int> &parents);

// Index of the first node whose name is blank after trimming, or -1.
int FirstBlankName(const QList<RCatalogueRow *> &rows);

// Stores the whole tree in one transaction: rows no longer in the list are
// deleted (their referencing rows cleared first), all codes are nulled, then
// each row is updated or inserted. A blank name shows the table's warning
// and stores nothing (false). A statement that does not touch exactly one
// row rolls everything back and throws "保存失败, 没有返回成功值."; any
// other failure rolls back and propagates. New rows get their Ids only when
// the whole save succeeded, so a failed save can be retried.
bool SaveCatalogueRows(const TCatalogueTable &table, const QList<RCatalogueRow *> &rows);

// Reads a tree table ordered by SlfId; Path starts as the name.
class TCatalogueSet : public TQuerySet {
    Q_OBJECT
public:
    TCatalogueSet(const TCatalogueTable &table, QObject *owner = nullptr);

    const TCatalogueTable &Table() const { return table_; }
    // "select Id, Code, Name, Note, SlfId, PrtId, Name as Path from <table> order by SlfId"
    int Open();
    void ReadRow(RCatalogueRow &row) const;

    TField *IdFld;
    TField *CodeFld;
    TField *NameFld;
    TField *NoteFld;
    TField *PathFld;
    TField *SlfIdFld;
    TField *PrtIdFld;

private:
    const TCatalogueTable &table_;
};

// Pointers to the common part of a list of node records of any kind.
template <class R>
QList<RCatalogueRow *> CatalogueRowPointers(QList<R> &rows)
{
    QList<RCatalogueRow *> result;
    result.reserve(rows.size());
    for (R &row : rows)
        result << &row;
    return result;
}
