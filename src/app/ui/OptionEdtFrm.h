#pragma once

#include "data/Labels.h"
#include "screens/ui/aFrm.h"

#include <QStringList>

class QDoubleSpinBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "选项": decimal places, user captions of the goods and inquiry fields and
// the drop-down lists. Everything is read when the dialog opens and written
// only by "确定"; "取消" leaves the database untouched.
class TOptionEdtFrm : public TaFrm
{
    Q_OBJECT
  public:
    explicit TOptionEdtFrm(QWidget *parent = nullptr);

    // The pick lists of the "下拉选项" page, in the order shown.
    static const QList<int> &PickListKeys();

    QTabWidget *Tabs() const { return tabs_; }
    // "采购选项": the limits of the invoices' match against orders and
    // arrivals.
    QDoubleSpinBox *MatchPercentEdit() const { return matchPercent_; }
    QDoubleSpinBox *MatchAmountEdit() const { return matchAmount_; }
    QSpinBox *MatchDaysEdit() const { return matchDays_; }
    QSpinBox *QtyDecimalsEdit() const { return qtyDecimals_; }
    QSpinBox *PriceDecimalsEdit() const { return priceDecimals_; }
    QTreeWidget *LabelTree() const { return labelTree_; }
    QTableWidget *LabelGrid() const { return labelGrid_; }
    QListWidget *PickListBox() const { return pickListBox_; }
    QPlainTextEdit *PickListEdit() const { return pickListEdit_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }

    // Writes every option, reloads the common settings and closes.
    void SaveOptions();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *buildPurchasePage();
    QWidget *buildDecimalsPage();
    QWidget *buildLabelsPage();
    QWidget *buildPickListsPage();

    void showLabelNode(QTreeWidgetItem *node);
    // The captions typed in the grid go into the labels held in memory.
    void copyCaptions();
    void showPickList(int row);
    // The text box's text becomes the shown list's new text in memory.
    void keepPickText();

    TLabels labels_;
    QStringList pickTexts_; // one per PickListKeys(), one item per line
    int pickRow_ = -1;

    QTabWidget *tabs_;
    QDoubleSpinBox *matchPercent_ = nullptr;
    QDoubleSpinBox *matchAmount_ = nullptr;
    QSpinBox *matchDays_ = nullptr;
    QSpinBox *qtyDecimals_;
    QSpinBox *priceDecimals_;
    QTreeWidget *labelTree_;
    QTableWidget *labelGrid_;
    QListWidget *pickListBox_;
    QPlainTextEdit *pickListEdit_;
    QPushButton *ok_;
    QPushButton *cancel_;
};
