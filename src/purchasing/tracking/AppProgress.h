#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct REmployee;

// One application line with how far it has been carried out.
struct RAppProgress {
    bool Checked = false;
    int BillId = 0; // the application's Id
    QString Code;
    QString AppCode;
    QString AppName;
    QVariant BizDate;
    int DeptId = 0;
    QString DeptName;
    QVariant TimeLimit;
    QString Note;
    int AppdlId = 0;
    int WareId = 0;
    QString CataCode;
    QString CataName;
    QString WareS[12];
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QVariant Price;
    QVariant AppQty;
    QVariant Inquirys; // inquiry lines pointing at the line; NULL for none
    QVariant OrderQty;
    QVariant OrderReQty;
    QVariant ArriveQty;
    QVariant ResidualQty;
    QVariant Deadline;
    int AppmanId = 0;
    QString AppmanName;
    int BuymanId = 0;
    QString BuymanName;
    QVariant ArrDate;
    QVariant ComId;
    QString ComFlag;
    QString dlNote;
    QString BillMan;
    QVariant BillTime;
    QString CheckMan;
    QVariant CheckTime;
    QString PlanCode;
    int PlandlId = 0;
};
using RAppProgresses = QList<RAppProgress>;

// Conditions of application tracking; an empty field is no condition.
// Finished is the completion choice (TrackingCompletion in PlanProgress.h).
class TAppDetailWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TAppDetailWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *AppmanIdFld;
    TField *AppmanNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *CodeFld;
    TField *AppCodeFld;
    TField *PlanCodeFld;
    TField *PlandlIdFld;
    TField *TimeLimitFld; // lines whose Deadline is on or before it
    TField *ChecksFld;    // true: audited only, false: not audited only
    TField *NotesFld;     // both the application's note and the line's note contain it
    TField *WareIdFld;
    TField *WareSFld[3];
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *FinishedFld;

    // Any of these catalogue branches (empty: no condition).
    QStringList CataCodes;
    void Reset() override;
};

// Application tracking: one row per application line with the ordered and
// arrived quantities, its buyer and its termination.
class TAppProgress : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TAppProgress(QObject *owner = nullptr);

    TAppDetailWhere *Where() const { return where_; }

    TField *CheckBoxFld;
    TField *BillIdFld;
    TField *CodeFld;
    TField *AppCodeFld;
    TField *AppNameFld;
    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TimeLimitFld;
    TField *NoteFld;
    TField *AppdlIdFld;
    TField *WareIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *PriceFld;
    TField *AppQtyFld;
    TField *InquirysFld;
    TField *OrderQtyFld;
    TField *OrderReQtyFld;
    TField *ArriveQtyFld;
    TField *ResidualQtyFld;
    TField *DeadlineFld;
    TField *AppmanIdFld;
    TField *AppmanNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *ArrDateFld;
    TField *ComIdFld;
    TField *ComFlagFld;
    TField *dlNoteFld;
    TField *BillManFld;
    TField *BillTimeFld;
    TField *CheckManFld;
    TField *CheckTimeFld;
    TField *PlanCodeFld;
    TField *PlandlIdFld;

    // Fills the rows from Where (the completion choice hides the rows it
    // does not keep); OnProgress (total, current) after each row.
    void Query();
    bool IsOpen() const { return dataSet_->Active(); }

    RAppProgress AsData() const;
    RAppProgresses AsDataChecked() const;
    void ToggleCheck();
    // See TPlanProgress::ToggleTerminate; ComFlag is "中止" or empty after it.
    bool ToggleTerminate();
    // Writes Buyer as the buyer of the current row's application line (any
    // state, any maker; TAppBill2::SetLineBuyer); on success the row shows
    // the buyer. False with no row or when the line is gone.
    bool SetBuyer(const REmployee &buyer);

    // 0: all rows, 1 未询价 (no inquiry line points at the line), 2 已询价.
    void FilterByInquiry(int inquiry);
    // As TPlanProgress::FilterByCatalogue.
    void FilterByCatalogue(const QString &code);

    // "√" when the remaining quantity is 0 or less, else "中止" when
    // terminated, else empty.
    static QString CompletionFlag(bool terminated, const QVariant &residualQty);
    // The tracking statement with Conditions (" and ..." terms) in place.
    static QString StatementSql(const QString &conditions);

private:
    void applyFilters();
    TFilterExpr::Ptr completionFilter() const;

    TAppDetailWhere *where_;
    int inquiry_ = 0;
    QString cata_;
    QVariant completion_; // of the last Query: hides the rows it does not keep
};
