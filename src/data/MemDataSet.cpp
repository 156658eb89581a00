/*
 * Keeps a dataset's rows in a column store and shows them through a view. The view is a list of
 * store row numbers that passes the deleted flags and the filter, sorted by the sort keys.
 * Navigation, bookmarks and edits work on view positions, and an edit goes into a one-row buffer
 * until Post writes it to the store. Loading runs BeginLoad, then row appends, then EndLoad, which
 * builds the view. Bound views hear of changes through signals; while disabled_ is set these are
 * held as one pending reset, which EnableControls sends.
 */
#include "data/MemDataSet.h"

#include "data/Exceptions.h"

#include <QThreadPool>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

TMemDataSet::TMemDataSet(QObject *parent) : QObject(parent) {}

TMemDataSet::~TMemDataSet() { releaseRows(); }

void TMemDataSet::releaseRows()
{
    view_.clear();
    viewFiltered_ = false;
    if (store_.RowCount() >= kReleaseInBackgroundFrom) {
        // Freeing the texts of a few hundred thousand rows takes a while.
        // Nothing refers to these rows any more, so a pool thread frees them
        // while the screen goes on.
        auto released = std::make_shared<TColumnStore>();
        // The swap empties store_ at once, so the old rows now live only in the shared pointer the
        // task owns.
        released->Swap(store_);
        // The allocator keeps what was freed for later; a list read anew
        // while these rows were being freed could not reuse it, so every
        // reopening would add the whole list again. The freed pages go back
        // to the system instead.
        QThreadPool::globalInstance()->start([released = std::move(released)]() mutable {
            // Dropping the last reference frees the rows on the pool thread.
            released.reset();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        });
    }
    deleted_.clear();
    // clear alone keeps the flag vector's capacity; shrink_to_fit returns that memory too.
    deleted_.shrink_to_fit();
    // The store is recreated empty with the current field types, ready for new rows.
    resetStore();
}

void TMemDataSet::resetStore()
{
    std::vector<TFieldType> types;
    types.reserve(fields_.size());
    for (const auto &f : fields_)
        types.push_back(f->DataType);
    store_.Reset(types);
}

TField *TMemDataSet::AddField(const QString &name, TFieldType type, int size, bool visible,
                              const QString &displayLabel)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("数据集已打开,不能再添加字段: %1").arg(name));
    // Fields that BeginLoad made automatically are dropped when a field is first added by hand, so
    // the defined set replaces them.
    if (autoFields_)
        ClearFields();
    if (FindField(name))
        throw EDatabaseError(QStringLiteral("字段重复: %1").arg(name));
    // The field's index is its position in fields_, which is also its column in the store.
    auto field = std::make_unique<TField>(this, int(fields_.size()), name, type, size);
    field->Visible = visible;
    field->DisplayLabel = displayLabel;
    fields_.push_back(std::move(field));
    return fields_.back().get();
}

void TMemDataSet::ClearFields()
{
    if (Active())
        Close();
    fields_.clear();
    autoFields_ = false;
}

TField *TMemDataSet::FindField(const QString &name) const
{
    for (const auto &f : fields_)
        if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TMemDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return f;
    throw EDatabaseError(QStringLiteral("字段不存在: %1").arg(name));
}

QStringList TMemDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : fields_)
        names << f->FieldName;
    return names;
}

void TMemDataSet::CreateDataSet()
{
    Close();
    resetStore();
    deleted_.clear();
    state_ = State::Browse;
    rebuildView(nullptr);
    notifyReset();
}

void TMemDataSet::Close()
{
    // Already closed with no rows: nothing to release and no reset signal.
    if (state_ == State::Inactive && store_.RowCount() == 0)
        return;
    state_ = State::Inactive;
    releaseRows();
    buffer_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    // Automatic fields came from the last load, so they go with its rows.
    if (autoFields_) {
        fields_.clear();
        autoFields_ = false;
    }
    notifyReset();
}

void TMemDataSet::EmptyDataSet()
{
    requireActive();
    state_ = State::Browse;
    buffer_.clear();
    releaseRows();
    cur_ = -1;
    eof_ = bof_ = true;
    notifyReset();
}

