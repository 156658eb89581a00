/*
 * Fills the fund summary, one row per supplier matching the search key. Each row holds
 * prepayments, payables and payments at the opening, in the period and at the closing, the
 * invoiced and uninvoiced arrival amounts for the same three, and the balance owed at the closing.
 * OpenWhere reads the conditions row and runs TShldoutFundCalc::CalcPeriods and
 * TInvFundCalc::CalcPeriods once each over all suppliers. It then reads the suppliers and looks
 * each one up in the six results. Zero amounts stay empty cells; only the balance is always
 * written.
 */
#include "payables/statements/ShldoutFundSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "payables/invoice/InvFundCalc.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QElapsedTimer>

namespace ShldoutFundSetParts
{

// Money is held to four decimals, so that the binary noise of long sums
// neither fills an empty cell nor shows in a balance.
double fundValue(double value)
{
    // In doubles, 0.1+0.2-0.3 comes out near 5.6e-17. Rounding makes it 0, so the cell stays
    // empty.
    return RoundTo(value, 4) + 0.0; // never "-0.00"
}

} // namespace ShldoutFundSetParts

TShldoutFundWhere::TShldoutFundWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    SupplierKeyFld = AddFieldDef(TFieldType::String, S("SupplierKey"), 50, true, QString());
    Init();
}

TShldoutFundSet::TShldoutFundSet(QObject *owner) : TZqClientDataSet(owner), where_(new TShldoutFundWhere(this))
{
    // text adds a string column that is shown unless told otherwise; fund adds an amount column
    // shown with two decimals.
    auto text = [this](const char *name, int size, const char *label, bool visible = true) {
        return AddFieldDef(TFieldType::String, S(name), size, visible, S(label));
    };
    auto fund = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = S("0.00");
        return f;
    };
    // The hidden key of each row, used for lookups in the sums.
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, false, QString());
    SupplierNameFld = text("SupplierName", 50, "供应商");
    // The address and the bank details wait in the column chooser: shown,
    // they push the amounts off the screen.
    SupplierAddrFld = text("SupplierAddr", 50, "地址", false);
    SupplierLinkmanFld = text("SupplierLinkman", 30, "联系人");
    SupplierTelFld = text("SupplierTel", 50, "电话");
    SupplierFaxFld = text("SupplierFax", 50, "传真", false);
    SupplierBankFld = text("SupplierBank", 50, "开户行", false);
    SupplierAccNameFld = text("SupplierAccName", 30, "开户名称", false);
    SupplierBankIdFld = text("SupplierBankId", 30, "账号", false);
    PreoutFundAFld = fund("PreoutFundA", "预付款|期初");
    PreoutFund1Fld = fund("PreoutFund1", "预付款|本期");
    PreoutFundZFld = fund("PreoutFund", "预付款|期末");
    ShldoutFundAFld = fund("ShldoutFundA", "应付款|期初");
    ShldoutFund1Fld = fund("ShldoutFund1", "应付款|本期");
    ShldoutFundZFld = fund("ShldoutFund", "应付款|期末");
    PayFundAFld = fund("PayFundA", "付款|期初");
    PayFund1Fld = fund("PayFund1", "付款|本期");
    PayFundZFld = fund("PayFundZ", "付款|期末");
    InvFundAFld = fund("InvFundA", "发票|已开|期初");
    InvFund1Fld = fund("InvFund1", "发票|已开|本期");
    InvFundZFld = fund("InvFundZ", "发票|已开|期末");
    UinvFundAFld = fund("UinvFundA", "发票|未开|期初");
    UinvFund1Fld = fund("UinvFund1", "发票|未开|本期");
    UinvFundZFld = fund("UinvFundZ", "发票|未开|期末");
    BalanceFundFld = fund("BalanceFund", "结余");
    // Every field must be added before CreateDataSet.
    CreateDataSet();
}

QList<TField *> TShldoutFundSet::AmountFields() const
{
    // Every amount column the constructor adds, sixteen in all, with the balance last.
    return {PreoutFundAFld, PreoutFund1Fld, PreoutFundZFld, ShldoutFundAFld, ShldoutFund1Fld,
            ShldoutFundZFld, PayFundAFld,   PayFund1Fld,    PayFundZFld,     InvFundAFld,
            InvFund1Fld,    InvFundZFld,    UinvFundAFld,   UinvFund1Fld,    UinvFundZFld,
            BalanceFundFld};
}

