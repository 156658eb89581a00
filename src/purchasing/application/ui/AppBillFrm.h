#pragma once

#include "purchasing/application/AppBill.h"
#include "purchasing/application/AppdlSet.h"
#include "purchasing/application/ui/AppPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QPointer>

class QLabel;
class TAppSet;
class TComboBox;
class TRep;
class TzqDateTimePicker;
class TzqEdit;
struct RPlanProgress;
struct RWare;

// "采购申请": the editor of purchase applications.
class TAppBillFrm : public TBillEditorOf<TAppBill2, TAppdlSet>
{
    Q_OBJECT
  public:
    explicit TAppBillFrm(QWidget *owner = nullptr);
    ~TAppBillFrm() override;

    TAppSet *AppSet() const { return appSet_; }
    TAppPickerFrm *Picker() const { return picker_; }
    // The pick events of the picker: a line for the goods, or for the plan
    // line with its quantity; both with the goods' buyer. Refused while the
    // editor takes no lines.
    bool PickWare(const RWare &ware);
    bool PickPlan(const RPlanProgress &row);
    // Fills a print job with the application's values and lines ("d0").
    void PreparePrint(TRep &rep);
    // The default print template of the application.
    static QByteArray DefaultTemplate();

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *DeptBox() const { return dept_; }
    TzqEdit *AppNameEdit() const { return appName_; }
    TzqEdit *AppCodeEdit() const { return appCode_; }
    TzqDateTimePicker *TimeLimitEdit() const { return timeLimit_; }
    TComboBox *AppmanBox() const { return appman_; }
    QLabel *DeptCaption() const { return deptCaption_; }
    QLabel *AppmanCaption() const { return appmanCaption_; }

  protected:
    TBillKind Kind() const override { return TBillKind::App; }
    int GridLayoutId() const override { return BillType(TBillKind::App).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    void BuildFooter(QHBoxLayout *row) override;
    QStringList EditableLineFields() const override;

    void WriteHeader(const RApp &app) override;
    void ReadHeader(RApp &app) const override;
    void PrepareCopy(RApp &app) const override { app.AppCode.clear(); }

    QList<TRequiredItem> RequiredItems() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    QList<TLineGuard> LineGuards() const override;
    void ShowPicker() override;
    void Print() override;
    void FillGenerateMenu(QMenu *menu) override;

  private:

    TAppSet *appSet_;
    QPointer<TAppPickerFrm> picker_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *dept_ = nullptr;
    TzqEdit *appName_ = nullptr;
    TzqEdit *appCode_ = nullptr;
    TzqDateTimePicker *timeLimit_ = nullptr;
    TComboBox *appman_ = nullptr;
    QLabel *deptCaption_ = nullptr;
    QLabel *appmanCaption_ = nullptr;
};