std::vector<int> TMemDataSet::BeginLoad(const std::vector<TColumnInfo> &columns)
{
    Close();
    std::vector<int> targets(columns.size(), -1);
    // Without fields, one is made per column, named Column<n> (1-based) when the name is empty or
    // repeats; a second "Id" in column 3 becomes Column3. With fields defined, each field takes
    // the first column of its name. Other columns map to -1, and a field with no column throws.
    if (fields_.empty()) {
        for (size_t i = 0; i < columns.size(); ++i) {
            QString name = columns[i].Name;
            if (name.isEmpty() || FindField(name))
                name = QStringLiteral("Column%1").arg(i + 1);
            fields_.push_back(std::make_unique<TField>(this, int(fields_.size()), name, columns[i].Type, 0));
            targets[i] = int(i);
        }
        autoFields_ = true;
    } else {
        std::vector<bool> filled(fields_.size(), false);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (const TField *f = FindField(columns[i].Name)) {
                if (!filled[size_t(f->Index())]) {
                    targets[i] = f->Index();
                    filled[size_t(f->Index())] = true;
                }
            }
        }
        for (size_t f = 0; f < fields_.size(); ++f)
            if (!filled[f])
                throw EDatabaseError(QStringLiteral("字段不在查询结果中: %1").arg(fields_[f]->FieldName));
    }
    resetStore();
    deleted_.clear();
    state_ = State::Browse;
    return targets;
}

TMemDataSet::Row TMemDataSet::NewLoadedRow()
{
    // Reuses the row handed back by the last AppendLoadedRow, so a load does not allocate a vector
    // for each row.
    if (spare_.size() == fields_.size())
        return std::move(spare_);
    return Row(fields_.size());
}

void TMemDataSet::AppendLoadedRow(Row &&row)
{
    if (store_.ColumnCount() != fields_.size())
        resetStore();
    store_.AppendRow(row); // leaves the cells NULL
    // Exactly one deleted flag per store row, since rowVisible indexes deleted_ by store row.
    deleted_.push_back(0);
    if (row.size() == fields_.size())
        spare_ = std::move(row);
}

size_t TMemDataSet::AppendLoadedRows(size_t count)
{
    if (store_.ColumnCount() != fields_.size())
        resetStore();
    // Flags grow by Count to stay one per store row.
    deleted_.resize(deleted_.size() + count, 0);
    return store_.AppendRows(count);
}

void TMemDataSet::EndLoad()
{
    // The spare row is freed once loading ends.
    spare_ = Row();
    rebuildView(nullptr);
    notifyReset();
}

void TMemDataSet::AdoptRows(TMemDataSet &from)
{
    // Only the number and types of fields must agree; names are not compared.
    if (from.fields_.size() != fields_.size())
        throw EDatabaseError(QStringLiteral("字段不一致"));
    for (size_t i = 0; i < fields_.size(); ++i)
        if (from.fields_[i]->DataType != fields_[i]->DataType)
            throw EDatabaseError(QStringLiteral("字段不一致: %1").arg(fields_[i]->FieldName));
    DisableControls(); // bound views are told once, at the end
    buffer_.clear();
    releaseRows();
    // releaseRows has just emptied store_, so From receives an empty store, and its Close leaves
    // it closed.
    store_.Swap(from.store_);
    deleted_.swap(from.deleted_);
    from.deleted_.clear();
    from.Close();
    state_ = State::Browse;
    rebuildView(nullptr);
    notifyReset();
    EnableControls();
}

void TMemDataSet::requireActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("数据集未打开"));
}

bool TMemDataSet::rowVisible(uint32_t row) const
{
    if (deleted_[row])
        return false;
    return !(filtered_ && filter_) || filter_->Matches(TRowRef(store_, row));
}

// keepCurrent is a bookmark, the store row plus one, so store row 0 is 1 and nullptr means none.
void TMemDataSet::rebuildView(const void *keepCurrent)
{
    view_.clear();
    const size_t n = store_.RowCount();
    view_.reserve(n);
    for (size_t r = 0; r < n; ++r)
        if (rowVisible(uint32_t(r)))
            view_.push_back(uint32_t(r));
    // Records whether this view reflects a filter, which narrowView relies on.
    viewFiltered_ = filtered_ && filter_;
    sortView();
    // Without a bookmark, or when its row is no longer in the view, the first row becomes current.
    cur_ = view_.empty() ? -1 : 0;
    if (keepCurrent) {
        const auto it = std::find(view_.begin(), view_.end(), uint32_t(quintptr(keepCurrent) - 1));
        if (it != view_.end())
            cur_ = int(it - view_.begin());
    }
    bof_ = true;
    eof_ = view_.empty();
}

