/*
 * Shared helpers for the purchasing tracking views. TConditions builds a SQL where-tail by
 * appending " and …" terms, binding values as numbered parameters, and skipping a term when its
 * input is empty. Other helpers filter, load and toggle rows of an in-memory dataset. TLineColumns
 * maps source column names to indexes, and TLineSums and TDownstreamSums hold grouped downstream
 * totals keyed by line id. MoveLine uses all of these to copy one source row into a tracking row,
 * converting types and computing remaining quantities.
 */
#include "purchasing/TrackingSupport.h"

#include "session/CommonSettings.h"
#include "purchasing/BillRecord.h"
#include "purchasing/BillTracking.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/LikeText.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// A string is parsed with ParseDateTimeText, and anything else goes through toDateTime. Only the
// date part is written into the SQL, as a literal rather than a bound parameter.
QString dateLiteral(const QVariant &date)
{
    const QDateTime dt = date.typeId() == QMetaType::QString ? ParseDateTimeText(date.toString()) : date.toDateTime();
    return Database->SqlDate(dt.date());
}

// Wraps any callable as a filter expression, so a lambda can serve as a dataset filter.
class TPredicate : public TFilterExpr {
public:
    explicit TPredicate(std::function<bool(const Row &)> f) : f_(std::move(f)) {}
    bool Matches(const Row &row) const override { return f_(row); }

private:
    std::function<bool(const Row &)> f_;
};

} // namespace

// Null, invalid, or a string that is blank after trimming. A number such as 0 is not empty.
bool Tracking::IsEmpty(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

// Parameter names come from the count already bound. With prefix_ "p" and two params, this binds
// "p3" and returns ":p3", so the order of calls fixes the names.
QString Tracking::TConditions::bind(const QVariant &value)
{
    const QString name = prefix_ + QString::number(params_.size() + 1);
    params_.append(DBParam(name, value));
    return QLatin1Char(':') + name;
}

// Inclusive lower bound. DateTo gives the matching inclusive upper bound.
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

// Only keys of 1 or more filter. A 0 or negative key adds no condition.
void Tracking::TConditions::Key(const QString &column, const QVariant &key)
{
    if (!IsEmpty(key) && VariantToInt(key) >= 1)
        text_ += S(" and %1=%2").arg(column, bind(VariantToInt(key)));
}

// LikeLiteral is paired with "escape '!'" so the typed text matches literally, and it is wrapped
// as %text%.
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

// Tri-state: empty adds nothing, true requires a value, false requires NULL.
void Tracking::TConditions::Checked(const QString &column, const QVariant &checked)
{
    if (IsEmpty(checked))
        return;
    text_ += checked.toBool() ? S(" and (not %1 is null)").arg(column) : S(" and %1 is null").arg(column);
}

// The clause must carry a %1 placeholder, which receives the bound parameter name.
void Tracking::TConditions::Bound(const QString &clause, const QVariant &value)
{
    text_ += S(" and ") + clause.arg(bind(value));
}

QString Tracking::LikePrefix(const QString &text) { return LikeLiteral(text) + QLatin1Char('%'); }

// Appended as written, with no binding and no empty check.
void Tracking::TConditions::Clause(const QString &clause) { text_ += S(" and ") + clause; }

// Blank prefixes are dropped. If none remain, no term is added. The or-terms are parenthesised so
// they cannot loosen the preceding " and " terms.
void Tracking::TConditions::AnyStartsWith(const QString &column, const QStringList &prefixes)
{
    QStringList terms;
    for (const QString &p : prefixes)
        if (!p.trimmed().isEmpty())
            terms << S("%1 like %2 escape '!'").arg(column, bind(LikeLiteral(p) + QLatin1Char('%')));
    if (!terms.isEmpty())
        text_ += S(" and (") + terms.join(S(" or ")) + QLatin1Char(')');
}

// Each column gets its own parameter with the same %text% value, so two columns bind two
// parameters.
void Tracking::TConditions::AnyContains(const QStringList &columns, const QVariant &text)
{
    if (IsEmpty(text))
        return;
    QStringList terms;
    for (const QString &c : columns)
        terms << S("%1 like %2 escape '!'").arg(c, bind(QLatin1Char('%') + LikeLiteral(text.toString()) + QLatin1Char('%')));
    text_ += S(" and (") + terms.join(S(" or ")) + QLatin1Char(')');
}

// A string that does not parse yields null. A QDate becomes midnight of that day. Other types pass
// through unchanged.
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

// Each distinct date string is parsed once and cached in seen_. Non-strings are converted every
// time, without caching.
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

// Null stays null. Any other value becomes a double.
QVariant Tracking::NumberOrNull(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QVariant() : QVariant(VariantToDouble(value));
}

// Rounded to the decimals of QtyFormat. For example, qty 10, done 3.3333 and 2 decimals give 6.67.
double Tracking::Remaining(const QVariant &qty, const QVariant &done)
{
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), FormatDecimals(QtyFormat));
}

