/*
 * Runs a load test with several processes over one database. Prepare fills demo data and creates
 * one operator per workstation with every right and a shared password. Run starts one child
 * process per station and passes the password through an environment variable. Each child runs
 * RunStation: it logs in as its station and repeats weighted random actions of TStation, each of
 * which writes one line to its own record file. When all children end, Run reads the files into a
 * TResult, runs the database check and counts duplicate codes; Report turns the result into text.
 */
#include "maintenance/LoadRun.h"

#include "maintenance/AdminSession.h"
#include "maintenance/DatabaseCheck.h"
#include "maintenance/DemoData.h"
#include "maintenance/DemoParts.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "payables/invoice/InvBill.h"
#include "payables/otherpayables/ShldoutSet.h"
#include "payables/payment/PaymentSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/inquiry/InquiryPriceMgr.h"
#include "purchasing/inspection/QuaBill.h"
#include "purchasing/order/OrderBill.h"
#include "purchasing/plan/PlanBill.h"
#include "session/Operator.h"
#include "session/RightItems.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The password set by Prepare reaches each child through this environment variable, not through
// its argument list.
const char kKeyVariable[] = "XIANGBO_LOADRUN_KEY";

// The document kinds a workstation edits, audits and deletes, with their
// header tables.
enum Kind { Plan, App, Inquiry, Order, Arrival, Inspection, Invoice, Payment, Payable, KindCount };
// These names appear in the S and O records and become the keys of TResult.Saved.
const char *const kKindNames[KindCount] = {"plan",       "application", "inquiry", "order",  "arrival",
                                           "inspection", "invoice",     "payment", "payable"};
// The queries built here use Id, CheckTime, Checkman and Billman on each of these tables.
const char *const kTables[KindCount] = {"buplanfrm", "buappfrm", "buinquiryfrm", "buorderfrm", "buy",
                                        "buqualifrm", "buinvfrm", "payment",      "shouldout"};

// Runs F with the store and record types of Kind K.
template <class F>
void withKind(int k, F &&f)
{
    // F must be a lambda with a template call operator; any value outside the named kinds falls
    // through to other payables.
    switch (k) {
    case Plan: f.template operator()<TPlanBill2, RPlan>(); break;
    case App: f.template operator()<TAppBill2, RApp>(); break;
    case Inquiry: f.template operator()<TInquiryBill2, RInquiry>(); break;
    case Order: f.template operator()<TOrderBill2, ROrder>(); break;
    case Arrival: f.template operator()<TBuyBill2, RBuy>(); break;
    case Inspection: f.template operator()<TQuaBill2, RQua>(); break;
    case Invoice: f.template operator()<TbuInvBill2, RInv>(); break;
    case Payment: f.template operator()<TPaymentSet, RPayment>(); break;
    default: f.template operator()<TShldoutSet, RShldout>(); break;
    }
}

// A workstation has no one to read its message boxes: a refusal shown
// there is counted by the save that returned false.
class TSilentSink : public TMessageSink {
public:
    // Messages are dropped, and every question is answered no, so a store that asks before going
    // on does not go on.
    void Show(const QString &, Icon) override {}
    // Answering false declines whatever the store asked.
    bool Ask(const QString &, Icon, Buttons) override { return false; }
};

