/*
 * Employee set built on TOrgTableSet. It converts rows to and from REmployee, loads one employee
 * by Id and saves through SaveColumns. Deleting first clears the operator and ware-class links
 * inside one transaction.
 */
#include "master/EmployeeSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"

TEmployeeSet::TEmployeeSet(QObject *owner)
    : TOrgTableSet(QStringLiteral("employee"), QStringLiteral("select * from employee order by Id"), owner)
{
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 30, true, QStringLiteral("姓名"));
    SexFld = AddField(TFieldType::String, QStringLiteral("Sex"), 2, true, QStringLiteral("性别"));
    TelFld = AddField(TFieldType::String, QStringLiteral("Tel"), 30, true, QStringLiteral("联系电话"));
    AddrFld = AddField(TFieldType::String, QStringLiteral("Addr"), 50, true, QStringLiteral("联系地址"));
    NoteFld = AddField(TFieldType::Memo, QStringLiteral("Note"), 0, false, QStringLiteral("备注"));
}

REmployee TEmployeeSet::AsData() const
{
    // The brace order follows REmployee, where Tel comes before Sex, not the order in which the
    // constructor adds the fields.
    return {IdFld->AsInteger(), NameFld->AsString(), TelFld->AsString(), SexFld->AsString(), AddrFld->AsString(),
            NoteFld->AsString()};
}

void TEmployeeSet::SetAsData(const REmployee &rec)
{
    WriteById(rec.Id, [&] {
        NameFld->SetValue(rec.Name);
        SexFld->SetValue(rec.Sex);
        TelFld->SetValue(rec.Tel);
        AddrFld->SetValue(rec.Addr);
        NoteFld->SetValue(rec.Note);
    });
}

bool TEmployeeSet::LoadEmployee(int id)
{
    // This replaces the set's rows with at most the one employee found.
    return OpenSql(QStringLiteral("select * from employee where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TEmployeeSet::SaveEmployee(REmployee &rec)
{
    return SaveColumns(rec.Id, {{QStringLiteral("Name"), rec.Name},
                                {QStringLiteral("Sex"), rec.Sex},
                                {QStringLiteral("Tel"), rec.Tel},
                                {QStringLiteral("Addr"), rec.Addr},
                                {QStringLiteral("[Note]"), rec.Note}});
}

bool TEmployeeSet::DeleteEmployee(int id)
{
    // The catalogue's buyer refers to the employee by a foreign key, so the
    // links are cleared first; the transaction undoes that unless exactly
    // this one row is deleted.
    TTransaction transaction(*Database);
    // Zero matching rows is fine here; only the delete's count decides whether the transaction
    // commits.
    Database->ExecSql(QStringLiteral("update [operator] set EmployeeId=null where EmployeeId=:EmployeeId"),
                      {DBParam(QStringLiteral("EmployeeId"), id)});
    Database->ExecSql(QStringLiteral("update [wareclass] set BuymanId=null where BuymanId=:BuymanId"),
                      {DBParam(QStringLiteral("BuymanId"), id)});
    if (!DeleteById(id))
        return false; // rolled back: nothing changes when no row went
    transaction.Commit();
    return true;
}
