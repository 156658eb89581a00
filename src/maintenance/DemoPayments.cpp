/*
 * Creates demo payments against the arrivals the settlement list shows open: one payment per
 * settled supplier over its oldest arrivals, payments carrying only a prepayment, refunds with
 * sign -1, and a returned deposit. TMaker fills the shared header fields from id lists it holds by
 * reference and saves through TPaymentSet, auditing payments older than twenty days two times in
 * three. The generator has a fixed seed and is shared by FillPaymentDemo and the maker, so the
 * same data gives the same payments.
 */
#include "maintenance/DemoParts.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "payables/payment/BuyGathering.h"
#include "payables/payment/PaymentSet.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QHash>
#include <QRandomGenerator>

namespace DemoPaymentParts {

// An open arrival of the settlement list.
struct TOpenArrival {
    int Id;
    QString Code;
    int SupplierId;
    QDate Date;
    // A balance below zero marks a return; the settling loop pays it as a negative line.
    double Balance;
};

// Columns are found through the gathering's field indices, and rows keep the order of the
// open-only list.
QList<TOpenArrival> openArrivals()
{
    TBuyGathering g;
    g.OpenWhere();
    g.ShowOpenOnly();
    QList<TOpenArrival> out;
    const TMemDataSet &ds = *g.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        out.append({VariantToInt(ds.ValueAt(r, g.BillIdFld->Index())), ds.ValueAt(r, g.CodeFld->Index()).toString(),
                    VariantToInt(ds.ValueAt(r, g.SupplierIdFld->Index())),
                    Tracking::DayOf(ds.ValueAt(r, g.BizDateFld->Index())),
                    VariantToDouble(ds.ValueAt(r, g.BalanceFundFld->Index()))});
    return out;
}

// The pay amount is rounded to cents; a discount of zero or less is stored as null, not as 0.
RPaymentdl settle(const TOpenArrival &a, double pay, double discount)
{
    RPaymentdl line;
    line.dlId = -1;
    line.MastId = -1;
    line.BuyId = a.Id;
    line.BuyCode = a.Code;
    line.dlPayFund = RoundTo(pay, 2);
    line.dlDisFund = discount > 0 ? QVariant(RoundTo(discount, 2)) : QVariant();
    return line;
}

// Holds references to the caller's lists, which must outlive it; banks_ and employees_ must not be
// empty since New indexes them with bounded(size).
class TMaker {
  public:
    TMaker(TDatabase &db, QRandomGenerator &random, const QList<int> &banks, const QList<int> &employees,
           const QList<int> &depts)
        : db_(db), random_(random), banks_(banks), employees_(employees), depts_(depts), today_(db.ServerNow().date())
    {
    }

    // The date is capped at today; departments are optional and give -1 when none exist.
    RPayment New(int supplierId, const QDate &day, int sign = 1)
    {
        RPayment p;
        p.SupplierId = supplierId;
        p.Sign = sign;
        p.BizDate = QDateTime(qMin(day, today_), QTime(0, 0));
        p.BankId = banks_[random_.bounded(int(banks_.size()))];
        p.HandmanId = employees_[random_.bounded(int(employees_.size()))];
        p.DeptId = depts_.isEmpty() ? -1 : depts_[random_.bounded(int(depts_.size()))];
        p.Billman = S("sa");
        return p;
    }

    // Saves; the older ones are audited.
    void Save(RPayment &p)
    {
        QString message;
        if (!TPaymentSet::SaveBill(p, message))
            throw EDatabaseError(S("演示付款单未保存: ") + message);
        // Only payments dated more than twenty days before today can be audited, and then two in
        // three.
        if (Tracking::DayOf(p.BizDate) < today_.addDays(-20) && random_.bounded(3) != 0)
            db_.ExecSql(S("update payment set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
                        {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), p.BillTime),
                         DBParam(S("Id"), p.Id)});
    }

    QDate Today() const { return today_; }

  private:
    TDatabase &db_;
    QRandomGenerator &random_;
    const QList<int> &banks_;
    const QList<int> &employees_;
    const QList<int> &depts_;
    QDate today_;
};

} // namespace DemoPaymentParts

