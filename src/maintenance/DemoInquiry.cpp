/*
 * Creates demo price inquiries through the inquiry store, then writes the quotation, the agreed
 * price and the audit straight into the inquiry tables. One seeded generator drives every choice
 * (supplier, date, quantity and prices), and the price model keeps one base price per goods across
 * all inquiries, so the order of calls decides every value. Direct inquiries come first. Then come
 * inquiries made from audited plans and applications that no inquiry line refers to yet.
 */
#include "maintenance/DemoParts.h"

#include "data/Utf8.h"
#include "maintenance/AdminSession.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/plan/PlanBill.h"

#include <QHash>
#include <QRandomGenerator>
#include <cmath>

namespace {

// The prices of the demo: each goods has a base price that drifts up a few
// percent a year, with some noise per inquiry; the quotation lies around the
// survey price and the price agreed a little below both.
class TDemoPrices {
public:
    TDemoPrices(QRandomGenerator &random, int thisYear) : random_(random), thisYear_(thisYear) {}

    // The base price is drawn on the first use of a goods and then reused, 5.00 to 104.50 in steps
    // of 0.5, so all inquiries of one goods follow one curve.
    double Survey(int wareId, const QDate &date)
    {
        if (!base_.contains(wareId))
            base_.insert(wareId, 5.0 + random_.bounded(200) / 2.0);
        // Years from the date to the end of this year. For example, 1 July of last year (day 182)
        // gives 1 + 183/365 ≈ 1.50, so drift ≈ 1 − 0.06 + 0.02·sin(3.14) ≈ 0.94. Older dates
        // therefore get lower prices, and the noise factor multiplies by 0.970 to 1.029.
        const double years = (thisYear_ - date.year()) + (365 - date.dayOfYear()) / 365.0;
        const double drift = 1.0 - 0.04 * years + 0.02 * std::sin(date.dayOfYear() / 58.0);
        return RoundTo(base_.value(wareId) * drift * (0.97 + random_.bounded(60) / 1000.0), 2);
    }
    // Shifts the price by a whole percent drawn evenly from −percent to +percent inclusive. For
    // example, percent 4 draws 0 to 8 and subtracts 4.
    double Around(double price, int percent)
    {
        return RoundTo(price * (1.0 + (random_.bounded(2 * percent + 1) - percent) / 100.0), 2);
    }

private:
    QRandomGenerator &random_;
    int thisYear_;
    QHash<int, double> base_;
};

// Saves the inquiry with its survey prices, then writes the quotation and,
// most of the time, the price agreed, as price management would; most
// inquiries are audited.
void savePriced(TDatabase &db, RInquiry &bill, TDemoPrices &prices, QRandomGenerator &random)
{
    const QDate date = bill.BizDate.toDateTime().date();
    for (RInquirydl &line : bill.Lines)
        line.Price = prices.Survey(line.WareId, date);
    QString message;
    if (!TInquiryBill2::SaveBill(bill, message))
        throw EDatabaseError(S("演示询价单未保存: ") + message);
    // The update finds each line by dlId, so it depends on the line Ids held in bill.Lines after
    // the save.
    for (const RInquirydl &line : std::as_const(bill.Lines)) {
        const double survey = VariantToDouble(line.Price);
        const QVariant market = prices.Around(survey, 4);
        // One line in eight gets no agreed price. The others get about 97% of the survey price,
        // plus or minus 2%.
        const QVariant execute = random.bounded(8) == 0 ? QVariant() : QVariant(prices.Around(survey * 0.97, 2));
        db.ExecSql(S("update buinquiryfrmdl set MarketPrice=:MarketPrice, ExecutePrice=:ExecutePrice where dlId=:dlId"),
                   {DBParam(S("MarketPrice"), market), DBParam(S("ExecutePrice"), execute),
                    DBParam(S("dlId"), line.dlId)});
    }
    // Four inquiries in five are audited by sa at the bill's time.
    if (random.bounded(5) > 0)
        db.ExecSql(S("update buinquiryfrm set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id"),
                   {DBParam(S("Checkman"), S("sa")), DBParam(S("CheckTime"), bill.BillTime), DBParam(S("Id"), bill.Id)});
}

} // namespace

