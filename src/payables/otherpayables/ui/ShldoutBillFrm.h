#pragma once

#include "payables/otherpayables/ShldoutSet.h"
#include "purchasing/shared/BilldlSet.h"
#include "purchasing/shared/ui/BillEditorOf.h"

class QLabel;
class TComboBox;
class TzqDateTimePicker;
class TzqEdit;

// "其他应付": the editor of other payables, a document without lines: the
// partner owed, the kind of payable, the amount and its direction. Any
// operator may change an unaudited one; only its maker may delete it.
class TShldoutBillFrm : public TBillEditorOf<TShldoutSet, TNoLinesSet>
{
    Q_OBJECT
  public:
    explicit TShldoutBillFrm(QWidget *owner = nullptr);
    ~TShldoutBillFrm() override;

    // A new, unsaved document for Supplier (the statement's "应付").
    void NewForSupplier(int supplierId);

    // The default print template: the document's values, no lines.
    static QByteArray DefaultTemplate();

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TComboBox *ItemBox() const { return item_; }
    TzqEdit *FundEdit() const { return fund_; }
    TComboBox *SignBox() const { return sign_; }
    TComboBox *DeptBox() const { return dept_; }
    TComboBox *HandmanBox() const { return handman_; }
    TShldoutSet *FoundList() const { return found_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Shldout; }
    int GridLayoutId() const override { return 0; }
    bool HasLineGrid() const override { return false; }
    void BuildHeader(QGridLayout *panel) override;
    QStringList EditableLineFields() const override { return {}; }
    QStringList SumLineFields() const override { return {}; }
    bool RequiresLineQty() const override { return false; }

    void WriteHeader(const RShldout &bill) override;
    void ReadHeader(RShldout &bill) const override;
    QList<TRequiredItem> RequiredItems() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    void Print() override;

  private:
    TShldoutSet *found_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *supplier_ = nullptr;
    TComboBox *item_ = nullptr;
    TzqEdit *fund_ = nullptr;
    TComboBox *sign_ = nullptr;
    TComboBox *dept_ = nullptr;
    TComboBox *handman_ = nullptr;
    QLabel *signCaption_ = nullptr;
    QLabel *supplierCaption_ = nullptr;
    QLabel *itemCaption_ = nullptr;
    QLabel *fundCaption_ = nullptr;
    QLabel *handmanCaption_ = nullptr;
};
