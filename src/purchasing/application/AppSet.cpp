/*
 * Defines the search conditions of purchase applications and the list they open. TAppWhere adds
 * the application's own code and an audit flag to the department bill conditions. TAppSet adds
 * title, code, department, time limit, applicant and closing columns. OpenWhere turns the posted
 * conditions into a filtered select over buappfrm.
 */
#include "purchasing/application/AppSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TAppWhere::TAppWhere(QObject *owner) : TDeptBillWhere(owner)
{
    AppCodeFld = AddText("AppCode");
    ChecksFld = AddFlag("Checks");
    Init();
}

TAppSet::TAppSet(QObject *owner) : TBillListOf(owner)
{
    AppNameFld = AddTitleColumns("AppName");
    AppCodeFld = AddText("AppCode", 50, S("单号"));
    AddDeptColumns();
    AddTimeLimitColumn();
    AddNamedKey("Appman", 50, S("申请人"), AppmanIdFld, AppmanNameFld);
    AddClosingColumns();
}

void TAppSet::OpenWhere()
{
    const TAppWhere &w = *where_;
    // Pending edits in the condition controls are posted before any value is read through w.
    where_->PostEdits();
    Tracking::TConditions c;
    c.DateFrom(S("buappfrm.BizDate"), w.BeginDateFld->Value());
    c.DateTo(S("buappfrm.BizDate"), w.EndDateFld->Value());
    c.Key(S("buappfrm.DeptId"), w.DeptIdFld->Value());
    c.Contains(S("buappfrm.Code"), w.CodeFld->Value());
    c.Contains(S("buappfrm.AppCode"), w.AppCodeFld->Value());
    c.Checked(S("buappfrm.CheckTime"), w.ChecksFld->Value());
    // The goods texts become a condition on the lines table buappfrmdl, tied to the header by
    // buappfrm.Id; their parameters are appended after the header conditions' own.
    const TDBParameters goods = AddGoodsInLines(c, S("buappfrm.Id"), S("buappfrmdl"), w.WareTexts());
    // The left joins add DeptName and AppmanName to each row and still keep applications that have
    // no matching department or employee.
    OpenFiltered(S("select buappfrm.*, h.Name as DeptName, e.Name as AppmanName from ((buappfrm left join "
                   "departments h on buappfrm.DeptId=h.Id) left join employee e on buappfrm.AppmanId=e.Id)"),
                 c.Text(), c.Params() + goods);
}
