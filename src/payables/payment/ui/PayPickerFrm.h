#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class QAction;
class QComboBox;
class QPushButton;
class TBuyGathering;
struct RBuyGathering;

// "选择单据", the picker of the payment editor: the arrivals of the
// editor's supplier (all dates, audited or not) that still have a balance,
// read again every time it is shown, so that what was just paid leaves it.
// The value box filters by the chosen column (literally); "选入", Enter or a
// double click picks, and an accepted pick hides the picker. The grid's menu
// opens the highlighted arrival ("调出单据").
class TPayPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    explicit TPayPickerFrm(QWidget *owner);

    // Shows the picker with the settlement list of Supplier read again.
    void ShowPicker(int supplierId);

    // The pick event: true accepts the row.
    std::function<bool(const RBuyGathering &)> OnPick;

    TBuyGathering *Gathering() const { return gathering_; }
    QComboBox *FieldBox() const { return field_; }
    QPushButton *ChooseButton() const { return choose_; }
    QAction *OpenArrivalAction() const { return openArrival_; }
    // "调出单据": the highlighted arrival in an arrival editor.
    void OpenArrival();

  protected:
    void LoadSource(int index) override;
    void FilterByCatalogue(int index, const QString &code) override;
    bool PickSource(int index) override;
    bool HidesAfterPick(bool accepted) const override { return accepted; }
    void SearchChanged(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    TBuyGathering *gathering_;
    QComboBox *field_;
    QPushButton *choose_;
    QAction *openArrival_;
    int supplierId_ = 0;
};
