#include "purchasing/inspection/ui/QuaScreens.h"

#include "purchasing/arrival/BuyBill.h"
#include "purchasing/inspection/ui/QuaBillFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterQuaScreens(Tmall &mall)
{
    RegisterBillEditor<TbuQualiBillFrm>(mall, TBillKind::Qua);
}

void OpenInspectionFromArrival(const RBuy &arrival, QWidget *near)
{
    RQua bill;
    if (!TQuaBill2::NewFromArrival(arrival, bill))
        return;
    ShowGeneratedBill<TbuQualiBillFrm>(near, bill);
}
