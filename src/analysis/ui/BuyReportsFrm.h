#pragma once

#include "purchasing/arrival/ui/ArrivalDetailsLink.h"
#include "purchasing/shared/ui/TrackingFrm.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class TBillConditions;
class TBuyBillSums;
class TBuyDetails;
class TBuyGathering;
class TBuyWhere;
class TComboBox;
class TPickEdit;

// "采购到货报表": three reports over one set of conditions. "收货明细表"
// (every arrival line with its order, plan and application numbers, its
// tax-exclusive values, its quality check and its invoice; print 1007,
// layout 1215), "收货单列表" (one row per arrival; print 1041, layout 1244)
// and "付款汇总表" (how much of each arrival is paid; print 1047, layout
// 1252). "调出单据" or a double click opens the row's arrival.
class TBuyReportsFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    enum TReport { Details = 0, List = 1, Settlement = 2 };
    static constexpr int Right = 1036;
    static constexpr int DetailsPrint = 1007;
    static constexpr int ListPrint = 1041;
    static constexpr int SettlementPrint = 1047;
    static constexpr int DetailsLayout = 1215;
    static constexpr int ListLayout = 1244;
    static constexpr int SettlementLayout = 1252;

    explicit TBuyReportsFrm(QWidget *parent = nullptr);

    TBuyDetails *DetailSet() const { return details_; }
    TBuyBillSums *ListSet() const { return list_; }
    TBuyGathering *SettlementSet() const { return settlement_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    QComboBox *ReportBox() const { return report_; }
    TComboBox *InvoiceBox() const { return invoice_; }
    TComboBox *QualityBox() const { return quality_; }
    TPickEdit *CataEdit() const { return cata_; }
    TPickEdit *WareEdit() const { return ware_; }
    QCheckBox *MoreBox() const { return more_; }
    TComboBox *SupplierBox() const;
    TComboBox *DeptBox() const;
    TComboBox *BuymanBox() const;

    TReport Report() const;
    // Shows a report: its grid, its menu and the conditions it reads.
    void SetReport(TReport report);
    // The line details' conditions from another screen (the fields show
    // them; the order line, which has no field, holds until "重置").
    void Preset(const RBuyDetailsPreset &preset);
    int PresetOrderLine() const { return ordlId_; }

    void Query() override;
    void Reset() override;

    // "调出单据": the arrival of the current row.
    void OpenArrival();
    void Print();

  private:
    void showMore(bool on);
    void writeWhere(TBuyWhere *w) const;
    TMemDataSet *shownRows() const;

    TBuyDetails *details_;
    TBuyBillSums *list_;
    TBuyGathering *settlement_;
    TBillConditions *conditions_;
    QComboBox *report_;
    TComboBox *invoice_ = nullptr;
    TComboBox *quality_ = nullptr;
    TPickEdit *cata_;
    TPickEdit *ware_;
    QCheckBox *more_;
    int ordlId_ = 0;
    int plandlId_ = 0; // a preset plan line: held, like the order line, until "重置"
};

// From the main menu (right 1036, checked by the facade): conditions empty,
// the line details chosen; "查找" loads.
TBuyReportsFrm *ShowBuyReports(QWidget *owner);
// The line details of Preset, loaded (checks right 1036): the order
// reports' "查看到货信息" and the average price's "详情".
TBuyReportsFrm *OpenDetails(QWidget *owner, const RBuyDetailsPreset &preset);
