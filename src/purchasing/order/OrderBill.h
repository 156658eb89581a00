#pragma once

#include "purchasing/shared/BillStore.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"

#include <QList>
#include <QPair>

struct RApp;
struct RInquiry;
struct RInquirydl;
struct RPlan;
struct RWare;
class TOrderdlSet;

// One line of a purchase order: the goods, quantity and price agreed with
// the supplier, and the plan and application lines it serves.
struct ROrderdl : RBillLine {
    // Factor for the order list and tracking amounts only; NULL when never
    // typed (those amounts then count it as 1). Fund stays Qty x Price.
    QVariant Discount;
    QString PlanCode; // display: the plan's Code
    QString AppCode;  // display: the application's Code
    int PlandlId = 0; // 0: not from a plan
    int AppdlId = 0;  // 0: not from an application
};
using ROrderdls = QList<ROrderdl>;

// A purchase order to one supplier.
struct ROrder : RBillHead {
    QString OldCode;      // the user's own number ("单号")
    int DeptId = 0;       // required; -1 or 0: none
    int TypeId = 1;       // required; 1 for a new order
    int BuymanId = 0;     // required; -1 or 0: none
    int SupplierId = 0;   // required; -1 or 0: none
    QString DeptName;     // filled on load
    QString TypeName;     // filled on load
    QString BuymanName;   // filled on load
    QString SupplierName; // filled on load
    int TaxRate = 0;      // whole percent, passed on to arrivals
    QVariant TimeLimit;   // delivery deadline, date or NULL
    QString Paymethod;
    QVariant TotalFund; // sum of the lines' Fund, written on every save
    ROrderdls Lines;
};

struct TOrderTraits {
    using Bill = ROrder;
    using Line = ROrderdl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const ROrder &bill, TDBParameters &values);
    static void LineValues(const ROrderdl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, ROrder &bill);
    static void ReadLine(const BillStore::TLineReader &reader, int row, ROrderdl &line);
    static void ReadTotals(const TBillWrite &w, ROrder &bill);
};

// The store of purchase orders (buorderfrm, buorderfrmdl, numbers "OD",
// audit right 1055). Arrival lines point at order lines (buydl.OrdlId): a
// line or an order used by an arrival cannot be deleted, and the message
// names the arrival's number.
class TOrderBill2 : public TBillStore<TOrderTraits>
{
  public:
    using TBillStore<TOrderTraits>::CanDeleteLine;
    // The check for the current line of the editor's line set; true when
    // the set is empty or the line was never saved.
    static bool CanDeleteLine(const TOrderdlSet &lines, QString &message);

    // The NewFrom operations: a new, unsaved order (type 1, tax rate 0, no
    // Code, Fund of the lines NULL) for the editor to open.

    // From a whole plan: its department and note, no supplier or buyer; per
    // plan line the quantity, price, note, discount 1, the plan's Code and
    // the line as PlandlId.
    static void NewFromPlan(const RPlan &plan, ROrder &bill);
    // From a whole application: department, note and deadline, the
    // applicant as buyer, no supplier; per line quantity, price, note,
    // discount 1, the application's Code and line, and the plan link the
    // line carries.
    static void NewFromApp(const RApp &app, ROrder &bill);
    // From an inquiry (a whole one, or TInquiryPriceMgr::AsInquiry: the
    // ticked rows at their executed prices): department, buyer, supplier and
    // note of the inquiry; per line quantity, price, note, discount 1 and
    // the plan and application links the line carries. No link to the
    // inquiry is kept.
    static void NewFromInquiry(const RInquiry &inquiry, ROrder &bill);
    // From ticked application tracking rows: department and note of the
    // first row, no supplier or buyer; per row the quantity not yet ordered
    // (OrderReQty), no price, the note, plan and application links. Rows
    // with nothing left to order are left out (Skipped, when given, counts
    // them). Returns false (Bill untouched) when no row is left.
    static bool NewFromAppProgress(const RAppProgresses &rows, ROrder &bill, int *skipped = nullptr);
    // From ticked plan tracking rows (the plan tracking screen's "generate
    // order"): department and note of the first row; per row the quantity
    // not yet ordered (OrderReQty), the plan price, discount 1, the plan's
    // Code and PlandlId. Rows with nothing left to order are left out
    // (Skipped, when given, counts them). Returns false (Bill untouched)
    // when no row is left.
    static bool NewFromPlanProgress(const RPlanProgresses &rows, ROrder &bill, int *skipped = nullptr);

    // The lines the order picker appends (note empty, Fund NULL, discount
    // NULL): a goods row gives the goods only; a plan tracking row the plan
    // quantity (PlanQty), no price, PlanCode and PlandlId; an application
    // tracking row the applied quantity (AppQty), no price, AppCode,
    // AppdlId, PlanCode and PlandlId; an inquiry line its quantity and
    // (quoted) price with its plan and application links.
    static ROrderdl LineFromWare(const RWare &ware);
    static ROrderdl LineFromPlanProgress(const RPlanProgress &row);
    static ROrderdl LineFromAppProgress(const RAppProgress &row);
    static ROrderdl LineFromInquiryLine(const RInquirydl &line);

    // The inquiry lines of one supplier, of audited and unaudited inquiries
    // alike, newest inquiry first (the picker's "来自询价" source): each
    // with its goods texts, Qty, Price, note and the plan and application
    // links (Codes included); MastId is the inquiry's Id. All suppliers when
    // SupplierId < 1.
    static QList<RInquirydl> InquiryLinesOfSupplier(int supplierId);

    // The named values of the order's print template (1048) besides its
    // lines: Code, UserCode, Dept, BizDate, Supplier, SupplierLinkman,
    // SupplierTel, SupplierFax, SupplierAddr, SupplierBank, SupplierAccName,
    // SupplierBankId (read from the supplier), TypeName, Paymethod, Buyman,
    // TotalFund, TimeLimit, Billman, BillTime, Checkman, CheckTime, Note;
    // dates as text.
    static QList<QPair<QString, QString>> PrintValues(const ROrder &bill);
};
