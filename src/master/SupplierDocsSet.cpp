/*
 * Keeps a supplier's stored files in a memory set and moves them to and from the supplierdocs
 * table. ReadDocs and LoadDocs fill the set from the server, and CurrentDoc and setFields move a
 * row between the fields and an RSupplierDoc. SaveRow and DeleteCurrent change the server first
 * and change the memory rows only after that succeeds. The file content goes to the server at
 * insert and comes back only through LoadDocData, never through the set.
 */
#include "master/SupplierDocsSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/QuerySet.h"
#include "data/TableClass.h"
#include "data/Utf8.h"

#include <QFile>

TSupplierDocsSet::TSupplierDocsSet(QObject *owner) : TZqClientDataSet(owner)
{
    // dlId and SupplierId have no caption; DocFrom has none either and only carries the path of
    // the chosen file.
    dlIdFld = AddFieldDef(TFieldType::Integer, S("dlId"), 0, false, QString());
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, false, QString());
    BizDateFld = AddFieldDef(TFieldType::DateTime, S("BizDate"), 0, true, S("取得日期"));
    HandmanFld = AddFieldDef(TFieldType::String, S("Handman"), 50, true, S("经手人"));
    DocNameFld = AddFieldDef(TFieldType::String, S("DocName"), 50, true, S("文档名称"));
    DocFromFld = AddFieldDef(TFieldType::String, S("DocFrom"), 250, true, QString());
    dlNotesFld = AddFieldDef(TFieldType::Memo, S("dlNotes"), 0, true, S("备注"));
    BillmanFld = AddFieldDef(TFieldType::String, S("Billman"), 50, true, S("编制人"));
    BillTimeFld = AddFieldDef(TFieldType::DateTime, S("BillTime"), 0, true, S("编制时间"));
    // The memory set is made only after all field definitions are added.
    CreateDataSet();
}

void TSupplierDocsSet::ReadDocs(int supplierId, RSupplierDocs &docs)
{
    // The list is cleared first, so docs holds only this supplier's rows, even when none are
    // found.
    docs.clear();
    TQuerySet query;
    // DocData and DocFrom are not selected, so every record read here has an empty DocFrom.
    query.OpenSql(S("select dlId, BizDate, Handman, DocName, dlNotes, Billman, BillTime, SupplierId from supplierdocs "
                    "where SupplierId=:Id order by dlId"),
                  {DBParam(S("Id"), supplierId)});
    TMemDataSet *ds = query.DataSet();
    auto field = [ds](const char *name) { return ds->FieldByName(QLatin1String(name)); };
    for (ds->First(); !ds->Eof(); ds->Next()) {
        RSupplierDoc d;
        d.dlId = field("dlId")->AsInteger();
        d.SupplierId = field("SupplierId")->AsInteger();
        // A null BizDate stays an empty QVariant rather than a date.
        d.BizDate = field("BizDate")->IsNull() ? QVariant() : QVariant(field("BizDate")->AsDateTime());
        d.Handman = field("Handman")->AsString();
        d.DocName = field("DocName")->AsString();
        d.dlNotes = field("dlNotes")->AsString();
        d.Billman = field("Billman")->AsString();
        d.BillTime = field("BillTime")->AsDateTime();
        docs.append(d);
    }
}

void TSupplierDocsSet::LoadDocs(int supplierId)
{
    RSupplierDocs docs;
    ReadDocs(supplierId, docs);
    WriteRows(docs, [this](const RSupplierDoc &d) { setFields(d); });
}

RSupplierDoc TSupplierDocsSet::CurrentDoc() const
{
    RSupplierDoc d;
    // With no row the record has dlId 0, which SaveDoc would take for a new document.
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return d;
    d.dlId = dlIdFld->AsInteger();
    d.SupplierId = SupplierIdFld->AsInteger();
    d.BizDate = BizDateFld->IsNull() ? QVariant() : QVariant(BizDateFld->AsDateTime());
    d.Handman = HandmanFld->AsString();
    d.DocName = DocNameFld->AsString();
    d.DocFrom = DocFromFld->AsString();
    d.dlNotes = dlNotesFld->AsString();
    d.Billman = BillmanFld->AsString();
    d.BillTime = BillTimeFld->AsDateTime();
    return d;
}