// Returns milliseconds with the nanosecond part kept as a fraction: 1,234,567 ns gives 1.234567,
// which record prints as 1.235.
template <class F>
double timed(F &&work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// One simulated workstation. Writes one record line per event:
//   S <kind> ok|stale|refused <ms>   a save (audits and deletes included;
//                                    an audit toggle of a copy whose state
//                                    changed counts as stale)
//   B <ms>                           a save of a 50-line plan (again)
//   O <kind> <ms>                    an open
//   L <text>                         a lost update
//   E <text>                         a database error
class TStation {
public:
    // The seed follows the station number (station 1 gets 7936, station 2 gets 15855), so stations
    // differ from each other but each repeats run to run.
    TStation(int station, QTextStream &out) : station_(station), out_(out), random_(quint32(station * 7919 + 17))
    {
        // The Id lists, the return type and the day are read once here and are never refreshed
        // while the station runs.
        depts_ = IntColumn(*Database, S("select Id from departments order by Id"));
        wares_ = IntColumn(*Database, S("select Id from ware order by Id"));
        suppliers_ = IntColumn(*Database, S("select Id from supplier order by Id"));
        employees_ = IntColumn(*Database, S("select Id from employee order by Id"));
        banks_ = IntColumn(*Database, S("select Id from fn_bank order by Id"));
        items_ = IntColumn(*Database, S("select Id from shouldout_item order by Id"));
        // The first buy type with a negative Sign marks returns; value(0) gives 0 when there is
        // none, and 0 turns returns off.
        returnType_ = IntColumn(*Database, S("select Id from buytype where Sign<0 order by Id")).value(0);
        today_ = Database->ServerNow().date();
    }

    // One action, chosen at random with the weights of a department's day.
    void Act()
    {
        // seq_ numbers the actions of this station and makes its names and remarks unique.
        ++seq_;
        // The weights out of 100 are: plan 9, application 5, inquiry 6, prices 4, order 8, arrival
        // 9, inspection 5, invoice 5, payment 5, payable 4, editing others 10, stale copy 7, audit
        // 12, unaudit 5, delete 6.
        const int r = int(random_.bounded(100));
        if (r < 9) newPlan();
        else if (r < 14) newApp();
        else if (r < 20) newInquiry();
        else if (r < 24) updatePrices();
        else if (r < 32) newOrder();
        else if (r < 41) newArrival();
        else if (r < 46) newInspection();
        else if (r < 51) newInvoice();
        else if (r < 56) newPayment();
        else if (r < 60) newPayable();
        else if (r < 70) editOthers();
        else if (r < 77) staleCopy();
        else if (r < 89) audit();
        else if (r < 94) unaudit();
        else deleteOne();
    }

    // simplified() folds line breaks, so one error stays on one record line for readRecords.
    void Error(const QString &text) { out_ << "E " << text.simplified() << '\n'; }

private:
    // An empty list yields 0, which is stored as the Id.
    int pick(const QList<int> &ids) { return ids.isEmpty() ? 0 : ids[random_.bounded(int(ids.size()))]; }
    QString login() const { return CurOperator.LoginId; }

    // A random document of the kind's table that meets Where (binding :me
    // to this login); 0 when none.
    int pickDocument(int kind, const QString &where)
    {
        // The Where text is pasted into the SQL; :me is bound only when it appears there, since an
        // unused parameter is never added.
        TMemDataSet ds;
        TDBParameters params;
        if (where.contains(QLatin1String(":me")))
            params << DBParam(S("me"), login());
        // random() with limit 1 picks a single row at random from the matching rows.
        Database->OpenQuery(S("select Id from %1 where %2 order by random() limit 1").arg(S(kTables[kind]), where),
                            params, ds);
        return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
    }

    void record(const char *kind, const char *outcome, double ms)
    {
        out_ << "S " << kind << ' ' << outcome << ' ' << QString::number(ms, 'f', 3) << '\n';
    }

    template <class Store, class Bill>
    bool open(const char *kind, int id, Bill &bill)
    {
        // The bill is reset first, so nothing from an earlier use of the same variable survives a
        // failed load; the open time is recorded even when nothing is found.
        bill = Bill();
        bill.Id = id;
        bool found = false;
        const double ms = timed([&] { found = Store::LoadBill(bill); });
        out_ << "O " << kind << ' ' << QString::number(ms, 'f', 3) << '\n';
        return found;
    }

    // Opens a random audited document of the kind: the source of the next
    // step of the chain. False when there is none.
    template <class Store, class Bill>
    bool openAudited(int kind, Bill &bill)
    {
        const int id = pickDocument(kind, S("CheckTime is not null"));
        return id > 0 && open<Store>(kKindNames[kind], id, bill);
    }

    template <class Store, class Bill>
    bool save(const char *kind, Bill &bill, QString *refusal = nullptr)
    {
        // A false save counts as stale only when its message equals the store's stale text; every
        // other message counts as refused.
        QString message;
        bool ok = false;
        const double ms = timed([&] { ok = Store::SaveBill(bill, message); });
        record(kind, ok ? "ok" : message == BillStore::StaleMessage() ? "stale" : "refused", ms);
        if (refusal)
            *refusal = message;
        return ok;
    }

    // The bill day is midnight of the day read at construction.
    QVariant today() const { return QDateTime(today_, QTime(0, 0)); }

    void newPlan()
    {
        RPlan p;
        p.PlanName = S("站%1计划%2").arg(station_).arg(seq_);
        p.DeptId = pick(depts_);
        p.BizDate = today();
        // One plan in four has 50 lines: its save is timed apart.
        const int lines = random_.bounded(4) == 0 ? 50 : 5 + int(random_.bounded(45));
        for (int i = 0; i < lines; ++i) {
            RPlandl l;
            l.WareId = pick(wares_);
            l.Qty = 1 + random_.bounded(200);
            // Line prices run from 1.00 to 500.99, rounded to cents.
            l.Price = RoundTo(1 + random_.bounded(50000) / 100.0, 2);
            p.Lines.append(l);
        }
        // The outer timing wraps save, which writes its own S record as well, so a 50-line plan
        // lands in both SaveMs and Save50Ms.
        const double ms = timed([&] { save<TPlanBill2>("plan", p); });
        if (lines == 50)
            out_ << "B " << QString::number(ms, 'f', 3) << '\n';
    }

    void newApp()
    {
        RApp app;
        RPlan plan;
        // An audited plan is the source when one exists; otherwise the application gets five lines
        // of its own.
        if (openAudited<TPlanBill2>(Plan, plan)) {
            TAppBill2::NewFromPlan(plan, app);
        } else {
            for (int i = 0; i < 5; ++i) {
                RAppdl l;
                l.WareId = pick(wares_);
                l.Qty = 1 + random_.bounded(50);
                app.Lines.append(l);
            }
        }
        app.AppName = S("站%1申请%2").arg(station_).arg(seq_);
        app.AppmanId = pick(employees_);
        app.DeptId = pick(depts_);
        app.BizDate = today();
        save<TAppBill2>("application", app);
    }

    void newInquiry()
    {
        RInquiry bill;
        // Half of the inquiries come from plans and half from applications; with no audited
        // source, nothing is saved and nothing is recorded.
        if (random_.bounded(2) == 0) {
            RPlan plan;
            if (!openAudited<TPlanBill2>(Plan, plan))
                return;
            TInquiryBill2::NewFromPlan(plan, bill);
        } else {
            RApp app;
            if (!openAudited<TAppBill2>(App, app))
                return;
            TInquiryBill2::NewFromApp(app, bill);
        }
        if (bill.Lines.isEmpty())
            return;
        bill.BizDate = today();
        bill.SupplierId = pick(suppliers_);
        bill.BuymanId = pick(employees_);
        bill.DeptId = pick(depts_);
        for (RInquirydl &line : bill.Lines)
            line.Price = RoundTo(5 + random_.bounded(20000) / 100.0, 2);
        save<TInquiryBill2>("inquiry", bill);
    }

    // Price management over any inquiry: a quotation and an agreed price
    // for every line.
    void updatePrices()
    {
        // Any inquiry qualifies, audited or not.
        const int id = pickDocument(Inquiry, S("1=1"));
        if (id < 1)
            return;
        TInquiryPriceMgr prices;
        bool found = false;
        const double openMs = timed([&] { found = prices.LoadInquiry(id); });
        // The record reads "O price <ms>", so readRecords adds its time to OpenMs like any other
        // open.
        out_ << "O price " << QString::number(openMs, 'f', 3) << '\n';
        if (!found)
            return;
        TMemDataSet *rows = prices.DataSet();
        // Every row is moved to, edited and posted in turn before the single save.
        for (int r = 0; r < rows->RecordCount(); ++r) {
            rows->SetRecNo(r);
            rows->Edit();
            prices.MarketPrice2Fld->SetValue(RoundTo(5 + random_.bounded(20000) / 100.0, 2));
            prices.ExecutePrice2Fld->SetValue(RoundTo(5 + random_.bounded(20000) / 100.0, 2));
            rows->Post();
        }
        // The save is recorded as ok without a result check; only an exception, caught in
        // RunStation, marks it as failed.
        record("price", "ok", timed([&] { prices.SavePrices(); }));
    }

    void newOrder()
    {
        ROrder bill;
        // Two orders in three come from an audited inquiry, taking the agreed price wherever one
        // is set; the rest come from an audited plan.
        if (random_.bounded(3) > 0) {
            RInquiry inquiry;
            if (!openAudited<TInquiryBill2>(Inquiry, inquiry))
                return;
            for (RInquirydl &line : inquiry.Lines)
                if (!line.ExecutePrice.isNull())
                    line.Price = line.ExecutePrice;
            TOrderBill2::NewFromInquiry(inquiry, bill);
        } else {
            RPlan plan;
            if (!openAudited<TPlanBill2>(Plan, plan))
                return;
            TOrderBill2::NewFromPlan(plan, bill);
        }
        if (bill.Lines.isEmpty())
            return;
        bill.BizDate = today();
        // Only fields the source left unset are filled at random.
        if (bill.SupplierId < 1)
            bill.SupplierId = pick(suppliers_);
        if (bill.BuymanId < 1)
            bill.BuymanId = pick(employees_);
        if (bill.DeptId < 1)
            bill.DeptId = pick(depts_);
        for (ROrderdl &line : bill.Lines) {
            // Lines without a quantity get 1 to 40, and lines without a price get 5.0 to 204.9.
            if (VariantToDouble(line.Qty) <= 0)
                line.Qty = 1 + random_.bounded(40);
            if (VariantToDouble(line.Price) <= 0)
                line.Price = RoundTo(5 + random_.bounded(2000) / 10.0, 2);
        }
        save<TOrderBill2>("order", bill);
    }

    // A delivery of an audited order, whole or in part; one in six a
    // return of some of it.
    void newArrival()
    {
        ROrder order;
        if (!openAudited<TOrderBill2>(Order, order))
            return;
        RBuy bill;
        TBuyBill2::NewFromOrder(order, bill);
        if (bill.Lines.isEmpty())
            return;
        // A return happens only when a return type exists, and then one time in six.
        const bool isReturn = returnType_ > 0 && random_.bounded(6) == 0;
        if (isReturn)
            bill.TypeId = returnType_;
        bill.BizDate = today();
        if (bill.DeptId < 1)
            bill.DeptId = pick(depts_);
        if (bill.BuymanId < 1)
            bill.BuymanId = pick(employees_);
        if (bill.SupplierId < 1)
            bill.SupplierId = order.SupplierId;
        for (RBuydl &line : bill.Lines) {
            const double qty = VariantToDouble(line.Qty);
            // Returns take 1 of each line. Otherwise a line above 1 is halved down one time in
            // three (7 gives 3), and any other line keeps its quantity with at least 1; the draw
            // is taken only for quantities above 1.
            line.Qty = isReturn ? 1.0 : qty > 1 && random_.bounded(3) == 0 ? std::floor(qty / 2) : qMax(qty, 1.0);
            if (VariantToDouble(line.Price) <= 0)
                line.Price = RoundTo(5 + random_.bounded(2000) / 10.0, 2);
        }
        save<TBuyBill2>("arrival", bill);
    }

    // An audited arrival with a line that no row of LineTable (inspection
    // or invoice lines) points at yet, opened into Arrival.
    bool openArrivalNotYetIn(const char *lineTable, RBuy &arrival)
    {
        // The query picks an audited arrival with at least one buydl line whose dlId no row of the
        // given line table has as BuydlId.
        const int id = pickDocument(Arrival, S("CheckTime is not null and exists (select 1 from buydl d where "
                                               "d.MastId=buy.Id and not exists (select 1 from %1 x "
                                               "where x.BuydlId=d.dlId))")
                                                 .arg(QLatin1String(lineTable)));
        return id >= 1 && open<TBuyBill2>("arrival", id, arrival);
    }

    void newInspection()
    {
        RBuy arrival;
        if (!openArrivalNotYetIn("buqualifrmdl", arrival))
            return;
        RQua bill;
        // When no inspection can be built from the arrival, nothing is saved.
        if (!TQuaBill2::NewFromArrival(arrival, bill))
            return;
        bill.BizDate = today();
        bill.HandmanId = pick(employees_);
        bill.UserCode = S("JY-%1-%2").arg(station_).arg(seq_);
        for (RQuadl &line : bill.Lines) {
            const double qty = VariantToDouble(line.Qty);
            // One line in four with at least 2 units gets a single failed unit.
            if (qty >= 2 && random_.bounded(4) == 0) {
                line.UnQty = 1;
                line.Quatxt = S("外包装破损");
                line.Trtmnt = S("退回供应商");
            } else {
                line.Quatxt = S("合格");
            }
        }
        save<TQuaBill2>("inspection", bill);
    }

    // An invoice over the lines of an audited arrival that no invoice
    // covers yet.
    void newInvoice()
    {
        RBuy arrival;
        if (!openArrivalNotYetIn("buinvfrmdl", arrival))
            return;
        TMemDataSet invoiced;
        // These are the arrival's lines already on some invoice; the new invoice takes only the
        // rest, each with its line amount.
        Database->OpenQuery(S("select i.BuydlId from buinvfrmdl i inner join buydl d on i.BuydlId=d.dlId "
                              "where d.MastId=:Id"),
                            {DBParam(S("Id"), arrival.Id)}, invoiced);
        QSet<int> covered;
        for (int r = 0; r < invoiced.RecordCount(); ++r)
            covered << VariantToInt(invoiced.ValueAt(r, 0));
        RInv bill;
        bill.SupplierId = arrival.SupplierId;
        bill.HandmanId = pick(employees_);
        bill.InvDate = today();
        bill.InvCode = S("31002%1").arg(random_.bounded(10000, 100000));
        bill.InvNo = S("%1").arg(random_.bounded(10000000, 100000000));
        for (const RBuydl &l : std::as_const(arrival.Lines)) {
            if (covered.contains(l.dlId))
                continue;
            RInvdl line;
            line.BuydlId = l.dlId;
            line.Fund = l.Fund;
            bill.Lines.append(line);
        }
        // When every line is already covered, nothing is saved and nothing is recorded.
        if (!bill.Lines.isEmpty())
            save<TbuInvBill2>("invoice", bill);
    }

    // Settles part of an audited arrival; one in four a prepayment alone.
    void newPayment()
    {
        RPayment p;
        p.Sign = 1;
        p.BizDate = today();
        p.BankId = pick(banks_);
        p.HandmanId = pick(employees_);
        p.DeptId = pick(depts_);
        // One payment in four is a prepayment alone, of 1000 to 5900 to a random supplier.
        if (random_.bounded(4) == 0) {
            p.SupplierId = pick(suppliers_);
            p.Prefund = double(random_.bounded(10, 60)) * 100;
        } else {
            RBuy arrival;
            if (!openAudited<TBuyBill2>(Arrival, arrival))
                return;
            p.SupplierId = arrival.SupplierId;
            RPaymentdl line;
            // -1 in both Ids marks a new line of a new payment.
            line.dlId = -1;
            line.MastId = -1;
            line.BuyId = arrival.Id;
            line.BuyCode = arrival.Code;
            // The payment settles half of the arrival total, with the sign turned for a return: a
            // total of 840 gives 420, or -420 for a return.
            line.dlPayFund = RoundTo(VariantToDouble(arrival.TotalFund) * (returnType_ == arrival.TypeId ? -0.5 : 0.5), 2);
            // One payment in three adds an other fee of 20.
            if (random_.bounded(3) == 0)
                p.OtherFund = 20.0;
            p.Lines.append(line);
        }
        save<TPaymentSet>("payment", p);
    }

    void newPayable()
    {
        RShldout bill;
        bill.SupplierId = pick(suppliers_);
        bill.ItemId = pick(items_);
        bill.HandmanId = pick(employees_);
        bill.DeptId = pick(depts_);
        bill.BizDate = today();
        // One payable in three takes something off.
        bill.Sign = random_.bounded(3) == 0 ? -1 : 1;
        bill.Fund = double(random_.bounded(5, 400)) * 5;
        bill.Note = S(bill.Sign > 0 ? "代垫运费" : "质量罚款");
        save<TShldoutSet>("payable", bill);
    }

    // Another operator's unaudited document, its remark changed. The maker
    // guard refuses most kinds; arrivals, payments and other payables are
    // anyone's to change.
    void editOthers()
    {
        const int kind = int(random_.bounded(KindCount));
        const int id = pickDocument(kind, S("CheckTime is null and Billman<>:me"));
        if (id < 1)
            return;
        // withKind calls this lambda with the store and record types of the kind drawn above.
        withKind(kind, [&]<class Store, class Bill>() {
            Bill bill;
            if (!open<Store>(kKindNames[kind], id, bill))
                return;
            bill.Note = S("站%1改%2").arg(station_).arg(seq_);
            save<Store>(kKindNames[kind], bill);
        });
    }

    // Two copies of one document the operator may write: the first saved,
    // the second must then be refused as stale. Its acceptance would lose
    // the first save.
    void staleCopy()
    {
        const int kind = int(random_.bounded(KindCount));
        const int id = pickDocument(kind, S("CheckTime is null and Billman=:me"));
        if (id < 1)
            return;
        withKind(kind, [&]<class Store, class Bill>() {
            Bill first, second;
            // Both copies are loaded before either save, so the second holds the state from before
            // the first save.
            if (!open<Store>(kKindNames[kind], id, first) || !open<Store>(kKindNames[kind], id, second))
                return;
            first.Note = S("站%1先%2").arg(station_).arg(seq_);
            if (!save<Store>(kKindNames[kind], first))
                return;
            second.Note = S("站%1后%2").arg(station_).arg(seq_);
            // The L record gives the first copy's Version after its save, less one.
            if (save<Store>(kKindNames[kind], second))
                out_ << "L " << kKindNames[kind] << ' ' << id << " saved twice over version " << first.Version - 1
                     << '\n';
        });
    }

    void audit()
    {
        const int kind = int(random_.bounded(KindCount));
        // Any unaudited document qualifies, whoever made it.
        const int id = pickDocument(kind, S("CheckTime is null"));
        if (id < 1)
            return;
        toggleAudit(kind, id, "audit");
    }

    // Only the auditor may take an audit back.
    void unaudit()
    {
        const int kind = int(random_.bounded(KindCount));
        // The query keeps only documents this login audited.
        const int id = pickDocument(kind, S("CheckTime is not null and Checkman=:me"));
        if (id < 1)
            return;
        toggleAudit(kind, id, "unaudit");
    }

    // One time in three a second copy, opened before the toggle, is
    // toggled after it: that must be refused, or the first toggle is lost.
    void toggleAudit(int kind, int id, const char *what)
    {
        // The draw is taken before the kind's types are known, so every toggle uses one draw for
        // it whether or not the document opens.
        const bool twice = random_.bounded(3) == 0;
        withKind(kind, [&]<class Store, class Bill>() {
            Bill bill, second;
            // With twice set, the second copy is opened before the first toggle, so it holds the
            // earlier state.
            if (!open<Store>(kKindNames[kind], id, bill) || (twice && !open<Store>(kKindNames[kind], id, second)))
                return;
            bool ok = false;
            // The same CheckBill call serves audit and unaudit; which one happens follows the
            // state of the loaded copy.
            const double ms = timed([&] { ok = Store::CheckBill(bill); });
            record(what, ok ? "ok" : "refused", ms);
            if (!ok || !twice)
                return;
            const double again = timed([&] { ok = Store::CheckBill(second); });
            // A refused second toggle counts as stale, not as refused.
            record(what, ok ? "ok" : "stale", again);
            if (ok)
                out_ << "L " << kKindNames[kind] << ' ' << id << ' ' << what << " taken twice from one state\n";
        });
    }

    // One of the operator's own unaudited documents (arrivals, payments
    // and other payables: anyone's); refused while something points at it.
    void deleteOne()
    {
        const int kind = int(random_.bounded(KindCount));
        // Arrivals, payments and other payables may be deleted by anyone; the other kinds only by
        // their maker.
        const bool anyones = kind == Arrival || kind == Payment || kind == Payable;
        const int id = pickDocument(kind, anyones ? S("CheckTime is null") : S("CheckTime is null and Billman=:me"));
        if (id < 1)
            return;
        withKind(kind, [&]<class Store, class Bill>() {
            Bill bill;
            if (!open<Store>(kKindNames[kind], id, bill))
                return;
            QString message;
            bool ok = false;
            const double ms = timed([&] { ok = Store::DeleteBill(bill, message); });
            // The outcome is classed as in save: stale when the message is the store's stale text,
            // refused otherwise.
            record("delete", ok ? "ok" : message == BillStore::StaleMessage() ? "stale" : "refused", ms);
        });
    }

    const int station_;
    QTextStream &out_;
    QRandomGenerator random_;
    int seq_ = 0;
    QList<int> depts_, wares_, suppliers_, employees_, banks_, items_;
    // 0 when no return type exists, which turns off returns.
    int returnType_ = 0;
    QDate today_;
};

// Adds one workstation's records to Result.
void readRecords(const QString &file, LoadRun::TResult &result)
{
    // A missing or unreadable file counts as one error and one problem.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ++result.Errors;
        result.Problems << S("no records in ") + file;
        return;
    }
    bool done = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Fields are split on single spaces; L and E texts keep their whole tail through mid(2),
        // and E texts have already been folded to single spaces.
        const QStringList p = line.split(QLatin1Char(' '));
        const QString tag = p.value(0);
        if (tag == QLatin1String("S")) {
            const QString outcome = p.value(2);
            // Successful saves are counted per kind, so audits, unaudits, deletes and price saves
            // each get their own key.
            if (outcome == QLatin1String("ok"))
                ++result.Saved[p.value(1)];
            else if (outcome == QLatin1String("stale"))
                ++result.Stale;
            else
                ++result.Refused;
            // Every save time is kept, whatever its outcome, so refusals and stale saves count in
            // the save percentiles too.
            result.SaveMs << p.value(3).toDouble();
        } else if (tag == QLatin1String("B")) {
            result.Save50Ms << p.value(1).toDouble();
        } else if (tag == QLatin1String("O")) {
            result.OpenMs << p.value(2).toDouble();
        } else if (tag == QLatin1String("L")) {
            ++result.LostUpdates;
            result.Problems << line.mid(2);
        } else if (tag == QLatin1String("E")) {
            ++result.Errors;
            result.Problems << line.mid(2);
        } else if (tag == QLatin1String("A")) {
            // The A record carries the station's action count.
            result.Actions += p.value(1).toInt();
        } else if (tag == QLatin1String("DONE")) {
            done = true;
        }
    }
    // A station that was killed or crashed never wrote DONE, so it counts as one more error.
    if (!done) {
        ++result.Errors;
        result.Problems << S("a workstation did not finish: ") + file;
    }
}

} // namespace

