/*
 * Computes the payables ageing. The conditions give the day, which defaults to the server's today,
 * and a supplier key. OpenWhere reads three sources once each, all ordered by supplier and date,
 * and walks the supplier list in order. Each TSource hands over one supplier's rows through a
 * cursor that only moves forward, so the supplier list must run in the same ascending id order.
 * For each supplier, everything that lowers the debt is pooled and set against the debts from
 * oldest to newest. What remains of each debt is placed in a bucket by its date.
 */
#include "payables/statements/PayAgeing.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "payables/statements/ShldoutFundSet.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace PayAgeingParts
{

// One document's effect on what is owed: positive raises it.
struct TMovement {
    QDate Date;
    // The signed amount: positive raises the debt and negative lowers it.
    double Fund;
};

// The rows of one source, ordered by supplier and date, read supplier by
// supplier in the same order as the supplier list.
class TSource
{
  public:
    // Fund reads a row's signed effect on the debt.
    TSource(const QString &sql, std::function<double(const TRowRef &)> fund) : fund_(std::move(fund))
    {
        // The rows are read once, at construction, and kept for the life of the source.
        Database->OpenQuery(sql, {}, rows_);
    }

    // Appends the movements of Supplier (skipping those of suppliers before
    // it that the list does not show).
    void Take(int supplierId, std::vector<TMovement> &out)
    {
        // The cursor only moves forward. If the rows hold supplier ids 3, 5, 5, 8, then Take(5)
        // skips the 3, appends both rows of 5 and stops at the 8. Rows whose amount is 0 are
        // dropped.
        const int count = rows_.RecordCount();
        while (next_ < count && VariantToInt(rows_.ValueAt(next_, 0)) < supplierId)
            ++next_;
        for (; next_ < count; ++next_) {
            const TRowRef row = rows_.RowAt(next_);
            if (VariantToInt(row[0]) != supplierId)
                break;
            const double fund = fund_(row);
            if (fund != 0)
                out.push_back({Tracking::DayOf(dates_(row[1])), fund});
        }
    }

  private:
    TMemDataSet rows_;
    std::function<double(const TRowRef &)> fund_;
    Tracking::TDateReader dates_;
    int next_ = 0;
};

double fundValue(double value)
{
    // Adding 0.0 turns a negative zero into a positive zero.
    return RoundTo(value, 4) + 0.0; // never "-0.00"
}

} // namespace PayAgeingParts

TPayAgeingWhere::TPayAgeingWhere(QObject *owner) : TCustomWhere(owner)
{
    AsOfDateFld = AddFieldDef(TFieldType::DateTime, S("AsOfDate"), 0, true, QString());
    SupplierKeyFld = AddFieldDef(TFieldType::String, S("SupplierKey"), 50, true, QString());
    Init();
}

TPayAgeing::TPayAgeing(QObject *owner) : TZqClientDataSet(owner), where_(new TPayAgeingWhere(this))
{
    auto fund = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = S("0.00");
        // Wide enough for a whole debt and for the sum in the footer.
        f->DisplayWidth = 100; // a supplier's whole debt, also in the footer's sum
        return f;
    };
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, false, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    SupplierNameFld->DisplayWidth = 160;
    Fund30Fld = fund("Fund30", "0-30天");
    Fund60Fld = fund("Fund60", "31-60天");
    Fund90Fld = fund("Fund90", "61-90天");
    FundOverFld = fund("FundOver", "90天以上");
    TotalFundFld = fund("TotalFund", "合计");
    CreateDataSet();
}

int TPayAgeing::BucketOf(const QDate &date, const QDate &asOf)
{
    // Counts the days from the document to the as-of day. For example, 45 days gives bucket 1. At
    // the edges, 30 days gives bucket 0, 31 gives 1, 90 gives 2 and 91 gives 3. A date after the
    // as-of day gives a negative count and falls into bucket 0.
    const qint64 days = date.daysTo(asOf);
    return days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3;
}

