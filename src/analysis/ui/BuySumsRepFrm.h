#pragma once

#include "analysis/BuySumObjects.h"
#include "analysis/BuySumSet.h"
#include "purchasing/shared/ui/TrackingFrm.h"

#include <QPointer>

class QComboBox;
class TBillConditions;
class TBuyWhere;
class TChartsFrm;
class TPickEdit;

// "采购收货汇总分析": the received goods totalled by one of seven objects
// (日期, 月份, 供货商, 部门, 采购员, 货品, 货品分类), with footer sums. Each
// object has its own set, saved layout and print group. Choosing an object
// shows that set's last result without querying; "查找" queries the chosen
// object only. "功能 ▼" adds "图表分析" and "打印" below the grid's items.
class TBuysumsRepFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    explicit TBuysumsRepFrm(QWidget *parent = nullptr);

    TBillConditions *ConditionControls() const { return conditions_; }
    TPickEdit *CataEdit() const { return cata_; }
    QComboBox *ObjectBox() const { return object_; }
    TBuySumSet *Set(BuySumObjects::TObject object) const { return sets_[object]; }
    TBuySumSet *CurrentSet() const { return sets_[current_]; }
    BuySumObjects::TObject CurrentObject() const { return current_; }

    // Binds the grid to the object's set with its layout and footer sums.
    void ChooseObject(BuySumObjects::TObject object);
    // The conditions on screen.
    RBuyWhere Conditions() const;
    void Query() override;
    void Reset() override;
    // "打印": the shown rows through the object's print group.
    void Print();
    // "图表分析": a chart window over the shown rows, on the page of the
    // object (dates and months: "图表分析", the others: "柱形分析").
    TChartsFrm *ShowCharts();

  private:
    TBillConditions *conditions_;
    TBuyWhere *where_;
    TPickEdit *cata_;
    QComboBox *object_;
    TBuySumSet *sets_[BuySumObjects::Count] = {};
    BuySumObjects::TObject current_ = BuySumObjects::Supplier;
};

// Opens the screen maximised; it frees itself when closed.
TBuysumsRepFrm *ShowBuySums(QWidget *owner);
