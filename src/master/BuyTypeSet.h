#pragma once

#include "data/QuerySet.h"

struct RBuyType {
    int Id = 0;
    QString Name;
};

// buytype, read only: the arrival types that come with the database. Their
// Sign is applied by the queries over arrivals; SignOf reads it for lines
// not stored yet.
class TBuyTypeSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TBuyTypeSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *NameFld;

    // "select * from buytype order by Id".
    void OpenAll();
    // The Sign of arrival type TypeId: -1 for a return, else 1 (also for
    // no type).
    static int SignOf(int typeId);
    RBuyType Current() const { return {IdFld->AsInteger(), NameFld->AsString()}; }
};
