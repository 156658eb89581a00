#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class QLabel;
class TAppProgress;
class TComboBox;
class TInquiryDetails;
class TPlanProgress;
class TWareSet;
struct RAppProgress;
struct RInquiryDetail;
struct RPlanProgress;
struct RWare;

// "选择", the picker of the order editor: "来自询价" (the inquiry lines of
// the supplier in its box, audited or not, read again whenever that
// supplier differs from the last reading), "来自计划" and "来自申请"
// (unfinished lines of audited plans and applications: their completion
// and audit lists are shown but fixed), "其他订货" (the goods list). Under
// the grids, the last purchase prices of the current row's goods.
class TbuOrderPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    enum { InquirySource = 0, PlanSource = 1, AppSource = 2, WareSource = 3 };

    explicit TbuOrderPickerFrm(QWidget *owner);

    // Puts the order's supplier into the inquiry source's box and shows the
    // picker (the chosen source, read again when its supplier changed).
    void ShowPicker(int supplierId);

    // The pick events: true accepts the row.
    std::function<bool(const RWare &)> OnPickWare;
    std::function<bool(const RPlanProgress &)> OnPickPlan;
    std::function<bool(const RInquiryDetail &)> OnPickInquiry;
    std::function<bool(const RAppProgress &)> OnPickApp;

    TInquiryDetails *Inquiries() const { return inquiries_; }
    TPlanProgress *Plans() const { return plans_; }
    TAppProgress *Apps() const { return apps_; }
    TWareSet *Wares() const { return wares_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TComboBox *PlanCompletionBox() const { return planCompletion_; }
    TComboBox *PlanAuditBox() const { return planAudit_; }
    TComboBox *AppCompletionBox() const { return appCompletion_; }
    TComboBox *AppAuditBox() const { return appAudit_; }
    QLabel *PricesLabel() const { return prices_; }
    // The supplier of the inquiry lines shown (0: not read yet).
    int InquirySupplier() const { return readSupplier_; }

  protected:
    void LoadSource(int index) override;
    void FilterByCatalogue(int index, const QString &code) override;
    bool PickSource(int index) override;

  private:
    // The inquiry lines again when the box's supplier is not the one read.
    void refreshInquiriesIfChanged();
    void showPrices();

    TInquiryDetails *inquiries_;
    TPlanProgress *plans_;
    TAppProgress *apps_;
    TWareSet *wares_;
    TComboBox *supplier_;
    TComboBox *planCompletion_;
    TComboBox *planAudit_;
    TComboBox *appCompletion_;
    TComboBox *appAudit_;
    QLabel *prices_;
    int readSupplier_ = 0;
    bool inquiriesRead_ = false;
};