namespace LoadRun {

// Station 3 becomes "load03", station 12 "load12", station 123 "load123".
QString StationLogin(int station) { return S("load%1").arg(station, 2, 10, QLatin1Char('0')); }

void Prepare(TDatabase &db, int stations, const QString &key)
{
    // The demo data is filled at scale 1 before the station operators are added.
    FillDemoData(db, 1);
    const TAdminSession session(db, S("sa"));
    QList<int> all;
    // Every right number in RightsList is granted, so no action of a station is refused for lack
    // of a right.
    for (const TRightItem &item : RightsList())
        all << item.Number;
    const QString rights = MakeRightsString(RightsList(), all);
    for (int s = 1; s <= stations; ++s) {
        ROperator op;
        op.LoginId = StationLogin(s);
        op.Name = S("工作站%1").arg(s);
        op.Password = key;
        op.PasswordChanged = true;
        op.Rights = rights;
        // A station operator that cannot be saved stops the preparation with an error.
        if (!TOperator::SaveOperator(op, true))
            throw EDatabaseError(S("operator %1 not saved").arg(op.LoginId));
    }
}

TResult Run(TDatabase &db, const QString &program, const QStringList &childArgs, const TOptions &options,
            const QString &key)
{
    TResult result;
    // The record files live in a temporary directory that is removed when Run returns, after they
    // have been read.
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKeyVariable), key);
    std::vector<std::unique_ptr<QProcess>> children;
    QStringList files;
    QElapsedTimer clock;
    clock.start();
    // All children are started before any is waited for, so the stations run at the same time.
    for (int s = 1; s <= options.Stations; ++s) {
        files << dir.filePath(S("station%1.txt").arg(s));
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        // RunStation reads these six values from index 0, so the list it gets must begin at the
        // connection string.
        child->start(program, childArgs + QStringList{db.ConnectionString(), QString::number(s),
                                                     QString::number(options.Seconds),
                                                     QString::number(options.Rounds), files.last(),
                                                     QString::number(options.ThinkMs)});
        children.push_back(std::move(child));
    }
    for (auto &child : children)
        if (!child->waitForFinished(options.Rounds > 0 ? -1 : (options.Seconds + 600) * 1000))
            child->kill();
    // The elapsed time covers start-up and every wait, not only the stations' working time.
    result.Seconds = double(clock.elapsed()) / 1000;
    result.ThinkMs = options.ThinkMs;
    for (const QString &file : std::as_const(files))
        readRecords(file, result);
    // The database check runs only after every child has ended; each violation mentioning " is
    // used by " counts as a duplicate code.
    result.Violations = TDatabaseCheck(db).Run();
    for (const QString &v : std::as_const(result.Violations))
        if (v.contains(QLatin1String(" is used by ")))
            ++result.DuplicateCodes;
    return result;
}

