#pragma once

#include "data/ZqClientDataSet.h"
#include "purchasing/order/OrderSet.h"

#include <QList>
#include <QString>
#include <QVariant>

// One goods variant of the order summary.
struct ROrderWareSum {
    int WareId = 0;
    QString WareS[12];
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QVariant OrderQty;
    QVariant BuyQty;
    QVariant TerminateQty;
    QVariant ResidualQty;
    QVariant OverQty;
    QVariant OrderFund;
    QVariant BuyFund;
};
using ROrderWareSums = QList<ROrderWareSum>;

// The order summary by goods (print template 1052): ordered quantity and
// amount per goods and attributes, against the arrived, terminated, open
// and over-arrived quantities of the goods' order lines and the signed
// amount of their arrivals. One order tracking under the same conditions is
// grouped in one pass: the ordered figures count every line, the tracking
// figures only the lines the Finished choice keeps (as the tracking set
// filtered per goods would). Each row carries the figures of its own order
// lines (same goods, colour, size and property), so a column's footer
// counts every line once and the rows of one goods add up to SumsForWare of
// that goods.
class TOrderWareSums : public TZqClientDataSet
{
    Q_OBJECT
  public:
    explicit TOrderWareSums(QObject *owner = nullptr);

    // The conditions; Finished 1 keeps only rows with an open quantity
    // that rounds (halves to even) above 0.
    TOrderWhere *Where() const { return where_; }

    TField *WareIdFld; // hidden
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *OrderQtyFld;     // "数量|订单"
    TField *BuyQtyFld;       // "数量|到货"
    TField *TerminateQtyFld; // "数量|中止"
    TField *ResidualQtyFld;  // "数量|未到"
    TField *OverQtyFld;      // "数量|超到"
    TField *OrderFundFld;    // "订单金额"
    TField *BuyFundFld;      // "到货金额"

    // Fills the rows; OnProgress2 reports "正在查询订单..." first, then
    // "正在提取数据..." with (count, position), and an empty hint at the
    // end. Returns the number of rows.
    int OpenWhere();
    bool IsOpen() const { return dataSet_->Active(); }

    // The current row (a cleared record when empty); every row.
    ROrderWareSum AsData() const;
    ROrderWareSums AsDatas();

  private:
    TOrderWhere *where_;
};
