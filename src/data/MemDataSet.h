#pragma once

#include "data/ColumnStore.h"
#include "data/Field.h"
#include "data/FilterExpr.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

struct TColumnInfo {
    QString Name;
    TFieldType Type;
};

// The one in-memory data set behind query sets, record sets, client data sets
// and grids: typed fields, rows of values, a cursor, local editing with a
// before-post hook, sorting and filtering. Changes stay in memory; nothing is
// written back to a database. The rows are kept by column in each field's
// own type (TColumnStore); a row of variants exists only for the row being
// edited and for loading.
class TMemDataSet : public QObject {
    Q_OBJECT
public:
    using Row = std::pmr::vector<QVariant>;
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TMemDataSet(QObject *parent = nullptr);
    ~TMemDataSet() override;

    // Structure. Fields may be declared before opening ("persistent" fields);
    // a load then fills only those columns, matched by name.
    TField *AddField(const QString &name, TFieldType type, int size = 0, bool visible = true,
                     const QString &displayLabel = QString());
    void ClearFields();
    int FieldCount() const { return int(fields_.size()); }
    TField *Fields(int index) const { return fields_[size_t(index)].get(); }
    TField *FindField(const QString &name) const; // case-insensitive
    TField *FieldByName(const QString &name) const; // throws when missing
    QStringList FieldNames() const;

    // Opening: CreateDataSet makes the empty table from the declared fields.
    void CreateDataSet();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State GetState() const { return state_; }
    // Deletes all rows at once, keeping the table open.
    void EmptyDataSet();

    // Loading from a query: BeginLoad declares the result's columns (creating
    // fields when none were declared) and returns, per column, the field it
    // fills (-1 = not kept); rows are then moved in with AppendLoadedRow.
    std::vector<int> BeginLoad(const std::vector<TColumnInfo> &columns);
    void AppendLoadedRow(Row &&row);
    // An empty row (all NULL) for AppendLoadedRow. The same few rows are
    // handed out again: AppendLoadedRow copies the values into the columns.
    Row NewLoadedRow();
    // For readers that fill the columns directly: Count new rows of NULLs
    // (the index of the first) and the columns to fill them in.
    size_t AppendLoadedRows(size_t count);
    TColumnStore &LoadedColumns() { return store_; }
    void EndLoad();
    // Takes the rows of From (read elsewhere into a set with the same fields,
    // as a read in the background does); From is left closed. The sort and
    // filter of this set apply to them.
    void AdoptRows(TMemDataSet &from);

    // Navigation over the visible (filtered, sorted) rows.
    int RecordCount() const { return int(view_.size()); }
    bool IsEmpty() const { return view_.empty(); }
    int RecNo() const { return cur_; } // 0-based position, -1 when empty
    void SetRecNo(int index);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_ || view_.empty(); }
    bool Bof() const { return bof_ || view_.empty(); }
    bool Locate(const QString &fieldName, const QVariant &value);
    // A bookmark stays valid across sorting and filtering until the row is deleted.
    using TBookmark = const void *;
    TBookmark Bookmark() const;
    bool GotoBookmark(TBookmark bookmark);

    // Editing of the current row.
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit (used before moving the cursor).
    void CheckBrowseMode();
    std::function<void(TMemDataSet &)> BeforePost; // may throw to refuse the post

    // Values of the current row (the edit buffer while editing).
    QVariant CurrentValue(int fieldIndex) const;
    void SetCurrentValue(int fieldIndex, const QVariant &value);

    // Direct access for grids and fast loops: Index is a visible row position.
    QVariant ValueAt(int index, int fieldIndex) const { return store_.Get(view_[size_t(index)], size_t(fieldIndex)); }
    TRowRef RowAt(int index) const { return TRowRef(store_, view_[size_t(index)]); }

    // Sort text: "A DESC , B"; empty restores the loaded order.
    void SetSort(const QString &text);
    QString Sort() const { return sortText_; }
    // Filter text in the screens' form, or a filter built in code. A filter
    // that keeps a part of the current one's rows (a longer search text)
    // looks only at the rows shown now.
    void SetFilterText(const QString &text);
    QString FilterText() const { return filterText_; }
    void SetFilterExpr(TFilterExpr::Ptr expr);
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // Bound controls: while disabled, no change notifications are sent; on the
    // last EnableControls the views are refreshed once.
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    // Asks bound controls to copy pending input into the current row.
    void FlushPendingEdits() { emit FlushEdits(); }

signals:
    void DataReset();
    void RowChanged(int index);
    void RowInserted(int index);
    void RowRemoved(int index);
    void CurrentChanged(int index);
    void FlushEdits();

private:
    // From this many rows on, the rows of a closed set are freed by a pool thread.
    static constexpr size_t kReleaseInBackgroundFrom = 50000;
    void releaseRows();
    void resetStore();
    void requireActive() const;
    void rebuildView(const void *keepCurrent);
    void narrowView();
    void applyFilterChange(bool narrowing);
    void sortView();
    bool rowVisible(uint32_t row) const;
    static TBookmark bookmarkOf(uint32_t row) { return reinterpret_cast<TBookmark>(quintptr(row) + 1); }
    void setCurrent(int index);
    void notifyReset();
    void notifyChanged(int index);

    std::vector<std::unique_ptr<TField>> fields_;
    TColumnStore store_;
    std::vector<uint8_t> deleted_; // per stored row
    std::vector<uint32_t> view_; // stored rows shown, in order
    bool viewFiltered_ = false; // view_ holds only rows that filter_ keeps
    Row spare_; // a loading row given back by AppendLoadedRow
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    State state_ = State::Inactive;
    Row buffer_;
    int insertAt_ = -1;
    QString sortText_;
    std::vector<std::pair<int, bool>> sortKeys_; // field, descending
    QString filterText_;
    TFilterExpr::Ptr filter_;
    bool filtered_ = false;
    int disabled_ = 0;
    bool pendingReset_ = false;
    bool autoFields_ = false; // fields made by the last load, not declared
};

// Sum of a field's number over all visible rows; NULL counts as 0. The
// current row is kept.
double SumField(const TField *field);
