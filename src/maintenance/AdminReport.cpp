/*
 * Produces the administrator's named reports as CSV by opening a report screen's data set on the
 * global Database. Check vets the options against a report name, turning supplier and goods codes
 * into ids through single-row look-ups that the report branches repeat. Run then picks the data
 * set by name, sets its conditions (the period through SetPeriod, plus supplier, goods, completion
 * or day), opens it and hands it to ToCsv. ToCsv writes the visible captions as a header line and
 * then one line per record, formatting each cell with cellText and quoting it with csvCell. An
 * unknown name yields an empty array.
 */
#include "maintenance/AdminReport.h"

#include "analysis/BuySumObjects.h"
#include "analysis/BuySumSet.h"
#include "analysis/SupplierScoreSet.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "payables/invoice/InvMatchSet.h"
#include "payables/statements/PayAgeing.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutFundSet.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/inquiry/InquiryPriceCurve.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/OrderWareSums.h"
#include "purchasing/tracking/PlanProgress.h"

#include <QDateTime>
#include <memory>

namespace {

// A cell is quoted only when it holds a comma, a double quote or a line break, with inner quotes
// doubled, so a"b,c becomes "a""b,c" and plain text passes unchanged.
QString csvCell(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Values are written unformatted so a script reads the raw figures; null or invalid values give an
// empty cell.
QString cellText(const TField *f, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (f->DataType) {
    case TFieldType::Integer:
        return QString::number(VariantToInt(v));
    case TFieldType::Float:
    case TFieldType::Currency:
        // Fifteen significant digits instead of the default six keep, for example, 1234567.25
        // whole rather than 1.23457e+06.
        return QString::number(VariantToDouble(v), 'g', 15);
    case TFieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly midnight is written as the date alone (yyyy-MM-dd); any other time
        // keeps its seconds.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(S("yyyy-MM-dd hh:mm:ss"));
    }
    case TFieldType::Boolean:
        return v.toBool() ? S("1") : S("0");
    default:
        return v.toString();
    }
}

// The Id of the goods with Code; 0 when there is none.
int wareIdOf(const QString &code)
{
    TMemDataSet ds;
    Database->OpenQuery(S("select Id from ware where Code=:Code"), {DBParam(S("Code"), code)}, ds);
    // Zero or several matching rows both give 0, which Check reports as unknown goods.
    return ds.RecordCount() == 1 ? VariantToInt(ds.ValueAt(0, 0)) : 0;
}

} // namespace

namespace AdminReportParts {

bool isArrivalDetails(const QString &name)
{
    return name == QLatin1String("arrival-details") || name == QLatin1String("arrivals");
}

// The supplier whose look-up code is Text, else the one so named; 0 when
// none or several.
int supplierIdOf(const QString &text)
{
    // The look-up code is tried first, so a unique code wins even when some name also matches;
    // several rows under LookId end the search with 0 and Name is not tried.
    for (const char *column : {"LookId", "Name"}) {
        TMemDataSet ds;
        // Only the fixed column name is put into the SQL text; the searched text is bound as a
        // parameter.
        Database->OpenQuery(S("select Id from supplier where %1=:Text").arg(QLatin1String(column)),
                            {DBParam(S("Text"), text)}, ds);
        if (ds.RecordCount() == 1)
            return VariantToInt(ds.ValueAt(0, 0));
        if (ds.RecordCount() > 1)
            return 0;
    }
    return 0;
}

// The supplier scorecard's period: the last whole month where a bound is
// missing.
TScorePeriod scorePeriod(const TAdminReportOptions &options)
{
    const TScorePeriod last = TScorePeriod::LastMonth(QDate::currentDate());
    // Each missing bound is taken from last month separately, so a lone --from later than last
    // month's end gives a period whose IsValid fails, which Check rejects.
    return {options.From.isValid() ? options.From : last.Begin, options.To.isValid() ? options.To : last.End};
}

} // namespace AdminReportParts

