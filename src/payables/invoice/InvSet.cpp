/*
 * Turns the invoice finder's condition row into an RInvWhere record and back, and opens the
 * invoice list by those conditions. TbuInvSet::OpenWhere reads the record from its Where() row,
 * builds the filter with Tracking::TConditions and joins the supplier and employee names. The
 * overload writes a record into the row first, so both ways filter through the same fields.
 */
#include "payables/invoice/InvSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TInvWhere::TInvWhere(QObject *owner) : TSupplierBillWhere(owner)
{
    CodeFld = AddText("Code");
    InvCodeFld = AddText("InvCode");
    InvNoFld = AddText("InvNo");
    HandmanIdFld = AddKey("HandmanId");
    HandmanNameFld = AddText("HandmanName");
    ChecksFld = AddFlag("Checks");
    Init();
}

RInvWhere TInvWhere::AsData()
{
    // Pending edits are posted before reading, so a value still being typed into the row counts.
    PostEdits();
    RInvWhere w;
    w.BeginDate = BeginDateFld->Value();
    w.EndDate = EndDateFld->Value();
    w.SupplierId = SupplierIdFld->AsInteger();
    w.Code = CodeFld->AsString();
    w.InvCode = InvCodeFld->AsString();
    w.InvNo = InvNoFld->AsString();
    w.HandmanId = HandmanIdFld->AsInteger();
    w.Checks = ChecksFld->Value();
    return w;
}

void TInvWhere::SetAsData(const RInvWhere &where)
{
    // Reset first clears the fields the record does not carry, such as the handler's name.
    Reset();
    BeginDateFld->SetValue(where.BeginDate);
    EndDateFld->SetValue(where.EndDate);
    // A SupplierId of 0 or less becomes NULL, the row's "any": 0 gives NULL, 7 gives 7.
    SupplierIdFld->SetValue(where.SupplierId >= 1 ? QVariant(where.SupplierId) : QVariant());
    CodeFld->SetValue(where.Code);
    InvCodeFld->SetValue(where.InvCode);
    InvNoFld->SetValue(where.InvNo);
    // Same rule as the supplier: 0 or less leaves the handler open.
    HandmanIdFld->SetValue(where.HandmanId >= 1 ? QVariant(where.HandmanId) : QVariant());
    ChecksFld->SetValue(where.Checks);
}

TbuInvSet::TbuInvSet(QObject *owner) : TBillListOf(owner)
{
    AddCodeColumns(S("ID"));
    InvCodeFld = AddText("InvCode", 50, S("发票代码"));
    InvNoFld = AddText("InvNo", 50, S("发票号码"));
    InvDateFld = AddDate("InvDate", S("日期"));
    AddSupplierColumns(S("供货商"));
    TotalFundFld = AddNumber("TotalFund", S("金额"), S("0.00"));
    AddNamedKey("Handman", 50, S("经手人"), HandmanIdFld, HandmanNameFld);
    NoteFld = AddText("Note", 50, S("备注"));
    AddMakerColumns();
}

int TbuInvSet::OpenWhere()
{
    const RInvWhere w = where_->AsData();
    Tracking::TConditions c;
    c.DateFrom(S("m.InvDate"), w.BeginDate);
    c.DateTo(S("m.InvDate"), w.EndDate);
    c.Key(S("m.SupplierId"), w.SupplierId);
    c.Contains(S("m.Code"), w.Code);
    c.Contains(S("m.InvCode"), w.InvCode);
    c.Contains(S("m.InvNo"), w.InvNo);
    // The finder offers the handler, so the list honours it.
    c.Key(S("m.HandmanId"), w.HandmanId);
    c.Checked(S("m.CheckTime"), w.Checks);
    // An empty condition adds nothing to c.Text(). The left joins keep invoices whose supplier or
    // employee row is missing, with a NULL name.
    return OpenFiltered(S("select m.*, h.Name as SupplierName, e.Name as HandmanName from ((buinvfrm m left join "
                          "supplier h on m.SupplierId=h.Id) left join employee e on m.HandmanId=e.Id)"),
                        c.Text(), c.Params(), S("order by m.Id"));
}

int TbuInvSet::OpenWhere(const RInvWhere &where)
{
    where_->SetAsData(where);
    return OpenWhere();
}