int RunStation(const QStringList &args)
{
    // The arguments are: 0 connection string, 1 station, 2 seconds, 3 rounds, 4 record file, 5
    // mean pause in ms.
    const int station = args.value(1).toInt();
    QFile file(args.value(4));
    // Without a record file the station stops with code 3, and Run counts it as "no records".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 3;
    QTextStream out(&file);
    // The silent sink is set before data access starts.
    SetMessageSink(std::make_unique<TSilentSink>());
    InitDataAccess();
    QString error;
    int rc = 0;
    if (!Database->TryConnect(args.value(0), error)) {
        out << "E connect: " << error.simplified() << '\n';
        // A failed connect or login writes an E record but no DONE, so readRecords counts two
        // errors for it.
        rc = 4;
    } else if (!CurOperator.Login(StationLogin(station), qEnvironmentVariable(kKeyVariable))) {
        out << "E login refused for " << StationLogin(station) << '\n';
        rc = 4;
    } else {
        const TAdminSession session(*Database, CurOperator.LoginId); // the shared record set
        const int seconds = args.value(2).toInt();
        const int rounds = args.value(3).toInt();
        // The deadline never expires when rounds are given; the loop then counts rounds instead.
        QDeadlineTimer deadline(rounds > 0 ? QDeadlineTimer::Forever : QDeadlineTimer(qint64(seconds) * 1000));
        const int thinkMs = qMax(0, args.value(5).toInt());
        TStation work(station, out);
        int done = 0;
        while (rounds > 0 ? done < rounds : !deadline.hasExpired()) {
            // The pause is 0 to 2 * thinkMs ms, with a mean of thinkMs, and there is none before
            // the first action; thinkMs 500 gives 0 to 1000 ms.
            if (done > 0 && thinkMs > 0)
                QThread::msleep(QRandomGenerator::global()->bounded(2 * thinkMs + 1));
            ++done;
            try {
                work.Act();
            } catch (const EDatabaseError &e) {
                // After a database error, every open transaction level is rolled back, so the next
                // action starts outside any transaction.
                work.Error(e.Message());
                while (Database->TransactionDepth() > 0)
                    Database->RollbackTrans();
            } catch (const EAbort &) {
                // Any other exception type is not caught here.
                work.Error(S("aborted"));
            }
        }
        // A and DONE come last; DONE tells readRecords that the station finished.
        out << "A " << done << '\n';
        out << "DONE\n";
    }
    out.flush();
    DoneDataAccess();
    return rc;
}

