#include "purchasing/shared/TrackingSupport.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/LikeText.h"
#include "data/Utf8.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "session/CommonSettings.h"

namespace {

QString dateLiteral(const QVariant &date)
{
    const QDateTime dt = date.typeId() == QMetaType::QString ? ParseDateTimeText(date.toString()) : date.toDateTime();
    return Database->SqlDate(dt.date());
}

class TPredicate : public TFilterExpr {
public:
    explicit TPredicate(std::function<bool(const Row &)> f) : f_(std::move(f)) {}
    bool Matches(const Row &row) const override { return f_(row); }

private:
    std::function<bool(const Row &)> f_;
};

} // namespace

bool Tracking::IsEmpty(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

QString Tracking::TConditions::bind(const QVariant &value)
{
    const QString name = prefix_ + QString::number(params_.size() + 1);
    params_.append(DBParam(name, value));
    return QLatin1Char(':') + name;
}

void Tracking::TConditions::DateFrom(const QString &column, const QVariant &date)
{
    if (!IsEmpty(date))
        text_ += S(" and %1>=%2").arg(column, dateLiteral(date));
}

void Tracking::TConditions::DateTo(const QString &column, const QVariant &date)
{
    if (!IsEmpty(date))
        text_ += S(" and %1<=%2").arg(column, dateLiteral(date));
}

void Tracking::TConditions::Key(const QString &column, const QVariant &key)
{
    if (!IsEmpty(key) && VariantToInt(key) >= 1)
        text_ += S(" and %1=%2").arg(column, bind(VariantToInt(key)));
}

void Tracking::TConditions::Contains(const QString &column, const QVariant &text)
{
    if (!IsEmpty(text))
        text_ += S(" and %1 like %2 escape '!'").arg(column, bind(QLatin1Char('%') + LikeLiteral(text.toString()) + QLatin1Char('%')));
}

void Tracking::TConditions::StartsWith(const QString &column, const QVariant &text)
{
    if (!IsEmpty(text))
        text_ += S(" and %1 like %2 escape '!'").arg(column, bind(LikeLiteral(text.toString()) + QLatin1Char('%')));
}

void Tracking::TConditions::Checked(const QString &column, const QVariant &checked)
{
    if (IsEmpty(checked))
        return;
    text_ += checked.toBool() ? S(" and (not %1 is null)").arg(column) : S(" and %1 is null").arg(column);
}

void Tracking::TConditions::Bound(const QString &clause, const QVariant &value)
{
    text_ += S(" and ") + clause.arg(bind(value));
}

QString Tracking::LikePrefix(const QString &text) { return LikeLiteral(text) + QLatin1Char('%'); }

void Tracking::TConditions::Clause(const QString &clause) { text_ += S(" and ") + clause; }

void Tracking::TConditions::Catalogue(const QString &codeColumn, const QVariant &code)
{
    const QString choice = code.isNull() ? QString() : code.toString().trimmed();
    if (choice.isEmpty() || choice == S("sys-all"))
        return;
    if (choice == S("sys-classed"))
        Clause(codeColumn + S(" is not null"));
    else if (choice == S("sys-nulled"))
        Clause(codeColumn + S(" is null"));
    else
        StartsWith(codeColumn, choice);
}

void Tracking::TConditions::CatalogueOfWare(const QString &wareIdColumn, const QVariant &code)
{
    const QString choice = code.isNull() ? QString() : code.toString().trimmed();
    if (choice.isEmpty() || choice == S("sys-all"))
        return;
    // A catalogue that was deleted leaves no goods in it: the join decides.
    const QString classed = S("select cw.Id from ware cw inner join wareclass cc on cw.ClassId=cc.Id");
    if (choice == S("sys-classed"))
        Clause(S("%1 in (%2)").arg(wareIdColumn, classed));
    else if (choice == S("sys-nulled"))
        Clause(S("%1 not in (%2)").arg(wareIdColumn, classed));
    else
        Bound(S("%1 in (%2 where cc.Code like %3 escape '!')").arg(wareIdColumn, classed, S("%1")), LikePrefix(choice));
}

void Tracking::TConditions::AnyStartsWith(const QString &column, const QStringList &prefixes)
{
    QStringList terms;
    for (const QString &p : prefixes)
        if (!p.trimmed().isEmpty())
            terms << S("%1 like %2 escape '!'").arg(column, bind(LikeLiteral(p) + QLatin1Char('%')));
    if (!terms.isEmpty())
        text_ += S(" and (") + terms.join(S(" or ")) + QLatin1Char(')');
}

void Tracking::TConditions::AnyContains(const QStringList &columns, const QVariant &text)
{
    if (IsEmpty(text))
        return;
    QStringList terms;
    for (const QString &c : columns)
        terms << S("%1 like %2 escape '!'").arg(c, bind(QLatin1Char('%') + LikeLiteral(text.toString()) + QLatin1Char('%')));
    text_ += S(" and (") + terms.join(S(" or ")) + QLatin1Char(')');
}

QDate Tracking::DayOf(const QVariant &value) { return DateValue(value).toDateTime().date(); }

QVariant Tracking::DateValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QString) {
        const QDateTime dt = ParseDateTimeText(value.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return value;
}

QVariant Tracking::TDateReader::operator()(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return DateValue(value);
    const QString text = value.toString();
    auto it = seen_.constFind(text);
    if (it == seen_.cend())
        it = seen_.insert(text, DateValue(value));
    return it.value();
}

QVariant Tracking::NumberOrNull(const QVariant &value)
{
    if (value.isNull() || !value.isValid() ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return {};
    return VariantToDouble(value);
}

double Tracking::Remaining(const QVariant &qty, const QVariant &done)
{
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), FormatDecimals(QtyFormat));
}

