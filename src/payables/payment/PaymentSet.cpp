/*
 * Loads, saves, lists and prints payments. TPaymentTraits tells the shared bill store which header
 * and line columns to write and how to read a loaded payment back, using one descriptor built on
 * first use. TPaymentSet opens the payment list from its Where() conditions. Before each save it
 * sets PayFund and DisFund from the lines, and after a successful save it sets TotalFund.
 * DeleteBill checks that the caller is the maker before the store is reached. PrintValues joins
 * the header values with the supplier's.
 */
#include "payables/payment/PaymentSet.h"

#include "data/DataAccess.h"
#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/SupplierSet.h"
#include "purchasing/shared/SupplierPrintValues.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"
#include "session/Operator.h"

namespace PaymentParts
{

TBillDescriptor paymentDescriptor()
{
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Payment);
    d.HeaderColumns = {S("BizDate"), S("SupplierId"), S("DeptId"),  S("Prefund"), S("OtherFund"),
                       S("BankId"),  S("PayFund"),    S("DisFund"), S("Sign"),    S("HandmanId")};
    d.LineColumns = {S("dlPayFund"), S("dlDisFund"), S("dlNote")};
    // Any operator may change a payment that is not audited; deleting is
    // kept to its maker by TPaymentSet::DeleteBill.
    d.GuardByOperator = false;
    d.NormaliseLines = false;
    // TotalFund is summed in SQL with coalesce, so a NULL amount counts 0, as in TotalOf. For
    // example, PayFund 100, Prefund NULL and OtherFund 20 give 120. Every join is a left join, so
    // a payment whose bank, supplier, handler or department is gone still loads, with that name
    // NULL.
    d.LoadHeaderSql = S("select i.*, coalesce(i.PayFund,0) + coalesce(i.Prefund,0) + coalesce(i.OtherFund,0) as "
                        "TotalFund, b.Name as BankName, p.Name as SupplierName, d.Name as DeptName, e.Name as "
                        "HandmanName from ((((payment i left join fn_bank b on i.BankId=b.Id) left join supplier p on "
                        "i.SupplierId=p.Id) left join employee e on i.HandmanId=e.Id) left join departments d on "
                        "i.DeptId=d.Id) where i.Id=:Id");
    // The arrival by its Id and its number: a line whose arrival was deleted
    // shows no date, amount or buyer, even once a new arrival took that Id.
    d.LoadLinesSql = S("SELECT d.*, b.BizDate as BuyDate, b.TotalFund as ShldFund, e.Name as BuymanName FROM "
                       "((paymentdl d left JOIN buy b ON d.BuyId=b.Id and d.BuyCode=b.Code) left join employee e on "
                       "e.Id=b.BuymanId) where d.MastId=:MastId order by d.dlId");
    d.Prepare();
    return d;
}

// An amount as stored: empty text and NULL stay NULL.
QVariant amountValue(const QVariant &v)
{
    return Tracking::NumberOrNull(v);
}

// Used for printing, so an empty amount prints as blank text rather than as 0.
QString amountText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : FormatFloat(MoneyFormat, VariantToDouble(v));
}

} // namespace PaymentParts

const TBillDescriptor &TPaymentTraits::Descriptor()
{
    // A function-local static: it is built once, on the first call, and every later call returns
    // the same object.
    static const TBillDescriptor d = PaymentParts::paymentDescriptor();
    return d;
}

// Keys go through KeyOrNull and amounts through amountValue, so an empty amount is stored as NULL
// rather than 0. BizDate, Sign and Note are written as they are.
void TPaymentTraits::HeaderValues(const RPayment &bill, TDBParameters &values)
{
    using PaymentParts::amountValue;
    values << DBParam(S("BizDate"), bill.BizDate) << DBParam(S("SupplierId"), KeyOrNull(bill.SupplierId))
           << DBParam(S("DeptId"), KeyOrNull(bill.DeptId)) << DBParam(S("Prefund"), amountValue(bill.Prefund))
           << DBParam(S("OtherFund"), amountValue(bill.OtherFund)) << DBParam(S("BankId"), KeyOrNull(bill.BankId))
           << DBParam(S("PayFund"), amountValue(bill.PayFund)) << DBParam(S("DisFund"), amountValue(bill.DisFund))
           << DBParam(S("Sign"), bill.Sign) << DBParam(S("HandmanId"), KeyOrNull(bill.HandmanId))
           << DBParam(S("Note"), bill.Note);
}

void TPaymentTraits::LineValues(const RPaymentdl &line, TDBParameters &values)
{
    using PaymentParts::amountValue;
    // Both the arrival's Id and its number are written; the lines query joins the arrival on both.
    values << DBParam(S("dlPayFund"), amountValue(line.dlPayFund))
           << DBParam(S("dlDisFund"), amountValue(line.dlDisFund)) << DBParam(S("dlNote"), line.dlNote)
           << DBParam(S("BuyId"), KeyOrNull(line.BuyId)) << DBParam(S("BuyCode"), line.BuyCode);
}

