#pragma once

#include "purchasing/arrival/BuyBill.h"
#include "purchasing/arrival/BuydlSet.h"
#include "purchasing/arrival/ui/BuyPickerFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"

#include <QHash>
#include <QPointer>
#include <QSet>

class QAction;
class QLabel;
class TBuyBillSums;
class TBuyRemainFrm;
class TComboBox;
class TRep;
class TzqDateTimePicker;
class TzqEdit;
struct RPlanProgress;
struct ROrderProgress;
struct RWare;

// "采购收货": the editor of goods arrivals. Lines come from the open order
// lines of the supplier, from plans or from the goods list. Every line
// carries the header's tax rate, so its tax-free price and amount are
// always those of the rate shown. Beside the lines, the order line of the
// current line with what it still awaits; a line that takes its order line
// above the ordered quantity is marked (over-delivery is allowed, so it is
// a warning, never a refusal).
class TBuyBillFrm : public TBillEditorOf<TBuyBill2, TBuydlSet>
{
    Q_OBJECT
  public:
    explicit TBuyBillFrm(QWidget *owner = nullptr);
    ~TBuyBillFrm() override;

    TBuyPickerFrm *Picker() const { return picker_; }
    TBuyBillSums *ListSet() const { return list_; }
    TBuyRemainFrm *RemainPanel() const { return remain_; }
    // The pick events of the picker's sources; refused while the editor
    // takes no lines.
    bool PickWare(const RWare &ware);
    bool PickPlan(const RPlanProgress &row);
    bool PickOrder(const ROrderProgress &row);
    // "生成检验": an audited arrival only.
    void GenerateInspection();
    // Fills a print job with the arrival's values and lines ("d0").
    void PreparePrint(TRep &rep);
    // The default print template of the arrival.
    static QByteArray DefaultTemplate();

    // What the order lines of the shown lines still await once this arrival
    // is counted: per order line (OrdlId), ordered minus every other
    // arrival minus the lines shown, signed by the shown type (a return
    // adds its lines back). Negative: more than ordered.
    QHash<int, double> OrderLinesLeft() const;
    // The positions (0-based) of the lines whose order line would be
    // exceeded.
    QList<int> OverDeliveredLines() const;

    // Header controls, for tests.
    TzqDateTimePicker *BizDateEdit() const { return bizDate_; }
    TComboBox *DeptBox() const { return dept_; }
    TComboBox *TypeBox() const { return type_; }
    TzqEdit *OldCodeEdit() const { return oldCode_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TzqEdit *TaxRateEdit() const { return taxRate_; }
    TComboBox *BuymanBox() const { return buyman_; }
    QLabel *TypeCaption() const { return typeCaption_; }
    QLabel *SupplierCaption() const { return supplierCaption_; }
    QLabel *DeptCaption() const { return deptCaption_; }
    QLabel *BuymanCaption() const { return buymanCaption_; }
    QLabel *TotalLabel() const { return total_; }
    QLabel *WarningLabel() const { return warning_; }
    QAction *InspectionAction() const { return inspect_; }

  protected:
    TBillKind Kind() const override { return TBillKind::Buy; }
    int GridLayoutId() const override { return BillType(TBillKind::Buy).GridLayoutId; }
    void BuildHeader(QGridLayout *panel) override;
    void BuildFooter(QHBoxLayout *row) override;
    void BuildLineSide(QVBoxLayout *side) override;
    QStringList EditableLineFields() const override;
    QList<TLineGuard> LineGuards() const override;

    void WriteHeader(const RBuy &bill) override;
    void ReadHeader(RBuy &bill) const override;
    void PrepareCopy(RBuy &bill) const override;

    QList<TRequiredItem> RequiredItems() const override;
    bool RunFinder() override;
    TMemDataSet *FoundSet() const override;
    void ShowPicker() override;
    void Print() override;
    void FillGenerateMenu(QMenu *menu) override;
    bool CanDeleteLine(QString &message) override;

  private:
    int shownTaxRate() const;
    // Every line gets the rate of the tax field (lines shown or added).
    void applyTaxRate();
    bool addLine(RBuydl line);
    // Reads what the order lines of the shown lines await from the other
    // arrivals: those not read yet, all again for another document.
    void readOrderLines();
    void showTotal();
    void showOrderLine();

    QPointer<TBuyPickerFrm> picker_;
    TBuyBillSums *list_;
    TzqDateTimePicker *bizDate_ = nullptr;
    TComboBox *dept_ = nullptr;
    TComboBox *type_ = nullptr;
    TzqEdit *oldCode_ = nullptr;
    TComboBox *supplier_ = nullptr;
    TzqEdit *taxRate_ = nullptr;
    TComboBox *buyman_ = nullptr;
    QLabel *typeCaption_ = nullptr;
    QLabel *supplierCaption_ = nullptr;
    QLabel *deptCaption_ = nullptr;
    QLabel *buymanCaption_ = nullptr;
    QLabel *total_ = nullptr;
    QLabel *warning_ = nullptr;
    TBuyRemainFrm *remain_ = nullptr;
    QAction *inspect_ = nullptr;
    // Per order line: ordered minus the arrivals other than the current
    // document (as last read).
    QHash<int, double> awaited_;
    int awaitedFor_ = -1; // the document Id awaited_ was read for
    int typeSign_ = 1;    // the shown arrival type's: -1 for a return
    QSet<int> over_;      // the over-delivered lines, as last shown
};
