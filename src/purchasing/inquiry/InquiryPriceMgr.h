#pragma once

#include "data/ZqClientDataSet.h"
#include "master/WareSet.h"
#include "purchasing/inquiry/InquiryBill.h"

#include <QString>
#include <QVariant>

class TInquirySet;

// Price management: one row per line of the current inquiry with its three
// prices (market survey price, supplier's quotation, executed price) beside
// the same goods' prices on the previous inquiry, i.e. the latest inquiry of
// that goods with a strictly earlier date. The inquiries are walked in date
// order through FindSet. A line without an executed price takes the previous
// one when loaded; saving then writes it. Captions with "|" make two-level
// column titles. Prices are written into any inquiry, audited or not.
class TInquiryPriceMgr : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TInquiryPriceMgr(QObject *owner = nullptr);

    TField *CheckBoxFld; // "选定": "√" or blank in the grid
    TField *dlIdFld;
    TField *MastIdFld; // hidden
    TField *WareIdFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *QtyFld;
    // Per price: previous ("上期"), current ("本期", the only editable
    // fields), as loaded (hidden) and the trend sign ("涨跌").
    TField *QuotPrice1Fld;
    TField *QuotPrice2Fld;
    TField *QuotPrice22Fld;
    TField *QuotSignFld;
    TField *MarketPrice1Fld;
    TField *MarketPrice2Fld;
    TField *MarketPrice22Fld;
    TField *MarketSignFld;
    TField *ExecutePrice1Fld;
    TField *ExecutePrice2Fld;
    TField *ExecutePrice22Fld;
    TField *ExecuteSignFld;
    TField *dlNoteFld;
    TField *PlanCodeFld;

    // Every inquiry in date order; its current row is the inquiry shown.
    TInquirySet *FindSet() const { return findSet_; }

    // Opens FindSet with every inquiry and loads the first one; returns the
    // number of inquiries (0: no rows loaded).
    int OpenAll();
    // Loads the lines of inquiry Id (FindSet's cursor goes to it when it is
    // there); returns false, with no rows, when there is no such inquiry.
    // OnProgress reports (lines in all, lines loaded).
    bool LoadInquiry(int id);
    // Loads the previous or next inquiry of FindSet; returns false (nothing
    // loaded) at the first or last one.
    bool Prior();
    bool Next();
    bool HasPrior() const;
    bool HasNext() const;
    // Opens FindSet and loads inquiry Id, or the newest one when Id is not
    // there (0); returns the number of inquiries.
    int OpenAt(int id);
    // Jumps: the first or newest inquiry; the first one dated on or after
    // Date (the newest when none is that late); the one numbered Code (the
    // first whose number contains it when none matches whole). False, with
    // the inquiry shown kept, when there is nothing to go to.
    bool First();
    bool Last();
    bool GoToDate(const QDate &date);
    bool GoToCode(const QString &code);
    // The Id of the inquiry loaded; 0 when none.
    int InquiryId() const { return header_.Id; }
    // The header of the inquiry loaded (without lines); cleared when none.
    const RInquiry &Header() const { return header_; }

    // "更新本期价格": writes the three current prices of each row where one
    // of them differs from its loaded value (as numbers, NULL counting 0),
    // recomputes the row's signs and takes the written values as loaded.
    // Returns the number of rows written. OnProgress reports (rows, row).
    int SavePrices();
    // Whether a current price was changed since the inquiry was loaded or
    // last saved (an executed price taken over from the previous inquiry
    // is not a change): moving on would drop it.
    bool PricesEdited() const;

    // Tick commands: toggle the current row, invert all, tick all, and tick
    // exactly the rows that have a current executed price.
    void ToggleCheck();
    void InvertChecks();
    void CheckAll();
    void CheckExecuted();

    // The current inquiry's header (from FindSet) with one line per ticked
    // row: goods, attributes, Qty, Price := the current executed price, Fund
    // NULL, note and plan Code: the order made from it buys at the executed
    // prices. No lines when nothing is ticked.
    RInquiry AsInquiry() const;
    // The goods of the current row (Id and the goods texts); a cleared
    // record when there is no row.
    RWare AsWare() const;
    // Moves to the previous or next row when there is one and returns the
    // goods of the row then current (the price curve's "<" and ">").
    RWare PriorWare();
    RWare NextWare();

    // The trend of a price: empty when either value is NULL or both are
    // equal, "↓" when the previous is higher, "↑" when it is lower.
    static QString TrendSign(const QVariant &previous, const QVariant &current);

private:
    // Loads the inquiry in FindSet's row Row; false when there is none.
    bool goToRow(int row);
    void clearRows();
    // Writes the three signs of the current row from its prices.
    void fillSigns();

    TInquirySet *findSet_;
    RInquiry header_;
};
