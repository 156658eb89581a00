/*
 * Binds inquiry lines to an editor's line dataset. The constructor adds the shared leading and
 * note fields, then two read-only plan and application codes and two hidden integer link ids, and
 * calls Finish last. readInquiry and writeInquiry add those four fields on top of the base
 * ReadLine and WriteLine. The list, current-row and append methods all go through that pair, so
 * each path moves the same fields.
 */
#include "purchasing/InquirydlSet.h"

#include "data/Utf8.h"

namespace {

} // namespace

TInquirydlSet::TInquirydlSet(QObject *owner) : TBilldlSet(owner)
{
    AddLeadingFields();
    AddNoteField();
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlanCodeFld->ReadOnly = true;
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    AppCodeFld->ReadOnly = true;
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    AppdlIdFld = AddFieldDef(TFieldType::Integer, S("AppdlId"), 0, false, QString());
    // Called only after every AddFieldDef, so the four extra fields belong to the definition it
    // completes.
    Finish();
}

void TInquirydlSet::readInquiry(RInquirydl &line) const
{
    ReadLine(line);
    line.PlanCode = PlanCodeFld->AsString();
    line.AppCode = AppCodeFld->AsString();
    line.PlandlId = PlandlIdFld->AsInteger();
    line.AppdlId = AppdlIdFld->AsInteger();
}

void TInquirydlSet::writeInquiry(const RInquirydl &line)
{
    WriteLine(line);
    PlanCodeFld->SetValue(line.PlanCode);
    AppCodeFld->SetValue(line.AppCode);
    // Link ids pass through KeyOrNull, the same treatment the purchasing stores give optional keys
    // when they write them.
    PlandlIdFld->SetValue(KeyOrNull(line.PlandlId));
    AppdlIdFld->SetValue(KeyOrNull(line.AppdlId));
}

RInquirydls TInquirydlSet::AsDatas()
{
    return ReadRows<RInquirydl>([this] {
        RInquirydl line;
        readInquiry(line);
        return line;
    });
}

void TInquirydlSet::SetAsDatas(const RInquirydls &lines)
{
    WriteRows(lines, [this](const RInquirydl &line) { writeInquiry(line); });
}

RInquirydl TInquirydlSet::AsData() const
{
    RInquirydl line;
    // An inactive or empty dataset reads no fields, so the caller gets a default-constructed line.
    if (dataSet_->Active() && !dataSet_->IsEmpty())
        readInquiry(line);
    return line;
}

void TInquirydlSet::AppendLine(const RInquirydl &line)
{
    // Append, then write, then Post: the fields are set on the new row before it is posted.
    dataSet_->Append();
    writeInquiry(line);
    dataSet_->Post();
}