double Tracking::Remaining(const QVariant &qty, const QVariant &done, int decimals)
{
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), decimals);
}

// Choice 1 keeps open lines with quantity left, 2 keeps lines fully received and not terminated, 3
// keeps terminated lines, and anything else, or empty, keeps every line. For example, residual 0
// and not terminated passes choice 2 but not choice 1.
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

// An empty code or "sys-all" returns nullptr, meaning no filter. "sys-classed" keeps rows with a
// catalogue value, and "sys-nulled" keeps rows without one. Any other code keeps rows whose value
// starts with it, ignoring case.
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

// A nullptr filter turns filtering off. Controls stay disabled while the filter changes and the
// cursor returns to the first visible row.
void Tracking::ApplyFilter(TMemDataSet &ds, TFilterExpr::Ptr filter)
{
    ds.DisableControls();
    ds.SetFilterExpr(filter);
    ds.SetFiltered(filter != nullptr);
    ds.First();
    ds.EnableControls();
}

// The column list is taken from the dataset's current fields, so the loaded rows keep its layout.
// It must be followed by EndRows, which re-enables controls.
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

// No-op without a current row. Otherwise the flag is flipped inside an Edit/Post pair.
void Tracking::ToggleCheck(TMemDataSet &ds, TField *check)
{
    if (!ds.Active() || ds.IsEmpty())
        return;
    ds.Edit();
    check->SetValue(!check->AsBoolean());
    ds.Post();
}

// Each index is looked up by name and is -1 when the source lacks the column. The downstream ones
// read the "…1" names that DownstreamPlaceholders also produces.
Tracking::TLineColumns::TLineColumns(const TMemDataSet &src)
{
    auto col = [&src](const QString &name) {
        const TField *f = src.FindField(name);
        return f ? f->Index() : -1;
    };
    BillId = col(S("BillId"));
    Code = col(S("Code"));
    BizDate = col(S("BizDate"));
    DeptId = col(S("DeptId"));
    DeptName = col(S("DeptName"));
    TimeLimit = col(S("TimeLimit"));
    Note = col(S("Note"));
    dlId = col(S("dlId"));
    WareId = col(S("WareId"));
    CataCode = col(S("CataCode"));
    CataName = col(S("CataName"));
    for (int i = 0; i < 12; ++i)
        WareS[i] = col(WareTextName(i));
    WareColor = col(S("WareColor"));
    WareSize = col(S("WareSize"));
    WareProp = col(S("WareProp"));
    Price = col(S("Price"));
    Qty = col(S("Qty"));
    Inquirys = col(S("Inquirys1"));
    OrderQty = col(S("OrdQty1"));
    ArriveQty = col(S("ArrQty1"));
    ArrDate = col(S("ArrDate1"));
    ComId = col(S("ComId"));
    dlNote = col(S("dlNote"));
    BillMan = col(S("Billman"));
    BillTime = col(S("BillTime"));
    CheckMan = col(S("Checkman"));
    CheckTime = col(S("CheckTime"));
}

// The parentheses are stripped by dropping the first and last characters, so "(select …)" runs as
// "select …". Column 0 is the line id, column 1 the first value, and column 2 the second value, if
// present.
Tracking::TLineSums::TLineSums(const QString &groupedSql)
{
    TMemDataSet ds;
    // The grouped statement is written to be joined: parenthesised.
    Database->OpenQuery(groupedSql.mid(1, groupedSql.size() - 2), {}, ds);
    const int rows = ds.RecordCount();
    const bool second = ds.FieldCount() > 2;
    sums_.reserve(rows);
    for (int r = 0; r < rows; ++r)
        sums_.insert(VariantToInt(ds.ValueAt(r, 0)), {ds.ValueAt(r, 1), second ? ds.ValueAt(r, 2) : QVariant()});
}

// A line with no sums leaves the row untouched. A negative target index skips that value.
void Tracking::TLineSums::Fill(TMemDataSet::Row &row, int dlId, int first, int second) const
{
    const auto it = sums_.constFind(dlId);
    if (it == sums_.cend())
        return;
    if (first >= 0)
        row[size_t(first)] = it->first;
    if (second >= 0)
        row[size_t(second)] = it->second;
}

