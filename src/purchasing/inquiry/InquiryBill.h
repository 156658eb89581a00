#pragma once

#include "purchasing/shared/BillStore.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/PlanWareSums.h"

#include <QList>
#include <QPair>

struct RApp;
struct RPlan;
struct RWare;

// One line of a supplier inquiry: the goods asked for and their three
// prices. Price is the market survey price (the editor's unit price);
// MarketPrice and ExecutePrice are written by price management only, a
// save of the inquiry never touches them.
struct RInquirydl : RBillLine {
    QVariant MarketPrice;  // the supplier's quotation, number or NULL
    QVariant ExecutePrice; // the price agreed to buy at, number or NULL
    QString PlanCode;      // display: the plan's Code
    QString AppCode;       // display: the application's Code
    int PlandlId = 0;      // 0: not from a plan
    int AppdlId = 0;       // 0: not from an application
};
using RInquirydls = QList<RInquirydl>;

// A supplier inquiry: the prices one supplier was asked for.
struct RInquiry : RBillHead {
    QString OldCode;     // the user's own number
    int DeptId = 0;      // required; -1 or 0: none
    int SupplierId = 0;  // required; -1 or 0: none
    int BuymanId = 0;    // required; -1 or 0: none
    QString DeptName;     // filled on load
    QString SupplierName; // filled on load
    QString BuymanName;   // filled on load
    QVariant TaxRate;     // whole percent or NULL
    QVariant TimeLimit;   // date or NULL: prices valid until
    QVariant TotalFund;   // sum of the lines' Fund, written on every save
    RInquirydls Lines;
};

struct TInquiryTraits {
    using Bill = RInquiry;
    using Line = RInquirydl;
    static const TBillDescriptor &Descriptor();
    static void HeaderValues(const RInquiry &bill, TDBParameters &values);
    static void LineValues(const RInquirydl &line, TDBParameters &values);
    static void ReadHeader(const TMemDataSet &ds, RInquiry &bill);
    static void ReadLine(const BillStore::TLineReader &reader, int row, RInquirydl &line);
    static void ReadTotals(const TBillWrite &w, RInquiry &bill);
};

// The store of supplier inquiries (buinquiryfrm, buinquiryfrmdl, numbers
// "IQ", audit right 1058). Nothing downstream points at inquiry lines, so an
// unaudited inquiry and any of its lines may always be deleted: the
// inherited CanDeleteLine and CanDeleteBill always return true.
class TInquiryBill2 : public TBillStore<TInquiryTraits> {
public:
    // The NewFrom operations: a new, unsaved inquiry (no supplier, no buyer,
    // no validity date, no prices) for the editor to open.

    // From a whole plan: its department and note; per plan line its goods,
    // quantity, note, the plan's Code and the line as PlandlId.
    static void NewFromPlan(const RPlan &plan, RInquiry &bill);
    // The commands over tracking rows leave out the rows with nothing left
    // to order (all of it ordered already); Skipped, when given, counts
    // them, and they return false (Bill untouched) when no row is left.

    // From ticked plan tracking rows: department and note of the first row;
    // per row the plan quantity, note, plan Code and PlandlId.
    static bool NewFromPlanProgress(const RPlanProgresses &rows, RInquiry &bill, int *skipped = nullptr);
    // From ticked rows of the plan goods summary: no department, empty note;
    // per row the goods and its summed plan quantity, without plan links.
    static bool NewFromPlanWareSums(const RPlanWareSums &rows, RInquiry &bill, int *skipped = nullptr);
    // From a whole application: its department and note; per line its
    // quantity, note, plan Code and PlandlId, the application's Code as
    // AppCode and the line as AppdlId.
    static void NewFromApp(const RApp &app, RInquiry &bill);
    // From ticked application tracking rows: department and note of the
    // first row; per row the applied quantity, note, plan and application
    // Codes, PlandlId and AppdlId.
    static bool NewFromAppProgress(const RAppProgresses &rows, RInquiry &bill, int *skipped = nullptr);

    // The lines the inquiry picker appends. A goods row: the goods, no
    // quantity, empty note. A plan tracking row: goods, attributes, the plan
    // quantity, plan Code and PlandlId, empty note. An application tracking
    // row: goods, attributes, the applied quantity, plan and application
    // Codes, PlandlId and AppdlId, empty note.
    static RInquirydl LineFromWare(const RWare &ware);
    static RInquirydl LineFromPlanProgress(const RPlanProgress &row);
    static RInquirydl LineFromAppProgress(const RAppProgress &row);

    // The named values of the inquiry's print template (1055) besides its
    // lines: Code, UserCode, Dept, BizDate, Supplier, SupplierLinkman,
    // SupplierTel, SupplierFax, SupplierAddr, SupplierBank, SupplierAccName,
    // SupplierBankId (read from the supplier), Buyman, TimeLimit, TotalFund,
    // Billman, BillTime, Checkman, CheckTime, Note; dates as text.
    static QList<QPair<QString, QString>> PrintValues(const RInquiry &bill);
};
