/*
 * Maps inquiry lines between the RInquirydl record and the editor's line fields. The shared
 * leading and note fields come first, then the plan and application numbers, which are read-only,
 * and the hidden Ids of the plan and application lines. ReadAs and WriteAs handle these four extra
 * fields after the common ones.
 */
#include "purchasing/inquiry/InquirydlSet.h"

#include "data/Utf8.h"

namespace {

} // namespace

TInquirydlSet::TInquirydlSet(QObject *owner) : TBilldlSetOf<RInquirydl>(owner)
{
    AddLeadingFields();
    AddNoteField();
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlanCodeFld->ReadOnly = true;
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    AppCodeFld->ReadOnly = true;
    // The Id fields get no caption; they only carry the links back to plan and application lines.
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    AppdlIdFld = AddFieldDef(TFieldType::Integer, S("AppdlId"), 0, false, QString());
    Finish();
}

void TInquirydlSet::ReadAs(RInquirydl &line) const
{
    ReadLine(line);
    line.PlanCode = PlanCodeFld->AsString();
    line.AppCode = AppCodeFld->AsString();
    line.PlandlId = PlandlIdFld->AsInteger();
    line.AppdlId = AppdlIdFld->AsInteger();
}

void TInquirydlSet::WriteAs(const RInquirydl &line)
{
    WriteLine(line);
    PlanCodeFld->SetValue(line.PlanCode);
    AppCodeFld->SetValue(line.AppCode);
    // Line Ids pass through KeyOrNull before they are stored.
    PlandlIdFld->SetValue(KeyOrNull(line.PlandlId));
    AppdlIdFld->SetValue(KeyOrNull(line.AppdlId));
}
