/*
 * Maps rows of the report table (Id, GrpId and Title, without the template content) onto three
 * fields for the chooser's list. OpenGroup fills the set with one group's rows sorted by title.
 * AsData and SetAsData convert the current row to and from RReport, while the static Save and
 * Delete work on the table directly, without an open set.
 */
#include "print/ReportSet.h"

#include "data/TableClass.h"

TReportSet::TReportSet(QObject *owner) : TRecordSet(owner)
{
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("编号"));
    GrpIdFld = AddField(TFieldType::Integer, QStringLiteral("GrpId"), -1, false, QStringLiteral("组"));
    TitleFld = AddField(TFieldType::String, QStringLiteral("Title"), 100, true, QStringLiteral("打印样式"));
}

int TReportSet::OpenGroup(int groupId)
{
    return OpenSql(QStringLiteral("select Id,GrpId,Title from report where GrpId=:GroupId order by Title"),
                   {DBParam(QStringLiteral("GroupId"), groupId)});
}

RReport TReportSet::AsData() const
{
    return {IdFld->AsInteger(), GrpIdFld->AsInteger(), TitleFld->AsString()};
}

void TReportSet::SetAsData(const RReport &report)
{
    WriteRecordRow(*dataSet_, report.Id, [&] {
        IdFld->SetValue(report.Id);
        GrpIdFld->SetValue(report.GrpId);
        TitleFld->SetValue(report.Title);
    });
}

bool TReportSet::Save(RReport &report)
{
    return SaveRecord(QStringLiteral("report"), report.Id,
                      {{QStringLiteral("GrpId"), report.GrpId}, {QStringLiteral("Title"), report.Title}});
}

bool TReportSet::Delete(int id) { return DeleteRecord(QStringLiteral("report"), id); }
