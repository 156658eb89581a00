/*
 * Registers the inspection editor and opens new inspections built from an arrival.
 */
#include "purchasing/ui/QuaScreens.h"

#include "purchasing/BuyBill.h"
#include "purchasing/ui/BillEditorOf.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "purchasing/ui/QuaBillFrm.h"
#include "screens/ui/Mall.h"

void RegisterQuaScreens(Tmall &mall)
{
    RegisterBillEditor<TbuQualiBillFrm>(mall, TBillKind::Qua);
}

// When NewFromArrival refuses the arrival nothing opens; otherwise the new bill is shown in an
// editor near the given widget.
void OpenInspectionFromArrival(const RBuy &arrival, QWidget *near)
{
    RQua bill;
    if (!TQuaBill2::NewFromArrival(arrival, bill))
        return;
    ShowGeneratedBill<TbuQualiBillFrm>(near, bill);
}
