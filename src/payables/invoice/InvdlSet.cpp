/*
 * Sets up the invoice editor's line columns and copies a row to and from an RInvdl. ReadAs and
 * WriteAs extend the shared ReadLine and WriteLine with the arrival line key, tax, net price and
 * the order, plan and application codes.
 */
#include "payables/invoice/InvdlSet.h"

#include "data/Utf8.h"
#include "session/CommonSettings.h"

TbuInvdlSet::TbuInvdlSet(QObject *owner) : TBilldlSetOf<RInvdl>(owner)
{
    AddKeyFields();
    // The arrival line key has no caption; the match and the grid painter find a row's arrival
    // line through it.
    BuydlIdFld = AddFieldDef(TFieldType::Integer, S("BuydlId"), 0, false, QString());
    AddWareFields();
    FundFld->DisplayFormat = S("0.00");
    TaxFld = AddFieldDef(TFieldType::Float, S("Tax"), 0, true, S("税率"));
    PurePriceFld = AddFieldDef(TFieldType::Float, S("PurePrice"), 0, true, S("去税价"));
    PurePriceFld->DisplayFormat = PriceFormat;
    AddNoteField();
    OrderCodeFld = AddFieldDef(TFieldType::String, S("OrderCode"), 20, true, S("订单号"));
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    // Every column but the remark and the key is read-only, since those values are the arrival
    // line's.
    for (TField *f : {QtyFld, PriceFld, FundFld, TaxFld, PurePriceFld, OrderCodeFld, PlanCodeFld, AppCodeFld})
        f->ReadOnly = true;
    Finish();
}

void TbuInvdlSet::ReadAs(RInvdl &line) const
{
    ReadLine(line);
    line.BuydlId = BuydlIdFld->AsInteger();
    line.Tax = TaxFld->Value();
    line.PurePrice = PurePriceFld->Value();
    line.OrderCode = OrderCodeFld->AsString();
    line.PlanCode = PlanCodeFld->AsString();
    line.AppCode = AppCodeFld->AsString();
}

void TbuInvdlSet::WriteAs(const RInvdl &line)
{
    WriteLine(line);
    BuydlIdFld->SetValue(KeyOrNull(line.BuydlId));
    TaxFld->SetValue(line.Tax);
    PurePriceFld->SetValue(line.PurePrice);
    OrderCodeFld->SetValue(line.OrderCode);
    PlanCodeFld->SetValue(line.PlanCode);
    AppCodeFld->SetValue(line.AppCode);
}