bool TSupplierDocsSet::SaveDoc(RSupplierDoc &d)
{
    // An invalid BillTime is sent as null.
    TDBParameters params{DBParam(S("SupplierId"), d.SupplierId), DBParam(S("BizDate"), d.BizDate),
                         DBParam(S("Handman"), d.Handman),       DBParam(S("DocName"), d.DocName),
                         DBParam(S("dlNotes"), d.dlNotes),       DBParam(S("Billman"), d.Billman),
                         DBParam(S("BillTime"), d.BillTime.isValid() ? QVariant(d.BillTime) : QVariant())};
    if (d.dlId > 0) {
        params << DBParam(S("dlId"), d.dlId);
        // The update leaves DocData and dlId as they are.
        return Database->ExecSql(S("update supplierdocs set SupplierId=:SupplierId, BizDate=:BizDate, "
                                   "Handman=:Handman, DocName=:DocName, dlNotes=:dlNotes, Billman=:Billman, "
                                   "BillTime=:BillTime where dlId=:dlId"),
                                 params)
            == 1;
    }
    // The new dlId is taken before the file is read; when the read throws, nothing is inserted and
    // d.dlId stays 0.
    const int newId = NextId(S("supplierdocs"), S("dlId"));
    QByteArray content;
    {
        QFile file(d.DocFrom);
        // An empty DocFrom throws just as an unreadable file does.
        if (d.DocFrom.isEmpty() || !file.open(QIODevice::ReadOnly))
            throw EDocFileError(QStringLiteral("%1: %2").arg(d.DocFrom, file.errorString()));
        content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EDocFileError(QStringLiteral("%1: %2").arg(d.DocFrom, file.errorString()));
    }
    params << DBParam(S("dlId"), newId);
    const bool saved =
        Database->ExecSql(S("insert into supplierdocs(dlId, SupplierId, BizDate, Handman, DocName, DocData, dlNotes, "
                            "Billman, BillTime)values(:dlId,:SupplierId,:BizDate,:Handman,:DocName,:DocData,"
                            ":dlNotes,:Billman,:BillTime)"),
                          params, {BlobParam(S("DocData"), content)})
        == 1;
    // dlId is written back only when one row was inserted.
    if (saved)
        d.dlId = newId;
    return saved;
}

bool TSupplierDocsSet::SaveRow(RSupplierDoc &d)
{
    if (!SaveDoc(d))
        return false;
    // A set that was never loaded is created here, so the first save can add its row.
    if (!dataSet_->Active())
        dataSet_->CreateDataSet();
    // An updated document edits its row, and a new one is appended.
    if (dataSet_->Locate(S("dlId"), d.dlId))
        dataSet_->Edit();
    else
        dataSet_->Append();
    setFields(d);
    dataSet_->Post();
    return true;
}

bool TSupplierDocsSet::DeleteDoc(int dlId)
{
    return Database->ExecSql(S("delete from supplierdocs where dlId=:dlId"), {DBParam(S("dlId"), dlId)}) == 1;
}

bool TSupplierDocsSet::DeleteCurrent()
{
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return false;
    // When the server deletes nothing, the memory row stays.
    if (!DeleteDoc(dlIdFld->AsInteger()))
        return false;
    dataSet_->Delete();
    return true;
}

bool TSupplierDocsSet::LoadDocData(int dlId, QByteArray &data)
{
    // A set of its own, so the content does not stay in the shared one.
    TQuerySet query;
    query.OpenSql(S("select DocData from supplierdocs where dlId=:Id"), {DBParam(S("Id"), dlId)});
    TMemDataSet *ds = query.DataSet();
    // No row or several rows give false and leave data untouched.
    if (ds->RecordCount() != 1)
        return false;
    ds->First();
    // The only selected column is DocData.
    data = ds->Fields(0)->AsBytes();
    return true;
}

void TSupplierDocsSet::setFields(const RSupplierDoc &d)
{
    dlIdFld->SetValue(d.dlId);
    SupplierIdFld->SetValue(d.SupplierId);
    BizDateFld->SetValue(d.BizDate);
    HandmanFld->SetValue(d.Handman);
    DocNameFld->SetValue(d.DocName);
    DocFromFld->SetValue(d.DocFrom);
    dlNotesFld->SetValue(d.dlNotes);
    BillmanFld->SetValue(d.Billman);
    // An invalid BillTime is stored as null, as SaveDoc sends it.
    BillTimeFld->SetValue(d.BillTime.isValid() ? QVariant(d.BillTime) : QVariant());
}
