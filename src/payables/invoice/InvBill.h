#pragma once

#include "purchasing/shared/BillStore.h"

#include <QList>
#include <QPair>

struct RBuyDetail;

// One line of a purchase invoice: the arrival line it covers. Only BuydlId
// and dlNote are stored; goods, quantity, price and amount are the arrival
// line's own current values, read by join and unsigned (a return's line
// shows its positive values).
struct RInvdl : RBillLine {
    int BuydlId = 0;    // the covered arrival line (buydl.dlId)
    // The arrival type's sign: -1 for a return line, whose amount the
    // invoice's TotalFund counts negative (as the payables sums do). The
    // store reads it afresh on every save.
    int Sign = 1;
    QVariant Tax;       // not filled
    QVariant PurePrice; // not filled
    QString OrderCode;
    QString PlanCode;
    QString AppCode;
};
using RInvdls = QList<RInvdl>;

// A purchase invoice received from a supplier. Its date is InvDate (the
// table has no BizDate; the common BizDate is not stored).
struct RInv : RBillHead {
    QString InvCode;    // "发票代码"
    QString InvNo;      // "发票号码"; required
    QVariant InvDate;   // "开票日期"
    int SupplierId = 0; // required (-1 or 0: none)
    QString SupplierName;
    int HandmanId = 0; // required (-1 or 0: none)
    QString HandmanName;
    QVariant TotalFund; // sum of the lines' Fund in "0.00", written on every save
    // Who let the invoice be saved while its lines differed from their
    // orders or arrivals, and when (the three-way match); empty when it
    // matched at its last save.
    QString MatchMan;
    QVariant MatchTime;
    RInvdls Lines;
};

struct TInvTraits {
    using Bill = RInv;
    using Line = RInvdl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RInv &bill, TDBParameters &values);
    static void LineValues(const RInvdl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RInv &bill);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RInvdl &line);
    static void ReadTotals(const TBillWrite &w, RInv &bill);
};

// The store of purchase invoices (buinvfrm, buinvfrmdl, numbers "IV", audit
// right 1066). Nothing points at invoice lines, so deleting has no reference
// check; deleting an invoice makes its arrival lines uninvoiced again. An
// invoice line keeps its arrival line from being deleted (the arrival's own
// check).
class TbuInvBill2 : public TBillStore<TInvTraits>
{
  public:
    // Refuses before any database work, all in one message: the required
    // items ("\r\n必须填写以下项目: " with 供货方, 发票号码, 经手 as missing)
    // and the line problems below; else saves as every document does, with
    // TotalFund the sum of the lines' Fund in "0.00", a return line's
    // counted negative. An arrival line another invoice covers already is
    // refused ("\r\n明细第 %1 行: 发票单%2已引用此到货记录, 不能重复开票.").
    static bool SaveBill(RInv &bill, QString &message);

    // The captions of the required items missing, in their order (供货方,
    // 发票号码, 经手).
    static QStringList MissingItems(const RInv &bill);

    // "\r\n明细不能为空,至少需要添加一条记录" without lines; for every ordered
    // pair of positions i != j (from 1) covering the same arrival line
    // "\r\n明细第 i 行与第 j 行的记录重复.", so each pair is named twice.
    static QString LineProblems(const RInvdls &lines);

    // The line the picker appends for an arrival line detail: the arrival
    // line's goods and its own (unsigned) quantity, price and amount, its
    // type's sign, order and plan numbers, note empty.
    static RInvdl LineFromDetail(const RBuyDetail &detail);

    // The print variables of Bill: its numbers, the invoice date as BizDate,
    // the supplier with its contact and bank details as stored now, the
    // handler, total, stamps and remark.
    static QList<QPair<QString, QString>> PrintValues(const RInv &bill);
};
