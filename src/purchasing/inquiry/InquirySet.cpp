/*
 * Builds the inquiry search and the inquiry list. TInquiryWhere holds the finder's condition row
 * and converts it to and from an RInquiryWhere record. TInquirySet defines the list's columns and
 * opens it with SQL built from those conditions. OpenWhere reads the row through AsData, turns
 * each condition into clauses and parameters, and orders the result by date, then Id.
 * OpenWhere(where) first writes the record into the row and OpenAll first resets it, so all three
 * run the same query.
 */
#include "purchasing/inquiry/InquirySet.h"

#include "data/Labels.h"
#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TInquiryWhere::TInquiryWhere(QObject *owner) : TSupplierBillWhere(owner)
{
    DeptIdFld = AddKey("DeptId");
    DeptNameFld = AddText("DeptName");
    CodeFld = AddText("Code");
    OldCodeFld = AddText("OldCode");
    AddWareTexts();
    ChecksFld = AddFlag("Checks");
    Init();
}

RInquiryWhere TInquiryWhere::AsData()
{
    // Pending edits are posted before any field is read, so the record matches what the row shows.
    PostEdits();
    RInquiryWhere w;
    w.BeginDate = BeginDateFld->Value();
    w.EndDate = EndDateFld->Value();
    w.DeptId = DeptIdFld->AsInteger();
    w.SupplierId = SupplierIdFld->AsInteger();
    w.Code = CodeFld->AsString();
    w.OldCode = OldCodeFld->AsString();
    w.Checks = ChecksFld->Value();
    // Only the first three goods texts are copied, in the order of RInquiryWhere::WareS.
    for (int i = 0; i < 3; ++i)
        w.WareS[i] = WareSFld[i]->AsString();
    return w;
}

void TInquiryWhere::SetAsData(const RInquiryWhere &where)
{
    Reset();
    // Ids below 1 mean "any" and are written as NULL rather than as a key, so DeptId 0 leaves the
    // department blank while 5 selects department 5.
    auto keyOrNull = [](int id) { return id >= 1 ? QVariant(id) : QVariant(); };
    BeginDateFld->SetValue(where.BeginDate);
    EndDateFld->SetValue(where.EndDate);
    DeptIdFld->SetValue(keyOrNull(where.DeptId));
    SupplierIdFld->SetValue(keyOrNull(where.SupplierId));
    CodeFld->SetValue(where.Code);
    OldCodeFld->SetValue(where.OldCode);
    ChecksFld->SetValue(where.Checks);
    for (int i = 0; i < 3; ++i)
        WareSFld[i]->SetValue(where.WareS[i]);
}

TInquirySet::TInquirySet(QObject *owner) : TBillListOf(owner)
{
    const TLabels labels;
    AddCodeColumns(S("ID"));
    OldCodeFld = AddText("OldCode", 30, labels.GetLabel(S("InquiryBillCode")));
    BizDateFld = AddDate("BizDate", labels.GetLabel(S("InquiryDate")));
    AddNamedKey("Dept", 50, S("部门"), DeptIdFld, DeptNameFld);
    AddSupplierColumns(S("供应商"));
    SupplierAddrFld = AddText("SupplierAddr", 50, S("供应商地址"));
    SupplierLinkmanFld = AddText("SupplierLinkman", 50, S("供应商联系人"));
    SupplierTelFld = AddText("SupplierTel", 50, S("供应商电话"));
    SupplierFaxFld = AddText("SupplierFax", 50, S("供应商传真"));
    AddNamedKey("Buyman", 50, labels.GetLabel(S("InquiryBuyman")), BuymanIdFld, BuymanNameFld);
    TaxRateFld = AddInteger("TaxRate", S("税率%"));
    TotalFundFld = AddNumber("TotalFund", S("合计"));
    TimeLimitFld = AddDate("TimeLimit", S("有效期限"));
    AddMakerColumns();
    NoteFld = AddText("Note", 50, labels.GetLabel(S("InquiryNote")));
}

int TInquirySet::OpenWhere()
{
    const RInquiryWhere w = where_->AsData();
    Tracking::TConditions c;
    // A NULL bound adds no condition on that side of the date range.
    TBillWhere::AddDays(c, S("m.BizDate"), w.BeginDate, w.EndDate);
    c.Key(S("m.DeptId"), w.DeptId);
    c.Key(S("m.SupplierId"), w.SupplierId);
    c.Contains(S("m.Code"), w.Code);
    c.Contains(S("m.OldCode"), w.OldCode);
    // The audit state is tested on m.CheckTime against the three-way Checks value: true, false or
    // NULL for either.
    c.Checked(S("m.CheckTime"), w.Checks);
    // Goods conditions match through the inquiry's lines in buinquiryfrmdl linked by m.Id; their
    // parameters come back separately and are appended after the conditions' own.
    const TDBParameters goods =
        AddGoodsInLines(c, S("m.Id"), S("buinquiryfrmdl"), {w.WareS[0], w.WareS[1], w.WareS[2]});
    // Left joins keep an inquiry whose department, buyer or supplier is missing, with NULL names.
    // Ordering by Id after BizDate gives inquiries of the same date a fixed order for date-ordered
    // walking.
    return OpenFiltered(S("select m.*, h.Name as DeptName, e.Name as BuymanName, p.Name as SupplierName, p.Addr as "
                          "SupplierAddr, p.Linkman as SupplierLinkman, p.Tel as SupplierTel, p.Fax as SupplierFax from "
                          "(((buinquiryfrm m left join departments h on m.DeptId=h.Id) left join employee e on "
                          "m.BuymanId=e.Id) left join supplier p on m.SupplierId=p.Id)"),
                        c.Text(), c.Params() + goods, S("order by m.BizDate, m.Id"));
}

int TInquirySet::OpenWhere(const RInquiryWhere &where)
{
    where_->SetAsData(where);
    return OpenWhere();
}

int TInquirySet::OpenAll()
{
    // Resetting clears every condition, so every inquiry matches.
    where_->Reset();
    return OpenWhere();
}
