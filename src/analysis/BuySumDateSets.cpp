/*
 * Builds the two date summaries of purchases, one row per business date and one per calendar
 * month. Each constructor declares its object's columns before the shared Qty and Fund. Head and
 * Tail wrap the base's signed sums and bound conditions into one statement. The month set selects
 * YearMonthX as null and fills it in Calculate after the rows are read.
 */
#include "analysis/BuySumDateSets.h"

#include "data/ColumnStore.h"
#include "data/Utf8.h"

TBuysum4daySet::TBuysum4daySet(QObject *owner) : TBuySumSet(S("日期"), Layout, Group, owner)
{
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, S("日期"));
    AddSums();
}

QString TBuysum4daySet::Head() const
{
    return S("select m.BizDate, ") + SignedSums();
}

QString TBuysum4daySet::Tail() const
{
    return S(" group by m.BizDate order by m.BizDate");
}

TBuysum4monthSet::TBuysum4monthSet(QObject *owner) : TBuySumSet(S("月份"), Layout, Group, owner)
{
    YearXFld = AddField(TFieldType::Integer, S("YearX"), -1, true, S("年"));
    MonthXFld = AddField(TFieldType::Integer, S("MonthX"), -1, true, S("月"));
    YearMonthXFld = AddField(TFieldType::String, S("YearMonthX"), 20, true, S("年月"));
    AddSums();
}

QString TBuysum4monthSet::YearMonthText(int year, int month)
{
    // Pads the month to two digits: year 2026 and month 3 give "2026" + "0" + "3" = "202603",
    // while month 11 gives "202611".
    return QString::number(year) + (month < 10 ? S("0") : QString()) + QString::number(month);
}

QString TBuysum4monthSet::Head() const
{
    // The days first, then their months: year() and month() then run once
    // per day instead of twice per line. YearMonthX is calculated after
    // reading.
    return S("select year(s.BizDate) as YearX, month(s.BizDate) as MonthX, null as YearMonthX, sum(s.Qty) as Qty, "
             "sum(s.Fund) as Fund from (select m.BizDate, ") +
           SignedSums();
}

QString TBuysum4monthSet::Tail() const
{
    // Closes the per-day subquery that Head opened, then groups those days by year and month.
    return S(" group by m.BizDate) s group by year(s.BizDate), month(s.BizDate) order by year(s.BizDate), "
             "month(s.BizDate)");
}

void TBuysum4monthSet::Calculate(TColumnStore &rows)
{
    const size_t year = size_t(YearXFld->Index()), month = size_t(MonthXFld->Index()),
                 text = size_t(YearMonthXFld->Index());
    // A row whose year is null is skipped and keeps a null YearMonthX.
    for (size_t r = 0; r < rows.RowCount(); ++r)
        if (!rows.IsNull(r, year))
            rows.SetText(r, text, YearMonthText(VariantToInt(rows.Get(r, year)), VariantToInt(rows.Get(r, month))));
}