void TPaymentTraits::ReadHeader(const TMemDataSet &ds, RPayment &bill)
{
    // ReadHead fills the fields shared by all bills; the rest are read from row 0, the only row
    // the header query returns for one Id.
    BillStore::ReadHead(ds, bill);
    const BillStore::TColumns c(ds);
    bill.SupplierId = VariantToInt(c.Value(0, S("SupplierId")));
    bill.SupplierName = c.Value(0, S("SupplierName")).toString();
    bill.DeptId = VariantToInt(c.Value(0, S("DeptId")));
    bill.DeptName = c.Value(0, S("DeptName")).toString();
    bill.Prefund = Tracking::NumberOrNull(c.Value(0, S("Prefund")));
    bill.OtherFund = Tracking::NumberOrNull(c.Value(0, S("OtherFund")));
    bill.PayFund = Tracking::NumberOrNull(c.Value(0, S("PayFund")));
    bill.DisFund = Tracking::NumberOrNull(c.Value(0, S("DisFund")));
    // Recomputed with TotalOf instead of read from the query's TotalFund column, so a loaded
    // payment holds the same rounded total that a save gives.
    bill.TotalFund = TPaymentSet::TotalOf(bill);
    bill.Sign = VariantToInt(c.Value(0, S("Sign")));
    bill.BankId = VariantToInt(c.Value(0, S("BankId")));
    bill.BankName = c.Value(0, S("BankName")).toString();
    bill.HandmanId = VariantToInt(c.Value(0, S("HandmanId")));
    bill.HandmanName = c.Value(0, S("HandmanName")).toString();
}

void TPaymentTraits::ReadLine(const BillStore::TLineReader &reader, int row, RPaymentdl &line)
{
    const BillStore::TColumns &c = reader.Columns();
    line.dlId = VariantToInt(c.Value(row, S("dlId")));
    line.MastId = VariantToInt(c.Value(row, S("MastId")));
    line.BuyId = VariantToInt(c.Value(row, S("BuyId")));
    line.BuyCode = c.Value(row, S("BuyCode")).toString();
    line.BuyDate = Tracking::DateValue(c.Value(row, S("BuyDate")));
    line.Buyman = c.Value(row, S("BuymanName")).toString();
    // ShldFund is the joined arrival's TotalFund as stored; NumberOrNull keeps it NULL when the
    // join found no arrival.
    line.ShldFund = Tracking::NumberOrNull(c.Value(row, S("ShldFund")));
    line.dlPayFund = Tracking::NumberOrNull(c.Value(row, S("dlPayFund")));
    line.dlDisFund = Tracking::NumberOrNull(c.Value(row, S("dlDisFund")));
    line.dlNote = c.Value(row, S("dlNote")).toString();
}

TPaymentWhere::TPaymentWhere(QObject *owner) : TSupplierBillWhere(owner)
{
    HandmanIdFld = AddKey("HandmanId");
    HandmanNameFld = AddText("HandmanName");
    BankIdFld = AddKey("BankId");
    BankNameFld = AddText("BankName");
    ChecksFld = AddFlag("Checks");
    // Init runs only after all five payment-specific fields are added.
    Init();
}

TPaymentSet::TPaymentSet(QObject *owner) : TBillListOf(owner)
{
    // The order of the Add calls below sets the list's column order. TotalFund is a column
    // produced by OpenWhere's query, not a stored one.
    AddCodeColumns(S("ID"), false);
    BizDateFld = AddDate("BizDate", S("日期"));
    AddSupplierColumns(S("供应商"));
    AddNamedKey("Dept", 50, S("部门"), DeptIdFld, DeptNameFld);
    PrefundFld = AddNumber("Prefund", S("预付"), MoneyFormat);
    OtherFundFld = AddNumber("OtherFund", S("其他款"), MoneyFormat);
    PayFundFld = AddNumber("PayFund", S("付款合计"), MoneyFormat);
    DisFundFld = AddNumber("DisFund", S("折扣合计"), MoneyFormat);
    TotalFundFld = AddNumber("TotalFund", S("合计"), MoneyFormat);
    SignFld = AddInteger("Sign", S("方向"));
    AddNamedKey("Bank", 30, S("账户"), BankIdFld, BankNameFld);
    AddNamedKey("Handman", 50, S("经手人"), HandmanIdFld, HandmanNameFld);
    AddMakerColumns();
    NoteFld = AddText("Note", 50, S("备注"));
}

