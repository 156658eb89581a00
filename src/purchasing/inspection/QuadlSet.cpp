/*
 * Defines the line data set of the inspection editor and copies RQuadl lines in and out of it. The
 * constructor adds the shared key fields and goods fields, then the arrival and inspection fields,
 * marks the arrival-side columns read-only and finishes. ReadAs and WriteAs call the shared
 * ReadLine or WriteLine first, then map each remaining field to its RQuadl member.
 */
#include "purchasing/inspection/QuadlSet.h"

#include "data/Utf8.h"
#include "session/CommonSettings.h"

TQuadlSet::TQuadlSet(QObject *owner) : TBilldlSetOf<RQuadl>(owner)
{
    AddKeyFields();
    // BuydlId and SupplierId carry ids only and get no caption.
    BuydlIdFld = AddFieldDef(TFieldType::Integer, S("BuydlId"), 0, false, QString());
    BuyDateFld = AddFieldDef(TFieldType::DateTime, S("BuyDate"), 0, true, S("到货日期"));
    // BuyDate is locked here because the read-only loop below does not list it.
    BuyDateFld->ReadOnly = true;
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, false, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, S("供货商"));
    AddWareFields();
    // Qty and Fund are relabelled and formatted after AddWareFields adds them.
    QtyFld->DisplayLabel = S("到货数量");
    FundFld->DisplayFormat = S("0.00");
    TaxFld = AddFieldDef(TFieldType::Float, S("Tax"), 0, true, S("税率"));
    PurePriceFld = AddFieldDef(TFieldType::Float, S("PurePrice"), 0, true, S("去税价"));
    PurePriceFld->DisplayFormat = PriceFormat;
    UnQtyFld = AddFieldDef(TFieldType::Float, S("UnQty"), 0, true, S("不合格数量"));
    UnQtyFld->DisplayFormat = QtyFormat;
    QuatxtFld = AddFieldDef(TFieldType::String, S("Quatxt"), 250, true, S("质量描述"));
    TrtmntFld = AddFieldDef(TFieldType::String, S("Trtmnt"), 250, true, S("处理情况"));
    AddNoteField();
    OrderCodeFld = AddFieldDef(TFieldType::String, S("OrderCode"), 20, true, S("订单号"));
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    // Every arrival-side column is locked; UnQty, Quatxt, Trtmnt and the remark stay editable.
    for (TField *f : {SupplierNameFld, QtyFld, PriceFld, FundFld, TaxFld, PurePriceFld, OrderCodeFld, PlanCodeFld,
                      AppCodeFld})
        f->ReadOnly = true;
    Finish();
}

void TQuadlSet::ReadAs(RQuadl &line) const
{
    ReadLine(line);
    // Tax and PurePrice are carried through unchanged, although the editor never fills them.
    line.BuydlId = BuydlIdFld->AsInteger();
    line.BuyDate = BuyDateFld->Value();
    line.SupplierId = SupplierIdFld->AsInteger();
    line.SupplierName = SupplierNameFld->AsString();
    line.Tax = TaxFld->Value();
    line.PurePrice = PurePriceFld->Value();
    line.UnQty = UnQtyFld->Value();
    line.Quatxt = QuatxtFld->AsString();
    line.Trtmnt = TrtmntFld->AsString();
    line.OrderCode = OrderCodeFld->AsString();
    line.PlanCode = PlanCodeFld->AsString();
    line.AppCode = AppCodeFld->AsString();
}

void TQuadlSet::WriteAs(const RQuadl &line)
{
    WriteLine(line);
    // The ids go through KeyOrNull, the same helper the store uses when writing BuydlId.
    BuydlIdFld->SetValue(KeyOrNull(line.BuydlId));
    BuyDateFld->SetValue(line.BuyDate);
    SupplierIdFld->SetValue(KeyOrNull(line.SupplierId));
    SupplierNameFld->SetValue(line.SupplierName);
    TaxFld->SetValue(line.Tax);
    PurePriceFld->SetValue(line.PurePrice);
    UnQtyFld->SetValue(line.UnQty);
    QuatxtFld->SetValue(line.Quatxt);
    TrtmntFld->SetValue(line.Trtmnt);
    OrderCodeFld->SetValue(line.OrderCode);
    PlanCodeFld->SetValue(line.PlanCode);
    AppCodeFld->SetValue(line.AppCode);
}