// Uses the nearest rank: the index is ceil(fraction * n) - 1, clamped to the list. For 20 values,
// 0.95 gives 19 - 1 = 18, the 19th smallest; an empty list gives 0.
double Percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = qBound<qsizetype>(0, qsizetype(std::ceil(fraction * double(values.size()))) - 1, values.size() - 1);
    return values[at];
}

QString TResult::Report() const
{
    QString text;
    QTextStream out(&text);
    out << "saves accepted per kind (audits, un-audits and deletes apart)\n";
    int total = 0;
    for (auto it = Saved.cbegin(); it != Saved.cend(); ++it) {
        // Keys are left-aligned in 12 characters and counts right-aligned in 8, in the order the
        // Saved container iterates.
        out << QStringLiteral("  %1 %2\n").arg(it.key(), -12).arg(it.value(), 8);
        total += it.value();
    }
    out << QStringLiteral("  %1 %2\n").arg(QStringLiteral("all"), -12).arg(total, 8);
    out << QStringLiteral("actions                  %1 in %2 s\n").arg(Actions, 8).arg(Seconds, 0, 'f', 1);
    if (ThinkMs > 0)
        out << QStringLiteral("mean pause after each    %1 ms\n").arg(ThinkMs, 8);
    out << QStringLiteral("refused as stale         %1\n").arg(Stale, 8);
    out << QStringLiteral("other refusals           %1\n").arg(Refused, 8);
    out << QStringLiteral("lost updates             %1\n").arg(LostUpdates, 8);
    out << QStringLiteral("errors                   %1\n").arg(Errors, 8);
    const auto line = [&out](const char *what, const QList<double> &ms) {
        out << QStringLiteral("%1 ms  p50 %2  p95 %3  p99 %4  (%5)\n")
                   .arg(QString::fromLatin1(what), -16)
                   .arg(Percentile(ms, 0.50), 0, 'f', 1)
                   .arg(Percentile(ms, 0.95), 0, 'f', 1)
                   .arg(Percentile(ms, 0.99), 0, 'f', 1)
                   .arg(ms.size());
    };
    line("save", SaveMs);
    line("save of 50 lines", Save50Ms);
    line("open", OpenMs);
    out << QStringLiteral("duplicate codes          %1\n").arg(DuplicateCodes, 8);
    out << QStringLiteral("violations found         %1\n").arg(Violations.size(), 8);
    // At most the first 20 violations are listed; the count above covers all of them.
    for (int i = 0; i < qMin<qsizetype>(Violations.size(), 20); ++i)
        out << "  " << Violations[i] << '\n';
    // Each kind of problem once, with how often it came.
    QMap<QString, int> problems;
    for (const QString &p : Problems)
        ++problems[p];
    int shown = 0;
    // Problems are grouped by exact text and listed in text order, at most 20 distinct ones, each
    // with its count.
    for (auto it = problems.cbegin(); it != problems.cend() && shown < 20; ++it, ++shown)
        out << "  problem (" << it.value() << "x): " << it.key() << '\n';
    return text;
}

} // namespace LoadRun
