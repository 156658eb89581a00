/*
 * Defines the line fields of an order and copies a line between them and an ROrderdl. The
 * constructor adds the shared leading fields, then discount, note, read-only plan and application
 * codes and two uncaptioned ids, and closes with Finish. ReadAs and WriteAs first run the shared
 * ReadLine/WriteLine, then move the order's own columns.
 */
#include "purchasing/order/OrderdlSet.h"

#include "data/Utf8.h"

TOrderdlSet::TOrderdlSet(QObject *owner) : TBilldlSetOf<ROrderdl>(owner)
{
    AddLeadingFields();
    FundFld->DisplayFormat = S("0.00");
    // The discount is a float column with no decimal format set, unlike FundFld, which is shown as
    // "0.00".
    DiscountFld = AddFieldDef(TFieldType::Float, S("Discount"), 0, true, S("折扣"));
    AddNoteField();
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlanCodeFld->ReadOnly = true;
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    AppCodeFld->ReadOnly = true;
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    AppdlIdFld = AddFieldDef(TFieldType::Integer, S("AppdlId"), 0, false, QString());
    Finish();
}

void TOrderdlSet::ReadAs(ROrderdl &line) const
{
    ReadLine(line);
    // The discount goes through Value() while the ids use AsInteger(), so it is not forced to a
    // number when read here.
    line.Discount = DiscountFld->Value();
    line.PlanCode = PlanCodeFld->AsString();
    line.AppCode = AppCodeFld->AsString();
    line.PlandlId = PlandlIdFld->AsInteger();
    line.AppdlId = AppdlIdFld->AsInteger();
}

void TOrderdlSet::WriteAs(const ROrderdl &line)
{
    WriteLine(line);
    DiscountFld->SetValue(line.Discount);
    PlanCodeFld->SetValue(line.PlanCode);
    AppCodeFld->SetValue(line.AppCode);
    // The ids pass through KeyOrNull before storing; the two codes are stored as given.
    PlandlIdFld->SetValue(KeyOrNull(line.PlandlId));
    AppdlIdFld->SetValue(KeyOrNull(line.AppdlId));
}
