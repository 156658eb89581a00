#pragma once

#include "purchasing/shared/BillStore.h"

#include <QList>
#include <QSet>

struct RBuy;
struct RBuyDetail;

// One line of a quality inspection: the arrival line it inspected and what
// was found. Only BuydlId, UnQty, Quatxt, Trtmnt and dlNote are stored; the
// goods, quantities and amounts, supplier and document numbers are the
// arrival line's, read by join (empty when that line no longer exists).
struct RQuadl : RBillLine {
    int BuydlId = 0;     // the inspected arrival line (buydl.dlId)
    QVariant Tax;        // not used
    QVariant PurePrice;  // not used
    QVariant BuyDate;    // the arrival's date
    int SupplierId = 0;  // the arrival's supplier
    QString SupplierName;
    QVariant UnQty;      // unqualified quantity; NULL or 0: everything passed
    QString Quatxt;      // what was found
    QString Trtmnt;      // what was done about it
    QString PlanCode;
    QString OrderCode;
    QString AppCode;
};
using RQuadls = QList<RQuadl>;

// A quality inspection. It has no department, supplier or goods of its own.
// Its remark is kept in Note (stored in the column Notes).
struct RQua : RBillHead {
    QString UserCode;    // the inspection report number ("检验单号")
    int HandmanId = 0;   // the inspector; required (-1 or 0: none)
    QString HandmanName; // filled on load
    QVariant TotalFund;  // sum of the arrival amounts of the lines, written on every save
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

// The store of quality inspections (buqualifrm, buqualifrmdl, numbers "QA",
// audit right 1070). Nothing points at inspection lines, so deleting has no
// reference check; an inspection line in turn keeps its arrival line from
// being deleted (the arrival's own check).
class TQuaBill2 : public TBillStore<TQuaTraits>
{
  public:
    // Refuses before any database work what an inspection may not be: no
    // inspector ("\r\n必须填写以下项目: 经手"), and the line problems below,
    // all in one message; else the shared save, whose sole-link check
    // refuses a BuydlId already held by another inspection.
    static bool SaveBill(RQua &bill, QString &message);

    // The refusals of the lines: "\r\n明细不能为空,至少需要添加一条记录"
    // without lines; for every ordered pair of positions i != j (from 1)
    // inspecting the same arrival line "\r\n明细第 i 行与第 j 行的记录重复.",
    // so each duplicate pair is named twice. Empty when the lines are fine.
    static QString LineProblems(const RQuadls &lines);

    // An unsaved inspection made from Arrival: one line per arrival line
    // not yet in InspectedLines(). *Inspected (optional) counts the skipped
    // ones. Returns false and leaves Bill alone when nothing is left.
    static bool NewFromArrival(const RBuy &arrival, RQua &bill, int *inspected = nullptr);

    // The subset of BuydlIds already held by an inspection line.
    static QSet<int> InspectedLines(const QList<int> &buydlIds);

    // The line the picker appends for an arrival line detail: its date,
    // supplier, goods, quantity, price, amount and order and plan numbers,
    // note empty.
    static RQuadl LineFromDetail(const RBuyDetail &detail);
};
