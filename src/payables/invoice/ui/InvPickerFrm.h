#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class TBuyDetails;
struct RBuyDetail;

// "选择", the picker of the invoice editor: "到货记录", the arrival lines of
// the editor's supplier that no invoice line points at, from audited and
// unaudited arrivals. The lines are read again every time the picker is
// shown, so a line picked but not yet saved is still offered (the editor's
// duplicate check catches a second pick).
class TbuInvPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    explicit TbuInvPickerFrm(QWidget *owner);

    // Shows the picker with the lines of Supplier (1 or more: the editor
    // asks for a supplier first) read again.
    void ShowPicker(int supplierId);

    // The pick event: true accepts the row.
    std::function<bool(const RBuyDetail &)> OnPick;

    TBuyDetails *Details() const { return details_; }
    int SupplierId() const { return supplierId_; }

  protected:
    void LoadSource(int index) override;
    void FilterByCatalogue(int index, const QString &code) override;
    bool PickSource(int index) override;

  private:
    TBuyDetails *details_;
    int supplierId_ = 0;
};
