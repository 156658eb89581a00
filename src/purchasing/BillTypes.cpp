#include "purchasing/BillTypes.h"

#include "data/Labels.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

const QList<TBillType> &BillTypes()
{
    static const QList<TBillType> types{
        {TBillKind::Plan, S("采购计划"), {}, S("TPlanBill2"), S("buplanfrm"), S("buplanfrmdl"), S("PL"), {}, 1056, 1057, S("buplancom"), S("PlandlId")},
        {TBillKind::App, S("采购申请"), {}, S("TAppBill2"), S("buappfrm"), S("buappfrmdl"), S("AP"), {S("PlandlId")}, 1064, 0, S("buappcom"), S("AppdlId")},
        {TBillKind::Inquiry, {}, S("InquiryBillName"), S("TInquiryBill2"), S("buinquiryfrm"), S("buinquiryfrmdl"),
         S("IQ"), {S("PlandlId"), S("AppdlId")}, 1058, 1059},
        {TBillKind::Order, S("采购订单"), {}, S("TOrderBill2"), S("buorderfrm"), S("buorderfrmdl"), S("OD"),
         {S("PlandlId"), S("AppdlId")}, 1055, 1054, S("buordercom"), S("OrdlId")},
        {TBillKind::Buy, S("采购收货"), {}, S("TBuyBill2"), S("buy"), S("buydl"), S("AR"),
         {S("OrdlId"), S("PlandlId"), S("AppdlId")}, 1017, 1016},
        {TBillKind::Qua, S("采购质检单"), {}, S("TQuaBill2"), S("buqualifrm"), S("buqualifrmdl"), S("QA"), {S("BuydlId")}, 1070, 1071},
        {TBillKind::Inv, S("发票"), {}, S("TbuInvBill2"), S("buinvfrm"), S("buinvfrmdl"), S("IV"), {S("BuydlId")}, 1066, 1067},
        {TBillKind::Payment, S("采购付款"), {}, S("TPaymentSet"), S("payment"), S("paymentdl"), S("FK"),
         {S("BuyId"), S("BuyCode")}, 1026, 1024},
        {TBillKind::Shldout, S("其他应付"), {}, S("TShldoutSet"), S("shouldout"), {}, S("YF"), {}, 1025, 1023},
    };
    return types;
}

const TBillType &BillType(TBillKind kind)
{
    for (const TBillType &t : BillTypes())
        if (t.Kind == kind)
            return t;
    return BillTypes().first();
}

QString BillTitle(TBillKind kind)
{
    const TBillType &t = BillType(kind);
    return t.TitleLabel.isEmpty() ? t.Title : TLabels().GetLabel(t.TitleLabel);
}
