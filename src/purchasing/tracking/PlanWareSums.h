#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QList>
#include <QString>
#include <QVariant>

// One goods and attribute combination of the plan goods summary.
struct RPlanWareSum {
    bool Checked = false;
    QString CataCode;
    QString CataName;
    int WareId = 0;
    QString WareS[12];
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QString dlNote; // always empty: lets the row feed BillNewFrom::GoodsLine
    QVariant PlanQty;
    QVariant InquiryTimes;
    QVariant OrderQty;
    QVariant BuyQty;
    QVariant BuyFund;
    QVariant ResidualQty;
};
using RPlanWareSums = QList<RPlanWareSum>;

class TPlanWareSumWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TPlanWareSumWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *UnFinishedFld;  // true: rows with a remaining quantity > 0 (whole number) only
    TField *CheckStatusFld; // true: audited documents only, false: not audited only
    TField *CataCodeFld;
    TField *CataNameFld;
};

// Plan quantities per goods and attributes against the inquiries, orders
// and arrivals of the same goods, attributes, period, department and audit
// state (whether made from plans or not). Arrivals count with the sign of
// their type. The rows are built in one pass over four grouped results.
class TPlanWareSums : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TPlanWareSums(QObject *owner = nullptr);

    TPlanWareSumWhere *Where() const { return where_; }

    TField *CheckBoxFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *WareIdFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *PlanQtyFld;
    TField *InquiryTimesFld;
    TField *OrderQtyFld;
    TField *BuyQtyFld;
    TField *BuyFundFld;
    TField *ResidualQtyFld;

    void Query();
    bool IsOpen() const { return dataSet_->Active(); }
    RPlanWareSum AsData() const;
    RPlanWareSums AsDataChecked() const;
    void ToggleCheck();

private:
    TPlanWareSumWhere *where_;
};
