#pragma once

#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/inquiry/InquirydlSet.h"
#include "purchasing/inquiry/ui/InquiryPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QPointer>

class QLabel;
class TComboBox;
class TInquirySet;
class TRep;
class TzqDateTimePicker;
class TzqEdit;
struct RAppProgress;
struct RPlanProgress;
struct RWare;

// The editor of supplier inquiries; its window title and the captions of
// date, own number, buyer and remark are the user's labels.
class TInquiryBillFrm : public TBillEditorOf<TInquiryBill2, TInquirydlSet>
{
    Q_OBJECT
  public:
    explicit TInquiryBillFrm(QWidget *owner = nullptr);
    ~TInquiryBillFrm() override;

    TInquirySet *InquirySet() const { return inquirySet_; }
    TInquiryPickerFrm *Picker() const { return picker_; }
    // The pick events of the picker's three sources; refused while the
    // editor takes no lines.
    bool PickWare(const RWare &ware);
    bool PickPlan(const RPlanProgress &row);
    bool PickApp(const RAppProgress &row);
    // "生成订单": an audited inquiry only.
    void GenerateOrder();
    // Fills a print job with the inquiry's values and lines ("d0").
    void PreparePrint(TRep &rep);
    // The default print template of the inquiry.
    static QByteArray DefaultTemplate();

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TzqEdit *OldCodeEdit() const { return oldCode_; }
    TComboBox *DeptBox() const { return dept_; }
    TzqEdit *TaxRateEdit() const { return taxRate_; }
    TzqDateTimePicker *TimeLimitEdit() const { return timeLimit_; }
    TComboBox *BuymanBox() const { return buyman_; }
    QLabel *SupplierCaption() const { return supplierCaption_; }
    QLabel *DeptCaption() const { return deptCaption_; }
    QLabel *BuymanCaption() const { return buymanCaption_; }
    QLabel *TotalLabel() const { return total_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Inquiry; }
    int GridLayoutId() const override { return BillType(TBillKind::Inquiry).GridLayoutId; }
    QString NoteCaption() const override;
    void BuildHeader(QGridLayout *panel) override;
    void BuildFooter(QHBoxLayout *row) override;
    QStringList EditableLineFields() const override;
    bool RequiresLineQty() const override { return false; }

    void WriteHeader(const RInquiry &bill) override;
    void ReadHeader(RInquiry &bill) const override;
    void PrepareCopy(RInquiry &bill) const override;

    QList<TRequiredItem> RequiredItems() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    QList<TLineGuard> LineGuards() const override;
    void ShowPicker() override;
    void Print() override;
    void FillGenerateMenu(QMenu *menu) override;

  private:
    // "..." beside a list: its picker, while the inquiry can be edited.
    void showTotal();

    TInquirySet *inquirySet_;
    QPointer<TInquiryPickerFrm> picker_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *supplier_ = nullptr;
    TzqEdit *oldCode_ = nullptr;
    TComboBox *dept_ = nullptr;
    TzqEdit *taxRate_ = nullptr;
    TzqDateTimePicker *timeLimit_ = nullptr;
    TComboBox *buyman_ = nullptr;
    QLabel *supplierCaption_ = nullptr;
    QLabel *deptCaption_ = nullptr;
    QLabel *buymanCaption_ = nullptr;
    QLabel *total_ = nullptr;
};
