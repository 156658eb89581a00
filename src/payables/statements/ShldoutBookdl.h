#pragma once

#include "payables/statements/ShldoutBook.h"

#include <QList>

struct RInv;

// One row of the payables ledger (the current one of TShldoutBookdl).
struct RShldoutBookdl {
    QVariant BizDate;
    QString Brief;
    QVariant InFund, OutFund, BalanceFund;
    int BillId = 0;
    int TypeId = 0;
    QString BillCode, BillNote, DeptName;
    int dlId = 0;
    int WareId = 0;
    QString WareS[12];
    QVariant Qty, Price;
    QString dlNote;
    QVariant InvDone, InvUndo;
    QVariant InvDate;
    QString InvNo;
    int InvId = 0;
    // The row's signed amount (arrival lines and invoice rows).
    QVariant Fund;
};

// "应付明细账": the statement with one row per arrival line and the split
// of the arrival amounts into invoiced ("已开") and not yet invoiced ("未开").
// The split follows the fund summary's rule (TInvFundCalc): a line invoiced
// after the period is "未开" in it, and a line of an earlier period
// invoiced in this one gets an invoice row (TypeId 4, on the invoice's date)
// that moves its amount from "未开" to "已开" without touching the balance.
// A line covered by several invoice lines is listed once, with the first
// invoice made.
class TShldoutBookdl : public TShldoutBook {
    Q_OBJECT
public:
    explicit TShldoutBookdl(QObject *owner = nullptr);

    TField *dlIdFld;
    TField *WareIdFld;
    TField *WareSFld[12];
    TField *QtyFld;
    TField *PriceFld;
    TField *dlNoteFld;
    TField *InvDoneFld;  // "发票|已开金额"
    TField *InvUndoFld;  // "发票|未开金额"
    TField *InvDateFld;  // "发票|开票日期"
    TField *InvNoFld;    // "发票|发票号码"
    TField *InvIdFld;    // hidden
    TField *FundFld;     // hidden: the row's signed amount

    // OnProgress (count, position) after each row.
    int OpenWhere() override;
    int PrintTemplate() const override { return 1050; }

    // The current row.
    RShldoutBookdl AsData() const;

    // Whether a row may go onto a new invoice: an arrival line without one.
    static bool NeedsInvoice(const RShldoutBookdl &row);
    // "生成发票单": an unsaved invoice of Supplier dated today with one line
    // per row that needs one (the arrival line, its goods, quantity, price,
    // the line's own amount and remark); Dropped counts the rows left out.
    static RInv NewInvoice(int supplierId, const QString &supplierName, const QList<RShldoutBookdl> &rows,
                           int &dropped);

    // The invoiced and not yet invoiced arrival amounts as of the day before
    // Begin: the fund summary's opening figures (TInvFundCalc's rule).
    static void OpeningInvoiceSplit(int supplierId, const QDate &begin, double &done, double &undo);
};
