/*
 * Department set built on TOrgTableSet, which supplies the table name, the select and IdFld. It
 * adds the text columns, converts the current row to and from RDept, and saves a record through
 * SaveColumns.
 */
#include "master/DeptSet.h"

TDeptSet::TDeptSet(QObject *owner)
    : TOrgTableSet(QStringLiteral("departments"), QStringLiteral("select * from departments order by Id"), owner)
{
    // IdFld is created by the base class and only hidden here.
    IdFld->Visible = false;
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 20, true, QStringLiteral("名称"));
    MgrFld = AddField(TFieldType::String, QStringLiteral("Mgr"), 30, true, QStringLiteral("负责人"));
    TelFld = AddField(TFieldType::String, QStringLiteral("Tel"), 50, true, QStringLiteral("电话"));
    AddrFld = AddField(TFieldType::String, QStringLiteral("Addr"), 50, true, QStringLiteral("地址"));
    NoteFld = AddField(TFieldType::String, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
}

RDept TDeptSet::AsData() const
{
    return {IdFld->AsInteger(), NameFld->AsString(), MgrFld->AsString(), TelFld->AsString(), AddrFld->AsString(),
            NoteFld->AsString()};
}

void TDeptSet::SetAsData(const RDept &rec)
{
    // WriteById uses rec.Id to find the row to edit, or to add one, then the lambda fills in the
    // text fields; the Id itself is not set here.
    WriteById(rec.Id, [&] {
        NameFld->SetValue(rec.Name);
        MgrFld->SetValue(rec.Mgr);
        TelFld->SetValue(rec.Tel);
        AddrFld->SetValue(rec.Addr);
        NoteFld->SetValue(rec.Note);
    });
}

bool TDeptSet::SaveDept(RDept &rec)
{
    // The column names are passed as SQL text, so Note keeps the brackets used around it in the
    // other statements.
    return SaveColumns(rec.Id, {{QStringLiteral("Name"), rec.Name},
                                {QStringLiteral("Mgr"), rec.Mgr},
                                {QStringLiteral("Tel"), rec.Tel},
                                {QStringLiteral("Addr"), rec.Addr},
                                {QStringLiteral("[Note]"), rec.Note}});
}
