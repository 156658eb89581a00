/*
 * Installs the inspection editor in the mall and opens new inspections built from an arrival.
 * NewFromArrival reports whether any line was left, and through Inspected how many lines it
 * dropped as already inspected.
 */
#include "purchasing/inspection/ui/QuaScreens.h"

#include "data/MessageSink.h"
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
    int inspected = 0;
    const bool made = TQuaBill2::NewFromArrival(arrival, bill, &inspected);
    // Each arrival line is inspected once: the lines inspected already are
    // left out, and said.
    if (!made) {
        // If nothing was made and nothing was counted as inspected, the function returns without
        // any message.
        if (inspected > 0)
            ShowMsgText(QStringLiteral("\r\n发现本单全部的%1条记录均已检验, 不需要再生成质检单\t").arg(inspected));
        return;
    }
    if (inspected > 0)
        ShowMsgText(QStringLiteral("\r\n发现有 %1 条记录已经检验, 我们已将其消除\t").arg(inspected));
    ShowGeneratedBill<TbuQualiBillFrm>(near, bill);
}
