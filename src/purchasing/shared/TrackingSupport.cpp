/*
 * Helpers shared by the tracking sets. TConditions grows a clause text and its parameter list
 * together. The row filters wrap predicates over loaded rows, while BeginRows/EndRows and
 * AdoptRows bracket loading with controls off. TLineSums reads one grouped statement into a
 * private set indexed by TRowsByKey, and TDownstreamSums combines three of them to fill a tracking
 * row's ordered, arrived and inquiry columns.
 */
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

#include <algorithm>

namespace {

QString dateLiteral(const QVariant &date)
{
    // A date held as text is parsed first; any other type is read as a date-time. Only the day
    // goes into the statement, as a literal rather than a parameter.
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
    // Text of only spaces counts as empty, so a blank condition field adds no clause.
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

QString Tracking::TConditions::bind(const QVariant &value)
{
    // Names are the prefix plus a 1-based count, so the first bind gives ":t1" and the next ":t2".
    // Two TConditions in one statement need different prefixes, or their names collide.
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
    // Keys of 0, below 0 or NULL add nothing, so 0 means "no choice". For example, key "5" as the
    // first bind gives " and m.SupplierId=:t1" with 5 bound.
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
    // Any non-empty value decides between the two clauses by its boolean value.
    text_ += checked.toBool() ? S(" and (not %1 is null)").arg(column) : S(" and %1 is null").arg(column);
}

void Tracking::TConditions::Bound(const QString &clause, const QVariant &value)
{
    // The clause must hold exactly one %1, which takes the parameter name; everything else in it
    // is the caller's own text.
    text_ += S(" and ") + clause.arg(bind(value));
}

QString Tracking::LikePrefix(const QString &text) { return LikeLiteral(text) + QLatin1Char('%'); }

void Tracking::TConditions::Clause(const QString &clause) { text_ += S(" and ") + clause; }

void Tracking::TConditions::Catalogue(const QString &codeColumn, const QVariant &code)
{
    // The choice is trimmed, so " sys-all " also restricts nothing.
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
    // Blank prefixes are skipped, each kept prefix binds its own parameter, and if all are blank
    // no condition is added.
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
    // Each column binds its own copy of the same pattern, so three columns use three parameters.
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
        // Text that does not parse gives NULL rather than an invalid date-time.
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
    // Each distinct text is parsed once per reader, and the cache lives as long as the reader.
    auto it = seen_.constFind(text);
    if (it == seen_.cend())
        it = seen_.insert(text, DateValue(value));
    return it.value();
}

QVariant Tracking::NumberOrNull(const QVariant &value)
{
    // Blank text maps to NULL, keeping an untyped float field apart from an entered 0.
    if (value.isNull() || !value.isValid() ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return {};
    return VariantToDouble(value);
}

double Tracking::Remaining(const QVariant &qty, const QVariant &done)
{
    // The decimals come from the quantity display format, so the result matches what the grid
    // shows.
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), FormatDecimals(QtyFormat));
}

double Tracking::Remaining(const QVariant &qty, const QVariant &done, int decimals)
{
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), decimals);
}

bool Tracking::KeepForCompletion(const QVariant &choice, double residual, bool terminated)
{
    return KeepForCompletion(CompletionChoice(choice), residual, terminated);
}

int Tracking::CompletionChoice(const QVariant &choice) { return IsEmpty(choice) ? 0 : VariantToInt(choice); }

