#pragma once

#include "purchasing/shared/BillStore.h"

#include <QList>
#include <QPair>

class TPlandlSet;

// One line of a purchase plan. Spare is the record's number slot that the
// plan does not use (the order keeps its discount there).
struct RPlandl : RBillLine {
    QVariant Spare;
};
using RPlandls = QList<RPlandl>;

// A purchase plan: a department's request for goods by a date.
struct RPlan : RBillHead {
    QString PlanName;
    QString BatchNo;
    int DeptId = 0;
    int TypeId = 0;    // plan type; 0 = none
    QString DeptName;  // filled on load
    QString TypeName;  // filled on load
    QVariant TimeLimit; // date or NULL
    RPlandls Lines;
};

struct TPlanTraits {
    using Bill = RPlan;
    using Line = RPlandl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RPlan &plan, TDBParameters &values);
    static void LineValues(const RPlandl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RPlan &plan);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RPlandl &line);
};

// The store of purchase plans (buplanfrm, buplanfrmdl, numbers "PL", audit
// right 1056). Nothing downstream may point at a line it deletes: its lines
// are referenced by applications, inquiries, orders and arrivals.
class TPlanBill2 : public TBillStore<TPlanTraits> {
public:
    using TBillStore<TPlanTraits>::CanDeleteLine;
    // The check for the current line of the editor's line set.
    static bool CanDeleteLine(const TPlandlSet &lines, QString &message);

    // The named values the plan's print template (1054) reads besides its
    // lines: Code, PlanName, Dept, BizDate, TimeLimit, BatchNo, Billman,
    // BillTime, Checkman, CheckTime, Note; dates as text.
    static QList<QPair<QString, QString>> PrintValues(const RPlan &plan);
};
