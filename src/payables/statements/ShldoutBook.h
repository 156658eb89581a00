#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QDate>

// The conditions of a payables statement: one supplier and a period.
class TShldoutBookWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TShldoutBookWhere(QObject *owner = nullptr);

    TField *SupplierIdFld;
    TField *BeginDateFld;
    TField *EndDateFld;

    // Sets all three at once.
    void Set(int supplierId, const QDate &begin, const QDate &end);
};

// "应付对账单": one supplier's payables of a period, one row per document,
// with a running balance. The first row (TypeId -1, dated the day before
// the period) holds everything before it; then arrivals (1), other payables
// (3), payments and their discounts (2), by date, then by the time each was
// first saved, payables before payments. Nothing is filtered by audit state,
// and every document counts even when its department is gone, so the last
// balance is what the supplier is owed at the end of the period.
class TShldoutBook : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TShldoutBook(QObject *owner = nullptr);
    ~TShldoutBook() override;

    // Row types of TypeIdFld.
    enum : int { OpeningRow = -1, ArrivalRow = 1, PaymentRow = 2, ShldoutRow = 3, InvoiceRow = 4 };

    TField *BizDateFld;
    TField *BriefFld;
    TField *InFundFld;      // "应付款|增加"
    TField *OutFundFld;     // "应付款|减少"
    TField *BalanceFundFld; // "应付款|结余"
    TField *BillIdFld;
    TField *TypeIdFld;
    TField *BillCodeFld;
    TField *BillNoteFld;
    TField *DeptNameFld;

    TShldoutBookWhere *Where() const { return where_; }

    // Fills the statement from Where(); returns the number of rows (the
    // opening row included). LostTime holds the milliseconds it took.
    virtual int OpenWhere();

    // The print template of the statement.
    virtual int PrintTemplate() const { return 1012; }

    // The balance the supplier is owed at the end of the day before Begin.
    static double OpeningBalance(int supplierId, const QDate &begin);

protected:
    // For the ledger: the common fields are added by the caller.
    struct TNoFields {};
    TShldoutBook(QObject *owner, TNoFields);
    void AddCommonFields();

private:
    TShldoutBookWhere *where_;
};
