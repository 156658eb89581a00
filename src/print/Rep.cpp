/*
 * Keeps one report template and the variables and data sets it prints from, and moves templates to
 * and from the "report" table by Id. LoadTemplate clears the template and the last rendered pages,
 * then reads the stored file. Render draws the pages from data_ and keeps them with the problems
 * found. SaveTemplate writes back under the Id that the last LoadTemplate stored in Tag, so a
 * template has to be loaded before it is saved. TProjRep starts with the company and operator
 * variables already added.
 */
#include "print/Rep.h"

#include "print/DefaultTemplates.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "print/engine/ReportRenderer.h"
#include "session/Company.h"
#include "session/Operator.h"

TRep::TRep() : report_(std::make_unique<TReportTemplate>()) {}

TRep::~TRep() = default;

void TRep::Preview(int id)
{
    LoadTemplate(id);
    Render();
}

void TRep::Design(int id) { LoadTemplate(id); }

void TRep::AddVar(const QString &name, const QString &value) { data_.AddVar(name, value); }

void TRep::AddDataSet(const QString &name, TMemDataSet *dataSet) { data_.AddDataSet(name, dataSet); }

void TRep::AddDataSets(const QList<TMemDataSet *> &dataSets)
{
    // Data sets are named by their position as d0, d1 and so on, so the first one matches the
    // default "d0" that BuildListTemplate uses.
    for (int i = 0; i < dataSets.size(); ++i)
        AddDataSet(QStringLiteral("d%1").arg(i), dataSets[i]);
}

void TRep::LoadTemplate(int id)
{
    report_->Clear();
    prepared_.clear();
    // Tag is set even when no row is found, so a later SaveTemplate inserts a new row under this
    // Id.
    report_->Tag = id;
    SharedRecordSet->OpenSql(QStringLiteral("select * from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    TMemDataSet &ds = *SharedRecordSet->DataSet();
    // When no row has this Id, the template stays empty after the Clear above.
    if (ds.IsEmpty())
        return;
    ds.First();
    const QByteArray file = ds.FieldByName(QStringLiteral("Fr3File"))->AsBytes();
    if (!file.isEmpty())
        report_->LoadFromXml(file);
}

void TRep::SaveTemplate()
{
    // Saved from the designer: the operator's own now, no longer made anew.
    SetGenerated(*report_, false);
    const QByteArray stream = report_->SaveToXml();
    const int id = report_->Tag;
    SharedRecordSet->OpenSql(QStringLiteral("select 1 from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    const TDBParameters params{DBParam(QStringLiteral("Id"), id)};
    const TxDBParameters blobs{BlobParam(QStringLiteral("Fr3File"), stream)};
    // The existence check above decides between update and insert, so the same call both saves an
    // existing template and creates a missing one.
    if (!SharedRecordSet->IsEmpty())
        Database->ExecSql(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"), params, blobs);
    else
        Database->ExecSql(QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"), params, blobs);
}

int TRep::AddTemplate(const QString &title, int groupId)
{
    SharedRecordSet->OpenSql(QStringLiteral("select top 1 Id from report order by Id desc"));
    // The new Id is the highest stored Id plus one. For example, a highest Id of 41 gives 42, and
    // an empty table gives 1.
    const int id = SharedRecordSet->IsEmpty() ? 1 : SharedRecordSet->FirstValue().toInt() + 1;
    Database->ExecSql(QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
                      {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GroupId"), groupId),
                       DBParam(QStringLiteral("Title"), title)});
    return id;
}

void TRep::RenameTemplate(int id, const QString &title)
{
    Database->ExecSql(QStringLiteral("update report set Title=:Title where Id=:Id"),
                      {DBParam(QStringLiteral("Title"), title), DBParam(QStringLiteral("Id"), id)});
}

void TRep::DeleteTemplate(int id)
{
    Database->ExecSql(QStringLiteral("delete from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
}

TRenderedPages TRep::Render()
{
    TReportRenderer renderer(*report_, data_);
    prepared_ = renderer.Render();
    // What the template kept without drawing it is shown with the render problems.
    renderErrors_ = report_->Warnings + renderer.Errors();
    return prepared_;
}

TProjRep::TProjRep()
{
    // These "u_" variables supply the company header that generated list templates print.
    AddVar(QStringLiteral("u_Company"), Company.CompanyName);
    AddVar(QStringLiteral("u_Tel"), Company.Tel);
    AddVar(QStringLiteral("u_Fax"), Company.Fax);
    AddVar(QStringLiteral("u_Address"), Company.Address);
    AddVar(QStringLiteral("u_Zip"), Company.Zip);
    AddVar(QStringLiteral("u_Operator"), CurOperator.LoginId);
}
