/*
 * Reads and writes the supplier table. The constructor binds each column to a TField pointer.
 * OpenAll and OpenById fill the in-memory data set, and AsData and SetAsData move its current row
 * to and from an RSupplier. The static LoadSupplier, SaveSupplier and DeleteSupplier work on the
 * database directly. AsData and LoadSupplier share readSupplier, which reads columns through
 * ReadTexts, so both build the record the same way.
 */
#include "master/SupplierSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/TableClass.h"
#include "data/Utf8.h"

namespace {

// Fills a record from any data set that carries the supplier columns.
RSupplier readSupplier(const TMemDataSet &ds)
{
    // The Id defaults to 0 when the data set has no Id column. The text columns come through
    // ReadTexts with a lookup that returns an empty QString for any column the set lacks, so a
    // narrower select still yields a complete record.
    RSupplier r;
    const TField *id = ds.FindField(QStringLiteral("Id"));
    r.Id = id ? id->AsInteger() : 0;
    TSupplierSet::ReadTexts(r, [&ds](const char *name) {
        const TField *f = ds.FindField(QLatin1String(name));
        return f ? f->AsString() : QString();
    });
    return r;
}

} // namespace

TSupplierSet::TSupplierSet(QObject *owner) : TRecordSet(owner)
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    LookIdFld = AddField(TFieldType::String, S("LookId"), 20, true, S("助查码"));
    NameFld = AddField(TFieldType::String, S("Name"), 50, true, S("供应商名称"));
    LinkmanFld = AddField(TFieldType::String, S("Linkman"), 30, true, S("联系人"));
    MobileFld = AddField(TFieldType::String, S("Mobile"), 50, true, S("手机"));
    TelFld = AddField(TFieldType::String, S("Tel"), 50, true, S("联系电话"));
    FaxFld = AddField(TFieldType::String, S("Fax"), 50, true, S("传真号码"));
    AddrFld = AddField(TFieldType::String, S("Addr"), 50, true, S("联系地址"));
    ZipFld = AddField(TFieldType::String, S("Zip"), 6, true, S("邮编"));
    UrlFld = AddField(TFieldType::String, S("Url"), 50, true, S("网址"));
    EmailFld = AddField(TFieldType::String, S("Email"), 50, true, S("电子信箱"));
    LawManFld = AddField(TFieldType::String, S("Lawman"), 20, true, S("法人代表"));
    TaxIdFld = AddField(TFieldType::String, S("TaxId"), 30, true, S("税号"));
    BankFld = AddField(TFieldType::String, S("Bank"), 50, true, S("开户银行"));
    AccNameFld = AddField(TFieldType::String, S("AccName"), 30, true, S("开户名称"));
    BankIdFld = AddField(TFieldType::String, S("BankId"), 30, true, S("银行帐号"));
    SuppliesFld = AddField(TFieldType::String, S("Supplies"), 50, true, S("供应内容"));
    CreditsFld = AddField(TFieldType::String, S("Credits"), 30, true, S("信誉评价"));
    NoteFld = AddField(TFieldType::Memo, S("Note"), -1, false, S("备注"));
}

// Rows come in Id order.
void TSupplierSet::OpenAll() { OpenSql(QStringLiteral("select * from Supplier order by Id")); }

