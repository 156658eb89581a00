/*
 * Builds the condition row and the list columns shared by plans and applications. A document's
 * constructor calls the set's Add helpers in the order of its columns.
 */
#include "purchasing/shared/DeptBillSet.h"

#include "data/Utf8.h"

TDeptBillWhere::TDeptBillWhere(QObject *owner) : TBillWhere(owner)
{
    DeptIdFld = AddKey("DeptId");
    DeptNameFld = AddText("DeptName");
    CodeFld = AddText("Code");
    AddWareTexts();
}

TDeptBillSet::TDeptBillSet(QObject *owner) : TBillListSet(owner) {}

TField *TDeptBillSet::AddTitleColumns(const char *nameColumn)
{
    AddCodeColumns(S("ID"));
    TField *name = AddText(nameColumn, 50, S("名称"));
    BizDateFld = AddDate("BizDate", S("日期"));
    return name;
}

void TDeptBillSet::AddDeptColumns()
{
    // AddNamedKey fills both DeptIdFld and DeptNameFld of the list.
    AddNamedKey("Dept", 50, S("部门"), DeptIdFld, DeptNameFld);
}

void TDeptBillSet::AddTimeLimitColumn()
{
    TimeLimitFld = AddDate("TimeLimit", S("期限"));
}

void TDeptBillSet::AddClosingColumns()
{
    AddMakerColumns();
    NoteFld = AddText("Note", 50, S("备注"));
}