double TPayAgeing::OpenWhere()
{
    using PayAgeingParts::fundValue;
    using PayAgeingParts::TMovement;
    using PayAgeingParts::TSource;
    QElapsedTimer timer;
    timer.start();
    where_->PostEdits();
    // A null or invalid day falls back to the server's date.
    QDate asOf = Tracking::DayOf(where_->AsOfDateFld->Value());
    if (!asOf.isValid())
        asOf = Database->ServerNow().date();
    // Every source shares this condition and order, which is what lets Take walk them all in step.
    const QString upTo = S(" where m.BizDate<=%1 order by m.SupplierId, m.BizDate").arg(Database->SqlDate(asOf));

    // The same amounts the payables calculation sums: arrivals signed by
    // their type (from the header's total), other payables by their
    // direction, payments with prepayment, other money and discount against
    // the debt (an empty amount counts 0).
    TSource arrivals(S("select m.SupplierId, m.BizDate, t.Sign*m.TotalFund from buy m left join buytype t on "
                       "m.TypeId=t.Id") +
                         upTo,
                     [](const TRowRef &r) { return VariantToDouble(r[2]); });
    // The direction is stored on the row as Sign.
    TSource others(S("select m.SupplierId, m.BizDate, m.Sign*m.Fund from shouldout m") + upTo,
                   [](const TRowRef &r) { return VariantToDouble(r[2]); });
    TSource payments(S("select m.SupplierId, m.BizDate, m.Sign, m.PayFund, m.OtherFund, m.Prefund, m.DisFund from "
                       "payment m") +
                         upTo,
                     [](const TRowRef &r) {
                         // For example, Sign 1, PayFund 100, OtherFund 0, Prefund 20 and DisFund 5
                         // give -125. Sign -1, money coming back, turns the amount into a debt.
                         return -VariantToDouble(r[2]) * (VariantToDouble(r[3]) + VariantToDouble(r[4]) +
                                                          VariantToDouble(r[5]) + VariantToDouble(r[6]));
                     });

    TMemDataSet suppliers;
    // Column 0 is the supplier id and column 1 the name. Take relies on this list being in
    // ascending id order.
    TShldoutFundSet::OpenSuppliers(where_->SupplierKeyFld->AsString(), suppliers);

    Tracking::BeginRows(*dataSet_, true);
    // Indexed by BucketOf's result.
    const TField *const buckets[] = {Fund30Fld, Fund60Fld, Fund90Fld, FundOverFld};
    const int count = suppliers.RecordCount();
    std::vector<TMovement> movements;
    for (int r = 0; r < count; ++r) {
        const int id = VariantToInt(suppliers.ValueAt(r, 0));
        movements.clear();
        arrivals.Take(id, movements);
        others.Take(id, movements);
        payments.Take(id, movements);
        // Each source comes in date order; the debts are needed oldest first.
        std::stable_sort(movements.begin(), movements.end(),
                         [](const TMovement &a, const TMovement &b) { return a.Date < b.Date; });
        // Credit pools every amount that lowers the debt, whatever its date. Total is the net
        // balance.
        double credit = 0, total = 0;
        for (const TMovement &m : movements) {
            total += m.Fund;
            if (m.Fund < 0)
                credit -= m.Fund;
        }
        double fund[4] = {0, 0, 0, 0};
        // On the as-of day, take debts of 100 dated 90 days earlier and 50 dated 30 days earlier,
        // and a payment of -120. The credit is 120. The first debt takes 100 of it, so bucket 3
        // gets 0. The second takes the last 20, so bucket 0 gets 30, which equals the total.
        for (const TMovement &m : movements) {
            if (m.Fund <= 0)
                continue;
            const double settled = std::min(m.Fund, credit);
            credit -= settled;
            fund[BucketOf(m.Date, asOf)] += m.Fund - settled;
        }
        // For example, debts of 100 and payments of 150 leave a credit of 50. Bucket 0 then shows
        // -50 and the total is -50.
        fund[0] -= credit; // overpaid
        total = fundValue(total);
        // A supplier is listed only if some value is still nonzero after rounding, so a supplier
        // whose movements cancel out is not listed.
        bool open = total != 0;
        for (double &f : fund) {
            f = fundValue(f);
            open = open || f != 0;
        }
        if (open) {
            TMemDataSet::Row row = dataSet_->NewLoadedRow();
            row[size_t(SupplierIdFld->Index())] = id;
            row[size_t(SupplierNameFld->Index())] = suppliers.ValueAt(r, 1);
            // Buckets that are zero are left empty. The total is always written.
            for (int b = 0; b < 4; ++b)
                if (fund[b] != 0)
                    row[size_t(buckets[b]->Index())] = fund[b];
            row[size_t(TotalFundFld->Index())] = total;
            dataSet_->AppendLoadedRow(std::move(row));
        }
        // Reports after every supplier, including suppliers that are not listed.
        if (OnProgress)
            OnProgress(count, r + 1);
    }
    Tracking::EndRows(*dataSet_);
    // Converts nanoseconds to milliseconds.
    LostTime = double(timer.nsecsElapsed()) / 1e6;
    return LostTime;
}