bool AdminReport::Check(const QString &name, const TAdminReportOptions &options, QString &problem)
{
    using AdminReportParts::isArrivalDetails;
    // The checks run in a fixed order and the first problem found is the one reported.
    problem.clear();
    // The purchase summary totals by one object.
    const bool summary = name == QLatin1String("summary");
    if (!options.By.isEmpty() && !summary) {
        problem = S("--by applies to summary only");
        return false;
    }
    if (summary && BuySumObjects::FromKey(options.By) == BuySumObjects::Count) {
        problem = S("summary needs --by %1").arg(BuySumObjects::Keys().join(QLatin1Char('|')));
        return false;
    }
    if (name == QLatin1String("supplier-score") && !AdminReportParts::scorePeriod(options).IsValid()) {
        problem = S("supplier-score needs --from on or before --to (the last whole month when missing)");
        return false;
    }
    const bool ageing = name == QLatin1String("ageing");
    if (options.Date.isValid() && !ageing) {
        problem = S("--date applies to ageing only");
        return false;
    }
    if (ageing && (options.From.isValid() || options.To.isValid())) {
        problem = S("ageing takes one day (--date), not --from or --to");
        return false;
    }
    // The payables statement is one supplier's.
    const bool statement = name == QLatin1String("statement");
    // The invoice match may be one supplier's too.
    const bool invoiceMatch = name == QLatin1String("invoice-match");
    // --supplier counts as an arrival option except for the statement and invoice match, which
    // take it themselves; a NULL InvType or QuaType means the option was not given.
    const bool arrivalOptions = (!options.Supplier.isEmpty() && !statement && !invoiceMatch) ||
                                !options.InvType.isNull() || !options.QuaType.isNull();
    if (statement && options.Supplier.trimmed().isEmpty()) {
        problem = S("statement needs --supplier CODE (look-up code or name)");
    } else if (arrivalOptions && !isArrivalDetails(name)) {
        problem = S("--supplier, --inv and --qua apply to arrival-details only");
    } else if (!options.Supplier.isEmpty() && AdminReportParts::supplierIdOf(options.Supplier) < 1) {
        problem = S("no single supplier with the look-up code or name '%1'").arg(options.Supplier);
    } else if (name != QLatin1String("price-history")) {
        if (!options.Ware.isEmpty())
            problem = S("--ware applies to price-history only");
    } else if (options.Ware.trimmed().isEmpty()) {
        problem = S("price-history needs --ware CODE (the goods' code)");
    } else if (wareIdOf(options.Ware) < 1) {
        problem = S("no goods with the code '%1'").arg(options.Ware);
    }
    return problem.isEmpty();
}

QStringList AdminReport::Names()
{
    return {S("plan-tracking"), S("app-tracking"), S("price-history"), S("order-tracking"), S("order-summary"),
            S("arrival-details"), S("arrivals"), S("fund-summary"), S("ageing"), S("statement"), S("summary"),
            S("invoice-match"), S("supplier-score")};
}

bool AdminReport::IsName(const QString &name) { return Names().contains(name); }

bool AdminReport::ParseCompletion(const QString &text, QVariant &completion)
{
    static const QStringList names{S("unfinished"), S("finished"), S("terminated")};
    const int index = names.indexOf(text);
    if (index < 0)
        return false;
    // The position plus one gives 1, 2 or 3, the Completion values the data sets expect.
    completion = index + 1;
    return true;
}

