/*
 * Defines the application line fields that follow the leading fields shared by bill lines, and
 * maps a row to and from an RAppdl. ReadAs and WriteAs first run the common ReadLine or WriteLine
 * step, then copy the same seven fields in the same order.
 */
#include "purchasing/application/AppdlSet.h"

#include "data/Utf8.h"
#include "session/CommonSettings.h"

TAppdlSet::TAppdlSet(QObject *owner) : TBilldlSetOf<RAppdl>(owner)
{
    AddLeadingFields();
    PrePriceFld = AddFieldDef(TFieldType::Float, S("PrePrice"), 0, true, S("上次单价"));
    PurposeFld = AddFieldDef(TFieldType::String, S("Purpose"), 50, true, S("用途"));
    DeadlineFld = AddFieldDef(TFieldType::DateTime, S("Deadline"), 0, true, S("供货期限"));
    BuymanIdFld = AddFieldDef(TFieldType::Integer, S("BuymanId"), 0, false, QString());
    BuymanNameFld = AddFieldDef(TFieldType::String, S("BuymanName"), 30, true, S("采购员"));
    // The buyer's name and the plan number are read-only here, so they are not typed into the
    // grid.
    BuymanNameFld->ReadOnly = true;
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlanCodeFld->ReadOnly = true;
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    AddNoteField();
    // Finish runs only after every field, the note included, has been added.
    Finish();
}

void TAppdlSet::ReadAs(RAppdl &line) const
{
    ReadLine(line);
    line.PrePrice = PrePriceFld->Value();
    line.Purpose = PurposeFld->AsString();
    line.Deadline = DeadlineFld->Value();
    line.BuymanId = BuymanIdFld->AsInteger();
    line.BuymanName = BuymanNameFld->AsString();
    line.PlanCode = PlanCodeFld->AsString();
    line.PlandlId = PlandlIdFld->AsInteger();
}

void TAppdlSet::WriteAs(const RAppdl &line)
{
    WriteLine(line);
    PrePriceFld->SetValue(line.PrePrice);
    PurposeFld->SetValue(line.Purpose);
    DeadlineFld->SetValue(line.Deadline);
    // Ids below 1 are written as a null value, so BuymanId 0 or -1 stores NULL rather than the
    // number; PlandlId follows the same rule.
    BuymanIdFld->SetValue(line.BuymanId >= 1 ? QVariant(line.BuymanId) : QVariant());
    BuymanNameFld->SetValue(line.BuymanName);
    PlanCodeFld->SetValue(line.PlanCode);
    PlandlIdFld->SetValue(line.PlandlId >= 1 ? QVariant(line.PlandlId) : QVariant());
}
