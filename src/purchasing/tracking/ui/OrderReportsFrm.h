#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class QComboBox;
class TBillConditions;
class TComboBox;
class TOrderProgress;
class TOrderSet;
class TPickEdit;

// "采购订单报表": two reports over the same conditions. "订单执行明细表"
// (order tracking, print 1051, layout 1257): per order line how much
// arrived and is still open; its menu opens the order, makes an arrival of
// the selected rows of one supplier and toggles "完成/中止". "订单列表"
// (print 1053, layout 1256): one row per order; "调出单据" opens the order
// in an editor that steps through the list.
class TbuOrderReportsFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    enum TReport { Tracking = 0, List = 1 };
    static constexpr int Right = 1053;
    static constexpr int TrackingPrint = 1051;
    static constexpr int ListPrint = 1053;
    static constexpr int TrackingLayout = 1257;
    static constexpr int ListLayout = 1256;

    explicit TbuOrderReportsFrm(QWidget *parent = nullptr);

    TOrderProgress *Progress() const { return progress_; }
    TOrderSet *OrderList() const { return list_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    QComboBox *ReportBox() const { return report_; }
    TComboBox *CompletionBox() const { return completion_; }
    TPickEdit *CataEdit() const { return cata_; }
    TPickEdit *WareEdit() const { return ware_; }
    TReport Report() const;
    // Chooses the report shown (its grid, menu and conditions).
    void SetReport(TReport report);
    // Only the order lines serving this plan line or application line (0:
    // no such condition); "重置" drops them.
    void SetUpstreamLine(int plandlId, int appdlId);

    void Query() override;
    void Reset() override;

    // "调出订单" (tracking) and "调出单据" (list).
    void OpenOrder();
    // "生成到货单": the selected tracking rows of one supplier.
    void MakeArrival();
    // "完成/取消" over the selected rows (the current one when none).
    void ToggleDone();
    void Print();

  private:
    TOrderProgress *progress_;
    TOrderSet *list_;
    TBillConditions *conditions_;
    QComboBox *report_;
    TComboBox *completion_;
    TPickEdit *cata_;
    TPickEdit *ware_;
    QList<QAction *> trackingItems_;
    QList<QAction *> listItems_;
    int plandlId_ = 0;
    int appdlId_ = 0;
};

// From the main menu: conditions empty, the execution detail chosen; "查找"
// loads.
TbuOrderReportsFrm *ShowOrderReports(QWidget *owner);
// From another screen: the order lines of one plan line or application line
// (right 1053), loaded.
TbuOrderReportsFrm *ShowOrderReportsOfLine(QWidget *owner, int plandlId, int appdlId);
