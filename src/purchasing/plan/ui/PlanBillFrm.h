#pragma once

#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QPointer>

class QLabel;
class QToolButton;
class TPlanSet;
class TRep;
class TbuPlanPickerFrm;
class TComboBox;
class TzqDateTimePicker;
class TzqEdit;
struct RBuyAprice;

// "采购计划": the editor of purchase plans.
class TbuPlanBillFrm : public TBillEditorOf<TPlanBill2, TPlandlSet> {
    Q_OBJECT
public:
    explicit TbuPlanBillFrm(QWidget *owner = nullptr);
    ~TbuPlanBillFrm() override;

    TPlanSet *PlanSet() const { return planSet_; }
    TbuPlanPickerFrm *Picker() const { return picker_; }
    // The pick event of the goods picker: a line with the goods and its
    // latest price; refused while the editor takes no lines.
    bool PickWare(const RBuyAprice &row);
    // Fills a print job with the plan's values and lines (data set "d0").
    void PreparePrint(TRep &rep);
    // The default print template of the plan (header values, lines, totals).
    static QByteArray DefaultTemplate();

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *DeptBox() const { return dept_; }
    TComboBox *TypeBox() const { return type_; }
    TzqEdit *PlanNameEdit() const { return planName_; }
    TzqEdit *BatchNoEdit() const { return batchNo_; }
    TzqDateTimePicker *TimeLimitEdit() const { return timeLimit_; }
    QLabel *DeptCaption() const { return deptCaption_; }

protected:
    TBillKind Kind() const override { return TBillKind::Plan; }
    int GridLayoutId() const override { return BillType(TBillKind::Plan).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    QStringList EditableLineFields() const override;

    void WriteHeader(const RPlan &plan) override;
    void ReadHeader(RPlan &plan) const override;

    QList<TRequiredItem> RequiredItems() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    void ShowPicker() override;
    void Print() override;
    void FillGenerateMenu(QMenu *menu) override;

private:
    void generateApp();

    TPlanSet *planSet_;
    QPointer<TbuPlanPickerFrm> picker_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *dept_ = nullptr;
    TComboBox *type_ = nullptr;
    TzqEdit *planName_ = nullptr;
    TzqEdit *batchNo_ = nullptr;
    TzqDateTimePicker *timeLimit_ = nullptr;
    QLabel *deptCaption_ = nullptr;
};

// The entry points of the plan editor: document Id (Id <= 0: the latest
// plan) in a new editor beside Owner's window; false, after the message,
// when the plan is not found.
bool OpenPlanBill(QWidget *owner, int id);
// A plan made elsewhere in a new editor (see TbuPlanBillFrm::ShowDocument).
TbuPlanBillFrm *ShowPlanDocument(QWidget *owner, const RPlan &plan, const QPoint &offset = QPoint());
