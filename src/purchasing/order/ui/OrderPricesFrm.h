#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;

// "最近进价": the last three purchase prices of a goods (price, supplier,
// arrival date, newest first) beside the order's lines, so that a price out
// of line is seen at a glance.
class TOrderPricesFrm : public QGroupBox
{
    Q_OBJECT
  public:
    explicit TOrderPricesFrm(QWidget *parent = nullptr);

    // The prices of goods WareId (below 1: none shown).
    void ShowWare(int wareId);
    int WareId() const { return wareId_; }
    // The shown entries, one per price.
    QStringList Entries() const;

  private:
    QLabel *text_;
    int wareId_ = 0;
    QStringList entries_;
};

// The entries of goods WareId: "price  supplier  date" each, newest first.
QStringList LastPriceEntries(int wareId);
// One line for the pickers: "最近进价: a; b; c", "最近进价: 无" when the
// goods was never bought, empty for no goods.
QString LastPricesLine(int wareId);
