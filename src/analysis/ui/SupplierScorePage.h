#pragma once

#include "analysis/SupplierScoreSet.h"
#include "master/ui/SupplierEditorFrm.h"

#include <QHash>

class QLabel;

// The supplier editor's "评估" page: the shown supplier's scorecard of the
// last whole month, read when the page is first seen for that supplier.
// A figure with nothing to measure shows "-".
class TSupplierScorePage : public TSupplierEditorPage
{
    Q_OBJECT
  public:
    explicit TSupplierScorePage(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    void ShowSupplier(int supplierId) override;
    // Reads the figures now (a new supplier has none).
    void Load();
    TScorePeriod Period() const { return period_; }
    QLabel *PeriodLabel() const { return periodLabel_; }
    // The figure of one measure (by its field name), as shown.
    QString Figure(const QString &measure) const;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    TSupplierScoreSet *set_;
    TScorePeriod period_;
    QLabel *periodLabel_;
    QHash<QString, QLabel *> figures_; // by field name
    int supplierId_ = 0;
    bool loaded_ = false;
};

// Adds the page to every supplier editor of an operator with the
// scorecard's right.
void RegisterSupplierScorePage();
