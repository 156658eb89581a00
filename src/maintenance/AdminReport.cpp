#include "maintenance/AdminReport.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Utf8.h"
#include "purchasing/AppProgress.h"
#include "purchasing/BuyDetails.h"
#include "purchasing/BuySet.h"
#include "purchasing/InquiryPriceCurve.h"
#include "purchasing/OrderProgress.h"
#include "purchasing/OrderWareSums.h"
#include "purchasing/PlanProgress.h"

#include <QDateTime>

namespace {

QString csvCell(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString cellText(const TField *f, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (f->DataType) {
    case TFieldType::Integer:
        return QString::number(VariantToInt(v));
    case TFieldType::Float:
    case TFieldType::Currency:
        return QString::number(VariantToDouble(v), 'g', 15);
    case TFieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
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
    return ds.RecordCount() == 1 ? VariantToInt(ds.ValueAt(0, 0)) : 0;
}

} // namespace

bool AdminReport::Check(const QString &name, const TAdminReportOptions &options, QString &problem)
{
    problem.clear();
    if (name != QLatin1String("price-history")) {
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
            S("arrivals")};
}

bool AdminReport::IsName(const QString &name) { return Names().contains(name); }

bool AdminReport::ParseCompletion(const QString &text, QVariant &completion)
{
    static const QStringList names{S("unfinished"), S("finished"), S("terminated")};
    const int index = names.indexOf(text);
    if (index < 0)
        return false;
    completion = index + 1;
    return true;
}

QByteArray AdminReport::ToCsv(const TMemDataSet &ds)
{
    QList<const TField *> fields;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField *f = ds.Fields(i);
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
    auto date = [](const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
    where.Reset();
    where.BeginDateFld->SetValue(date(options.From));
    where.EndDateFld->SetValue(date(options.To));
    if (completion)
        completion->SetValue(options.Completion);
}

} // namespace AdminReportParts

QByteArray AdminReport::Run(const QString &name, const TAdminReportOptions &options)
{
    using AdminReportParts::SetPeriod;
    if (name == QLatin1String("plan-tracking")) {
        TPlanProgress set;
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
    if (name == QLatin1String("arrivals")) {
        TBuyDetails set;
        SetPeriod(*set.Where(), options);
        set.OpenWhere();
        return ToCsv(*set.DataSet());
    }
    if (name == QLatin1String("price-history")) {
        TInquiryPriceCurve set;
        set.OpenRange(wareIdOf(options.Ware), options.From, options.To);
        return ToCsv(*set.DataSet());
    }
    return {};
}
