#pragma once

#include "payables/payment/PaymentSet.h"
#include "payables/payment/PaymentdlSet.h"
#include "payables/payment/ui/PayPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QPointer>

class QLabel;
class QPushButton;
class TComboBox;
class TPaymentFinderFrm;
class TzqDateTimePicker;
class TzqEdit;

// "采购付款": the editor of payments. Lines settle arrivals of the partner,
// chosen in the picker ("选择单据"), which proposes each arrival's open
// balance; a payment may also be a prepayment or other money alone. "合计"
// (prepayment + lines + other money) follows every change at once.
class TPayBillFrm : public TBillEditorOf<TPaymentSet, TPaymentdlSet>
{
    Q_OBJECT
  public:
    explicit TPayBillFrm(QWidget *owner = nullptr);
    ~TPayBillFrm() override;

    // A new, unsaved payment to Supplier (the statement's "付款").
    void NewForSupplier(int supplierId);
    // The picker's pick event; refused while the editor takes no lines.
    bool Pick(const RBuyGathering &row);
    // "调出单据": the arrival of the current line in an arrival editor.
    void OpenArrival();
    // The default print template: the payment's values and its lines.
    static QByteArray DefaultTemplate();

    TPayPickerFrm *Picker() const { return picker_; }
    TPaymentFinderFrm *Finder() const;

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TComboBox *SignBox() const { return sign_; }
    TzqEdit *PrefundEdit() const { return prefund_; }
    TzqEdit *OtherFundEdit() const { return otherFund_; }
    TComboBox *DeptBox() const { return dept_; }
    TComboBox *BankBox() const { return bank_; }
    TzqEdit *TotalEdit() const { return total_; }
    TComboBox *HandmanBox() const { return handman_; }
    QPushButton *OpenArrivalButton() const { return openArrival_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Payment; }
    int GridLayoutId() const override { return BillType(TBillKind::Payment).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    void BuildLineSide(QVBoxLayout *side) override;
    QString AddLinesCaption() const override { return QStringLiteral("选择单据"); }
    QStringList EditableLineFields() const override;
    QStringList SumLineFields() const override;
    // A line carries an amount, no quantity; a new line waits in it.
    bool RequiresLineQty() const override { return false; }
    QString QtyFieldName() const override { return QStringLiteral("dlPayFund"); }
    QList<TLineGuard> LineGuards() const override;

    void WriteHeader(const RPayment &bill) override;
    void ReadHeader(RPayment &bill) const override;

    QList<TRequiredItem> RequiredItems() const override;
    TBillFinderFrm *CreateFinder() override;
    void ShowPicker() override;
    void Print() override;

  private:
    void showTotal();

    QPointer<TPayPickerFrm> picker_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *supplier_ = nullptr;
    TComboBox *sign_ = nullptr;
    TzqEdit *prefund_ = nullptr;
    TzqEdit *otherFund_ = nullptr;
    TComboBox *dept_ = nullptr;
    TComboBox *bank_ = nullptr;
    TzqEdit *total_ = nullptr;
    TComboBox *handman_ = nullptr;
    QLabel *signCaption_ = nullptr;
    QLabel *supplierCaption_ = nullptr;
    QLabel *bankCaption_ = nullptr;
    QLabel *handmanCaption_ = nullptr;
    QPushButton *openArrival_ = nullptr;
};
