/*
 * Holds the settlement lines of the payment editor's grid and keeps running sums of their payments
 * and discounts. The constructor defines the fields, leaves only the paid amount, the discount and
 * the note editable, and connects every row change and reset of the data set to sumUp. sumUp
 * recalculates both sums and then calls OnTotalfundChanged. ReadAs and WriteAs copy one row to and
 * from an RPaymentdl. NormaliseRow keeps the hidden settled amount, and LineFromGathering turns a
 * picker row into a new line.
 */
#include "payables/payment/PaymentdlSet.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "payables/payment/BuyGathering.h"
#include "session/CommonSettings.h"

TPaymentdlSet::TPaymentdlSet(QObject *owner) : TBilldlSetOf<RPaymentdl>(owner)
{
    AddKeyFields();
    BuyIdFld = AddFieldDef(TFieldType::Integer, S("BuyId"), 0, false, QString());
    BuyCodeFld = AddFieldDef(TFieldType::String, S("BuyCode"), 50, true, S("收货单号"));
    BuyDateFld = AddFieldDef(TFieldType::DateTime, S("BuyDate"), 0, true, S("收货日期"));
    BuymanFld = AddFieldDef(TFieldType::String, S("Buyman"), 30, true, S("业务员"));
    ShldFundFld = AddFieldDef(TFieldType::Float, S("ShldFund"), 0, true, S("总金额"));
    dlPayFundFld = AddFieldDef(TFieldType::Float, S("dlPayFund"), 0, true, S("本次结算"));
    dlDisFundFld = AddFieldDef(TFieldType::Float, S("dlDisFund"), 0, true, S("本次折扣"));
    dlActFundCalcFld = AddFieldDef(TFieldType::Float, S("dlActFundCalc"), 0, false, QString());
    AddNoteField();
    for (TField *f : {ShldFundFld, dlPayFundFld, dlDisFundFld, dlActFundCalcFld})
        f->DisplayFormat = MoneyFormat;
    // These fields are display-only, which leaves dlPayFund, dlDisFund and the note as the
    // editable ones, matching the form's EditableLineFields.
    for (TField *f : {BuyCodeFld, BuyDateFld, BuymanFld, ShldFundFld, dlActFundCalcFld})
        f->ReadOnly = true;
    // Arrival numbers and amounts whole without widening by hand.
    BuyCodeFld->DisplayWidth = 110;
    BuyDateFld->DisplayWidth = 85;
    for (TField *f : {ShldFundFld, dlPayFundFld, dlDisFundFld})
        f->DisplayWidth = 90;
    dlNoteFld->DisplayWidth = 180;
    Finish();
    // Each of these changes, and a reset of the whole set, recalculates the sums.
    for (auto signal : {&TMemDataSet::RowChanged, &TMemDataSet::RowInserted, &TMemDataSet::RowRemoved})
        connect(dataSet_, signal, this, [this] { sumUp(); });
    connect(dataSet_, &TMemDataSet::DataReset, this, [this] { sumUp(); });
}

void TPaymentdlSet::sumUp()
{
    const TMemDataSet &ds = *dataSet_;
    double pay = 0, dis = 0;
    // An inactive set gives sums of 0.
    if (ds.Active()) {
        const int payIndex = dlPayFundFld->Index(), disIndex = dlDisFundFld->Index();
        // The line being edited counts with what is typed so far.
        const TMemDataSet::State state = ds.GetState();
        // In Edit state, the current row is read from its uncommitted values and every other row
        // from its stored values, so a typed amount counts before it is posted.
        const int editing = state == TMemDataSet::State::Edit ? ds.RecNo() : -1;
        for (int r = 0; r < ds.RecordCount(); ++r) {
            pay += VariantToDouble(r == editing ? ds.CurrentValue(payIndex) : ds.ValueAt(r, payIndex));
            dis += VariantToDouble(r == editing ? ds.CurrentValue(disIndex) : ds.ValueAt(r, disIndex));
        }
        // In Insert state, the new row's typed values are added on top of the stored rows. For
        // example, stored lines paying 100 and 50 with 30 typed into a new line give 180.
        if (state == TMemDataSet::State::Insert) {
            pay += VariantToDouble(ds.CurrentValue(payIndex));
            dis += VariantToDouble(ds.CurrentValue(disIndex));
        }
    }
    totalfund_ = RoundTo(pay, 4);
    disfund_ = RoundTo(dis, 4);
    if (OnTotalfundChanged)
        OnTotalfundChanged();
}

void TPaymentdlSet::NormaliseRow()
{
    // No goods, quantity or price: what the line settles is all there is.
    const QVariant pay = dlPayFundFld->Value(), dis = dlDisFundFld->Value();
    // Stays empty only when both amounts are empty; otherwise an empty one counts 0, so a payment
    // of 80 with no discount gives 80.
    if ((pay.isNull() || !pay.isValid()) && (dis.isNull() || !dis.isValid()))
        dlActFundCalcFld->SetValue(QVariant());
    else
        dlActFundCalcFld->SetValue(RoundTo(VariantToDouble(pay) + VariantToDouble(dis), 4));
}

void TPaymentdlSet::ReadAs(RPaymentdl &line) const
{
    line.dlId = dlIdFld->AsInteger();
    line.MastId = MastIdFld->AsInteger();
    line.BuyId = BuyIdFld->AsInteger();
    line.BuyCode = BuyCodeFld->AsString();
    line.BuyDate = BuyDateFld->Value();
    line.Buyman = BuymanFld->AsString();
    line.ShldFund = ShldFundFld->Value();
    line.dlPayFund = dlPayFundFld->Value();
    line.dlDisFund = dlDisFundFld->Value();
    line.dlNote = dlNoteFld->AsString();
}

void TPaymentdlSet::WriteAs(const RPaymentdl &line)
{
    dlIdFld->SetValue(line.dlId);
    MastIdFld->SetValue(line.MastId);
    // BuyId goes through KeyOrNull, as it does when written to the database; dlId and MastId are
    // written as they are.
    BuyIdFld->SetValue(KeyOrNull(line.BuyId));
    BuyCodeFld->SetValue(line.BuyCode);
    BuyDateFld->SetValue(line.BuyDate);
    BuymanFld->SetValue(line.Buyman);
    ShldFundFld->SetValue(line.ShldFund);
    dlPayFundFld->SetValue(line.dlPayFund);
    dlDisFundFld->SetValue(line.dlDisFund);
    dlNoteFld->SetValue(line.dlNote);
}

RPaymentdl TPaymentdlSet::LineFromGathering(const RBuyGathering &row)
{
    RPaymentdl line;
    line.dlId = -1;
    line.MastId = -1;
    line.BuyId = row.Id;
    line.BuyCode = row.Code;
    line.BuyDate = row.BizDate;
    line.Buyman = row.BuymanName;
    // As a loaded line shows it: the arrival's stored amount, without the sign.
    line.ShldFund = row.TotalFund.isNull() ? QVariant() : QVariant(qAbs(VariantToDouble(row.TotalFund)));
    // The open balance keeps its sign, so a return of -250 proposes a payment of -250. The
    // discount starts empty.
    line.dlPayFund = row.BalanceFund;
    return line;
}
