#pragma once

#include "data/RecordSet.h"

// One print template row without its content.
struct RReport {
    int Id = 0;
    int GrpId = 0;
    QString Title;
};

// The print templates of one group, for the chooser's list; saves and
// deletes template rows.
class TReportSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TReportSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *GrpIdFld;
    TField *TitleFld;

    // "select Id,GrpId,Title from report where GrpId=:GroupId order by Title"
    int OpenGroup(int groupId);

    RReport AsData() const;
    void SetAsData(const RReport &report);

    // Updates Title and GrpId by Id when Id > 0, else inserts with a new Id
    // (written back). True when one row was written.
    static bool Save(RReport &report);
    static bool Delete(int id);
};