bool Tracking::KeepForCompletion(int choice, double residual, bool terminated)
{
    // Choice 1 keeps lines still due and not terminated. Choice 2 keeps lines with 0 or less
    // remaining (an over-delivery of -2 included) and not terminated. Choice 3 keeps terminated
    // lines whatever remains. 0 and any other value keep all.
    switch (choice) {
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
    // A null filter means every row. Unlike Catalogue, the code is not trimmed here, and branch
    // matching ignores case.
    if (code.isEmpty() || code == S("sys-all"))
        return nullptr;
    const auto hasCata = [index](const TFilterExpr::Row &row) {
        const QVariant &v = row[size_t(index)];
        // A catalogue counts as set only when it is neither NULL nor empty text.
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
    // The filter flag follows the expression, so passing null turns filtering off instead of
    // filtering with nothing.
    ds.SetFiltered(filter != nullptr);
    // Controls stay off while the filter changes, and the set moves to its first visible row
    // before they return.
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
        // Filtering is switched off before the expression is cleared, so a filtered set never runs
        // with a null expression.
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
    // With no current row, nothing is edited.
    if (!ds.Active() || ds.IsEmpty())
        return;
    ds.Edit();
    check->SetValue(!check->AsBoolean());
    ds.Post();
}

void Tracking::TRowsByKey::Build(const TColumnStore &rows, size_t keyColumn)
{
    dense_.clear();
    // Both lookups are cleared, so a rebuild never keeps keys from an earlier result.
    hash_.clear();
    const size_t count = rows.RowCount();
    std::vector<std::pair<int, int>> keyed; // key, row
    keyed.reserve(count);
    int lowest = 0, highest = 0;
    for (size_t r = 0; r < count; ++r) {
        int key = 0;
        // Rows whose key column does not read as an integer (NULL) are left out.
        if (!rows.Integer(r, keyColumn, key))
            continue;
        keyed.emplace_back(key, int(r));
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
    if (keyed.empty())
        return;
    // Ids count up from 1, so a table up to the highest id is seldom much
    // larger than the rows; far apart or negative ids go into a hash.
    if (lowest >= 0 && size_t(highest) < 4 * count + 1024) {
        dense_.assign(size_t(highest) + 1, -1);
        for (const auto &[key, row] : keyed)
            dense_[size_t(key)] = row;
    } else {
        hash_.reserve(qsizetype(keyed.size()));
        for (const auto &[key, row] : keyed)
            hash_.insert(key, row);
    }
}

Tracking::TLineSums::TLineSums(const QString &groupedSql, unsigned figures)
{
    // The columns by name, each read in its own type.
    ds_.AddField(S("L"), TFieldType::Integer);
    const struct {
        TFigure Figure;
        int Slot;
        const char *Name;
        TFieldType Type;
    } columns[] = {{Qty, kQ, "Q", TFieldType::Float},
                   {Count, kN, "N", TFieldType::Integer},
                   {Date, kD, "D", TFieldType::DateTime},
                   {Fund, kF, "F", TFieldType::Float}};
    for (const auto &c : columns)
        if (figures & c.Figure) {
            // Each selected figure records the column it lands in; L is always column 0, and
            // unselected slots stay kNone.
            column_[c.Slot] = size_t(ds_.FieldCount());
            ds_.AddField(S(c.Name), c.Type);
        }
    const bool joinable = groupedSql.startsWith(QLatin1Char('('));
    // A parenthesised statement loses its outer brackets: "(select ...)" runs as "select ...".
    Database->OpenQuery(joinable ? groupedSql.mid(1, groupedSql.size() - 2) : groupedSql, {}, ds_);
    store_ = &ds_.LoadedColumns();
    // The index is built on column 0, the line Id L.
    rows_.Build(*store_, 0);
}

Tracking::TDownstreamSums::TDownstreamSums(const QString &link)
    : ordered_(BillTracking::OrderedByLineSql(link), TLineSums::Qty),
      arrived_(BillTracking::ArrivedByLineSql(link), TLineSums::Qty | TLineSums::Date),
      inquiries_(BillTracking::InquiriesByLineSql(link), TLineSums::Count)
{
}

double Tracking::TDownstreamSums::Fill(TColumnStore &rows, size_t row, const TLineFields &f, int dlId, int qty,
                                       int decimals) const
{
    // Column positions come from F's fields, so F must describe the set that owns these rows.
    auto column = [](const TField *fld) { return size_t(fld->Index()); };
    double lineQty = 0, ordered = 0, arrived = 0;
    rows.Number(row, size_t(qty), lineQty);
    // The column is written only when a downstream row exists and its quantity is not NULL.
    // Otherwise ordered stays 0 for the arithmetic below.
    if (const int s = ordered_.Find(dlId); s >= 0 && ordered_.QtyOf(s, ordered))
        rows.SetReal(row, column(f.OrderQty), ordered);
    if (const int s = arrived_.Find(dlId); s >= 0) {
        if (arrived_.QtyOf(s, arrived))
            rows.SetReal(row, column(f.ArriveQty), arrived);
        if (const QDateTime *date = arrived_.DateOf(s); date && date->isValid())
            rows.SetDateTime(row, column(f.ArrDate), *date);
    }
    int count = 0;
    if (const int s = inquiries_.Find(dlId); s >= 0 && inquiries_.CountOf(s, count) && count > 0)
        rows.SetInt(row, column(f.Inquirys), count);
    // For example, line quantity 100, ordered 60 and arrived 40 with 2 decimals give OrderReQty 40
    // and ResidualQty 60, and 60 is returned.
    const double residual = RoundTo(lineQty - arrived, decimals);
    rows.SetReal(row, column(f.OrderReQty), RoundTo(lineQty - ordered, decimals));
    rows.SetReal(row, column(f.ResidualQty), residual);
    return residual;
}

QString Tracking::DownstreamPlaceholders()
{
    // CheckBox is (1=0), so every row starts unticked; the other columns are NULL until Fill
    // writes them.
    return S("(1=0) as CheckBox, null as Inquirys, null as OrderQty, null as OrderReQty, null as ArriveQty, "
             "null as ResidualQty, null as ArrDate, null as ComFlag");
}

void Tracking::PrepareRows(const TMemDataSet &target, TMemDataSet &rows)
{
    for (int i = 0; i < target.FieldCount(); ++i) {
        const TField *f = target.Fields(i);
        // Name, type and size are copied, so the statement's columns must be named after Target's
        // fields.
        rows.AddField(f->FieldName, f->DataType, f->Size);
    }
}

void Tracking::AdoptRows(TMemDataSet &target, TMemDataSet &rows, TFilterExpr::Ptr filter)
{
    target.DisableControls();
    target.SetFilterExpr(filter);
    target.SetFiltered(filter != nullptr);
    // The rows move to Target together, and the given filter replaces any earlier one.
    target.AdoptRows(rows);
    target.First();
    target.EnableControls();
}

TFilterExpr::Ptr Tracking::CompletionFilter(const QVariant &choice, int residual, int comId)
{
    const int kept = CompletionChoice(choice);
    // Outside 1..3 no filter is built, so "all" costs nothing per row.
    if (kept < 1 || kept > 3)
        return nullptr;
    return RowFilter([kept, residual, comId](const TFilterExpr::Row &row) {
        double rest = 0; // NULL counts 0
        row.Number(size_t(residual), rest);
        // A line counts as terminated when its ComId is not NULL, matching what ToggleTerminate
        // writes.
        return KeepForCompletion(kept, rest, !row.IsNull(size_t(comId)));
    });
}

bool Tracking::ToggleTerminate(TMemDataSet &ds, TBillKind kind, const TLineFields &f,
                               const std::function<QString(bool terminated)> &flag)
{
    // A line Id below 1 means the row has no line to terminate.
    if (!ds.Active() || ds.IsEmpty() || f.dlId->AsInteger() < 1)
        return false;
    const int dlId = f.dlId->AsInteger();
    // The database is toggled first; the row then takes ComId = dlId or NULL according to the
    // result.
    const bool terminated = BillTracking::ToggleTermination(kind, dlId);
    ds.Edit();
    f.ComId->SetValue(terminated ? QVariant(dlId) : QVariant());
    f.ComFlag->SetValue(flag(terminated));
    ds.Post();
    return terminated;
}
