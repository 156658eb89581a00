/*
 * Keeps the company record as a global object. LoadCompany clears it and fills it from the first
 * row read through the shared record set. SaveCompany writes every field back by Id, updating the
 * row or inserting it, and NameFilled measures the name with DoubleByteLength.
 */
#include "session/Company.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"

TCompany Company;

void TCompany::Clear()
{
    Id = 0;
    CompanyName.clear();
    Manager.clear();
    Tel.clear();
    Fax.clear();
    Address.clear();
    Zip.clear();
    Profile.clear();
    Updated = false;
}

void TCompany::LoadCompany()
{
    // Clearing first makes an empty table leave the defaults rather than the previous values.
    Clear();
    SharedRecordSet->OpenSql(QStringLiteral("select * from Company"));
    TMemDataSet &ds = *SharedRecordSet->DataSet();
    if (ds.IsEmpty())
        return;
    ds.First();
    Id = ds.FieldByName(QStringLiteral("Id"))->AsInteger();
    CompanyName = ds.FieldByName(QStringLiteral("CompanyName"))->AsString();
    Manager = ds.FieldByName(QStringLiteral("Manager"))->AsString();
    Tel = ds.FieldByName(QStringLiteral("Tel"))->AsString();
    Fax = ds.FieldByName(QStringLiteral("Fax"))->AsString();
    Address = ds.FieldByName(QStringLiteral("Address"))->AsString();
    Zip = ds.FieldByName(QStringLiteral("Zip"))->AsString();
    Profile = ds.FieldByName(QStringLiteral("Profile"))->AsString();
    Updated = ds.FieldByName(QStringLiteral("Updated"))->AsBoolean();
}

void TCompany::SaveCompany()
{
    const TDBParameters params{DBParam(QStringLiteral("CompanyName"), CompanyName), DBParam(QStringLiteral("Manager"), Manager),
                               DBParam(QStringLiteral("Tel"), Tel),
                               DBParam(QStringLiteral("Fax"), Fax),
                               DBParam(QStringLiteral("Address"), Address),
                               DBParam(QStringLiteral("Zip"), Zip),
                               DBParam(QStringLiteral("Profile"), Profile),
                               DBParam(QStringLiteral("Updated"), Updated),
                               DBParam(QStringLiteral("Id"), Id)};
    // Only whether the Id exists is checked; the same parameter list serves both the update and
    // the insert.
    SharedRecordSet->OpenSql(QStringLiteral("select 1 from Company where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)});
    if (!SharedRecordSet->IsEmpty())
        Database->ExecSql(QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,Tel=:Tel,Fax=:Fax,"
                                         "Address=:Address,Zip=:Zip,Profile=:Profile,Updated=:Updated where Id=:Id"),
                          params);
    else
        Database->ExecSql(QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated)"
                                         "values(:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)"),
                          params);
}

int DoubleByteLength(const QString &text)
{
    int bytes = 0;
    for (const char32_t c : text.toUcs4())
        bytes += c < 0x80 ? 1 : c <= 0xFFFF ? 2 : 4;
    return bytes;
}

// "公司名称" is 4 × 2 = 8 bytes and counts as filled; "ABC公司" is 3 + 4 = 7 and does not.
bool TCompany::NameFilled() const { return DoubleByteLength(CompanyName) > 7; }
