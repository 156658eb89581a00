/*
 * Collects the executed prices of one goods from its inquiry lines into a client dataset and
 * groups them by year for a price chart. Open, OpenAll and OpenRange each set the year window
 * (lastYear_, years_) and call load. load runs one statement and copies each line's date, number,
 * supplier and price, plus its year and day of year. Series works only on what Open loaded:
 * OpenAll and OpenRange set years_ to 0, so Series then returns no series. Curve chains Open and
 * Series on a temporary object.
 */
#include "purchasing/inquiry/InquiryPriceCurve.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "purchasing/shared/BillStore.h"
#include "purchasing/shared/TrackingSupport.h"

TInquiryPriceCurve::TInquiryPriceCurve(QObject *owner) : TZqClientDataSet(owner)
{
    BizDateFld = AddFieldDef(TFieldType::DateTime, S("BizDate"), 0, true, S("日期"));
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 20, true, S("编号"));
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, false, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    ExecutePriceFld = AddFieldDef(TFieldType::Float, S("ExecutePrice"), 0, true, S("执行价"));
    YearFld = AddFieldDef(TFieldType::Integer, S("Year"), 0, false, QString());
    DayFld = AddFieldDef(TFieldType::Integer, S("Day"), 0, false, QString());
    CreateDataSet();
}

// Example: 1 March 2024 gives 31 + 29 = 60, and 1 January gives 0.
int TInquiryPriceCurve::DayOfYear(const QDate &date) { return int(QDate(date.year(), 1, 1).daysTo(date)); }

int TInquiryPriceCurve::Open(int wareId, int lastYear, int years)
{
    // Years below 1 count as 1. Open(w, 2024, 5) loads from 1 January 2020 up to, but not
    // including, 1 January 2025.
    years = qMax(years, 1);
    lastYear_ = lastYear;
    years_ = years;
    return load(wareId, QDate(lastYear - years + 1, 1, 1), QDate(lastYear + 1, 1, 1));
}

int TInquiryPriceCurve::OpenAll(int wareId)
{
    lastYear_ = 0;
    years_ = 0;
    return load(wareId, QDate(), QDate());
}

int TInquiryPriceCurve::OpenRange(int wareId, const QDate &from, const QDate &to)
{
    lastYear_ = 0;
    years_ = 0;
    // To moves on one day because load's upper bound is exclusive: To 30 June binds BizDate < 1
    // July 00:00, so inquiries at any time on 30 June are kept.
    return load(wareId, from, to.isValid() ? to.addDays(1) : QDate());
}

int TInquiryPriceCurve::load(int wareId, const QDate &from, const QDate &to)
{
    wareId_ = wareId;
    // A date range rather than the year of each date: the header's date
    // index does the work.
    QString sql = S("select m.BizDate, m.Code, m.SupplierId, p.Name as SupplierName, d.ExecutePrice from "
                    "((buinquiryfrmdl d inner join buinquiryfrm m on m.Id=d.MastId) left join supplier p on "
                    "p.Id=m.SupplierId) where d.WareId=:WareId");
    TDBParameters params{DBParam(S("WareId"), wareId)};
    // To is the first day left out.
    if (from.isValid()) {
        sql += S(" and m.BizDate>=:DateFrom");
        params << DBParam(S("DateFrom"), QDateTime(from, QTime(0, 0)));
    }
    if (to.isValid()) {
        sql += S(" and m.BizDate<:DateTo");
        params << DBParam(S("DateTo"), QDateTime(to, QTime(0, 0)));
    }
    sql += S(" order by m.BizDate, d.dlId");
    TMemDataSet src;
    Database->OpenQuery(sql, params, src);
    const BillStore::TColumns c(src);
    const int cDate = c.Index(S("BizDate")), cCode = c.Index(S("Code")), cSupplier = c.Index(S("SupplierId")),
              cName = c.Index(S("SupplierName")), cPrice = c.Index(S("ExecutePrice"));
    Tracking::TDateReader date;
    Tracking::BeginRows(*dataSet_, true);
    const int total = src.RecordCount();
    for (int r = 0; r < total; ++r) {
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        auto set = [&row](const TField *f, QVariant v) { row[size_t(f->Index())] = std::move(v); };
        const QVariant when = date(c.Value(r, cDate));
        const QDate day = when.toDateTime().date();
        set(BizDateFld, when);
        set(CodeFld, c.Value(r, cCode).toString());
        // A supplier id below 1 is stored as NULL rather than as a key.
        const int supplier = VariantToInt(c.Value(r, cSupplier));
        set(SupplierIdFld, supplier >= 1 ? QVariant(supplier) : QVariant());
        set(SupplierNameFld, c.Value(r, cName).toString());
        set(ExecutePriceFld, Tracking::NumberOrNull(c.Value(r, cPrice)));
        set(YearFld, day.year());
        set(DayFld, DayOfYear(day));
        dataSet_->AppendLoadedRow(std::move(row));
        // OnProgress, when set, is told of every row as (total, rows done).
        if (OnProgress)
            OnProgress(total, r + 1);
    }
    src.Close();
    Tracking::EndRows(*dataSet_);
    return total;
}

QList<RPriceSeries> TInquiryPriceCurve::Series() const
{
    QList<RPriceSeries> out;
    // Only Open sets years_ to 1 or more.
    if (years_ < 1)
        return out;
    // Every year gets its series first, so a year without rows still appears, empty; index 0 is
    // lastYear_ and index i is the year lastYear_ - i.
    for (int i = 0; i < years_; ++i) {
        RPriceSeries s;
        s.Year = lastYear_ - i;
        s.Title = S("%1年").arg(s.Year);
        out.append(s);
    }
    auto at = [this](int row, const TField *f) { return dataSet_->ValueAt(row, f->Index()); };
    for (int r = 0; r < dataSet_->RecordCount(); ++r) {
        // Example: with lastYear_ 2024 and years_ 5, a row of 2022 goes to index 2. A row of 2019
        // gives index 5 and a row of 2025 gives -1; both are skipped.
        const int index = lastYear_ - VariantToInt(at(r, YearFld));
        if (index < 0 || index >= years_)
            continue;
        RPricePoint p;
        p.Date = at(r, BizDateFld).toDateTime().date();
        p.Day = VariantToInt(at(r, DayFld));
        const QVariant price = at(r, ExecutePriceFld);
        p.HasPrice = !price.isNull();
        p.Price = VariantToDouble(price);
        p.SupplierId = VariantToInt(at(r, SupplierIdFld));
        p.SupplierName = at(r, SupplierNameFld).toString();
        p.Code = at(r, CodeFld).toString();
        // Rows arrive in load's order, BizDate then dlId, so each series keeps date order.
        out[index].Points.append(p);
    }
    return out;
}

QList<RPriceSeries> TInquiryPriceCurve::Curve(int wareId, int lastYear)
{
    TInquiryPriceCurve curve;
    curve.Open(wareId, lastYear);
    return curve.Series();
}
