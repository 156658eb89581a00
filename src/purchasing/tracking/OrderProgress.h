#pragma once

#include "data/ZqClientDataSet.h"
#include "purchasing/order/OrderSet.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

// One order line with how much of it has arrived.
struct ROrderProgress {
    int BillId = 0; // the order's Id
    QString Code;
    QString OldCode;
    QVariant BizDate;
    int DeptId = 0;
    QString DeptName;
    int TypeId = 0;
    QString TypeName;
    int SupplierId = 0;
    QString SupplierName;
    int BuymanId = 0;
    QString BuymanName;
    QVariant TimeLimit; // date or NULL
    int TaxRate = 0;
    QString Note; // the order's note
    int OrderdlId = 0;
    int WareId = 0;
    QString CataCode;
    QString CataName;
    QString WareS[12];
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QVariant Price;
    QVariant Discount; // as stored: NULL when never typed
    QVariant Fund;     // OrderQty x Price x Discount (NULL discount: 1), "0.00"
    QVariant OrderQty;
    QVariant CompleteQty; // arrived, signed (returns reduce it); NULL when 0
    QVariant ResidualQty; // OrderQty - CompleteQty; NULL when 0, negative when over-arrived
    QVariant ArrDate;     // the last arrival's date or NULL
    QVariant ArrFund;     // the signed amount of the arrivals (Qty x Price x Sign) or NULL
    QVariant ComId;       // set: terminated by hand
    QString ComFlag;      // "中止", "√" or empty
    QString dlNote;
    QString PlanCode;
    QString AppCode;
    int PlandlId = 0;
    int AppdlId = 0;
};
using ROrderProgresses = QList<ROrderProgress>;

// The figures of one goods over the tracking rows (SumsForWare): ordered,
// arrived, the open quantity of terminated lines, the open quantity of open
// lines and the over-arrived quantity (a sum of negative remainders).
struct TOrderWareFigures {
    double Ordered = 0;
    double Arrived = 0;
    double TerminatedOpen = 0;
    double Open = 0;
    double Over = 0;
};

// Order tracking: one row per order line with the arrived quantity (signed
// by the arrival type, whatever the arrival's audit state), the remaining
// quantity, the last arrival date and the finish status. Every figure is
// computed when opened; only the termination marks (buordercom) are
// stored. Captions with "|" make two-level column titles.
class TOrderProgress : public TZqClientDataSet
{
    Q_OBJECT
  public:
    explicit TOrderProgress(QObject *owner = nullptr);

    TOrderWhere *Where() const { return where_; }

    TField *BillIdFld;
    TField *CodeFld;
    TField *OldCodeFld;
    TField *BizDateFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *SupplierIdFld;
    TField *SupplierNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *TimeLimitFld;
    TField *TaxRateFld;
    TField *NoteFld;
    TField *OrderdlIdFld;
    TField *WareIdFld;
    TField *CataCodeFld; // hidden
    TField *CataNameFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *OrderQtyFld;    // "数量|订单"
    TField *CompleteQtyFld; // "数量|已到"
    TField *ResidualQtyFld; // "数量|未到"
    TField *ArrDateFld;     // "到货日期"
    TField *ComIdFld;       // hidden
    TField *ComFlagFld;     // "完成"
    TField *PriceFld;
    TField *DiscountFld;
    TField *FundFld;
    TField *dlNoteFld;
    TField *PlanCodeFld;
    TField *AppCodeFld;
    TField *AppdlIdFld;  // hidden
    TField *PlandlIdFld; // hidden
    TField *ArrFundFld;  // hidden: the signed amount of the line's arrivals

    // Fills the rows from Where(), sorted by order date and line (the set's
    // sort, which a screen may change); the Finished choice hides the rows
    // it does not keep. OnProgress (count, position) after each row. Ends on
    // the first row; returns the number of rows kept.
    int OpenWhere();
    // OpenWhere without the look-ups (LookupSql): the names and numbers stay
    // NULL. What a summary of the figures reads.
    int OpenFigures();
    // The open lines of one supplier (all suppliers when SupplierId < 1),
    // audited orders or not, with their remaining quantity: the arrival
    // picker's "订单到货" source. Resets Where() first; returns the rows.
    int OpenOpenLines(int supplierId);
    bool IsOpen() const { return dataSet_->Active(); }

    // The current row (a cleared record when empty), and the rows at the
    // given positions (RecNo values of the filtered rows) in that order.
    ROrderProgress AsData() const;
    ROrderProgresses AsDatas(const QList<int> &positions) const;

    // "完成/取消" on the current row: inserts its buordercom mark when it has
    // none, else deletes it. Returns whether the statement affected exactly
    // one row; only then ComId and ComFlag follow in memory.
    bool ToggleDone();
    // ToggleDone on each row at Positions (the current row when empty); the
    // current row is kept. Returns the number of rows that failed; Message
    // is "\r\n至少有 %d 条记录没有操作正确, 请检查" when any failed, else empty.
    int ToggleDoneRows(const QList<int> &positions, QString &message);

    // The catalogue filter on the loaded rows ("sys-all" or empty: none;
    // "sys-classed"; "sys-nulled"; else the code and its sub-catalogues),
    // combined with the Finished choice of the last OpenWhere.
    void FilterByCata(const QString &code);

    // The figures of goods WareId over the rows that pass the filters.
    TOrderWareFigures SumsForWare(int wareId) const;

    // "中止" when terminated, "√" when the remaining quantity is 0 or less
    // (NULL counts 0), else empty.
    static QString CompletionFlag(bool terminated, const QVariant &residualQty);
    // The finish status: 3 已中止, 2 已完成, 1 未完成.
    static int FinishStatus(bool terminated, const QVariant &residualQty);
    // The tracking statement with Conditions (" and ..." terms) in place;
    // the arrived quantities are read apart and fill its NULL columns.
    static QString StatementSql(const QString &conditions);
    // The arrivals of every order line, grouped by line in one pass: L the
    // order line, Q the signed quantity, D the last date, F the signed
    // amount.
    static QString ArrivedSql();
    // The look-ups that fill the names and numbers the statement leaves
    // NULL, each "select key, text": the departments, suppliers, order types
    // and buyers, then the plan and application numbers of order lines.
    static QStringList LookupSql();
    // The conditions of Where as " and ..." terms with their parameters.
    static QString ConditionsOf(TOrderWhere &where, TDBParameters &params);

  private:
    int open(bool lookUp);
    void applyFilters();

    TOrderWhere *where_;
    QString cata_;
    QVariant finished_; // of the last OpenWhere
};
