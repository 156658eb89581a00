/*
 * Generates demo inspection bills from audited arrivals. For each arrival it loads the arrival
 * bill, builds an inspection from it with TQuaBill2::NewFromArrival, dates and numbers it, and
 * marks some lines with failed units and a finding. It then saves the bill through the inspection
 * store and often stamps it as audited with a direct update. A fixed-seed generator makes the same
 * choices each run over the same arrival list, and the number saved is capped at four per scale
 * step.
 */
#include "maintenance/DemoParts.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Utf8.h"
#include "maintenance/DemoArrivals.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/inspection/QuaBill.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QRandomGenerator>
#include <iterator>

namespace DemoInspectionParts {

// Findings of a line with failed units, and what was done about them.
const char *const kFindings[][2] = {
    {"外包装破损", "退回供应商"},
    {"规格与订单不符", "换货"},
    {"表面划伤", "让步接收"},
    {"数量短缺", "补发"},
};

} // namespace DemoInspectionParts

void FillInspectionDemo(TDatabase &db, int scale)
{
    using namespace DemoInspectionParts;
    // The fixed seed gives the same draws each run, but only while the order of draws stays the
    // same; adding or moving a draw changes every later pick.
    QRandomGenerator random(2107);
    const QList<int> arrivals = DemoArrivals::AuditedArrivals(db);
    // About two in three audited arrivals are inspected; the others stay
    // open for the picker.
    int made = 0;
    for (int arrivalId : arrivals) {
        // Once 4 * scale bills are saved (8 for scale 2), every later arrival is skipped, and the
        // short-circuit means no draw is taken for it.
        if (made >= 4 * scale || random.bounded(3) == 0)
            continue;
        RBuy arrival;
        arrival.Id = arrivalId;
        // Arrivals that fail to load or yield no inspection are skipped and do not count toward
        // the cap or the pass/fail alternation.
        if (!TBuyBill2::LoadBill(arrival))
            continue;
        RQua bill;
        if (!TQuaBill2::NewFromArrival(arrival, bill))
            continue;
        // A day or three after the goods came, never after today.
        const QDate arrived = Tracking::DayOf(arrival.BizDate);
        const QDate today = db.ServerNow().date();
        // With arrival day D and a draw of 2, the bill is dated D+3, or today if that comes first;
        // an arrival with no valid day is dated today.
        const QDate day = arrived.isValid() ? qMin(arrived.addDays(1 + random.bounded(3)), today) : today;
        bill.BizDate = QDateTime(day, QTime(0, 0));
        if (bill.HandmanId < 1) {
            const QList<int> employees = IntColumn(db, S("select Id from employee order by Id"));
            // Without any employee no bill can be given a handler, so the whole fill stops here
            // rather than skipping this arrival.
            if (employees.isEmpty())
                return;
            bill.HandmanId = employees.first();
        }
        bill.UserCode = S("JY-%1").arg(random.bounded(1000, 10000));
        // Every other inspection passes whole; in the rest some lines have
        // failed units.
        const bool withFailures = made % 2 == 1;
        for (RQuadl &line : bill.Lines) {
            const double qty = VariantToDouble(line.Qty);
            if (withFailures && qty >= 2 && random.bounded(2) == 0) {
                const auto &finding = kFindings[random.bounded(int(std::size(kFindings)))];
                // Failed units lie between 1 and half the quantity: for qty 7, int(3.5) is 3,
                // bounded(3) gives 0 to 2, so UnQty is 1 to 3.
                line.UnQty = 1 + random.bounded(int(qty / 2));
                line.Quatxt = S(finding[0]);
                line.Trtmnt = S(finding[1]);
            } else {
                // A passing line gets, at random, either a null or a zero failed quantity.
                line.UnQty = random.bounded(2) == 0 ? QVariant() : QVariant(0.0);
                line.Quatxt = S("合格");
            }
        }
        QString message;
        if (!TQuaBill2::SaveBill(bill, message))
            throw EDatabaseError(S("演示质检单未保存: ") + message);
        // Three saves in four are stamped as audited by "sa", using the bill's BillTime as the
        // audit time and the Id the bill holds after the save.
        if (random.bounded(4) != 0)
            db.ExecSql(S("update buqualifrm set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
                       {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), bill.BillTime),
                        DBParam(S("Id"), bill.Id)});
        ++made;
    }
}
