#pragma once

#include "data/CustomWhere.h"
#include "purchasing/tracking/LineProgress.h"

#include <QList>
#include <QString>
#include <QVariant>

// One plan line with how far it has been carried out.
struct RPlanProgress : RLineProgress {
    QString PlanName;
    QString BatchNo;
    int TypeId = 0;
    QString TypeName;
    int PlandlId = 0;
    QVariant PlanQty;
    QVariant AppQty;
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
// arrived quantities (one statement; the quantities are read apart, grouped
// by the line they point at). Captions with "|" make two-level column
// titles.
class TPlanProgress : public TLineProgress {
    Q_OBJECT
public:
    explicit TPlanProgress(QObject *owner = nullptr);

    TPlanProgressWhere *Where() const { return where_; }

    TField *PlanNameFld;
    TField *BatchNoFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *PlandlIdFld;
    TField *PlanQtyFld;
    TField *AppQtyFld;

    // Fills the rows from Where (the completion choice hides the rows it
    // does not keep); OnProgress (total, current) after each row. Ends on the
    // first row. Filters set before are removed.
    void Query();

    // The current row (a cleared record when empty); every ticked row.
    RPlanProgress AsData() const;
    RPlanProgresses AsDataChecked() const;

    // The filters on the loaded rows by inquiry, order and arrival.
    using TLineProgress::FilterByProgress;

    // The completion text of a line: "中止" when terminated, "√" when the
    // remaining quantity is 0 or less, else empty.
    static QString CompletionFlag(bool terminated, const QVariant &residualQty);

    // The tracking statement with Conditions (" and ..." terms) in place;
    // Query runs it with the conditions of Where, and the grouped statements
    // of SumsSql for the executed quantities.
    static QString StatementSql(const QString &conditions);
    static QStringList SumsSql();

protected:
    QString LineFlag(bool terminated, const QVariant &residualQty) const override;

private:
    TPlanProgressWhere *where_;
};