int TPaymentSet::OpenWhere()
{
    TPaymentWhere *w = where_;
    // PostEdits comes first so that a value still being typed in the conditions editor is part of
    // the query.
    w->PostEdits();
    Tracking::TConditions c;
    w->AddDays(c, S("d.BizDate"));
    c.Key(S("d.SupplierId"), w->SupplierIdFld->Value());
    c.Key(S("d.HandmanId"), w->HandmanIdFld->Value());
    c.Key(S("d.BankId"), w->BankIdFld->Value());
    // The audit flag is tested against d.CheckTime, the payment's audit time.
    c.Checked(S("d.CheckTime"), w->ChecksFld->Value());
    // Same TotalFund expression as the single-payment load, so the list and the editor agree. The
    // conditions are on alias d, and rows come by date, then Id.
    return OpenFiltered(
        S("select d.*, coalesce(d.PayFund,0) + coalesce(d.Prefund,0) + coalesce(d.OtherFund,0) as "
          "TotalFund, p.Name as SupplierName, b.Name as BankName, w.Name as DeptName, e.Name as "
          "HandmanName from ((((payment d left join supplier p on d.SupplierId=p.Id)  left join fn_bank "
          "b on d.BankId=b.Id)  left join employee e on d.HandmanId=e.Id) left join departments w on "
          "d.DeptId=w.Id)"),
        c.Text(), c.Params(), S("order by d.BizDate, d.Id"));
}

double TPaymentSet::PayFundOf(const RPaymentdls &lines)
{
    // Rounding to 4 places drops floating-point drift from the sum; for example, 0.1 + 0.2 gives
    // 0.3, not 0.30000000000000004.
    double sum = 0;
    for (const RPaymentdl &l : lines)
        sum += VariantToDouble(l.dlPayFund);
    return RoundTo(sum, 4);
}

double TPaymentSet::DisFundOf(const RPaymentdls &lines)
{
    double sum = 0;
    for (const RPaymentdl &l : lines)
        sum += VariantToDouble(l.dlDisFund);
    return RoundTo(sum, 4);
}

double TPaymentSet::TotalOf(const RPayment &bill)
{
    return RoundTo(VariantToDouble(bill.PayFund) + VariantToDouble(bill.Prefund) + VariantToDouble(bill.OtherFund), 4);
}

bool TPaymentSet::SaveBill(RPayment &bill, QString &message)
{
    // Works on a copy, so after a failed save the caller's bill keeps its own PayFund, DisFund and
    // TotalFund. For example, lines paying 300 and 200 with Prefund 50 store PayFund 500, and
    // TotalFund becomes 550 once the save succeeds.
    RPayment work = bill;
    work.PayFund = PayFundOf(work.Lines);
    work.DisFund = DisFundOf(work.Lines);
    if (!TBillStore<TPaymentTraits>::SaveBill(work, message))
        return false;
    // Set after the save from the amounts that were just stored.
    work.TotalFund = TotalOf(work);
    bill = std::move(work);
    return true;
}

bool TPaymentSet::DeleteBill(const RPayment &bill, QString &message)
{
    // Cleared first, so a refused non-maker gets false with an empty message; the refusal reaches
    // the user only through ShowMsg.
    message.clear();
    // The maker is identified by comparing Billman with the current operator's login Id.
    if (bill.Billman != CurOperator.LoginId) {
        ShowMsg(S("不能改变该单据,因为您不是该单据的编制人."));
        return false;
    }
    return TBillStore<TPaymentTraits>::DeleteBill(bill, message);
}

QString TPaymentSet::SignText(int sign)
{
    // Any other value, including 0 (not chosen), gives empty text.
    return sign == -1 ? S("减少") : sign == 1 ? S("增加") : QString();
}

QList<QPair<QString, QString>> TPaymentSet::PrintValues(const RPayment &bill)
{
    using PaymentParts::amountText;
    // TotalFund is computed here instead of read from bill.TotalFund, so a payment that was never
    // saved or loaded still prints its total. The supplier's values come after the payment's own.
    return QList<QPair<QString, QString>>{{S("Code"), bill.Code},
                                          {S("Sign"), SignText(bill.Sign)},
                                          {S("Prefund"), amountText(bill.Prefund)},
                                          {S("OtherFund"), amountText(bill.OtherFund)},
                                          {S("TotalFund"), amountText(TotalOf(bill))},
                                          {S("BankName"), bill.BankName},
                                          {S("Handman"), bill.HandmanName},
                                          {S("BizDate"), StoredDateText(bill.BizDate)},
                                          {S("Billman"), bill.Billman},
                                          {S("BillTime"), StoredDateText(bill.BillTime)},
                                          {S("Checkman"), bill.Checkman},
                                          {S("CheckTime"), StoredDateText(bill.CheckTime)},
                                          {S("Note"), bill.Note}} +
           SupplierPrintValues(bill.SupplierId, bill.SupplierName);
}
