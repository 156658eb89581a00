#pragma once

#include "purchasing/inspection/QuaBill.h"
#include "purchasing/inspection/QuadlSet.h"
#include "purchasing/inspection/ui/QuaPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QPointer>

class QLabel;
class TComboBox;
class TQuaSet;
class TRep;
class TzqDateTimePicker;
class TzqEdit;

// "采购质检单": the editor of quality inspections. Lines are arrival lines
// not yet inspected, added from the picker; the user types what failed,
// what was found and what was done. The total is the arrival amount of the
// lines, computed on save.
class TbuQualiBillFrm : public TBillEditorOf<TQuaBill2, TQuadlSet>
{
    Q_OBJECT
  public:
    explicit TbuQualiBillFrm(QWidget *owner = nullptr);
    ~TbuQualiBillFrm() override;

    TQuaSet *QuaSet() const { return quaSet_; }
    TbuQualiPickerFrm *Picker() const { return picker_; }
    // The picker's pick event; refused while the editor takes no lines.
    bool Pick(const RBuyDetail &row);
    // Fills a print job with the lines ("d0"); the inspection prints no
    // header values.
    void PreparePrint(TRep &rep);
    // The default print template: the lines only.
    static QByteArray DefaultTemplate();

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TzqEdit *TotalEdit() const { return total_; }
    TzqEdit *UserCodeEdit() const { return userCode_; }
    TComboBox *HandmanBox() const { return handman_; }
    QLabel *HandmanCaption() const { return handmanCaption_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Qua; }
    int GridLayoutId() const override { return BillType(TBillKind::Qua).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    QStringList EditableLineFields() const override;
    QStringList SumLineFields() const override;
    // The arrival's quantity is shown, not typed: a line without it (its
    // arrival line gone) may still be saved.
    bool RequiresLineQty() const override { return false; }
    // A picked line waits in its remark.
    QString QtyFieldName() const override { return QStringLiteral("dlNote"); }

    void WriteHeader(const RQua &bill) override;
    void ReadHeader(RQua &bill) const override;
    void PrepareCopy(RQua &bill) const override;

    QList<TRequiredItem> RequiredItems() const override;
    QString LineProblems() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    void ShowPicker() override;
    void Print() override;

  private:
    TQuaSet *quaSet_;
    QPointer<TbuQualiPickerFrm> picker_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TzqEdit *total_ = nullptr;
    TzqEdit *userCode_ = nullptr;
    TComboBox *handman_ = nullptr;
    QLabel *handmanCaption_ = nullptr;
};
