#pragma once

// A small purchasing chain whose tracking figures are worked out by hand.
//
// Plan P1 (audited, department 1), lines of goods 1-3 in blue/2m/A:
//   L1 goods 1, 10: applied 3 (+100 terminated), ordered 12 (over-ordered),
//      arrived 6 and returned 2 -> arrived 4, remaining 6
//   L2 goods 2, 5: terminated, nothing downstream
//   L3 goods 3, 8: ordered 8, arrived 8 -> done; one inquiry line
//   L4 goods 1, 4: ordered 1, only a return of 1 -> arrived -1, remaining 5
// Plan P2 (not audited, department 2):
//   L5 goods 2 in white, 0.4: nothing downstream
#include "application/AppFixtures.h"
#include "purchasing/shared/BillTracking.h"

namespace trackfix {

using namespace appfix;

struct TChain {
    RPlan P1, P2;
    int L1 = 0, L2 = 0, L3 = 0, L4 = 0, L5 = 0;
};

inline TChain MakeChain()
{
    TChain c;
    c.P1 = NewPlan(0);
    c.P1.Lines = {Line(1, 10, 2.5, S("一")), Line(2, 5, 2.5), Line(3, 8, 2.5), Line(1, 4, 2.5)};
    QString message;
    if (!TPlanBill2::SaveBill(c.P1, message) || !TPlanBill2::CheckBill(c.P1))
        qFatal("plan not saved: %s", qPrintable(message));
    c.L1 = c.P1.Lines[0].dlId;
    c.L2 = c.P1.Lines[1].dlId;
    c.L3 = c.P1.Lines[2].dlId;
    c.L4 = c.P1.Lines[3].dlId;
    c.P2 = NewPlan(0, S("补充"));
    c.P2.DeptId = 2;
    c.P2.BizDate = QDate(2026, 3, 15);
    RPlandl small = Line(2, 0.4, 1);
    small.WareColor = S("白");
    c.P2.Lines = {small};
    if (!TPlanBill2::SaveBill(c.P2, message))
        qFatal("plan not saved: %s", qPrintable(message));
    c.L5 = c.P2.Lines[0].dlId;

    const QString plandl = S("PlandlId");
    InsertDownstream(S("buappfrm"), S("buappfrmdl"), 91, S("AP91"), plandl, c.L1, 3);
    InsertDownstream(S("buappfrm"), S("buappfrmdl"), 92, S("AP92"), plandl, c.L1, 100);
    BillTracking::ToggleTermination(TBillKind::App, VariantToInt(Scalar(S("select dlId from buappfrmdl where MastId=92"))));
    InsertDownstream(S("buorderfrm"), S("buorderfrmdl"), 1, S("OD1"), plandl, c.L1, 12);
    InsertDownstream(S("buorderfrm"), S("buorderfrmdl"), 1, S("OD1"), plandl, c.L3, 8, 0, {}, 3);
    InsertDownstream(S("buorderfrm"), S("buorderfrmdl"), 1, S("OD1"), plandl, c.L4, 1);
    InsertDownstream(S("buy"), S("buydl"), 1, S("AR1"), plandl, c.L1, 6, 1, QDate(2026, 3, 12));
    InsertDownstream(S("buy"), S("buydl"), 2, S("AR2"), plandl, c.L1, 2, 2, QDate(2026, 3, 20)); // a return
    InsertDownstream(S("buy"), S("buydl"), 1, S("AR1"), plandl, c.L3, 8, 1, {}, 3);
    InsertDownstream(S("buy"), S("buydl"), 2, S("AR2"), plandl, c.L4, 1, 2, {}, 1);
    InsertDownstream(S("buinquiryfrm"), S("buinquiryfrmdl"), 1, S("IQ1"), plandl, c.L3, 8, 0, {}, 3);
    BillTracking::ToggleTermination(TBillKind::Plan, c.L2);
    return c;
}

// Downstream lines in the plan lines' attributes (the goods summary groups
// by goods and attributes).
inline void GiveDownstreamThePlanAttributes()
{
    for (const char *table : {"buinquiryfrmdl", "buorderfrmdl", "buydl"})
        Exec(S("update %1 set WareColor=:c, WareSize=:s, WareProp=:p").arg(QLatin1String(table)),
             {DBParam(S("c"), S("蓝")), DBParam(S("s"), S("2米")), DBParam(S("p"), S("A级"))});
}

} // namespace trackfix
