#pragma once

#include "purchasing/order/OrderBill.h"
#include "purchasing/order/OrderdlSet.h"
#include "purchasing/order/ui/OrderPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QPointer>

class QLabel;
class TComboBox;
class TOrderPricesFrm;
class TOrderSet;
class TRep;
class TbuOrderFinderFrm;
class TzqComboBox;
class TzqDateTimePicker;
class TzqEdit;
struct RAppProgress;
struct RInquiryDetail;
struct RPlanProgress;
struct RWare;

// "采购订单": the editor of purchase orders. Lines come from the four
// sources of its picker; the side panel shows the last purchase prices of
// the current line's goods.
class TbuOrderBillFrm : public TBillEditorOf<TOrderBill2, TOrderdlSet>
{
    Q_OBJECT
  public:
    explicit TbuOrderBillFrm(QWidget *owner = nullptr);
    ~TbuOrderBillFrm() override;

    TbuOrderPickerFrm *Picker() const { return picker_; }
    TbuOrderFinderFrm *Finder() const;
    TOrderPricesFrm *PricesPanel() const { return prices_; }
    // The pick events of the picker's four sources; refused while the
    // editor takes no lines.
    bool PickWare(const RWare &ware);
    bool PickPlan(const RPlanProgress &row);
    bool PickInquiry(const RInquiryDetail &row);
    bool PickApp(const RAppProgress &row);
    // "上一单"/"下一单" step through the rows of List (an order list whose Id
    // field names the orders) until the first "查找".
    void WalkList(TMemDataSet *list) { walk_ = list; }
    // "生成到货": an audited order only.
    void GenerateArrival();
    // Fills a print job with the order's values and lines ("d0").
    void PreparePrint(TRep &rep);
    // The default print template of the order.
    static QByteArray DefaultTemplate();

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *TypeBox() const { return type_; }
    TzqEdit *OldCodeEdit() const { return oldCode_; }
    TComboBox *DeptBox() const { return dept_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TzqEdit *TaxRateEdit() const { return taxRate_; }
    TzqComboBox *PaymethodBox() const { return paymethod_; }
    TComboBox *BuymanBox() const { return buyman_; }
    TzqDateTimePicker *TimeLimitEdit() const { return timeLimit_; }
    QLabel *TypeCaption() const { return typeCaption_; }
    QLabel *SupplierCaption() const { return supplierCaption_; }
    QLabel *DeptCaption() const { return deptCaption_; }
    QLabel *BuymanCaption() const { return buymanCaption_; }
    QLabel *TotalLabel() const { return total_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Order; }
    int GridLayoutId() const override { return BillType(TBillKind::Order).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    void BuildFooter(QHBoxLayout *row) override;
    void BuildLineSide(QVBoxLayout *side) override;
    QStringList EditableLineFields() const override;
    QList<TLineGuard> LineGuards() const override;

    void WriteHeader(const ROrder &bill) override;
    void ReadHeader(ROrder &bill) const override;
    void PrepareCopy(ROrder &bill) const override;

    QList<TRequiredItem> RequiredItems() const override;
    TBillFinderFrm *CreateFinder() override;
    TMemDataSet *FoundSet() const override { return walk_; }
    void ShowPicker() override;
    void Print() override;
    void FillGenerateMenu(QMenu *menu) override;

  private:
    void showTotal();
    void showPrices();
    bool addLine(const ROrderdl &line);

    QPointer<TbuOrderPickerFrm> picker_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *type_ = nullptr;
    TzqEdit *oldCode_ = nullptr;
    TComboBox *dept_ = nullptr;
    TComboBox *supplier_ = nullptr;
    TzqEdit *taxRate_ = nullptr;
    TzqComboBox *paymethod_ = nullptr;
    TComboBox *buyman_ = nullptr;
    TzqDateTimePicker *timeLimit_ = nullptr;
    QLabel *typeCaption_ = nullptr;
    QLabel *supplierCaption_ = nullptr;
    QLabel *deptCaption_ = nullptr;
    QLabel *buymanCaption_ = nullptr;
    QLabel *total_ = nullptr;
    TOrderPricesFrm *prices_ = nullptr;
    QPointer<TMemDataSet> walk_;
};