void TMemDataSet::narrowView()
{
    // The rows outside the view failed the wider filter and were not changed
    // since (only shown rows are edited), so they fail this one too. The
    // order of the view stays as it is.
    const TBookmark keep = Bookmark();
    std::vector<uint32_t> kept;
    kept.reserve(view_.size());
    for (const uint32_t r : view_)
        if (rowVisible(r))
            kept.push_back(r);
    view_.swap(kept);
    viewFiltered_ = true;
    cur_ = view_.empty() ? -1 : 0;
    if (keep) {
        const auto it = std::find(view_.begin(), view_.end(), uint32_t(quintptr(keep) - 1));
        if (it != view_.end())
            cur_ = int(it - view_.begin());
    }
    bof_ = true;
    eof_ = view_.empty();
}

// A narrowing change only refilters the current view, keeping its order, instead of rescanning the
// store and sorting again.
void TMemDataSet::applyFilterChange(bool narrowing)
{
    if (!filtered_ || !Active())
        return;
    CheckBrowseMode();
    if (narrowing && viewFiltered_ && filter_)
        narrowView();
    else
        rebuildView(Bookmark());
    notifyReset();
}

namespace {

// Nulls come first and equal each other. Numeric and boolean types compare as doubles, date-times
// by DateTimeKey, and everything else as case-insensitive text.
int compareCells(const QVariant &a, const QVariant &b, TFieldType type)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::Boolean: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::DateTime: {
        const double x = TColumnStore::DateTimeKey(a.toDateTime()), y = TColumnStore::DateTimeKey(b.toDateTime());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
}

} // namespace

