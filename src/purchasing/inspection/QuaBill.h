#pragma once

#include "purchasing/shared/BillStore.h"

#include <QList>
#include <QSet>

struct RBuy;
struct RBuyDetail;

// A buqualifrmdl row. Stored: BuydlId, UnQty, Quatxt, Trtmnt, dlNote; the
// other members come from the linked buydl row when loaded (empty once
// that row is gone).
struct RQuadl : RBillLine {
    int BuydlId = 0;     // the inspected arrival line (buydl.dlId)
    QVariant Tax;        // not used
    QVariant PurePrice;  // not used
    QVariant BuyDate;    // the arrival's date
    int SupplierId = 0;  // the arrival's supplier
    QString SupplierName;
    QVariant UnQty;      // NULL or 0: no failed units
    QString Quatxt;      // findings
    QString Trtmnt;      // treatment
    QString PlanCode;
    QString OrderCode;
    QString AppCode;
};
using RQuadls = QList<RQuadl>;

// A buqualifrm row with its lines. No DeptId or SupplierId columns; Note
// maps to the column Notes.
struct RQua : RBillHead {
    QString UserCode;    // report number typed by the user
    int HandmanId = 0;   // the inspector; required (-1 or 0: none)
    QString HandmanName; // filled on load
    QVariant TotalFund;  // Σ line Fund, recomputed by SaveBill
    RQuadls Lines;
};

struct TQuaTraits {
    using Bill = RQua;
    using Line = RQuadl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RQua &bill, TDBParameters &values);
    static void LineValues(const RQuadl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RQua &bill);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RQuadl &line);
    static void ReadTotals(const TBillWrite &w, RQua &bill);
};

// Store of buqualifrm/buqualifrmdl (prefix "QA", right 1070). No table
// references buqualifrmdl, so DeleteBill checks nothing; TBuyBill2 checks
// buqualifrmdl.BuydlId before removing an arrival line.
class TQuaBill2 : public TBillStore<TQuaTraits>
{
  public:
    // Validates first without touching the database (HandmanId, then
    // LineProblems; one combined message), then runs the shared save.
    static bool SaveBill(RQua &bill, QString &message);

    // Messages for an empty line list and for each ordered pair (i, j),
    // i != j, of 1-based positions sharing a BuydlId; empty when none.
    static QString LineProblems(const RQuadls &lines);

    // An unsaved inspection made from Arrival: one line per arrival line
    // not yet in InspectedLines(). *Inspected (optional) counts the skipped
    // ones. Returns false and leaves Bill alone when nothing is left.
    static bool NewFromArrival(const RBuy &arrival, RQua &bill, int *inspected = nullptr);

    // The subset of BuydlIds already held by an inspection line.
    static QSet<int> InspectedLines(const QList<int> &buydlIds);

    // A new line for Detail, copying its display columns; dlNote empty.
    static RQuadl LineFromDetail(const RBuyDetail &detail);
};
