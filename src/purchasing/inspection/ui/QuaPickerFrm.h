#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class TBuyDetails;
class TComboBox;
struct RBuyDetail;

// "选择", the picker of the inspection editor: "到货记录", the arrival lines
// that no inspection line points at yet, of every supplier until one is
// chosen in its "供货方" list (every change reads again). The lines are
// read each time the picker is shown, so a line picked but not yet saved
// is still offered (the editor's duplicate check catches a second pick).
class TbuQualiPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    explicit TbuQualiPickerFrm(QWidget *owner);

    // Shows the picker with the lines read again.
    void ShowPicker();

    // The pick event: true accepts the row.
    std::function<bool(const RBuyDetail &)> OnPick;

    TBuyDetails *Details() const { return details_; }
    TComboBox *SupplierBox() const { return supplier_; }

  protected:
    void LoadSource(int index) override;
    void FilterByCatalogue(int index, const QString &code) override;
    bool PickSource(int index) override;

  private:
    TBuyDetails *details_;
    TComboBox *supplier_;
};