void FillPaymentDemo(TDatabase &db, int scale)
{
    using namespace DemoPaymentParts;
    QRandomGenerator random(5202);
    const QList<int> banks = IntColumn(db, S("select Id from fn_bank order by Id"));
    const QList<int> employees = IntColumn(db, S("select Id from employee order by Id"));
    const QList<int> depts = IntColumn(db, S("select Id from departments order by Id"));
    const QList<int> suppliers = IntColumn(db, S("select Id from supplier order by Id"));
    // Departments may be missing; TMaker then leaves DeptId at -1.
    if (banks.isEmpty() || employees.isEmpty() || suppliers.isEmpty())
        return;
    TMaker maker(db, random, banks, employees, depts);

    // The open arrivals by supplier, oldest first.
    QHash<int, QList<TOpenArrival>> bySupplier;
    // Suppliers are kept in the order first met, since iterating the QHash would give no fixed
    // order.
    QList<int> order;
    for (const TOpenArrival &a : openArrivals()) {
        if (!bySupplier.contains(a.SupplierId))
            order << a.SupplierId;
        bySupplier[a.SupplierId].append(a);
    }

    // Per supplier one payment a few days after its arrivals: the oldest
    // settled in full, the next in part with a discount, a return settled by
    // a negative line; every third also pays other money (bank charges).
    // About one supplier in four keeps its arrivals open.
    const int settling = int(qMin<qsizetype>(order.size(), 3 * scale));
    for (int i = 0; i < settling; ++i) {
        if (i % 4 == 3)
            continue;
        const QList<TOpenArrival> &open = bySupplier[order[i]];
        QDate last;
        // Dated today for now; the date is reset from the settled arrivals below.
        RPayment p = maker.New(order[i], maker.Today());
        int deliveries = 0;
        for (const TOpenArrival &a : open) {
            // Every return is counted off in full, however many deliveries are already settled.
            if (a.Balance < 0) {
                p.Lines << settle(a, a.Balance, 0); // the return counted off
            } else if (deliveries == 0) {
                p.Lines << settle(a, a.Balance, 0);
                ++deliveries;
            } else if (deliveries == 1) {
                // The second delivery is paid 60 % and discounted 2 %, both rounded to whole
                // units: a balance of 1234.56 pays 741 with a discount of 25.
                const double discount = RoundTo(a.Balance * 0.02, 0);
                p.Lines << settle(a, RoundTo(a.Balance * 0.6, 0), discount);
                ++deliveries;
            } else {
                // Third and later deliveries stay open and do not move the payment date.
                continue;
            }
            last = qMax(last, a.Date);
        }
        if (p.Lines.isEmpty())
            continue;
        // Paid 3 to 12 days after the latest settled arrival, never after today.
        p.BizDate = QDateTime(qMin(last.addDays(3 + random.bounded(10)), maker.Today()), QTime(0, 0));
        // Every third supplier also pays other money of 20 to 40 in steps of 5.
        if (i % 3 == 2) {
            p.OtherFund = 20.0 + random.bounded(5) * 5;
            p.Note = S("含手续费");
        } else {
            p.Note = S("货款");
        }
        maker.Save(p);
    }

    // Prepayments alone, to suppliers with little or nothing open.
    for (int i = 0; i < qMax(2, scale); ++i) {
        // Prepayment suppliers are taken from the end of the list backwards and wrap around: with
        // 5 suppliers, i = 0 takes the last and i = 6 the fourth.
        RPayment p = maker.New(suppliers[(suppliers.size() - 1 - i % suppliers.size())],
                               maker.Today().addDays(-random.bounded(60)));
        // 1000 to 5900 in hundreds.
        p.Prefund = double(random.bounded(10, 60)) * 100;
        p.Note = S("预付货款");
        maker.Save(p);
    }

    // Money received back: a supplier refunds part of a payment ("减少"),
    // on the arrival it was paid for, and a deposit given back as other money.
    for (int i = 0; i < qMin<qsizetype>(order.size(), qMax(1, scale / 2)); ++i) {
        // Only the first open arrival is used; a return there skips the supplier.
        const QList<TOpenArrival> &open = bySupplier[order[i]];
        if (open.isEmpty() || open.first().Balance <= 0)
            continue;
        // Sign -1, twenty days after that arrival, capped at today by New.
        RPayment p = maker.New(order[i], open.first().Date.addDays(20), -1);
        // A fifth of the balance capped at 500, so at most 100: a balance of 320 gives 64.
        p.Lines << settle(open.first(), RoundTo(qMin(open.first().Balance, 500.0) / 5, 0), 0);
        p.Note = S("供应商退款");
        maker.Save(p);
    }
    // The deposit goes to the first supplier as other money only, with no lines.
    RPayment deposit = maker.New(suppliers.first(), maker.Today().addDays(-10), -1);
    deposit.OtherFund = 300.0;
    deposit.Note = S("退回押金");
    maker.Save(deposit);
}
