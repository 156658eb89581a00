/*
 * Lists the goods each supplier supplies. TSuppwareWhere holds one row of conditions. OpenWhere
 * turns them into a select over suppwares, left-joined with supplier and ware, and aliases the
 * ware columns in kWareColumns to WareS01 … WareS12 through wareName so they fill the matching
 * fields. ReadRow and WriteRow move the current in-memory row to and from an RSuppware.
 * SaveSuppware and DeleteSuppware change the database only. SaveRow and DeleteCurrent change the
 * database first and touch the in-memory rows only when that succeeds.
 */
#include "master/SuppwareSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/TableClass.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "session/CommonSettings.h"

namespace {

// Turns a zero-based index into a two-digit one-based name: 0 gives "WareS01" and 11 gives
// "WareS12".
QString wareName(int i) { return QStringLiteral("WareS%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

// The goods columns behind WareS01 ... WareS12.
const char *const kWareColumns[12] = {"Code",    "Name",    "LookId", "PartNo", "Brand", "Package",
                                      "Barcode", "S08",     "S09",    "S10",    "S11",   "Unit"};

} // namespace

TSuppwareWhere::TSuppwareWhere(QObject *owner) : TCustomWhere(owner)
{
    // The condition fields carry no captions. The integer fields are given size 0.
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    SuppNameFld = AddFieldDef(TFieldType::String, S("SuppName"), 50, true, QString());
    SuppCreditsFld = AddFieldDef(TFieldType::String, S("SuppCredits"), 30, true, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, true, QString());
    // Only the first five goods texts (Code, Name, LookId, PartNo, Brand) can be conditions.
    // OpenWhere pairs them by index with the first five entries of kWareColumns.
    for (int i = 0; i < 5; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, wareName(i), 50, true, QString());
    // Init is called only after every condition field is defined.
    Init();
}

// The where object gets this set as its QObject parent, which ties its lifetime to the set.
TSuppwareSet::TSuppwareSet(QObject *owner) : TQuerySet(owner), where_(new TSuppwareWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SuppNameFld = AddField(TFieldType::String, S("SuppName"), 50, true, S("供应商"));
    SuppLinkmanFld = AddField(TFieldType::String, S("SuppLinkman"), 30, true, S("联系人"));
    SuppMobileFld = AddField(TFieldType::String, S("SuppMobile"), 50, true, S("手机号码"));
    SuppTelFld = AddField(TFieldType::String, S("SuppTel"), 50, true, S("联系电话"));
    SuppFaxFld = AddField(TFieldType::String, S("SuppFax"), 50, true, S("传真号码"));
    SuppAddrFld = AddField(TFieldType::String, S("SuppAddr"), 50, true, S("联系地址"));
    SuppCreditsFld = AddField(TFieldType::String, S("SuppCredits"), 30, true, S("信用评价"));
    WareIdFld = AddField(TFieldType::Integer, S("WareId"), -1, false, QString());
    // The captions are read through WareCaption once, here, so labels loaded later do not rename
    // the columns of an existing set.
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddField(TFieldType::String, wareName(i), 50, true, WareCaption(wareName(i)));
    PriceFld = AddField(TFieldType::Float, S("Price"), -1, true, S("单价"));
    TaxPriceFld = AddField(TFieldType::Float, S("TaxPrice"), -1, true, S("含税价"));
    PriceFld->DisplayFormat = PriceFormat;
    TaxPriceFld->DisplayFormat = PriceFormat;
    NotesFld = AddField(TFieldType::String, S("Notes"), 250, true, S("备注"));
}

void TSuppwareSet::OpenWhere()
{
    TMemDataSet *w = where_->DataSet();
    TWhereBuilder b;
    // Supplier and goods keys match on the joined s.Id and w.Id. The text conditions match the
    // supplier's and the goods' own columns, not copies held in suppwares.
    b.AddKey(S("s.Id"), w->FieldByName(S("SupplierId"))->Value());
    b.AddContains(S("s.Name"), where_->SuppNameFld->Value());
    // The credit rating must match exactly, as a bound parameter, while the supplier name goes
    // through AddContains.
    if (!IsEmptyCondition(where_->SuppCreditsFld->Value()))
        b.AddClause(S("s.Credits=:SuppCredits"), {DBParam(S("SuppCredits"), where_->SuppCreditsFld->AsString())});
    b.AddKey(S("w.Id"), where_->WareIdFld->Value());
    // For example, i = 1 matches the column "w.Name" against the WareS02 condition.
    for (int i = 0; i < 5; ++i)
        b.AddContains(S("w.") + QLatin1String(kWareColumns[i]), where_->WareSFld[i]->Value());

    // Each alias equals a field name from the constructor, so OpenSql fills the fields by name.
    QString select = S("select m.Id, m.SupplierId, s.Name as SuppName, s.Linkman as SuppLinkman, s.Mobile as SuppMobile, "
                       "s.Tel as SuppTel, s.Fax as SuppFax, s.Addr as SuppAddr, s.Credits as SuppCredits, m.WareId");
    for (int i = 0; i < 12; ++i)
        select += QStringLiteral(", w.%1 as %2").arg(QLatin1String(kWareColumns[i]), wareName(i));
    // Left joins keep a suppwares line even when its supplier or goods row is missing. The
    // supplier and goods texts of such a line read as null.
    select += S(", m.Price, m.TaxPrice, m.Notes from ((suppwares m  left join supplier s on m.SupplierId=s.Id) "
                "left join ware w on m.WareId=w.Id)");
    const QString where = b.Where();
    // Without any condition, no where clause is added and every line is read.
    if (!where.isEmpty())
        select += QLatin1Char(' ') + where;
    OpenSql(select, b.Params());
}

void TSuppwareSet::ReadRow(RSuppware &r) const
{
    // The record is reset first, so an inactive or empty set returns a cleared record.
    r = RSuppware();
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return;
    r.Id = IdFld->AsInteger();
    r.SupplierId = SupplierIdFld->AsInteger();
    r.WareId = WareIdFld->AsInteger();
    r.SuppName = SuppNameFld->AsString();
    r.SuppLinkman = SuppLinkmanFld->AsString();
    r.SuppMobile = SuppMobileFld->AsString();
    r.SuppTel = SuppTelFld->AsString();
    r.SuppFax = SuppFaxFld->AsString();
    r.SuppAddr = SuppAddrFld->AsString();
    r.SuppCredits = SuppCreditsFld->AsString();
    for (int i = 0; i < 12; ++i)
        r.WareS[i] = WareSFld[i]->AsString();
    // Prices stay QVariants, so a null price stays null rather than becoming 0.
    r.Price = PriceFld->Value();
    r.TaxPrice = TaxPriceFld->Value();
    r.Notes = NotesFld->AsString();
}

void TSuppwareSet::WriteRow(const RSuppware &r)
{
    // Fills the in-memory row chosen by r.Id, including the supplier and goods texts that the
    // database row does not store.
    WriteRecordRow(*dataSet_, r.Id, [&] {
        IdFld->SetValue(r.Id);
        SupplierIdFld->SetValue(r.SupplierId);
        WareIdFld->SetValue(r.WareId);
        SuppNameFld->SetValue(r.SuppName);
        SuppLinkmanFld->SetValue(r.SuppLinkman);
        SuppMobileFld->SetValue(r.SuppMobile);
        SuppTelFld->SetValue(r.SuppTel);
        SuppFaxFld->SetValue(r.SuppFax);
        SuppAddrFld->SetValue(r.SuppAddr);
        SuppCreditsFld->SetValue(r.SuppCredits);
        for (int i = 0; i < 12; ++i)
            WareSFld[i]->SetValue(r.WareS[i]);
        PriceFld->SetValue(r.Price);
        TaxPriceFld->SetValue(r.TaxPrice);
        NotesFld->SetValue(r.Notes);
    });
}

bool TSuppwareSet::SaveSuppware(RSuppware &r)
{
    auto number = [](const QVariant &v) {
        return v.isNull() || !v.isValid() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble());
    };
    TDBParameters params{DBParam(S("SupplierId"), r.SupplierId), DBParam(S("WareId"), r.WareId),
                         DBParam(S("Price"), number(r.Price)), DBParam(S("TaxPrice"), number(r.TaxPrice)),
                         DBParam(S("Notes"), r.Notes)};
    // Only the keys, prices and notes are stored. The supplier and goods texts come from the joins
    // when the rows are read. The update succeeds only when exactly one row changes.
    if (r.Id > 0) {
        params << DBParam(S("Id"), r.Id);
        return Database->ExecSql(S("update suppwares set SupplierId=:SupplierId, WareId=:WareId, Price=:Price, "
                                   "TaxPrice=:TaxPrice, Notes=:Notes where Id=:Id"),
                                 params)
            == 1;
    }
    // The new Id is taken before the insert and written into r only when exactly one row went in,
    // so a failed insert leaves r.Id as it was.
    const int newId = NextId(S("suppwares"));
    params << DBParam(S("Id"), newId);
    const bool saved = Database->ExecSql(S("insert into suppwares(SupplierId, WareId, Price, TaxPrice, Notes, Id)"
                                           "values(:SupplierId, :WareId, :Price, :TaxPrice, :Notes, :Id)"),
                                         params)
        == 1;
    if (saved)
        r.Id = newId;
    return saved;
}

bool TSuppwareSet::SaveRow(RSuppware &r)
{
    if (!SaveSuppware(r))
        return false;
    // Runs after the save so that the in-memory row carries the Id, including a newly assigned
    // one.
    WriteRow(r);
    return true;
}

bool TSuppwareSet::DeleteSuppware(int id)
{
    // True only when exactly one row was deleted.
    return Database->ExecSql(S("delete from suppwares where Id=:Id"), {DBParam(S("Id"), id)}) == 1;
}

bool TSuppwareSet::DeleteCurrent()
{
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return false;
    // The database goes first. If its delete does not hit exactly one row, the in-memory row
    // stays.
    if (!DeleteSuppware(IdFld->AsInteger()))
        return false;
    dataSet_->Delete();
    return true;
}
