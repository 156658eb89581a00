/*
 * Stores and lists other payables. A descriptor, built once, names the header columns and the load
 * query. The traits copy a document's header into database parameters and back out of a loaded
 * row, and the list opens the shouldout rows that match the finder's conditions. Every read uses
 * one select that left-joins the partner, item, handler and department names, so a row whose key
 * matches nothing still loads, with an empty name. Printing turns a document into name-value pairs
 * and appends the partner's details.
 */
#include "payables/otherpayables/ShldoutSet.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/SupplierSet.h"
#include "purchasing/shared/SupplierPrintValues.h"
#include "purchasing/shared/TrackingSupport.h"

namespace ShldoutSetParts
{

// The header with the names of its partner, item, handler and department.
const char *const kSelect =
    "select d.*, p.Name as SupplierName, t.Name as ItemName, e.Name as HandmanName, w.Name as DeptName from "
    "((((shouldout d left join supplier p on d.SupplierId=p.Id) left join shouldout_item t on d.ItemId=t.Id) "
    "left join employee e on d.HandmanId=e.Id) left join departments w on d.DeptId=w.Id)";

TBillDescriptor shldoutDescriptor()
{
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Shldout);
    d.HeaderColumns = {S("BizDate"), S("SupplierId"), S("DeptId"), S("ItemId"), S("Fund"), S("Sign"), S("HandmanId")};
    // With GuardByOperator off, the descriptor does not bind edits to the operator, which keeps
    // the rule that any operator may change an unaudited document.
    d.GuardByOperator = false;
    // Loading one document reuses the list's select, narrowed by the bound :Id parameter.
    d.LoadHeaderSql = S(kSelect) + S(" where d.Id=:Id");
    d.Prepare();
    return d;
}

} // namespace ShldoutSetParts

const TBillDescriptor &TShldoutTraits::Descriptor()
{
    // A function-local static is initialised once, on first use, and every later call returns the
    // same descriptor.
    static const TBillDescriptor d = ShldoutSetParts::shldoutDescriptor();
    return d;
}

void TShldoutTraits::HeaderValues(const RShldout &bill, TDBParameters &values)
{
    // Keys are bound through KeyOrNull and the amount through NumberOrNull; Sign and Note are
    // bound as they stand.
    values << DBParam(S("BizDate"), bill.BizDate) << DBParam(S("SupplierId"), KeyOrNull(bill.SupplierId))
           << DBParam(S("DeptId"), KeyOrNull(bill.DeptId)) << DBParam(S("ItemId"), KeyOrNull(bill.ItemId))
           << DBParam(S("Fund"), Tracking::NumberOrNull(bill.Fund)) << DBParam(S("Sign"), bill.Sign)
           << DBParam(S("HandmanId"), KeyOrNull(bill.HandmanId)) << DBParam(S("Note"), bill.Note);
}

void TShldoutTraits::ReadHeader(const TMemDataSet &ds, RShldout &bill)
{
    // ReadHead fills the shared head fields first; the remaining fields come from row 0 of the set
    // the :Id query loaded.
    BillStore::ReadHead(ds, bill);
    const BillStore::TColumns c(ds);
    bill.SupplierId = VariantToInt(c.Value(0, S("SupplierId")));
    bill.ItemId = VariantToInt(c.Value(0, S("ItemId")));
    bill.DeptId = VariantToInt(c.Value(0, S("DeptId")));
    bill.SupplierName = c.Value(0, S("SupplierName")).toString();
    bill.ItemName = c.Value(0, S("ItemName")).toString();
    bill.DeptName = c.Value(0, S("DeptName")).toString();
    // Fund stays a QVariant, so a NULL amount stays null and the editor shows an empty box instead
    // of 0.00.
    bill.Fund = Tracking::NumberOrNull(c.Value(0, S("Fund")));
    bill.Sign = VariantToInt(c.Value(0, S("Sign")));
    bill.HandmanId = VariantToInt(c.Value(0, S("HandmanId")));
    bill.HandmanName = c.Value(0, S("HandmanName")).toString();
}

TShldoutWhere::TShldoutWhere(QObject *owner) : TSupplierBillWhere(owner)
{
    DeptIdFld = AddKey("DeptId");
    DeptNameFld = AddText("DeptName");
    ItemIdFld = AddKey("ItemId");
    ItemNameFld = AddText("ItemName");
    // Init runs only after the department and item fields are added to the base's supplier and
    // date fields.
    Init();
}

TShldoutSet::TShldoutSet(QObject *owner) : TBillListOf(owner)
{
    AddCodeColumns(S("ID"), false);
    BizDateFld = AddDate("BizDate", S("日期"));
    AddSupplierColumns(S("往来单位"));
    AddNamedKey("Dept", 30, S("部门"), DeptIdFld, DeptNameFld);
    AddNamedKey("Item", 30, S("项目"), ItemIdFld, ItemNameFld);
    FundFld = AddNumber("Fund", S("金额"), S("0.00"));
    SignFld = AddInteger("Sign", S("方向"));
    AddNamedKey("Handman", 30, S("经手人"), HandmanIdFld, HandmanNameFld);
    AddMakerColumns();
    NoteFld = AddText("Note", 50, S("备注"));
}

// Any negative sign reads "减少"; every other value, 0 included, reads "增加".
QString TShldoutSet::SignText(int sign)
{
    return sign < 0 ? S("减少") : S("增加");
}

int TShldoutSet::OpenWhere()
{
    TShldoutWhere *w = where_;
    // Edits are posted first, so a value still being typed into a condition field is counted.
    w->PostEdits();
    Tracking::TConditions c;
    // Each condition is added to c only as a filter on the d alias, with its value bound as a
    // parameter; the where rule drops empty values and ids below 1.
    c.DateFrom(S("d.BizDate"), w->BeginDateFld->Value());
    c.DateTo(S("d.BizDate"), w->EndDateFld->Value());
    c.Key(S("d.SupplierId"), w->SupplierIdFld->Value());
    c.Key(S("d.ItemId"), w->ItemIdFld->Value());
    c.Key(S("d.DeptId"), w->DeptIdFld->Value());
    return OpenFiltered(S(ShldoutSetParts::kSelect), c.Text(), c.Params(), S("order by d.Id"));
}

QList<QPair<QString, QString>> TShldoutSet::PrintValues(const RShldout &bill)
{
    // An empty amount prints as an empty string; any other amount gets two decimals, so 1234.5
    // prints as 1234.50.
    const QString fund = bill.Fund.isNull() ? QString() : FormatFloat(S("0.00"), VariantToDouble(bill.Fund));
    return QList<QPair<QString, QString>>{{S("Code"), bill.Code},
                                          {S("Sign"), SignText(bill.Sign)},
                                          {S("BizDate"), StoredDateText(bill.BizDate)},
                                          {S("Item"), bill.ItemName},
                                          {S("Fund"), fund},
                                          {S("Handman"), bill.HandmanName},
                                          {S("Billman"), bill.Billman},
                                          {S("BillTime"), StoredDateText(bill.BillTime)},
                                          {S("Checkman"), bill.Checkman},
                                          {S("CheckTime"), StoredDateText(bill.CheckTime)},
                                          {S("Note"), bill.Note}} +
           SupplierPrintValues(bill.SupplierId, bill.SupplierName);
}
