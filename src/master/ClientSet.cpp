/*
 * Client record set that joins each client with its district's code and name. ReadRow and WriteRow
 * convert between the current in-memory row and RClient. The static methods save, delete and load
 * clients through the global Database. The partner columns shared with other parties go through
 * the ReadPartnerTexts, WritePartnerTexts, PartnerTextParams and SavePartnerRow helpers; only the
 * district is handled here. districtValue normalizes district Ids in the same way on the in-memory
 * path and the stored path.
 */
#include "master/ClientSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/TableClass.h"

namespace {
// The left join keeps clients without a district, whose DistCode and DistName come back null.
// DistId repeats c.DistrictId under the column name the DistIdFld field reads.
const QString OpenText = QStringLiteral("select c.*, d.Code as DistCode, d.Name as DistName, c.DistrictId as DistId "
                                        "from client c left join districts d on d.Id=c.DistrictId");

QVariant districtValue(const QVariant &id)
{
    // Null, zero and negative district Ids become null, so an Id of 0 and one of -1 are both
    // stored as no district; an Id of 5 stays 5.
    return id.isNull() || VariantToInt(id) <= 0 ? QVariant() : QVariant(VariantToInt(id));
}
} // namespace

TClientSet::TClientSet(QObject *owner) : TRecordSet(owner)
{
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), 0, true, QStringLiteral("ID"));
    LookIdFld = AddField(TFieldType::String, QStringLiteral("LookId"), 20, true, QStringLiteral("助查码"));
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 50, true, QStringLiteral("客户名称"));
    LinkmanFld = AddField(TFieldType::String, QStringLiteral("Linkman"), 30, true, QStringLiteral("联系人"));
    TelFld = AddField(TFieldType::String, QStringLiteral("Tel"), 50, true, QStringLiteral("联系电话"));
    FaxFld = AddField(TFieldType::String, QStringLiteral("Fax"), 50, true, QStringLiteral("传真号码"));
    AddrFld = AddField(TFieldType::String, QStringLiteral("Addr"), 50, true, QStringLiteral("联系地址"));
    ZipFld = AddField(TFieldType::String, QStringLiteral("Zip"), 6, true, QStringLiteral("邮编"));
    UrlFld = AddField(TFieldType::String, QStringLiteral("Url"), 50, true, QStringLiteral("网址"));
    EmailFld = AddField(TFieldType::String, QStringLiteral("Email"), 50, true, QStringLiteral("电子信箱"));
    LawManFld = AddField(TFieldType::String, QStringLiteral("Lawman"), 20, true, QStringLiteral("法人代表"));
    TaxIdFld = AddField(TFieldType::String, QStringLiteral("TaxId"), 30, true, QStringLiteral("税号"));
    BankFld = AddField(TFieldType::String, QStringLiteral("Bank"), 50, true, QStringLiteral("开户银行"));
    BankIdFld = AddField(TFieldType::String, QStringLiteral("BankId"), 30, true, QStringLiteral("银行帐号"));
    NoteFld = AddField(TFieldType::Memo, QStringLiteral("Note"), 0, false, QStringLiteral("备注"));
    DistIdFld = AddField(TFieldType::Integer, QStringLiteral("DistId"), 0, false, QString());
    DistCodeFld = AddField(TFieldType::String, QStringLiteral("DistCode"), 50, false, QString());
    DistNameFld = AddField(TFieldType::String, QStringLiteral("DistName"), 50, true, QStringLiteral("区域"));
}

void TClientSet::OpenAll() { OpenSql(OpenText); }

bool TClientSet::OpenById(int id)
{
    // Filters the shared select by Id and is true only when exactly one row was read, so a missing
    // Id gives false.
    return OpenSql(OpenText + QStringLiteral("  where c.Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
}

RClient TClientSet::ReadRow() const
{
    RClient c;
    c.Id = IdFld->AsInteger();
    ReadPartnerTexts(c,
                     [this](const char *column) { return dataSet_->FieldByName(QLatin1String(column))->AsString(); });
    // Value() keeps the raw variant, so a client without a district reads back a null DistrictId
    // rather than 0.
    c.DistrictId = DistIdFld->Value();
    c.DistCode = DistCodeFld->AsString();
    c.DistName = DistNameFld->AsString();
    return c;
}

void TClientSet::WriteRow(const RClient &c)
{
    // WriteRecordRow gets the Id to find the row it edits, or to append one; the lambda then fills
    // in the fields.
    WriteRecordRow(*dataSet_, c.Id, [&] {
        IdFld->SetValue(c.Id);
        WritePartnerTexts(c, *dataSet_);
        const QVariant district = districtValue(c.DistrictId);
        DistIdFld->SetValue(district);
        // Code and name are written only when a district remains after normalizing, so a client
        // whose district Id is 0 shows blank district columns instead of leftover text.
        DistCodeFld->SetValue(district.isNull() ? QVariant() : QVariant(c.DistCode));
        DistNameFld->SetValue(district.isNull() ? QVariant() : QVariant(c.DistName));
    });
}

bool TClientSet::SaveClient(RClient &c)
{
    // The shared partner parameters are extended with the normalized DistrictId. SavePartnerRow
    // picks the update or the insert text, and both texts name the same parameters plus Id.
    return SavePartnerRow(QStringLiteral("Client"), c,
                          PartnerTextParams(c) << DBParam(QStringLiteral("DistrictId"), districtValue(c.DistrictId)),
                          QStringLiteral("update Client set Name=:Name,LookId=:LookId,TaxId=:TaxId,Lawman=:Lawman,"
                                         "Bank=:Bank,BankId=:BankId,Linkman=:Linkman,Tel=:Tel,Fax=:Fax,Addr=:Addr,"
                                         "Zip=:Zip,Url=:Url,Email=:Email,[Note]=:Note, DistrictId=:DistrictId "
                                         "where Id=:Id"),
                          QStringLiteral("insert into Client(Name,LookId,TaxId, LawMan,Bank,BankId,Linkman,Tel,"
                                         "Fax,Addr,Zip,Url,Email,[Note],DistrictId,Id)values(:Name,:LookId,"
                                         ":TaxId,:LawMan,:Bank,:BankId,:Linkman,:Tel,:Fax,:Addr,:Zip,:Url,"
                                         ":Email,:Note,:DistrictId,:Id)"));
}

bool TClientSet::DeleteClient(int id)
{
    // Success means exactly one deleted row; an unknown Id returns false.
    return Database->ExecSql(QStringLiteral("delete from Client where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TClientSet::LoadClient(int id, RClient &client)
{
    // A scratch set is used, so the caller's open sets keep their rows and position.
    TClientSet set;
    if (!set.OpenById(id))
        return false;
    client = set.ReadRow();
    return true;
}
