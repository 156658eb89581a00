#pragma once

#include "data/DBParameter.h"
#include "data/QuerySet.h"

#include <QString>
#include <QVariant>

class TColumnStore;

// The conditions of the purchase summaries: each set one is a clause of
// every summary statement, every value bound.
struct RBuyWhere {
    QVariant BeginDate; // date or NULL
    QVariant EndDate;   // date or NULL; the whole day counts
    int SupplierId = 0; // 0 or less: no condition
    int DeptId = 0;
    int BuymanId = 0;
    int TypeId = 0;   // arrival type
    QString CataCode; // a catalogue node: its goods and those below it
    QVariant Checked; // NULL: either, true: audited only, false: not audited only
};

// One purchase summary: the received goods (arrival lines) totalled by one
// object, every quantity and amount with the arrival type's sign so that
// returns reduce the totals. A set states its object's columns, the
// statement around the conditions and its calculated columns; Search runs
// it. Nothing is written.
class TBuySumSet : public TQuerySet
{
    Q_OBJECT
  public:
    TBuySumSet(const QString &objectCaption, int layoutId, int templateGroup, QObject *owner = nullptr);

    TField *QtyFld = nullptr;  // "数量", signed
    TField *FundFld = nullptr; // "金额", signed

    // "日期", "月份", ... as the screen's object choice names it.
    QString ObjectCaption() const { return caption_; }
    int LayoutId() const { return layoutId_; }
    int TemplateGroup() const { return group_; }
    bool IsOpen() const { return dataSet_->Active(); }

    // Opens the totals under Where; returns the number of rows. A statement
    // the database refuses is reported by OpenSql and leaves the set closed.
    int Search(const RBuyWhere &where);
    // The statement Search runs, and its parameters.
    QString StatementSql(const RBuyWhere &where, TDBParameters &params) const;

  protected:
    // The statement up to the conditions (ending in the joins of its
    // where-clause) and from them on (group by, order by).
    virtual QString Head() const = 0;
    virtual QString Tail() const = 0;
    // Fills the calculated columns of the loaded rows.
    virtual void Calculate(TColumnStore &rows) { Q_UNUSED(rows) }
    // Declares Qty and Fund after the object's own columns.
    void AddSums();
    // The signed sums of the arrival lines and the joins they need, up to
    // where the conditions follow: "sum(...) as Qty, sum(...) as Fund from
    // buy m, buydl d, buytype t where ...".
    static QString SignedSums();

  private:
    QString caption_;
    int layoutId_;
    int group_;
};
