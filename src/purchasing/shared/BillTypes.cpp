/*
 * Holds the fixed table of purchasing and payables document types and looks entries up by kind or
 * by facade number. The list is built once, on the first call of BillTypes. Every lookup returns a
 * reference or pointer into it, so results stay valid while the program runs. A title comes either
 * from the entry's own text or from the labels.
 */
#include "purchasing/shared/BillTypes.h"

#include "data/Labels.h"
#include "data/Utf8.h"

const QList<TBillType> &BillTypes()
{
    // Kind, title, title label, store class, tables, prefix, link columns,
    // audit and entry rights, termination mark, then facade kind, editor
    // grid layout, finder grid layout and print template.
    static const QList<TBillType> types{
        {TBillKind::Plan, S("采购计划"), {}, S("TPlanBill2"), S("buplanfrm"), S("buplanfrmdl"), S("PL"), {}, 1056, 1057,
         S("buplancom"), S("PlandlId"), FacadeKind::Plan, 1261, 1260, 1054},
        {TBillKind::App, S("采购申请"), {}, S("TAppBill2"), S("buappfrm"), S("buappfrmdl"), S("AP"), {S("PlandlId")}, 1064,
         0, S("buappcom"), S("AppdlId"), FacadeKind::App, 1280, 1279, 1065},
        {TBillKind::Inquiry, {}, S("InquiryBillName"), S("TInquiryBill2"), S("buinquiryfrm"), S("buinquiryfrmdl"),
         S("IQ"), {S("PlandlId"), S("AppdlId")}, 1058, 1059, {}, {}, FacadeKind::Inquiry, 1263, 1262, 1055},
        {TBillKind::Order, S("采购订单"), {}, S("TOrderBill2"), S("buorderfrm"), S("buorderfrmdl"), S("OD"),
         {S("PlandlId"), S("AppdlId")}, 1055, 1054, S("buordercom"), S("OrdlId"), FacadeKind::Order, 1254, 1253, 1048},
        {TBillKind::Buy, S("采购收货"), {}, S("TBuyBill2"), S("buy"), S("buydl"), S("AR"),
         {S("OrdlId"), S("PlandlId"), S("AppdlId")}, 1017, 1016, {}, {}, FacadeKind::Buy, 1002, 1212, 1001},
        {TBillKind::Qua, S("采购质检单"), {}, S("TQuaBill2"), S("buqualifrm"), S("buqualifrmdl"), S("QA"), {S("BuydlId")},
         1070, 1071, {}, {}, FacadeKind::Qua, 1299, 1297, 1072},
        {TBillKind::Inv, S("发票"), {}, S("TbuInvBill2"), S("buinvfrm"), S("buinvfrmdl"), S("IV"), {S("BuydlId")}, 1066,
         1067, {}, {}, FacadeKind::Inv, 1284, 1212, 1068},
        {TBillKind::Payment, S("采购付款"), {}, S("TPaymentSet"), S("payment"), S("paymentdl"), S("FK"),
         {S("BuyId"), S("BuyCode")}, 1026, 1024, {}, {}, FacadeKind::Payment, 1052, 1229, 1005},
        {TBillKind::Shldout, S("其他应付"), {}, S("TShldoutSet"), S("shouldout"), {}, S("YF"), {}, 1025, 1023, {}, {},
         FacadeKind::Shldout, 0, 0, 1006},
    };
    // The order of the list matters, because BillType falls back to its first entry, the plan.
    return types;
}

const TBillType &BillType(TBillKind kind)
{
    for (const TBillType &t : BillTypes())
        if (t.Kind == kind)
            return t;
    // An unknown kind does not fail but yields the plan's entry.
    return BillTypes().first();
}

const TBillType *BillTypeOfFacade(int facadeKind)
{
    for (const TBillType &t : BillTypes())
        if (t.FacadeKind == facadeKind)
            return &t;
    // Each entry has a distinct FacadeKind, so the first match is the only one; -1 or any unlisted
    // number gives nullptr.
    return nullptr;
}

QString BillTitle(TBillKind kind)
{
    const TBillType &t = BillType(kind);
    // Only the inquiry entry has a TitleLabel, so only its title is read from the labels;
    // BillTitle(TBillKind::Order) returns the Title text directly.
    return t.TitleLabel.isEmpty() ? t.Title : TLabels().GetLabel(t.TitleLabel);
}