void TShldoutFundSet::OpenSuppliers(const QString &key, TMemDataSet &target)
{
    Tracking::TConditions c(S("k"));
    c.AnyContains({S("LookId"), S("Name"), S("Tel")}, key);
    QString where = c.Text();
    // Text() begins with " and", whose four characters become " where". With no conditions every
    // supplier is read, in Id order.
    if (!where.isEmpty())
        where = S(" where") + where.mid(4); // the first " and"
    // Id comes first, then the eight details in the order of OpenWhere's details array, which
    // copies column i+1 into details[i].
    Database->OpenQuery(S("select Id, Name, Addr, Linkman, Tel, Fax, Bank, AccName, BankId from supplier%1 order by Id")
                            .arg(where),
                        c.Params(), target);
}

double TShldoutFundSet::OpenWhere()
{
    using ShldoutFundSetParts::fundValue;
    QElapsedTimer timer;
    timer.start();
    // Pending edits of the conditions row are posted first, so dates and a key just typed are
    // read.
    where_->PostEdits();
    const QDate begin = Tracking::DayOf(where_->BeginDateFld->Value());
    const QDate end = Tracking::DayOf(where_->EndDateFld->Value());
    const int dept = where_->DeptIdFld->AsInteger();

    // Opening (up to the day before the period), period and closing, each
    // over all suppliers at once, in one pass over each source. Without a
    // begin date nothing comes before the period.
    TShldoutFundCalc fundA, fund1, fundZ;
    TShldoutFundCalc::CalcPeriods(dept, begin, end, fundA, fund1, fundZ);
    // The invoice split reads every arrival line: its three periods in one
    // pass.
    TInvFundCalc invA, inv1, invZ;
    TInvFundCalc::CalcPeriods(dept, begin, end, invA, inv1, invZ);

    TMemDataSet suppliers;
    // The key narrows only which suppliers are listed; the sums above cover every supplier.
    OpenSuppliers(where_->SupplierKeyFld->AsString(), suppliers);

    Tracking::BeginRows(*dataSet_, true);
    const int count = suppliers.RecordCount();
    const TField *const details[] = {SupplierNameFld,    SupplierAddrFld, SupplierLinkmanFld,
                                     SupplierTelFld,     SupplierFaxFld,  SupplierBankFld,
                                     SupplierAccNameFld, SupplierBankIdFld};
    for (int r = 0; r < count; ++r) {
        const TRowRef s = suppliers.RowAt(r);
        const int id = VariantToInt(s[0]);
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        // Amounts are rounded and written only when not zero, so a supplier without documents
        // shows empty cells.
        auto set = [&row](const TField *f, double value) {
            value = fundValue(value);
            if (value != 0)
                row[size_t(f->Index())] = value;
        };
        row[size_t(SupplierIdFld->Index())] = id;
        for (size_t i = 0; i < std::size(details); ++i)
            row[size_t(details[i]->Index())] = s[i + 1];

        double pre = 0, payables = 0, paid = 0;
        fundA.GetFunds(id, pre, payables, paid);
        set(PreoutFundAFld, pre);
        set(ShldoutFundAFld, payables);
        set(PayFundAFld, paid);
        fund1.GetFunds(id, pre, payables, paid);
        set(PreoutFund1Fld, pre);
        set(ShldoutFund1Fld, payables);
        set(PayFund1Fld, paid);
        // This lookup must come last, since the balance below reads pre, payables and paid as the
        // closing figures it leaves. Payables 600, prepayments 50 and payments 200 give 350.
        fundZ.GetFunds(id, pre, payables, paid);
        set(PreoutFundZFld, pre);
        set(ShldoutFundZFld, payables);
        set(PayFundZFld, paid);
        // Owed at the closing: payables less prepayments and payments.
        row[size_t(BalanceFundFld->Index())] = fundValue(payables - pre - paid);

        double invoiced = 0, uninvoiced = 0;
        // Looked up the same way: the arrival amounts invoiced and not yet invoiced, as
        // TInvFundCalc splits them.
        invA.GetFunds(id, invoiced, uninvoiced);
        set(InvFundAFld, invoiced);
        set(UinvFundAFld, uninvoiced);
        inv1.GetFunds(id, invoiced, uninvoiced);
        set(InvFund1Fld, invoiced);
        set(UinvFund1Fld, uninvoiced);
        invZ.GetFunds(id, invoiced, uninvoiced);
        set(InvFundZFld, invoiced);
        set(UinvFundZFld, uninvoiced);

        dataSet_->AppendLoadedRow(std::move(row));
        if (OnProgress)
            OnProgress(count, r + 1);
    }
    Tracking::EndRows(*dataSet_);
    LostTime = double(timer.nsecsElapsed()) / 1e6;
    // Unlike the statement's OpenWhere, this returns the elapsed milliseconds, not the row count.
    return LostTime;
}
