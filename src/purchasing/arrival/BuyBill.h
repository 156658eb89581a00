#pragma once

#include "purchasing/shared/BillStore.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"

#include <QHash>
#include <QList>
#include <QPair>

struct RApp;
struct ROrder;
struct RPlan;
struct RWare;
class TBuydlSet;

// One line of a goods arrival: the goods received, at what price and tax
// rate, and the order, plan and application lines it delivers.
struct RBuydl : RBillLine {
    // The line's tax rate as the editor held it when saved; written, never
    // read back (reports take the header's TaxRate).
    QVariant Tax;
    QVariant PurePrice; // Price / (1 + Tax%), display only
    QVariant PureFund;  // Fund / (1 + Tax%), display only
    QString AppCode;    // display: the application's Code
    QString PlanCode;   // display: the plan's Code
    QString OrderCode;  // display: the order's Code
    int AppdlId = 0;    // 0: not from an application
    int PlandlId = 0;   // 0: not from a plan
    int OrdlId = 0;     // 0: not against an order line
};
using RBuydls = QList<RBuydl>;

// Goods received from one supplier. TotalFund is stored without the type's
// sign; every reader multiplies by buytype.Sign (a return, Sign -1, lowers
// arrived quantities, list totals and payables).
struct RBuy : RBillHead {
    QString OldCode;      // the supplier's delivery-note number ("单号")
    int DeptId = 0;       // required; -1 or 0: none
    int TypeId = 1;       // required; buytype.Id, 1 for a new arrival
    int BuymanId = 0;     // required; -1 or 0: none
    int SupplierId = 0;   // required; -1 or 0: none
    QString DeptName;     // filled on load
    QString TypeName;     // filled on load
    QString BuymanName;   // filled on load
    QString SupplierName; // filled on load
    int TaxRate = 0;      // whole percent; prices include tax
    QVariant TotalFund;   // sum of the lines' Fund, written on every save
    RBuydls Lines;
};
using RBuys = QList<RBuy>;

struct TBuyTraits {
    using Bill = RBuy;
    using Line = RBuydl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RBuy &bill, TDBParameters &values);
    static void LineValues(const RBuydl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RBuy &bill);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RBuydl &line);
    static void ReadTotals(const TBillWrite &w, RBuy &bill);
};

// The store of goods arrivals (buy, buydl, numbers "AR", audit right 1017).
// Unlike the order, an unaudited arrival may be changed by any operator (the
// update binds the arrival's own maker); deleting stays the maker's.
// Inspection and invoice lines point at arrival lines (BuydlId): such a line,
// or an arrival holding one, cannot be deleted; the inspection message comes
// first. Payments naming the arrival do not block.
class TBuyBill2 : public TBillStore<TBuyTraits>
{
  public:
    using TBillStore<TBuyTraits>::CanDeleteLine;
    // The check for the current line of the editor's line set; true when
    // the set is empty or the line was never saved.
    static bool CanDeleteLine(const TBuydlSet &lines, QString &message);
    // The audit toggle; when the audit statement does not touch the arrival,
    // shows "\r\n主表审核失败\t" before returning false.
    static bool CheckBill(RBuy &bill);
    // Deletes header and lines while not audited; only the maker may (the
    // update lets anyone change it, the delete does not): another operator
    // is refused with "操作员%1不是单据的编制人%2,不允许删除.".
    static bool DeleteBill(const RBuy &bill, QString &message);

    // The NewFrom operations: a new, unsaved arrival (type 1, no Code, line
    // Fund NULL and Tax 0) for the editor to open.

    // From a whole plan: its department and note, no supplier or buyer, tax
    // rate 0; per plan line quantity, price, note, the plan's Code and the
    // line as PlandlId.
    static void NewFromPlan(const RPlan &plan, RBuy &bill);
    // From a whole application: department and note, the applicant as
    // buyer, no supplier, tax rate 0; per line quantity, price, note, the
    // application's Code and line, and the plan link the line carries.
    static void NewFromApp(const RApp &app, RBuy &bill);
    // From ticked application tracking rows: department and note of the
    // first row, no buyer or supplier, TotalFund 0; per row the quantity not
    // yet arrived (ResidualQty), the price, note, application and plan
    // links. Rows with nothing left to receive are left out (Skipped, when
    // given, counts them). False (Bill untouched) when no row is left.
    static bool NewFromAppProgress(const RAppProgresses &rows, RBuy &bill, int *skipped = nullptr);
    // From an (audited) order: department, buyer, supplier, tax rate and
    // note; per order line its whole quantity (earlier arrivals are not
    // deducted), price, note, plan and application links, the order's Code
    // and the line as OrdlId.
    static void NewFromOrder(const ROrder &order, RBuy &bill);
    // From ticked order tracking rows: department, buyer, supplier, tax rate
    // and note of the first row, TotalFund 0; per row the remaining quantity
    // (ResidualQty), the order price, note, the order's Code and the order,
    // plan and application links. Rows with nothing left to receive
    // (completed or over-delivered) are left out (Skipped, when given,
    // counts them). False (Bill untouched) when no row is left.
    static bool NewFromOrderProgress(const ROrderProgresses &rows, RBuy &bill, int *skipped = nullptr);

    // The lines the arrival picker appends (note empty, Fund NULL, Tax 0):
    // a goods row gives the goods only; an order tracking row its remaining
    // quantity (ResidualQty), the order price, OrderCode, PlanCode, AppCode
    // and the three links; a plan tracking row the planned quantity
    // (PlanQty), no price, PlanCode and PlandlId.
    static RBuydl LineFromWare(const RWare &ware);
    static RBuydl LineFromOrderProgress(const ROrderProgress &row);
    static RBuydl LineFromPlanProgress(const RPlanProgress &row);

    // For the editor's warning about over-delivery: per order line of
    // OrdlIds, the ordered quantity minus what all arrivals except
    // ExceptArrivalId (0: none) delivered, signed by the arrival type.
    // Order lines that no longer exist are left out.
    static QHash<int, double> OrderLinesRemaining(const QList<int> &ordlIds, int exceptArrivalId);

    // The named values of the arrival's print template (1001) besides its
    // lines: Code, UserCode, BizDate, Dept, Type, Supplier, SupplierLinkman,
    // SupplierTel, SupplierFax, SupplierAddr, SupplierBank, SupplierAccName,
    // SupplierBankId (read from the supplier), Buyman, TotalFund, Billman,
    // BillTime, Checkman, CheckTime, Note; dates as text.
    static QList<QPair<QString, QString>> PrintValues(const RBuy &bill);
};
