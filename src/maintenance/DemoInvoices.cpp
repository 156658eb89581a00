#include "maintenance/DemoParts.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "payables/invoice/InvBill.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QMap>
#include <QRandomGenerator>

namespace DemoInvoiceParts
{

// An arrival line not yet invoiced, with what the invoice needs of it.
struct TOpenLine {
    int dlId = 0;
    QDate Arrived;
    double Fund = 0;
    bool Return = false;
};

// Supplier -> month (first day) -> its arrival lines not yet invoiced, in
// arrival order.
using TOpenLines = QMap<int, QMap<QDate, QList<TOpenLine>>>;

TOpenLines openLines(TDatabase &db)
{
    TMemDataSet ds;
    db.OpenQuery(S("select d.dlId, m.SupplierId, m.BizDate, d.Fund, t.Sign from ((buydl d inner join buy m on "
                   "d.MastId=m.Id) inner join buytype t on m.TypeId=t.Id) left join buinvfrmdl i on "
                   "i.BuydlId=d.dlId where i.dlId is null and m.SupplierId is not null order by m.BizDate, m.Id, "
                   "d.dlId"),
                 {}, ds);
    TOpenLines out;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        TOpenLine l;
        l.dlId = VariantToInt(ds.ValueAt(r, 0));
        l.Arrived = Tracking::DayOf(ds.ValueAt(r, 2));
        l.Fund = VariantToDouble(ds.ValueAt(r, 3));
        l.Return = VariantToInt(ds.ValueAt(r, 4)) < 0;
        if (!l.Arrived.isValid())
            continue;
        out[VariantToInt(ds.ValueAt(r, 1))][QDate(l.Arrived.year(), l.Arrived.month(), 1)].append(l);
    }
    return out;
}

class TInvoiceMaker
{
  public:
    TInvoiceMaker(TDatabase &db, int handmanId) : db_(db), handmanId_(handmanId), random_(3301) {}

    QRandomGenerator &Random() { return random_; }

    // Saves an invoice of Supplier over Lines dated Day; about three in four
    // are audited.
    void Make(int supplierId, const QList<TOpenLine> &lines, const QDate &day)
    {
        RInv bill;
        bill.SupplierId = supplierId;
        bill.HandmanId = handmanId_;
        bill.InvDate = QDateTime(day, QTime(0, 0));
        bill.InvCode = S("31002%1").arg(random_.bounded(10000, 100000));
        bill.InvNo = S("%1").arg(random_.bounded(10000000, 100000000));
        bill.Note = S("增值税专用发票");
        for (const TOpenLine &open : lines) {
            RInvdl line;
            line.BuydlId = open.dlId;
            line.Fund = open.Fund; // what the invoice amount sums
            bill.Lines.append(line);
            returns_ += open.Return ? 1 : 0;
        }
        QString message;
        if (!TbuInvBill2::SaveBill(bill, message))
            throw EDatabaseError(S("演示发票未保存: ") + message);
        if (random_.bounded(4) != 0)
            db_.ExecSql(
                S("update buinvfrm set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
                {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), bill.BillTime), DBParam(S("Id"), bill.Id)});
        ++made_;
    }

    int Made() const { return made_; }
    int Returns() const { return returns_; }

  private:
    TDatabase &db_;
    int handmanId_;
    QRandomGenerator random_;
    int made_ = 0;
    int returns_ = 0;
};

} // namespace DemoInvoiceParts

void FillInvoiceDemo(TDatabase &db, int scale)
{
    using namespace DemoInvoiceParts;
    const QList<int> employees = IntColumn(db, S("select Id from employee order by Id"));
    if (employees.isEmpty())
        return;
    const TOpenLines open = openLines(db);
    const QDate today = db.ServerNow().date();
    TInvoiceMaker maker(db, employees.first());
    QRandomGenerator &random = maker.Random();
    // Per supplier one invoice per month of arrivals, for about two in three
    // of those months (the rest stays uninvoiced for the ledger's split);
    // every other invoice comes in the month after its arrivals.
    const TOpenLine *leftReturn = nullptr;
    int leftReturnSupplier = 0;
    for (auto supplier = open.cbegin(); supplier != open.cend(); ++supplier) {
        for (auto month = supplier->cbegin(); month != supplier->cend(); ++month) {
            const QList<TOpenLine> &lines = month.value();
            if (maker.Made() >= 8 * scale || random.bounded(3) == 0) {
                for (const TOpenLine &l : lines)
                    if (l.Return && !leftReturn) {
                        leftReturn = &l;
                        leftReturnSupplier = supplier.key();
                    }
                continue;
            }
            const QDate last = lines.last().Arrived;
            const QDate day = maker.Made() % 2 == 0 ? month.key().addMonths(1).addDays(random.bounded(3, 12))
                                                    : last.addDays(random.bounded(0, 4));
            maker.Make(supplier.key(), lines, qMin(qMax(day, last), today));
        }
    }
    // A return is invoiced in any case: it lowers its supplier's invoiced
    // amount.
    if (maker.Returns() == 0 && leftReturn)
        maker.Make(leftReturnSupplier, {*leftReturn}, qMin(leftReturn->Arrived.addDays(7), today));
}