double Tracking::Remaining(const QVariant &qty, const QVariant &done, int decimals)
{
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), decimals);
}

bool Tracking::KeepForCompletion(const QVariant &choice, double residual, bool terminated)
{
    switch (IsEmpty(choice) ? 0 : VariantToInt(choice)) {
    case 1:
        return residual > 0 && !terminated;
    case 2:
        return residual <= 0 && !terminated;
    case 3:
        return terminated;
    default:
        return true;
    }
}

TFilterExpr::Ptr Tracking::RowFilter(std::function<bool(const TFilterExpr::Row &)> matches)
{
    return std::make_shared<TPredicate>(std::move(matches));
}

TFilterExpr::Ptr Tracking::CatalogueFilter(int index, const QString &code)
{
    if (code.isEmpty() || code == S("sys-all"))
        return nullptr;
    const auto hasCata = [index](const TFilterExpr::Row &row) {
        const QVariant &v = row[size_t(index)];
        return !v.isNull() && !v.toString().isEmpty();
    };
    if (code == S("sys-classed"))
        return RowFilter(hasCata);
    if (code == S("sys-nulled"))
        return RowFilter([hasCata](const TFilterExpr::Row &row) { return !hasCata(row); });
    return RowFilter([index, code](const TFilterExpr::Row &row) {
        return row[size_t(index)].toString().startsWith(code, Qt::CaseInsensitive);
    });
}

void Tracking::ApplyFilter(TMemDataSet &ds, TFilterExpr::Ptr filter)
{
    ds.DisableControls();
    ds.SetFilterExpr(filter);
    ds.SetFiltered(filter != nullptr);
    ds.First();
    ds.EnableControls();
}

void Tracking::BeginRows(TMemDataSet &ds, bool dropFilter)
{
    std::vector<TColumnInfo> columns;
    columns.reserve(size_t(ds.FieldCount()));
    for (int i = 0; i < ds.FieldCount(); ++i)
        columns.push_back({ds.Fields(i)->FieldName, ds.Fields(i)->DataType});
    ds.DisableControls();
    if (dropFilter) {
        ds.SetFiltered(false);
        ds.SetFilterExpr(nullptr);
    }
    ds.BeginLoad(columns);
}

void Tracking::EndRows(TMemDataSet &ds)
{
    ds.EndLoad();
    ds.First();
    ds.EnableControls();
}

void Tracking::ToggleCheck(TMemDataSet &ds, TField *check)
{
    if (!ds.Active() || ds.IsEmpty())
        return;
    ds.Edit();
    check->SetValue(!check->AsBoolean());
    ds.Post();
}

