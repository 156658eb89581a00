#pragma once

#include "analysis/SupplierScoreSet.h"
#include "purchasing/shared/ui/TrackingFrm.h"

class TChartsFrm;
class TComboBox;
class TzqDateTimePicker;

// "供应商评估": the scorecard of every supplier active in a period, one
// row each; the grid sorts by a title click, "功能 ▼" adds "图表分析" (one
// bar per supplier of the chosen measure) and "打印". The period starts at
// the last whole month; "查找" reads it.
class TSupplierScoreFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    static constexpr int Right = 1075;

    explicit TSupplierScoreFrm(QWidget *parent = nullptr);

    TSupplierScoreSet *Set() const { return set_; }
    TzqDateTimePicker *BeginEdit() const { return begin_; }
    TzqDateTimePicker *EndEdit() const { return end_; }
    TComboBox *SupplierBox() const { return supplier_; }

    // The period and supplier on screen (the dates swapped when reversed).
    TScorePeriod Period() const;
    int SupplierId() const;
    void Query() override;
    void Reset() override;
    // "打印": the shown rows and columns through the scorecard's group.
    void Print();
    // "图表分析": the bar page over the shown rows, drawing Measure (by
    // default the measure the grid is sorted by, else the on-time rate).
    TChartsFrm *ShowCharts(TField *measure = nullptr);

  private:
    TSupplierScoreSet *set_;
    TzqDateTimePicker *begin_;
    TzqDateTimePicker *end_;
    TComboBox *supplier_;
};

// Opens the screen maximised; it frees itself when closed.
TSupplierScoreFrm *ShowSupplierScore(QWidget *owner);