// The three grouped queries run once, here. Fill then only looks up per row.
Tracking::TDownstreamSums::TDownstreamSums(const QString &link)
    : ordered_(BillTracking::OrderedByLineSql(link)), arrived_(BillTracking::ArrivedByLineSql(link)),
      inquiries_(BillTracking::InquiriesByLineSql(link))
{
}

// Orders give only a quantity, arrivals give a quantity and date, and inquiries give a count.
void Tracking::TDownstreamSums::Fill(TMemDataSet::Row &row, const TLineColumns &c) const
{
    const int dlId = VariantToInt(row[size_t(c.dlId)]);
    ordered_.Fill(row, dlId, c.OrderQty);
    arrived_.Fill(row, dlId, c.ArriveQty, c.ArrDate);
    inquiries_.Fill(row, dlId, c.Inquirys);
}

// Null columns under the downstream names, for statements whose sums come later from
// TDownstreamSums.
QString Tracking::DownstreamPlaceholders()
{
    return S("null as OrdQty1, null as ArrQty1, null as ArrDate1, null as Inquirys1");
}

// Strings and nulls are moved out, leaving the source value moved-from. Other types are converted.
QVariant Tracking::TakeText(QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.isNull() ? std::move(v) : QVariant(v.toString());
}

QVariant Tracking::TakeInteger(QVariant &v)
{
    return v.typeId() == QMetaType::Int || v.isNull() ? std::move(v) : QVariant(VariantToInt(v));
}

// Consumes the source row s: many of its values are moved out, so s must not be read afterwards.
// OrderReQty is Qty minus OrderQty, while the residual comes from the caller.
void Tracking::MoveLine(TMemDataSet::Row &row, TMemDataSet::Row &s, const TLineFields &f, const TLineColumns &c,
                        TDateReader &date, int decimals, double residual)
{
    auto set = [&row](const TField *fld, QVariant v) { row[size_t(fld->Index())] = std::move(v); };
    auto v = [&s](int index) -> QVariant & { return s[size_t(index)]; };
    set(f.BillId, TakeInteger(v(c.BillId)));
    set(f.Code, TakeText(v(c.Code)));
    set(f.BizDate, date(v(c.BizDate)));
    set(f.DeptId, TakeInteger(v(c.DeptId)));
    set(f.DeptName, TakeText(v(c.DeptName)));
    set(f.TimeLimit, date(v(c.TimeLimit)));
    set(f.Note, TakeText(v(c.Note)));
    set(f.dlId, TakeInteger(v(c.dlId)));
    set(f.Ware.WareId, TakeInteger(v(c.WareId)));
    set(f.Ware.CataCode, TakeText(v(c.CataCode)));
    set(f.Ware.CataName, TakeText(v(c.CataName)));
    for (int i = 0; i < 12; ++i)
        set(f.Ware.WareS[i], TakeText(v(c.WareS[i])));
    set(f.Ware.WareColor, TakeText(v(c.WareColor)));
    set(f.Ware.WareSize, TakeText(v(c.WareSize)));
    set(f.Ware.WareProp, TakeText(v(c.WareProp)));
    set(f.Price, NumberOrNull(v(c.Price)));
    // An inquiry count of zero or none is stored as null, so it shows blank.
    const int inquirys = VariantToInt(v(c.Inquirys));
    set(f.Inquirys, inquirys > 0 ? QVariant(inquirys) : QVariant());
    set(f.OrderQty, NumberOrNull(v(c.OrderQty)));
    set(f.OrderReQty, Remaining(v(c.Qty), v(c.OrderQty), decimals));
    set(f.ArriveQty, NumberOrNull(v(c.ArriveQty)));
    set(f.ResidualQty, residual);
    set(f.ArrDate, date(v(c.ArrDate)));
    set(f.ComId, TakeInteger(v(c.ComId)));
    set(f.dlNote, TakeText(v(c.dlNote)));
    set(f.BillMan, TakeText(v(c.BillMan)));
    set(f.BillTime, date(v(c.BillTime)));
    set(f.CheckMan, TakeText(v(c.CheckMan)));
    set(f.CheckTime, date(v(c.CheckTime)));
}

// Needs a current row with a line id of 1 or more, else false. The database toggle runs first,
// then the row records it: ComId holds the line id when terminated, and the caller's flag text
// goes to ComFlag.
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
