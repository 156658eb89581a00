/*
 * Maps the warehouse table onto the record set: AsData and SetAsData move a row between the fields
 * and an RHouse, and SaveHouse stores one through SaveColumns.
 */
#include "master/HouseSet.h"

THouseSet::THouseSet(QObject *owner)
    : TOrgTableSet(QStringLiteral("warehouse"), QStringLiteral("select * from warehouse order by Id"), owner)
{
    IdFld->Visible = false;
    IdFld->DisplayLabel = QStringLiteral("编码");
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 20, true, QStringLiteral("名称"));
    MgrFld = AddField(TFieldType::String, QStringLiteral("Mgr"), 30, true, QStringLiteral("负责人"));
    TelFld = AddField(TFieldType::String, QStringLiteral("Tel"), 50, true, QStringLiteral("电话"));
    NoteFld = AddField(TFieldType::String, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
}

RHouse THouseSet::AsData() const
{
    // Addr is left empty because the row holds no address.
    return {IdFld->AsInteger(), NameFld->AsString(), MgrFld->AsString(), TelFld->AsString(), NoteFld->AsString(),
            QString()};
}

void THouseSet::SetAsData(const RHouse &rec)
{
    WriteById(rec.Id, [&] {
        NameFld->SetValue(rec.Name);
        MgrFld->SetValue(rec.Mgr);
        TelFld->SetValue(rec.Tel);
        NoteFld->SetValue(rec.Note);
    });
}

bool THouseSet::SaveHouse(RHouse &rec)
{
    // The brackets around Note are removed before the length check, so Note is held to its 50
    // characters; on an insert rec.Id takes the new Id.
    return SaveColumns(rec.Id, {{QStringLiteral("Name"), rec.Name},
                                {QStringLiteral("Mgr"), rec.Mgr},
                                {QStringLiteral("Tel"), rec.Tel},
                                {QStringLiteral("[Note]"), rec.Note}});
}
