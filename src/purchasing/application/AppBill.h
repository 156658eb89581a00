#pragma once

#include "purchasing/shared/BillStore.h"
#include "purchasing/tracking/PlanProgress.h"

#include <QList>
#include <QPair>

class TAppdlSet;
struct RPlan;
struct RWare;

// One line of a purchase application: the goods, who buys them and the plan
// line it was taken from.
struct RAppdl : RBillLine {
    QVariant Spare;
    QVariant PrePrice; // "上次单价", typed by the user
    QString Purpose;
    QVariant Deadline; // date or NULL
    int BuymanId = 0;  // 0: no buyer
    QString BuymanName;
    QString PlanCode;  // display: the plan's Code
    int PlandlId = 0;  // 0: not from a plan
};
using RAppdls = QList<RAppdl>;

// A purchase application: a department's and an applicant's request.
struct RApp : RBillHead {
    QString AppName;
    QString AppCode;
    QString AppmanName; // filled on load
    int AppmanId = 0;   // required; -1 or 0: none
    int DeptId = 0;
    QString DeptName; // filled on load
    QVariant TimeLimit;
    RAppdls Lines;
};

struct TAppTraits {
    using Bill = RApp;
    using Line = RAppdl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RApp &app, TDBParameters &values);
    static void LineValues(const RAppdl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RApp &app);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RAppdl &line);
};

// The store of purchase applications (buappfrm, buappfrmdl, numbers "AP",
// audit right 1064). Its lines are referenced by inquiries, orders and
// arrivals; a whole application used only by inquiries may still be deleted.
class TAppBill2 : public TBillStore<TAppTraits> {
public:
    using TBillStore<TAppTraits>::CanDeleteLine;
    // The check for the current line of the editor's line set.
    static bool CanDeleteLine(const TAppdlSet &lines, QString &message);

    // A new application from a whole plan: its department and note, one line
    // per plan line with the full plan quantity, no price, and the buyer of
    // the goods' own catalogue node (as the picker gives).
    static void NewFromPlan(const RPlan &plan, RApp &app);
    // A new application from ticked plan tracking rows: department and note
    // of the first row, one line per row with the remaining quantity (plan
    // minus arrived), the plan price and Fund and the buyer of the goods.
    // Rows with nothing left to receive are left out (Skipped, when given,
    // counts them). False (App untouched) when no row is left.
    static bool NewFromPlanProgress(const RPlanProgresses &rows, RApp &app, int *skipped = nullptr);

    // "指定采购员...": Buyer (0: none) as the buyer of line dlId, in any
    // state and by any operator. The application's version moves as with a
    // save, so that a copy opened before cannot write the old buyer back.
    // False when the line is gone.
    static bool SetLineBuyer(int dlId, int buyerId);

    // The lines the application picker appends: a goods row (quantity
    // empty) or a plan tracking row (the full plan quantity, the plan's
    // Code and line); both with the buyer of the goods' own catalogue node.
    static RAppdl LineFromWare(const RWare &ware);
    static RAppdl LineFromPlanProgress(const RPlanProgress &row);

    // The named values of the application's print template (1065) besides
    // its lines: Code, AppName, Dept, BizDate, TimeLimit, AppCode,
    // AppmanName, Billman, BillTime, Checkman, CheckTime, Note; dates as text.
    static QList<QPair<QString, QString>> PrintValues(const RApp &app);
};
