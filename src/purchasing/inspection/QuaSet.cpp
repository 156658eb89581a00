/*
 * Defines the inspection finder's filter fields and its result columns, and turns the filter into
 * the query that lists inspections. OpenWhere posts pending filter edits, collects one condition
 * per filter field and opens the filtered select ordered by Id.
 */
#include "purchasing/inspection/QuaSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TQuaWhere::TQuaWhere(QObject *owner) : TSupplierBillWhere(owner)
{
    HandmanIdFld = AddKey("HandmanId");
    HandmanNameFld = AddText("HandmanName");
    CodeFld = AddText("Code");
    UserCodeFld = AddText("UserCode");
    ChecksFld = AddFlag("Checks");
    Init();
}

TQuaSet::TQuaSet(QObject *owner) : TBillListOf(owner)
{
    AddCodeColumns(S("ID"));
    UserCodeFld = AddText("UserCode", 50, S("检验单号"));
    BizDateFld = AddDate("BizDate", S("检验日期"));
    TotalFundFld = AddNumber("TotalFund", S("金额"), S("0.00"));
    AddNamedKey("Handman", 50, S("经手人"), HandmanIdFld, HandmanNameFld);
    NotesFld = AddText("Notes", 50, S("备注"));
    AddMakerColumns();
}

int TQuaSet::OpenWhere()
{
    TQuaWhere *w = where_;
    // Edits still open in the filter row are posted first, so a value being typed counts in the
    // query.
    w->PostEdits();
    Tracking::TConditions c;
    c.DateFrom(S("m.BizDate"), w->BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w->EndDateFld->Value());
    c.Contains(S("m.Code"), w->CodeFld->Value());
    c.Contains(S("m.UserCode"), w->UserCodeFld->Value());
    c.Checked(S("m.CheckTime"), w->ChecksFld->Value());
    // buqualifrm has no SupplierId: the supplier is reached through the
    // lines' arrivals.
    if (!w->SupplierIdFld->IsNull() && w->SupplierIdFld->AsInteger() >= 1)
        c.Bound(S("exists (select 1 from ((buqualifrmdl qd inner join buydl b on b.dlId=qd.BuydlId) inner join buy "
                  "bm on bm.Id=b.MastId) where qd.MastId=m.Id and bm.SupplierId=%1)"),
                w->SupplierIdFld->AsInteger());
    c.Key(S("m.HandmanId"), w->HandmanIdFld->Value());
    // The employee name is left-joined for display, so inspections without a matching employee row
    // still appear; the collected condition text and its parameters go in as one filter.
    return OpenFiltered(
        S("select m.*, e.Name as HandmanName from (buqualifrm m left join employee e on m.HandmanId=e.Id)"), c.Text(),
        c.Params(), S("order by m.Id"));
}
