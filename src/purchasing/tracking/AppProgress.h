#pragma once

#include "data/CustomWhere.h"
#include "purchasing/tracking/LineProgress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct REmployee;

// One application line with how far it has been carried out.
struct RAppProgress : RLineProgress {
    QString AppCode;
    QString AppName;
    int AppdlId = 0;
    QVariant AppQty;
    QVariant Deadline;
    int AppmanId = 0;
    QString AppmanName;
    int BuymanId = 0;
    QString BuymanName;
    QString PlanCode;
    int PlandlId = 0;
};
using RAppProgresses = QList<RAppProgress>;

// Conditions of application tracking; an empty field is no condition.
// Finished is the completion choice (TrackingCompletion).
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
class TAppProgress : public TLineProgress {
    Q_OBJECT
public:
    explicit TAppProgress(QObject *owner = nullptr);

    TAppDetailWhere *Where() const { return where_; }

    TField *AppCodeFld;
    TField *AppNameFld;
    TField *AppdlIdFld;
    TField *AppQtyFld;
    TField *DeadlineFld;
    TField *AppmanIdFld;
    TField *AppmanNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *PlanCodeFld;
    TField *PlandlIdFld;

    // Fills the rows from Where (the completion choice hides the rows it
    // does not keep); OnProgress (total, current) after each row.
    void Query();

    RAppProgress AsData() const;
    RAppProgresses AsDataChecked() const;
    // Writes Buyer as the buyer of the current row's application line (any
    // state, any maker; TAppBill2::SetLineBuyer); on success the row shows
    // the buyer. False with no row or when the line is gone.
    bool SetBuyer(const REmployee &buyer);

    // 0: all rows, 1 未询价 (no inquiry line points at the line), 2 已询价.
    void FilterByInquiry(int inquiry);

    // "√" when the remaining quantity is 0 or less, else "中止" when
    // terminated, else empty.
    static QString CompletionFlag(bool terminated, const QVariant &residualQty);
    // The tracking statement with Conditions (" and ..." terms) in place.
    static QString StatementSql(const QString &conditions);

protected:
    QString LineFlag(bool terminated, const QVariant &residualQty) const override;
    // Right after the termination toggle: "中止" or empty.
    QString ToggledFlag(bool terminated) const override;

private:
    TAppDetailWhere *where_;
};