void FillInquiryDemo(TDatabase &db, int scale)
{
    const TAdminSession session(db, S("sa"));
    const QList<int> suppliers = IntColumn(db, S("select Id from supplier order by Id"));
    const QList<int> employees = IntColumn(db, S("select Id from employee order by Id"));
    const QList<int> depts = IntColumn(db, S("select Id from departments order by Id"));
    const QList<int> wares = IntColumn(db, S("select Id from ware order by Id"));
    if (suppliers.isEmpty() || employees.isEmpty() || depts.isEmpty() || wares.isEmpty())
        return;
    // The seed adds the count of stored inquiries, so an empty database gives the same demo each
    // time and a later run draws a different sequence. value(0) gives 0 if the query returned no
    // row.
    QRandomGenerator random(quint32(20140305 + IntColumn(db, S("select count(*) from buinquiryfrm")).value(0)));
    auto pick = [&random](const QList<int> &ids) { return ids[random.bounded(int(ids.size()))]; };
    const QDate today = db.ServerNow().date();
    TDemoPrices prices(random, today.year());
    auto header = [&](RInquiry &bill, const QDate &date) {
        bill.BizDate = QDateTime(date, QTime(0, 0));
        bill.SupplierId = pick(suppliers);
        bill.BuymanId = pick(employees);
        bill.TaxRate = random.bounded(3) == 0 ? 13 : 17;
        bill.TimeLimit = QDateTime(date.addDays(30 + random.bounded(60)), QTime(0, 0));
        bill.OldCode = S("XJ-%1").arg(random.bounded(1000, 10000));
    };

    // Direct inquiries of a few goods over the current year and the four
    // before it, each goods asked of several suppliers, so that the price
    // curve and the comparisons have data.
    QList<int> priced;
    // Takes up to 8 x scale goods, every seventh in Id order, wrapping round the goods list.
    for (int i = 0; i < qMin(int(wares.size()), 8 * scale); ++i)
        priced << wares[(i * 7) % wares.size()];
    const int perYear = 5 + scale;
    for (int y = today.year() - 4; y <= today.year(); ++y) {
        const int lastDay = y == today.year() ? today.dayOfYear() : QDate(y, 12, 31).dayOfYear();
        for (int n = 0; n < perYear; ++n) {
            // bounded(lastDay) gives 0 to lastDay − 1 days after 1 January, so this year's dates
            // stop at today. qMax keeps the bound at least 1.
            const QDate date = QDate(y, 1, 1).addDays(random.bounded(qMax(lastDay, 1)));
            RInquiry bill;
            bill.Billman = S("sa");
            bill.DeptId = pick(depts);
            bill.Note = S("示范询价");
            header(bill, date);
            const int lines = 3 + random.bounded(4);
            for (int l = 0; l < lines; ++l) {
                RInquirydl line;
                // The step of 3 between lines and the shift by n spread each bill's lines over the
                // priced set.
                line.WareId = priced[(n + l * 3) % priced.size()];
                line.Qty = 1 + random.bounded(100);
                bill.Lines.append(line);
            }
            savePriced(db, bill, prices, random);
        }
    }

    // Inquiries from audited plans and applications, a few days after them.
    const QList<int> plans = IntColumn(db, S("select Id from buplanfrm p where CheckTime is not null and not exists "
                                          "(select 1 from buplanfrmdl pd inner join buinquiryfrmdl d on "
                                          "d.PlandlId=pd.dlId where pd.MastId=p.Id) order by Id"));
    for (int n = 0; n < qMin(int(plans.size()), 2 * scale); ++n) {
        RPlan plan;
        plan.Id = plans[n];
        if (!TPlanBill2::LoadBill(plan))
            continue;
        RInquiry bill;
        TInquiryBill2::NewFromPlan(plan, bill);
        // The header is set after NewFromPlan. Its date is 1 to 5 days after the plan's date, but
        // never later than today.
        header(bill, qMin(today, plan.BizDate.toDateTime().date().addDays(1 + random.bounded(5))));
        savePriced(db, bill, prices, random);
    }
    // Applications are chosen like the plans above: audited, and with no line an inquiry line
    // refers to.
    const QList<int> apps = IntColumn(db, S("select Id from buappfrm a where CheckTime is not null and not exists "
                                         "(select 1 from buappfrmdl ad inner join buinquiryfrmdl d on "
                                         "d.AppdlId=ad.dlId where ad.MastId=a.Id) order by Id"));
    for (int n = 0; n < qMin(int(apps.size()), 2 * scale); ++n) {
        RApp app;
        app.Id = apps[n];
        if (!TAppBill2::LoadBill(app))
            continue;
        RInquiry bill;
        TInquiryBill2::NewFromApp(app, bill);
        header(bill, qMin(today, app.BizDate.toDateTime().date().addDays(1 + random.bounded(5))));
        savePriced(db, bill, prices, random);
    }
}
