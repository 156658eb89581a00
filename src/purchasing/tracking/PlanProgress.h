#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QList>
#include <QString>
#include <QVariant>

// Completion choices of the tracking sets (NULL or 0: all rows).
namespace TrackingCompletion {
constexpr int Unfinished = 1; // 未完成
constexpr int Finished = 2;   // 已完成
constexpr int Terminated = 3; // 已中止
} // namespace TrackingCompletion

// One plan line with how far it has been carried out.
struct RPlanProgress {
    bool Checked = false; // "选定"
    int BillId = 0;       // the plan's Id
    QString Code;
    QString PlanName;
    QString BatchNo;
    QVariant BizDate;
    int DeptId = 0;
    QString DeptName;
    int TypeId = 0;
    QString TypeName;
    QVariant TimeLimit;
    QString Note; // the plan's note
    int PlandlId = 0;
    int WareId = 0;
    QString CataCode;
    QString CataName;
    QString WareS[12];
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QVariant Price;
    QVariant PlanQty;
    QVariant AppQty;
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
using RPlanProgresses = QList<RPlanProgress>;

// Conditions of plan tracking; an empty field is no condition. Arrive is
// the completion choice (TrackingCompletion), applied to the loaded rows.
class TPlanProgressWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TPlanProgressWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *CodeFld;
    TField *PlanNameFld;
    TField *BatchNoFld;
    TField *UnFinishedFld; // boolean; true acts as Arrive 未完成 when Arrive is empty
    TField *CheckStatusFld; // true: audited plans only, false: not audited only
    TField *ArriveFld;
    TField *WareIdFld;
    TField *WareSFld[5]; // WareS01 ... WareS05; the first three are searched
    TField *WareKeyFld;  // in code, name, look-up code, part number or brand
    TField *TimeLimitFld;
    TField *CataCodeFld; // the catalogue node and everything below it
    TField *CataNameFld;
};

// Plan tracking: one row per plan line with the applied, ordered and
// arrived quantities (one statement; the quantities are sub-queries over
// the lines that point at the plan line). Captions with "|" make two-level
// column titles.
class TPlanProgress : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TPlanProgress(QObject *owner = nullptr);

    TPlanProgressWhere *Where() const { return where_; }

    TField *CheckBoxFld;
    TField *BillIdFld;
    TField *CodeFld;
    TField *PlanNameFld;
    TField *BatchNoFld;
    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *TimeLimitFld;
    TField *NoteFld;
    TField *PlandlIdFld;
    TField *WareIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *PriceFld;
    TField *PlanQtyFld;
    TField *AppQtyFld;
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

    // Fills the rows from Where (the completion choice hides the rows it
    // does not keep); OnProgress (total, current) after each row. Ends on the
    // first row. Filters set before are removed.
    void Query();
    bool IsOpen() const { return dataSet_->Active(); }

    // The current row (a cleared record when empty); every ticked row.
    RPlanProgress AsData() const;
    RPlanProgresses AsDataChecked() const;
    // Ticks or unticks the current row.
    void ToggleCheck();
    // Terminates the current row's plan line or lifts its termination in the
    // database at once; the row's ComId and ComFlag follow. Returns whether
    // the line is terminated now (false with no row).
    bool ToggleTerminate();

    // Filters on the loaded rows, each 0 = no restriction (all 0 removes the
    // filter). Inquiry 1 未询价, 2 已询价; order 1 从未定购, 2 部份定购,
    // 3 刚好定购, 4 超额定购; arrival 1 none arrived, 2 partly, 3 exactly,
    // 4 more than planned.
    void FilterByProgress(int inquiry, int order, int arrive);
    // "sys-all" or empty: all rows; "sys-classed": rows with a catalogue;
    // "sys-nulled": rows without; else rows whose catalogue code starts with
    // Code. Combined with FilterByProgress.
    void FilterByCatalogue(const QString &code);

    // The completion text of a line: "中止" when terminated, "√" when the
    // remaining quantity is 0 or less, else empty.
    static QString CompletionFlag(bool terminated, const QVariant &residualQty);

    // The tracking statement with Conditions (" and ..." terms) in place;
    // Query runs it with the conditions of Where, and the grouped statements
    // of SumsSql for the executed quantities.
    static QString StatementSql(const QString &conditions);
    static QStringList SumsSql();

private:
    void applyFilters();
    TFilterExpr::Ptr completionFilter() const;

    TPlanProgressWhere *where_;
    int inquiry_ = 0, order_ = 0, arrive_ = 0;
    QString cata_;
    QVariant completion_; // of the last Query: hides the rows it does not keep
};
