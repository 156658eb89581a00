/*
 * Defines the line set an arrival editor edits. It adds a tax rate, computed tax-free price and
 * amount, and the read-only order, application and plan links of each line. NormaliseRow
 * recomputes the tax-free values whenever a row is normalised. SetTaxRate pushes one rate through
 * every row, and WriteAs and ReadAs copy between RBuydl records and the fields. appliedRate_ ties
 * SetTaxRate to WriteAs, so lines written after a rate was applied take that same rate.
 */
#include "purchasing/arrival/BuydlSet.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "session/CommonSettings.h"

TBuydlSet::TBuydlSet(QObject *owner) : TBilldlSetOf<RBuydl>(owner)
{
    AddLeadingFields();
    FundFld->DisplayFormat = S("0.00");
    TaxFld = AddFieldDef(TFieldType::Float, S("Tax"), 0, true, S("税率"));
    PurePriceFld = AddFieldDef(TFieldType::Float, S("PurePrice"), 0, true, S("去税单价"));
    PurePriceFld->DisplayFormat = PriceFormat;
    PurePriceFld->ReadOnly = true;
    PureFundFld = AddFieldDef(TFieldType::Float, S("PureFund"), 0, true, S("去税金额"));
    PureFundFld->DisplayFormat = S("0.00");
    PureFundFld->ReadOnly = true;
    AddNoteField();
    OrderCodeFld = AddFieldDef(TFieldType::String, S("OrderCode"), 20, true, S("订单号"));
    OrderCodeFld->ReadOnly = true;
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    AppCodeFld->ReadOnly = true;
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlanCodeFld->ReadOnly = true;
    OrdlIdFld = AddFieldDef(TFieldType::Integer, S("OrdlId"), 0, false, QString());
    AppdlIdFld = AddFieldDef(TFieldType::Integer, S("AppdlId"), 0, false, QString());
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    Finish();
}

void TBuydlSet::NormaliseRow()
{
    // The base step runs first, so Fund already holds Qty x Price when it is divided below.
    TBilldlSet::NormaliseRow();
    // Prices and amounts include tax; the tax-free values divide by
    // 1 + rate%, an empty rate counting 0.
    const double divisor = 1.0 + VariantToInt(TaxFld->Value()) / 100.0;
    const QVariant price = PriceFld->Value();
    const QVariant fund = FundFld->Value();
    PurePriceFld->SetValue(price.isNull() ? QVariant()
                                          : QVariant(RoundTo(VariantToDouble(price) / divisor,
                                                             FormatDecimals(PriceFormat))));
    PureFundFld->SetValue(fund.isNull() ? QVariant() : QVariant(RoundTo(VariantToDouble(fund) / divisor, 2)));
}

void TBuydlSet::SetTaxRate(int rate)
{
    // Nothing happens on a closed set or when this rate was already applied, which stops a
    // repeated textChanged from rewriting every row. appliedRate_ is recorded before the loop, and
    // it is recorded even when the set has no rows.
    if (!dataSet_->Active() || (appliedRate_.isValid() && appliedRate_.toInt() == rate))
        return;
    appliedRate_ = rate;
    // Pending edits are flushed and browse mode is ensured before First() moves the cursor, so an
    // open edit is neither lost nor posted mid-loop.
    dataSet_->FlushPendingEdits();
    dataSet_->CheckBrowseMode();
    const int position = dataSet_->RecNo();
    // Controls are disabled so the grid does not follow each move. Each Post passes the row
    // through NormaliseRow, which recomputes its tax-free values; the saved record number is
    // restored afterwards.
    dataSet_->DisableControls();
    for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next()) {
        dataSet_->Edit();
        TaxFld->SetValue(rate);
        dataSet_->Post();
    }
    dataSet_->SetRecNo(position);
    dataSet_->EnableControls();
}

void TBuydlSet::ReadAs(RBuydl &line) const
{
    ReadLine(line);
    line.Tax = TaxFld->Value();
    line.PurePrice = PurePriceFld->Value();
    line.PureFund = PureFundFld->Value();
    line.OrderCode = OrderCodeFld->AsString();
    line.AppCode = AppCodeFld->AsString();
    line.PlanCode = PlanCodeFld->AsString();
    line.OrdlId = OrdlIdFld->AsInteger();
    line.AppdlId = AppdlIdFld->AsInteger();
    line.PlandlId = PlandlIdFld->AsInteger();
}

void TBuydlSet::WriteAs(const RBuydl &line)
{
    WriteLine(line);
    // A line added after the header's rate was applied takes that rate too,
    // so that no line shows tax-free values of another rate.
    TaxFld->SetValue(appliedRate_.isValid() ? appliedRate_ : line.Tax);
    OrderCodeFld->SetValue(line.OrderCode);
    AppCodeFld->SetValue(line.AppCode);
    PlanCodeFld->SetValue(line.PlanCode);
    OrdlIdFld->SetValue(KeyOrNull(line.OrdlId));
    AppdlIdFld->SetValue(KeyOrNull(line.AppdlId));
    PlandlIdFld->SetValue(KeyOrNull(line.PlandlId));
}
