#pragma once

#include "payables/invoice/InvBill.h"
#include "payables/invoice/InvMatcher.h"
#include "payables/invoice/InvdlSet.h"
#include "payables/invoice/ui/InvPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QHash>
#include <QPointer>

class QLabel;
class TComboBox;
class TRep;
class TbuInvSet;
class TzqDateTimePicker;
class TzqEdit;

// "发票": the editor of purchase invoices. Lines are arrival lines of the
// invoice's supplier not yet invoiced, added from the picker; the user types
// only a remark per line. The invoice amount is the sum of the lines'
// amounts, computed on save.
class TbuInvBillFrm : public TBillEditorOf<TbuInvBill2, TbuInvdlSet>
{
    Q_OBJECT
  public:
    explicit TbuInvBillFrm(QWidget *owner = nullptr);
    ~TbuInvBillFrm() override;

    TbuInvSet *InvSet() const { return invSet_; }
    TbuInvPickerFrm *Picker() const { return picker_; }
    // The picker's pick event; refused while the editor takes no lines.
    bool Pick(const RBuyDetail &row);
    // Fills a print job with the header values and the lines ("d0").
    void PreparePrint(TRep &rep);
    // The default print template: supplier details above the lines.
    static QByteArray DefaultTemplate();

    // The three-way match of the lines shown against their orders and
    // arrivals, with the company's rules: the quantity and price cells that
    // differ turn red and the side panel says how many differences there
    // are. Run again shortly after the lines, the supplier or the date
    // change, and before every save.
    void RunMatch();
    const RInvMatchResult &Match() const { return match_; }
    // The differences of the line with BuydlId (InvMatchKind flags).
    int MatchKinds(int buydlId) const { return kinds_.value(buydlId); }
    QLabel *MatchLabel() const { return matchLabel_; }

    // Header controls, for tests.
    TzqDateTimePicker *InvDateEdit() const { return invDate_; }
    TzqEdit *TotalEdit() const { return total_; }
    TzqEdit *InvCodeEdit() const { return invCode_; }
    TzqEdit *InvNoEdit() const { return invNo_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TComboBox *HandmanBox() const { return handman_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Inv; }
    int GridLayoutId() const override { return BillType(TBillKind::Inv).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    QStringList EditableLineFields() const override;
    // The arrival's quantity is shown, not typed.
    bool RequiresLineQty() const override { return false; }
    // A picked line waits in its remark.
    QString QtyFieldName() const override { return QStringLiteral("dlNote"); }
    QStringList SumLineFields() const override;

    void WriteHeader(const RInv &bill) override;
    void ReadHeader(RInv &bill) const override;
    void PrepareCopy(RInv &bill) const override;

    QList<TRequiredItem> RequiredItems() const override;
    // Differences above the company's limits are listed ("以下明细与订单或到
    // 货不符: ...") and the save goes on only when the user agrees; the
    // saved invoice then names who agreed and when.
    bool ConfirmSave() override;
    void BuildLineSide(QVBoxLayout *side) override;
    QString LineProblems() const override;
    QList<TLineGuard> LineGuards() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    void ShowPicker() override;
    void Print() override;

  private:
    TbuInvSet *invSet_;
    QPointer<TbuInvPickerFrm> picker_;
    TzqDateTimePicker *invDate_ = nullptr;
    TzqEdit *total_ = nullptr;
    TzqEdit *invCode_ = nullptr;
    TzqEdit *invNo_ = nullptr;
    TComboBox *supplier_ = nullptr;
    TComboBox *handman_ = nullptr;
    QLabel *supplierCaption_ = nullptr;
    QLabel *invNoCaption_ = nullptr;
    QLabel *handmanCaption_ = nullptr;
    QLabel *matchLabel_ = nullptr;
    RInvMatchResult match_;
    QHash<int, int> kinds_; // arrival line -> differences
    bool matchPending_ = false;
    // The decision of the save under way.
    QString agreedBy_;
    QVariant agreedAt_;
    void scheduleMatch();
    void showMatch();
};