Tracking::TLineSums::TLineSums(const QString &groupedSql)
{
    TMemDataSet ds;
    // The grouped statement is written to be joined: parenthesised.
    Database->OpenQuery(groupedSql.mid(1, groupedSql.size() - 2), {}, ds);
    const int rows = ds.RecordCount();
    const bool second = ds.FieldCount() > 2;
    sums_.reserve(rows);
    TDateReader date;
    for (int r = 0; r < rows; ++r) {
        TSums s{NumberOrNull(ds.ValueAt(r, 1)), second ? date(ds.ValueAt(r, 2)) : QVariant()};
        sums_.insert(VariantToInt(ds.ValueAt(r, 0)), std::move(s));
    }
}

const Tracking::TLineSums::TSums *Tracking::TLineSums::Find(int dlId) const
{
    const auto it = sums_.constFind(dlId);
    return it == sums_.cend() ? nullptr : &it.value();
}

Tracking::TDownstreamSums::TDownstreamSums(const QString &link)
    : ordered_(BillTracking::OrderedByLineSql(link)), arrived_(BillTracking::ArrivedByLineSql(link)),
      inquiries_(BillTracking::InquiriesByLineSql(link))
{
}

double Tracking::TDownstreamSums::Fill(TColumnStore &rows, size_t row, const TLineFields &f, int dlId, int qty,
                                       int decimals) const
{
    auto column = [](const TField *fld) { return size_t(fld->Index()); };
    double lineQty = 0, ordered = 0, arrived = 0;
    rows.Number(row, size_t(qty), lineQty);
    if (const TLineSums::TSums *s = ordered_.Find(dlId)) {
        rows.Set(row, column(f.OrderQty), s->First);
        ordered = VariantToDouble(s->First);
    }
    if (const TLineSums::TSums *s = arrived_.Find(dlId)) {
        rows.Set(row, column(f.ArriveQty), s->First);
        rows.Set(row, column(f.ArrDate), s->Second);
        arrived = VariantToDouble(s->First);
    }
    if (const TLineSums::TSums *s = inquiries_.Find(dlId)) {
        const int count = VariantToInt(s->First);
        if (count > 0)
            rows.SetInt(row, column(f.Inquirys), count);
    }
    const double residual = RoundTo(lineQty - arrived, decimals);
    rows.SetReal(row, column(f.OrderReQty), RoundTo(lineQty - ordered, decimals));
    rows.SetReal(row, column(f.ResidualQty), residual);
    return residual;
}

QString Tracking::DownstreamPlaceholders()
{
    return S("(1=0) as CheckBox, null as Inquirys, null as OrderQty, null as OrderReQty, null as ArriveQty, "
             "null as ResidualQty, null as ArrDate, null as ComFlag");
}

void Tracking::PrepareRows(const TMemDataSet &target, TMemDataSet &rows)
{
    for (int i = 0; i < target.FieldCount(); ++i) {
        const TField *f = target.Fields(i);
        rows.AddField(f->FieldName, f->DataType, f->Size);
    }
}

void Tracking::AdoptRows(TMemDataSet &target, TMemDataSet &rows, TFilterExpr::Ptr filter)
{
    target.DisableControls();
    target.SetFilterExpr(filter);
    target.SetFiltered(filter != nullptr);
    target.AdoptRows(rows);
    target.First();
    target.EnableControls();
}

TFilterExpr::Ptr Tracking::CompletionFilter(const QVariant &choice, int residual, int comId)
{
    if (IsEmpty(choice) || VariantToInt(choice) < 1 || VariantToInt(choice) > 3)
        return nullptr;
    return RowFilter([choice, residual, comId](const TFilterExpr::Row &row) {
        return KeepForCompletion(choice, VariantToDouble(row[size_t(residual)]), !row[size_t(comId)].isNull());
    });
}

bool Tracking::ToggleTerminate(TMemDataSet &ds, TBillKind kind, const TLineFields &f,
                               const std::function<QString(bool terminated)> &flag)
{
    if (!ds.Active() || ds.IsEmpty() || f.dlId->AsInteger() < 1)
        return false;
    const int dlId = f.dlId->AsInteger();
    const bool terminated = BillTracking::ToggleTermination(kind, dlId);
    ds.Edit();
    f.ComId->SetValue(terminated ? QVariant(dlId) : QVariant());
    f.ComFlag->SetValue(flag(terminated));
    ds.Post();
    return terminated;
}
