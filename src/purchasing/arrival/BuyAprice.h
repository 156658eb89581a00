#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QVariant>

// Conditions of the average purchase price list; an empty field is no bound.
class TBuyApriceWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TBuyApriceWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *SupplierIdFld;
    TField *SupplierNameFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *ChecksFld; // true: audited arrivals only, false: unaudited only
};

// One goods row of the list.
struct RWare;

struct RBuyAprice {
    int WareId = 0;
    QString WareS[12]; // WareS01 ... WareS12
    QVariant Aprice;   // null when never bought (or no quantity)
    QVariant Lprice;   // price of the latest arrival line, null when none
    QVariant Tbill;
    QVariant Tfund;
    QVariant Ldate;

    const QString &WareS01() const { return WareS[0]; }
    const QString &WareS02() const { return WareS[1]; }
};

// Per goods: how often, how much and at which average price it was bought,
// and the price of its latest arrival line. Goods never bought are listed
// with empty figures.
class TBuyAprice : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TBuyAprice(QObject *owner = nullptr);

    TBuyApriceWhere *Where() const { return where_; }

    TField *WareIdFld;
    TField *WareSFld[12];
    TField *CataIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *ApriceFld;
    TField *TbillFld;
    TField *TfundFld;
    TField *TqtyFld;
    TField *LpriceFld;
    TField *LdateFld;

    // Fills the rows from the conditions of Where. Quantities and amounts
    // carry the arrival type's sign (a return lowers them). Without any
    // arrival condition every goods is listed (the goods picker's list);
    // with one (period, supplier, department, buyer, audit state) only the
    // goods with an arrival line that meets them. OnProgress (count, row)
    // fires after each goods row.
    void OpenWhere();
    // The three statements OpenWhere runs: the arrival sums per goods and
    // the goods, each with a WHERE clause (or nothing) in place, and the
    // latest arrival line of every goods.
    static QString SumsSql(const QString &where);
    static QString GoodsSql(const QString &where);
    static QString LatestSql();
    // Narrows the rows in memory to a catalogue branch: "sys-all" or empty
    // shows all, "sys-classed" the goods with a catalogue, "sys-nulled" those
    // without, any other code the catalogue and every catalogue below it.
    void FilterByCata(const QString &code);

    // A goods item stored elsewhere: its row takes the goods texts and
    // catalogue (a new goods item is appended with empty figures) and
    // becomes the current row; false when the list is closed.
    bool WriteWare(const RWare &ware);
    // Removes the row of a deleted goods item.
    void RemoveWare(int wareId);

    // The current row; a cleared record when the list is empty.
    RBuyAprice AsData() const;
    bool IsOpen() const { return dataSet_->Active(); }

private:
    TBuyApriceWhere *where_;
};
