#pragma once

#include "analysis/BuySumSet.h"

#include <QHash>

class TWareCataSet;

// "货品": the totals per goods with the goods texts, and the average price
// of the signed totals (empty when the quantity nets to 0).
class TBuysum4wareSet : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1216;
    static constexpr int Group = 1008;

    explicit TBuysum4wareSet(QObject *owner = nullptr);

    TField *WareIdFld; // hidden
    TField *WareSFld[12];
    TField *AvgPriceFld; // "平均单价", calculated

    // Fund / Qty; NULL when the quantity is 0 (within rounding).
    static QVariant AveragePrice(double qty, double fund);

  protected:
    QString Head() const override;
    QString Tail() const override;
    void Calculate(TColumnStore &rows) override;
};

// "货品分类": the totals per goods catalogue (not per branch: a node's row
// holds only the goods filed directly under it), with the catalogue's name
// and full path looked up; unclassified goods form one row with empty names.
class TBuysum4Wareclass : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1238;
    static constexpr int Group = 1035;

    explicit TBuysum4Wareclass(QObject *owner = nullptr);

    TField *ClassIdFld;       // hidden
    TField *WareClassNameFld; // "货品类别"
    TField *WareClassPathFld; // "货品分类"

    TWareCataSet *Catalogue() const { return catalogue_; }

  protected:
    QString Head() const override;
    QString Tail() const override;
    void Calculate(TColumnStore &rows) override;

  private:
    struct TNames {
        QString Name;
        QString Path;
    };
    // Reads the catalogue again (a node added or renamed since shows).
    void readCatalogue();

    TWareCataSet *catalogue_;
    QHash<QString, TNames> names_; // by catalogue Id as text
};
