/*
 * Generates demo other-payable bills for the first few suppliers. Each bill gets a random item,
 * handler, department and date within the last 120 days, a direction, an amount and a remark
 * matching the direction. Each bill is saved through TShldoutSet, and bills older than 30 days are
 * then stamped audited by a direct update. The fill does nothing when suppliers, items or
 * employees are missing.
 */
#include "maintenance/DemoParts.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Utf8.h"
#include "payables/otherpayables/ShldoutSet.h"

#include <QRandomGenerator>

namespace DemoShldoutParts {

// What the remark says for a payable of each direction.
const char *const kIncreaseNotes[] = {"代垫运费", "装卸费", "包装物押金", "检测费"};
const char *const kDecreaseNotes[] = {"质量罚款", "返利冲减", "少付差额", "退还押金"};

} // namespace DemoShldoutParts

void FillShldoutDemo(TDatabase &db, int scale)
{
    using namespace DemoShldoutParts;
    // The fixed seed keeps the generated bills the same from run to run over the same data.
    QRandomGenerator random(5302);
    const QList<int> suppliers = IntColumn(db, S("select Id from supplier order by Id"));
    const QList<int> items = IntColumn(db, S("select Id from shouldout_item order by Id"));
    const QList<int> employees = IntColumn(db, S("select Id from employee order by Id"));
    const QList<int> depts = IntColumn(db, S("select Id from departments order by Id"));
    if (suppliers.isEmpty() || items.isEmpty() || employees.isEmpty())
        return;
    const QDate today = db.ServerNow().date();
    // Two or three for each of the first suppliers over the last four
    // months; about one in three takes something off.
    const int count = qMax(6, 3 * scale);
    // Bills rotate over the first `spread` suppliers. For scale 1 with ten suppliers that is 3
    // suppliers, two bills each; a list shorter than that uses every supplier.
    const int spread = int(qMin<qsizetype>(suppliers.size(), qMax(3, scale)));
    for (int i = 0; i < count; ++i) {
        RShldout bill;
        bill.SupplierId = suppliers[i % spread];
        bill.ItemId = items[random.bounded(int(items.size()))];
        bill.HandmanId = employees[random.bounded(int(employees.size()))];
        // When no department exists, -1 is stored as the department.
        bill.DeptId = depts.isEmpty() ? -1 : depts[random.bounded(int(depts.size()))];
        bill.BizDate = QDateTime(today.addDays(-random.bounded(120)), QTime(0, 0));
        // Every third bill (i = 2, 5, 8, ...) decreases the payable.
        bill.Sign = i % 3 == 2 ? -1 : 1;
        // bounded(5, 400) gives 5 to 399, so amounts run from 25 to 1995, with half of them
        // getting an extra 0.5.
        bill.Fund = double(random.bounded(5, 400)) * 5 + (random.bounded(2) == 0 ? 0.5 : 0.0);
        bill.Note = S(bill.Sign > 0 ? kIncreaseNotes[random.bounded(4)] : kDecreaseNotes[random.bounded(4)]);
        bill.Billman = S("sa");
        QString message;
        // A refused save aborts the whole fill with the store's message; bills dated more than 30
        // days back are then stamped by "sa" and keyed on the bill's Id.
        if (!TShldoutSet::SaveBill(bill, message))
            throw EDatabaseError(S("演示其他应付未保存: ") + message);
        // The older ones are audited.
        if (bill.BizDate.toDateTime().date() < today.addDays(-30))
            db.ExecSql(S("update shouldout set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
                       {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), bill.BillTime),
                        DBParam(S("Id"), bill.Id)});
    }
}
