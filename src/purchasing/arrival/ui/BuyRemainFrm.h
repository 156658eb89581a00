#pragma once

#include <QGroupBox>
#include <QStringList>
#include <QVariant>

class QLabel;

// "订单未到": beside the arrival's lines, the order line of the current line:
// what it still awaited from other arrivals, what this arrival brings of it
// (all its lines on that order line) and what is left after, or by how much
// the order is exceeded.
class TBuyRemainFrm : public QGroupBox
{
    Q_OBJECT
  public:
    explicit TBuyRemainFrm(QWidget *parent = nullptr);

    // No order line behind the current line (or no line).
    void ShowNone();
    // Order line of order OrderCode: Awaited before this arrival (NULL: the
    // order line is gone), Arriving in this arrival.
    void ShowOrderLine(const QString &orderCode, const QVariant &awaited, double arriving);
    // The shown text, one entry per line.
    QStringList Entries() const { return entries_; }
    bool ShowsExcess() const { return excess_; }

  private:
    void display(const QStringList &entries, bool excess);

    QLabel *text_;
    QStringList entries_;
    bool excess_ = false;
};