QByteArray AdminReport::ToCsv(const TMemDataSet &ds)
{
    QList<const TField *> fields;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField *f = ds.Fields(i);
        // Hidden fields and the tick column are left out; header and rows use the same list so
        // columns stay aligned.
        if (f->Visible && f->FieldName != QLatin1String("CheckBox"))
            fields << f;
    }
    QString out;
    QStringList cells;
    for (const TField *f : fields)
        cells << csvCell(f->Caption());
    out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int r = 0; r < ds.RecordCount(); ++r) {
        cells.clear();
        for (const TField *f : fields)
            cells << csvCell(cellText(f, ds.ValueAt(r, f->Index())));
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

namespace AdminReportParts {

// A report's conditions reset, then its business-date range and, where it
// has one, its completion; Completion is the row's own completion field.
template <class Where>
void SetPeriod(Where &where, const TAdminReportOptions &options, TField *completion = nullptr)
{
    // An invalid date becomes NULL so that bound is cleared rather than set.
    auto date = [](const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
    where.Reset();
    where.BeginDateFld->SetValue(date(options.From));
    where.EndDateFld->SetValue(date(options.To));
    // Completion is set only for reports passing a completion field; a NULL option leaves it
    // unrestricted.
    if (completion)
        completion->SetValue(options.Completion);
}

} // namespace AdminReportParts

QByteArray AdminReport::Run(const QString &name, const TAdminReportOptions &options)
{
    using AdminReportParts::SetPeriod;
    if (name == QLatin1String("plan-tracking")) {
        TPlanProgress set;
        // Plan tracking filters completion on its arrival field, the other tracking reports on
        // their finished field; the tracking sets open with Query, the rest with OpenWhere.
        SetPeriod(*set.Where(), options, set.Where()->ArriveFld);
        set.Query();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("app-tracking")) {
        TAppProgress set;
        SetPeriod(*set.Where(), options, set.Where()->FinishedFld);
        set.Query();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("order-tracking")) {
        TOrderProgress set;
        SetPeriod(*set.Where(), options, set.Where()->FinishedFld);
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("order-summary")) {
        TOrderWareSums set;
        SetPeriod(*set.Where(), options, set.Where()->FinishedFld);
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (AdminReportParts::isArrivalDetails(name)) {
        TBuyDetails set;
        TBuyWhere *w = set.Where();
        SetPeriod(*w, options);
        // The supplier id is set only when --supplier was given, while InvType and QuaType are set
        // even when NULL, clearing those filters.
        if (!options.Supplier.isEmpty())
            w->SupplierIdFld->SetValue(AdminReportParts::supplierIdOf(options.Supplier));
        w->InvTypeFld->SetValue(options.InvType);
        w->QuaTypeFld->SetValue(options.QuaType);
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("fund-summary")) {
        TShldoutFundSet set;
        SetPeriod(*set.Where(), options);
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("statement")) {
        TShldoutBook set;
        // The statement takes the raw dates; Check has already required a supplier that resolves
        // to one id.
        set.Where()->Set(AdminReportParts::supplierIdOf(options.Supplier), options.From, options.To);
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("ageing")) {
        TPayAgeing set;
        // An invalid --date is passed as NULL, the day left to the data set.
        set.Where()->AsOfDateFld->SetValue(options.Date.isValid() ? QVariant(QDateTime(options.Date, QTime(0, 0)))
                                                                  : QVariant());
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("invoice-match")) {
        TInvMatchSet set;
        SetPeriod(*set.Where(), options);
        if (!options.Supplier.isEmpty())
            set.Where()->SupplierIdFld->SetValue(AdminReportParts::supplierIdOf(options.Supplier));
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("summary")) {
        // The unique_ptr owns the set Make returns; FromKey cannot give Count here because Check
        // rejects that key first.
        const std::unique_ptr<TBuySumSet> set(BuySumObjects::Make(BuySumObjects::FromKey(options.By), nullptr));
        RBuyWhere where;
        if (options.From.isValid())
            where.BeginDate = QDateTime(options.From, QTime(0, 0));
        if (options.To.isValid())
            where.EndDate = QDateTime(options.To, QTime(0, 0));
        set->Search(where);
        return ToCsv(*set->DataSet());
    }
    if (name == QLatin1String("supplier-score")) {
        TSupplierScoreSet set;
        // The same scorePeriod as Check, so the checked period is the one run.
        set.Search(AdminReportParts::scorePeriod(options));
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("price-history")) {
        TInquiryPriceCurve set;
        // The goods id is looked up again by code; Check has ensured it resolves to one row.
        set.OpenRange(wareIdOf(options.Ware), options.From, options.To);
        return ToCsv(*set.DataSet());
    }
    // No branch matched, so the caller gets empty CSV.
    return {};
}