void TMemDataSet::sortView()
{
    if (sortKeys_.empty() || view_.size() < 2)
        return;
    // The sort cells are read out of their variants once per row: converting
    // them on every comparison made a sort of 200,000 rows take seconds.
    // The order is the one compareCells gives (nulls first, numbers and
    // date-times by value, text case-insensitively).
    struct Key {
        bool descending;
        bool text;
        std::vector<char> null;
        std::vector<double> number;
        std::vector<QString> folded;
    };
    const size_t n = view_.size();
    const TColumnStore &store = store_;
    std::vector<Key> keys;
    keys.reserve(sortKeys_.size());
    for (const auto &[field, descending] : sortKeys_) {
        const TFieldType type = fields_[size_t(field)]->DataType;
        // null holds one flag per view position, and number or folded is filled depending on the
        // field type.
        Key key{descending, false, std::vector<char>(n), {}, {}};
        switch (type) {
        case TFieldType::Integer:
        case TFieldType::Float:
        case TFieldType::Currency:
        case TFieldType::Boolean:
        case TFieldType::DateTime:
            key.number.resize(n);
            for (size_t i = 0; i < n; ++i) {
                // When Number succeeds the value comes straight from the store; only otherwise is
                // the cell read as a variant.
                if (store.Number(view_[i], size_t(field), key.number[i]))
                    continue;
                const QVariant v = store.Get(view_[i], size_t(field));
                key.null[i] = v.isNull();
                if (!key.null[i])
                    key.number[i] = type == TFieldType::DateTime ? TColumnStore::DateTimeKey(v.toDateTime()) : v.toDouble();
            }
            break;
        default:
            key.text = true;
            key.folded.resize(n);
            for (size_t i = 0; i < n; ++i) {
                if (const QString *text = store.Text(view_[i], size_t(field))) {
                    // Folded once here, so the comparator compares plain strings.
                    key.folded[i] = text->toCaseFolded();
                    continue;
                }
                const QVariant v = store.Get(view_[i], size_t(field));
                key.null[i] = v.isNull();
                if (!key.null[i])
                    key.folded[i] = v.toString().toCaseFolded();
            }
            break;
        }
        keys.push_back(std::move(key));
    }
    // Sorts positions into the key arrays rather than view_ itself, so the keys stay aligned.
    // stable_sort keeps rows that tie on every key in their previous view order.
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&keys](int x, int y) {
        for (const Key &k : keys) {
            int c;
            if (k.null[size_t(x)] || k.null[size_t(y)])
                c = k.null[size_t(x)] == k.null[size_t(y)] ? 0 : (k.null[size_t(x)] ? -1 : 1);
            else if (k.text)
                c = k.folded[size_t(x)].compare(k.folded[size_t(y)]);
            else
                c = k.number[size_t(x)] < k.number[size_t(y)] ? -1 : (k.number[size_t(x)] > k.number[size_t(y)] ? 1 : 0);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<uint32_t> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = view_[size_t(order[i])];
    view_.swap(sorted);
}

void TMemDataSet::setCurrent(int index)
{
    // An index out of range is clamped: 7 in a 5-row view gives 4, -3 gives 0, and an empty view
    // gives -1.
    cur_ = view_.empty() ? -1 : std::clamp(index, 0, int(view_.size()) - 1);
    if (!disabled_)
        emit CurrentChanged(cur_);
}

void TMemDataSet::notifyReset()
{
    if (disabled_) {
        pendingReset_ = true;
        return;
    }
    emit DataReset();
    emit CurrentChanged(cur_);
}

void TMemDataSet::notifyChanged(int index)
{
    if (disabled_)
        pendingReset_ = true;
    else
        emit RowChanged(index);
}

void TMemDataSet::EnableControls()
{
    // Only the call that brings disabled_ back to zero sends the one held-back reset.
    if (disabled_ > 0 && --disabled_ == 0 && pendingReset_) {
        pendingReset_ = false;
        emit DataReset();
        emit CurrentChanged(cur_);
    }
}

void TMemDataSet::SetRecNo(int index)
{
    CheckBrowseMode();
    setCurrent(index);
    bof_ = eof_ = view_.empty();
}

void TMemDataSet::First()
{
    CheckBrowseMode();
    setCurrent(0);
    bof_ = true;
    eof_ = view_.empty();
}

void TMemDataSet::Last()
{
    CheckBrowseMode();
    setCurrent(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void TMemDataSet::Next()
{
    CheckBrowseMode();
    // At the last row, cur_ stays where it is and only eof_ is set.
    if (cur_ + 1 < int(view_.size())) {
        setCurrent(cur_ + 1);
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void TMemDataSet::Prior()
{
    CheckBrowseMode();
    if (cur_ > 0) {
        setCurrent(cur_ - 1);
        eof_ = false;
    } else {
        bof_ = true;
    }
}

bool TMemDataSet::Locate(const QString &fieldName, const QVariant &value)
{
    CheckBrowseMode();
    const TField *field = FieldByName(fieldName);
    // The wanted value is first coerced to the field's type so both sides compare in that type.
    const QVariant wanted = CoerceValue(value, field->DataType);
    for (size_t i = 0; i < view_.size(); ++i) {
        const QVariant cell = store_.Get(view_[i], size_t(field->Index()));
        // A null cell matches only a null value. Otherwise compareCells must give 0, so text
        // matches ignoring case.
        if (cell.isNull() ? wanted.isNull() : (!wanted.isNull() && compareCells(cell, wanted, field->DataType) == 0)) {
            setCurrent(int(i));
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

TMemDataSet::TBookmark TMemDataSet::Bookmark() const
{
    // Bookmarks name store rows, not view positions, so they survive sorting and filtering while
    // their row stays visible.
    return cur_ >= 0 ? bookmarkOf(view_[size_t(cur_)]) : nullptr;
}

bool TMemDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckBrowseMode();
    if (!bookmark)
        return false;
    const auto it = std::find(view_.begin(), view_.end(), uint32_t(quintptr(bookmark) - 1));
    if (it == view_.end())
        return false;
    setCurrent(int(it - view_.begin()));
    bof_ = eof_ = false;
    return true;
}

void TMemDataSet::Edit()
{
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    // Edit on an empty view starts an append instead.
    if (view_.empty()) {
        Append();
        return;
    }
    buffer_ = store_.RowValues(view_[size_t(cur_)]);
    state_ = State::Edit;
}

void TMemDataSet::Append()
{
    requireActive();
    CheckBrowseMode();
    buffer_.assign(fields_.size(), QVariant());
    insertAt_ = int(view_.size());
    state_ = State::Insert;
}

void TMemDataSet::Insert()
{
    requireActive();
    CheckBrowseMode();
    buffer_.assign(fields_.size(), QVariant());
    // The new row goes at the current position, before the current row; an empty view inserts at
    // 0.
    insertAt_ = cur_ < 0 ? 0 : cur_;
    state_ = State::Insert;
}

void TMemDataSet::Post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // The hook runs while the state is still Edit or Insert, before the buffer reaches the store.
    if (BeforePost)
        BeforePost(*this);
    if (state_ == State::Edit) {
        store_.SetRow(view_[size_t(cur_)], buffer_);
        buffer_.clear();
        state_ = State::Browse;
        notifyChanged(cur_);
        return;
    }
    // A store built before the fields changed is rebuilt so the row fits the column count.
    if (store_.ColumnCount() != fields_.size())
        resetStore();
    const uint32_t row = uint32_t(store_.AppendRow(buffer_));
    deleted_.push_back(0);
    buffer_.clear();
    state_ = State::Browse;
    const int at = std::clamp(insertAt_, 0, int(view_.size()));
    view_.insert(view_.begin() + at, row);
    // With sort keys, a full rebuild places the new row and reapplies the filter, and the row's
    // bookmark keeps it current if it stays visible.
    if (!sortKeys_.empty()) {
        rebuildView(bookmarkOf(row));
        notifyReset();
        return;
    }
    if (!disabled_)
        emit RowInserted(at);
    else
        pendingReset_ = true;
    setCurrent(at);
    bof_ = eof_ = false;
}

void TMemDataSet::Cancel()
{
    if (state_ == State::Edit || state_ == State::Insert) {
        const bool wasEdit = state_ == State::Edit;
        state_ = State::Browse;
        buffer_.clear();
        if (wasEdit)
            notifyChanged(cur_);
    }
}

void TMemDataSet::CheckBrowseMode()
{
    if (state_ == State::Edit || state_ == State::Insert)
        Post();
}

void TMemDataSet::Delete()
{
    requireActive();
    // Delete while inserting only drops the unposted row.
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    state_ = State::Browse;
    buffer_.clear();
    if (cur_ < 0)
        return;
    const int at = cur_;
    // The row is flagged and its cells cleared but stays in the store, so the other rows' numbers
    // and bookmarks do not change.
    deleted_[view_[size_t(at)]] = 1;
    store_.ClearRow(view_[size_t(at)]);
    view_.erase(view_.begin() + at);
    if (!disabled_)
        emit RowRemoved(at);
    else
        pendingReset_ = true;
    // The row that moved into the deleted position becomes current; after deleting the last row,
    // the new last row does.
    setCurrent(std::min(at, int(view_.size()) - 1));
    eof_ = bof_ = view_.empty();
}

QVariant TMemDataSet::CurrentValue(int fieldIndex) const
{
    // During Edit or Insert, reads see the buffer, so unposted values are visible.
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_[size_t(fieldIndex)];
    if (cur_ < 0)
        return QVariant();
    return store_.Get(view_[size_t(cur_)], size_t(fieldIndex));
}

void TMemDataSet::SetCurrentValue(int fieldIndex, const QVariant &value)
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw EDatabaseError(QStringLiteral("数据集不在编辑状态"));
    buffer_[size_t(fieldIndex)] = value;
    if (state_ == State::Edit)
        notifyChanged(cur_);
}

void TMemDataSet::SetSort(const QString &text)
{
    std::vector<std::pair<int, bool>> keys;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        // Each comma part is "Field [DESC]", and any second word other than DESC means ascending.
        // An unknown field throws before any state changes.
        const bool descending = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys.emplace_back(FieldByName(words[0])->Index(), descending);
    }
    CheckBrowseMode();
    sortText_ = text;
    sortKeys_ = std::move(keys);
    if (Active()) {
        rebuildView(Bookmark());
        notifyReset();
    }
}

void TMemDataSet::SetFilterText(const QString &text)
{
    TFilterExpr::Ptr expr = TFilterExpr::Parse(text, *this);
    // Narrowing is decided against the old filter before it is replaced.
    const bool narrowing = expr && filter_ && expr->Narrows(*filter_);
    filter_ = std::move(expr);
    filterText_ = text;
    applyFilterChange(narrowing);
}

void TMemDataSet::SetFilterExpr(TFilterExpr::Ptr expr)
{
    const bool narrowing = expr && filter_ && expr->Narrows(*filter_);
    filter_ = std::move(expr);
    filterText_.clear();
    applyFilterChange(narrowing);
}

void TMemDataSet::SetFiltered(bool on)
{
    if (filtered_ == on)
        return;
    filtered_ = on;
    if (Active()) {
        CheckBrowseMode();
        rebuildView(Bookmark());
        notifyReset();
    }
}

// Sums the field over RecordCount rows through ValueAt, and an inactive dataset sums to 0. A
// pending edit is posted first, so its value counts.
double SumField(const TField *field)
{
    TMemDataSet *ds = field->DataSet();
    if (!ds->Active())
        return 0.0;
    ds->CheckBrowseMode();
    double sum = 0.0;
    for (int i = 0; i < ds->RecordCount(); ++i)
        sum += VariantToDouble(ds->ValueAt(i, field->Index()));
    return sum;
}
