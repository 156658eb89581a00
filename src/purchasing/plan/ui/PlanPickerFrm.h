#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class TBuyAprice;
struct RBuyAprice;

// The goods picker of the plan editor: one source "货物资料", the goods
// with their purchase figures (TBuyAprice), loaded at the first show with a
// progress text. Hides after a pick only when the pick was accepted.
class TbuPlanPickerFrm : public TCompanionPickerFrm {
    Q_OBJECT
public:
    explicit TbuPlanPickerFrm(QWidget *owner);

    // The pick callback: true accepts the row.
    std::function<bool(const RBuyAprice &)> OnPick;

    TBuyAprice *List() const { return list_; }

    // The grid menu's goods commands (right 1014): a new goods item in the
    // selected catalogue, the current row's goods edited or deleted; the
    // rows follow what was stored.
    void AddWare();
    void EditWare();
    void DeleteWare();

protected:
    void LoadSource(int index) override;
    void FilterByCatalogue(int index, const QString &code) override;
    bool PickSource(int index) override;
    bool HidesAfterPick(bool accepted) const override { return accepted; }

private:
    TBuyAprice *list_;
};
