#pragma once

#include "data/DBParameter.h"
#include "data/FilterExpr.h"
#include "data/ZqClientDataSet.h"
#include "purchasing/shared/BillTypes.h"

#include <QString>
#include <QVariant>
#include <functional>

class TColumnStore;

// Completion choices of the tracking sets (NULL or 0: all rows).
namespace TrackingCompletion {
constexpr int Unfinished = 1; // 未完成
constexpr int Finished = 2;   // 已完成
constexpr int Terminated = 3; // 已中止
} // namespace TrackingCompletion

// What every tracked plan or application line carries: its document's
// header, the goods, how far it has been carried out downstream and its
// termination.
struct RLineProgress {
    bool Checked = false; // "选定"
    int BillId = 0;       // the document's Id
    QString Code;
    QVariant BizDate;
    int DeptId = 0;
    QString DeptName;
    QVariant TimeLimit;
    QString Note; // the document's note
    int WareId = 0;
    QString CataCode;
    QString CataName;
    QString WareS[12];
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QVariant Price;
    QVariant Inquirys; // inquiry lines pointing at the line; NULL for none
    QVariant OrderQty;
    QVariant OrderReQty;
    QVariant ArriveQty; // arrivals signed by their type: returns reduce it
    QVariant ResidualQty;
    QVariant ArrDate;
    QVariant ComId; // set: terminated
    QString ComFlag;
    QString dlNote;
    QString BillMan;
    QVariant BillTime;
    QString CheckMan;
    QVariant CheckTime;
};

// A tracking set of plan or application lines: one row per line with the
// ordered and arrived quantities downstream (read apart, grouped by line,
// and filled into the rows of one statement), the last arrival, the
// inquiry count and the termination. A set states its own columns between
// the shared ones (the Add...Columns groups, called in the order shown),
// its conditions and its statement; loading, ticks, termination and the
// filters on the loaded rows are the same for both.
class TLineProgress : public TZqClientDataSet {
    Q_OBJECT
public:
    TField *CheckBoxFld;
    TField *BillIdFld;
    TField *CodeFld;
    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TimeLimitFld;
    TField *NoteFld;
    TField *WareIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *PriceFld;
    TField *InquirysFld;
    TField *OrderQtyFld;
    TField *OrderReQtyFld;
    TField *ArriveQtyFld;
    TField *ResidualQtyFld;
    TField *ArrDateFld;
    TField *ComIdFld;
    TField *ComFlagFld;
    TField *dlNoteFld;
    TField *BillManFld;
    TField *BillTimeFld;
    TField *CheckManFld;
    TField *CheckTimeFld;

    bool IsOpen() const { return dataSet_->Active(); }

    // Ticks or unticks the current row.
    void ToggleCheck();
    // Terminates the current row's line or lifts its termination in the
    // database at once; the row's ComId and ComFlag follow. Returns whether
    // the line is terminated now (false with no row).
    bool ToggleTerminate();
    // "sys-all" or empty: all rows; "sys-classed": rows with a catalogue;
    // "sys-nulled": rows without; else rows whose catalogue code starts with
    // Code. Combined with the other filters on the loaded rows.
    void FilterByCatalogue(const QString &code);

protected:
    // Kind: the tracked document's kind (whose termination marks apply).
    TLineProgress(TBillKind kind, QObject *owner);

    // The shared columns in groups. "选定", BillId, "编号":
    void AddBillColumns();
    // "日期", DeptId, "部门":
    void AddDateColumns();
    // "期限", "主表备注", the line's own Id LineId (hidden; downstream
    // lines name it in a column of the same name), the goods (WareId and the
    // catalogue hidden) and the price with its caption; returns the line Id.
    TField *AddLineColumns(const char *lineId, const char *priceCaption);
    // "询价次数" (hidden unless InquiriesShown) and the quantities ordered,
    // not ordered, arrived and not arrived:
    void AddDownstreamColumns(bool inquiriesShown);
    // "到货日期", ComId, "完成", "细表备注", the maker and the auditor:
    void AddClosingColumns();
    // A quantity in the quantity format.
    TField *AddQtyColumn(const char *name, const char *caption);

    // Fills the rows from Sql (columns named after the fields) with the
    // figures of the downstream lines, the quantity of each line in Qty;
    // Fill, when given, adds a set's own figures to a row first. Completion
    // (TrackingCompletion) hides the rows it does not keep; the other
    // filters are removed. OnProgress (total, current) after each row; ends
    // on the first row.
    using TRowFill = std::function<void(TColumnStore &rows, size_t row, int line)>;
    void Load(const QString &sql, const TDBParameters &params, const TField *qty, const QVariant &completion,
              const TRowFill &fill = {});

    // The completion text of a line as loaded, and of the current row right
    // after its termination changed (by default the same rule).
    virtual QString LineFlag(bool terminated, const QVariant &residualQty) const = 0;
    virtual QString ToggledFlag(bool terminated) const;

    // The current row (a cleared record when empty): the shared columns,
    // then Own(record, row) reads the set's own ones.
    template <class R, class OwnFn>
    R ReadCurrent(OwnFn own) const
    {
        R p;
        if (!hasCurrentRow())
            return p;
        const TFilterExpr::Row &row = dataSet_->RowAt(dataSet_->RecNo());
        readShared(p, row);
        own(p, row);
        return p;
    }

    // Filters on the loaded rows, each 0 = no restriction (all 0 removes the
    // filter). Inquiry 1 未询价, 2 已询价; order 1 从未定购, 2 部份定购,
    // 3 刚好定购, 4 超额定购; arrival 1 none arrived, 2 partly, 3 exactly,
    // 4 more than the line's quantity.
    void FilterByProgress(int inquiry, int order, int arrive);

private:
    bool hasCurrentRow() const;
    void readShared(RLineProgress &p, const TFilterExpr::Row &row) const;
    void applyFilters();
    TFilterExpr::Ptr completionFilter() const;
    TFilterExpr::Ptr progressFilter() const;

    TBillKind kind_;
    TField *lineId_ = nullptr;
    int inquiry_ = 0, order_ = 0, arrive_ = 0;
    QString cata_;
    QVariant completion_; // of the last load: hides the rows it does not keep
};