void TSupplierSet::OpenById(int id)
{
    // The Id is bound as a parameter, not formatted into the SQL text.
    OpenSql(QStringLiteral("select * from Supplier where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
}

// The partner columns are read first through ReadPartnerTexts, then the four supplier-only
// columns. The callback decides where the text comes from; readSupplier reads it from a data set.
// A new supplier column needs a line here and one in SetAsData.
void TSupplierSet::ReadTexts(RSupplier &r, const std::function<QString(const char *column)> &text)
{
    ReadPartnerTexts(r, text);
    r.AccName = text("AccName");
    r.Mobile = text("Mobile");
    r.Supplies = text("Supplies");
    r.Credits = text("Credits");
}

RSupplier TSupplierSet::AsData() const
{
    // An inactive or empty set gives a default-constructed record instead of reading fields that
    // hold no row.
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return RSupplier();
    return readSupplier(*dataSet_);
}

void TSupplierSet::SetAsData(const RSupplier &r)
{
    // WriteRecordRow chooses the row by r.Id and runs the lambda to fill it. WritePartnerTexts
    // fills the shared partner columns, and the four supplier columns follow here, mirroring
    // ReadTexts.
    WriteRecordRow(*dataSet_, r.Id, [&] {
        IdFld->SetValue(r.Id);
        WritePartnerTexts(r, *dataSet_);
        AccNameFld->SetValue(r.AccName);
        MobileFld->SetValue(r.Mobile);
        SuppliesFld->SetValue(r.Supplies);
        CreditsFld->SetValue(r.Credits);
    });
}

bool TSupplierSet::LoadSupplier(int id, RSupplier &data)
{
    // This reuses SharedRecordSet, so whatever that set held before is replaced. When the row
    // count is not exactly one, data is left as it was.
    SharedRecordSet->OpenSql(QStringLiteral("select * from supplier where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    TMemDataSet *ds = SharedRecordSet->DataSet();
    if (ds->RecordCount() != 1)
        return false;
    // Positions on the single row so that readSupplier reads it.
    ds->First();
    data = readSupplier(*ds);
    return true;
}

bool TSupplierSet::SaveSupplier(RSupplier &r)
{
    // PartnerTextParams gives the parameters shared by all partners, and the four supplier-only
    // ones are added here. Every name used by either statement below must be present, since
    // SavePartnerRow runs one of the two with these parameters.
    TDBParameters params = PartnerTextParams(r);
    params << DBParam(S("AccName"), r.AccName) << DBParam(S("Mobile"), r.Mobile) << DBParam(S("Supplies"), r.Supplies)
           << DBParam(S("Credits"), r.Credits);
    return SavePartnerRow(
        S("Supplier"), r, params,
        S("update Supplier set Name=:Name,LookId=:LookId,TaxId=:TaxId,Lawman=:Lawman,Bank=:Bank,"
          "AccName=:AccName,BankId=:BankId,Linkman=:Linkman,Mobile=:Mobile,Tel=:Tel,Fax=:Fax,Addr=:Addr,"
          "Zip=:Zip,Url=:Url,Email=:Email,Supplies=:Supplies, Credits=:Credits, [Note]=:Note where Id=:Id"),
        S("insert into Supplier(Name,LookId,TaxId, LawMan,Bank,AccName,BankId,Linkman, "
          "Mobile,Tel,Fax,Addr,Zip,Url,Email,Supplies, Credits, [Note], Id)values(:Name,:LookId,"
          ":TaxId,:LawMan,:Bank,:AccName,:BankId,:Linkman,:Mobile,:Tel,:Fax,:Addr,:Zip,:Url,:Email,"
          ":Supplies, :Credits, :Note,:Id)"));
}

bool TSupplierSet::DeleteSupplier(int id)
{
    // The TTransaction guard rolls back unless Commit is reached. The dependent rows in
    // supplierdocs and suppwares are deleted before the supplier row. These child deletes may
    // match no rows, but the supplier delete must match exactly one. For example, an Id with no
    // supplier deletes 0 children and 0 suppliers, returns false, and rolls back.
    TTransaction trans(*Database);
    Database->ExecSql(S("delete from supplierdocs where SupplierId=:SupplierId"), {DBParam(S("SupplierId"), id)});
    Database->ExecSql(S("delete from suppwares where SupplierId=:SupplierId"), {DBParam(S("SupplierId"), id)});
    if (Database->ExecSql(S("delete from Supplier where Id=:Id"), {DBParam(S("Id"), id)}) != 1)
        return false; // rolled back by the guard
    trans.Commit();
    return true;
}
