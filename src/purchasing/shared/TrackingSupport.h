#pragma once

#include "data/ColumnStore.h"
#include "data/DBParameter.h"
#include "data/Field.h"
#include "data/FilterExpr.h"
#include "data/MemDataSet.h"
#include "purchasing/shared/BillTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

// Pieces the tracking sets share: conditions with every user value bound
// (typed text matched literally), the row filters on loaded rows and the
// completion rules.
namespace Tracking {

// " and <clause>" per condition that is set; parameters :t1, :t2, ...
// (another Prefix for a second set of conditions in the same statement).
class TConditions {
public:
    explicit TConditions(const QString &prefix = QStringLiteral("t")) : prefix_(prefix) {}

    void DateFrom(const QString &column, const QVariant &date);
    void DateTo(const QString &column, const QVariant &date);
    // Column = key when the key is 1 or more.
    void Key(const QString &column, const QVariant &key);
    // Column contains the text, literally (wildcards typed are plain text).
    void Contains(const QString &column, const QVariant &text);
    // Column starts with the text, literally (a catalogue branch).
    void StartsWith(const QString &column, const QVariant &text);
    // The goods of a catalogue choice, by the catalogue code column of a
    // joined wareclass: a branch ("01.02" and below), "sys-classed" (goods
    // with a catalogue), "sys-nulled" (goods without one); "sys-all" or
    // nothing restricts nothing.
    void Catalogue(const QString &codeColumn, const QVariant &code);
    // The same choice by the goods Id column of a line (a sub-select on the
    // goods), for statements that join no catalogue.
    void CatalogueOfWare(const QString &wareIdColumn, const QVariant &code);
    // true: audited only, false: not audited only, empty: nothing.
    void Checked(const QString &column, const QVariant &checked);
    // Any clause of the system's own text (no user value).
    void Clause(const QString &clause);
    // A clause with Value bound in place of its %1.
    void Bound(const QString &clause, const QVariant &value);
    // A group of " or " joined terms added as one condition.
    void AnyStartsWith(const QString &column, const QStringList &prefixes);
    // Contains-match of one text on several columns, joined by or.
    void AnyContains(const QStringList &columns, const QVariant &text);

    QString Text() const { return text_; }
    const TDBParameters &Params() const { return params_; }

private:
    QString bind(const QVariant &value);
    QString prefix_;
    QString text_;
    TDBParameters params_;
};

// The like-value of "starts with Text", matched literally with escape '!'.
QString LikePrefix(const QString &text);

// The value of Field in a loaded row.
inline QVariant At(const TFilterExpr::Row &row, const TField *field) { return row[size_t(field->Index())]; }

// The day of a stored date (text or date-time).
QDate DayOf(const QVariant &value);

// Goods and attributes: the key of a summary row.
struct TWareKey {
    int WareId;
    QString Color, Size, Prop;
    bool operator==(const TWareKey &o) const
    {
        return WareId == o.WareId && Color == o.Color && Size == o.Size && Prop == o.Prop;
    }
};
inline size_t qHash(const TWareKey &k, size_t seed = 0) { return qHashMulti(seed, k.WareId, k.Color, k.Size, k.Prop); }

// True when the condition value is empty (NULL, invalid or empty text).
bool IsEmpty(const QVariant &value);
// A date or date-time value read back from a query (the embedded engine
// gives aggregates as text).
QVariant DateValue(const QVariant &value);
// DateValue for a whole result: the embedded engine gives dates as text,
// and a result repeats few of them, so each text is read once.
class TDateReader {
public:
    QVariant operator()(const QVariant &value);

private:
    QHash<QString, QVariant> seen_;
};
// A number, or NULL for NULL and for empty text (a floating field never
// typed).
QVariant NumberOrNull(const QVariant &value);
// Qty - Done with NULL as 0, in the quantity format.
double Remaining(const QVariant &qty, const QVariant &done);
// The same with the quantity decimals read once by the caller.
double Remaining(const QVariant &qty, const QVariant &done, int decimals);

// A completion choice (1 未完成, 2 已完成, 3 已中止; anything else: all).
bool KeepForCompletion(const QVariant &choice, double residual, bool terminated);
// The same with the choice read once (CompletionChoice) for a loop over rows.
int CompletionChoice(const QVariant &choice);
bool KeepForCompletion(int choice, double residual, bool terminated);

// A row filter from a predicate.
TFilterExpr::Ptr RowFilter(std::function<bool(const TFilterExpr::Row &)> matches);
// The catalogue filter of the tracking sets on the field at Index.
TFilterExpr::Ptr CatalogueFilter(int index, const QString &code);
// Applies the and of the given filters (null ones skipped) to the set.
void ApplyFilter(TMemDataSet &ds, TFilterExpr::Ptr filter);

// Loading rows into a set with its own columns: controls off (and, with
// DropFilter, the row filters removed) until EndRows shows the first row.
void BeginRows(TMemDataSet &ds, bool dropFilter);
void EndRows(TMemDataSet &ds);

// Ticks or unticks the current row.
void ToggleCheck(TMemDataSet &ds, TField *check);

// Read(), with each ticked row current in turn; the current row is kept.
template <class R, class ReadFn>
QList<R> CheckedRows(TMemDataSet &ds, const TField *check, ReadFn read)
{
    QList<R> out;
    if (!ds.Active())
        return out;
    ds.CheckBrowseMode();
    const int position = ds.RecNo();
    ds.DisableControls();
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (!ds.ValueAt(i, check->Index()).toBool())
            continue;
        ds.SetRecNo(i);
        out.append(read());
    }
    ds.SetRecNo(position);
    ds.EnableControls();
    return out;
}

// The goods fields of a tracking row.
struct TWareFields {
    TField *WareId = nullptr;
    TField *CataCode = nullptr;
    TField *CataName = nullptr;
    TField *WareS[12] = {};
    TField *WareColor = nullptr;
    TField *WareSize = nullptr;
    TField *WareProp = nullptr;
};

// The goods fields of a tracking set with the usual field names.
template <class T>
TWareFields WareFieldsOf(const T &t)
{
    TWareFields f;
    f.WareId = t.WareIdFld;
    f.CataCode = t.CataCodeFld;
    f.CataName = t.CataNameFld;
    for (int i = 0; i < 12; ++i)
        f.WareS[i] = t.WareSFld[i];
    f.WareColor = t.WareColorFld;
    f.WareSize = t.WareSizeFld;
    f.WareProp = t.WarePropFld;
    return f;
}

// Goods fields of Row into a record with the same member names.
template <class R>
void ReadWare(R &p, const TFilterExpr::Row &row, const TWareFields &f)
{
    auto str = [&row](const TField *fld) { return row[size_t(fld->Index())].toString(); };
    p.WareId = VariantToInt(row[size_t(f.WareId->Index())]);
    p.CataCode = str(f.CataCode);
    p.CataName = str(f.CataName);
    for (int i = 0; i < 12; ++i)
        p.WareS[i] = str(f.WareS[i]);
    p.WareColor = str(f.WareColor);
    p.WareSize = str(f.WareSize);
    p.WareProp = str(f.WareProp);
}

// What plan and application tracking rows share: the document header, the
// line's goods and its executed quantities. dlId is the line's own Id.
struct TLineFields {
    TField *BillId = nullptr;
    TField *Code = nullptr;
    TField *BizDate = nullptr;
    TField *DeptId = nullptr;
    TField *DeptName = nullptr;
    TField *TimeLimit = nullptr;
    TField *Note = nullptr;
    TField *dlId = nullptr;
    TWareFields Ware;
    TField *Price = nullptr;
    TField *Inquirys = nullptr;
    TField *OrderQty = nullptr;
    TField *OrderReQty = nullptr;
    TField *ArriveQty = nullptr;
    TField *ResidualQty = nullptr;
    TField *ArrDate = nullptr;
    TField *ComId = nullptr;
    TField *ComFlag = nullptr;
    TField *dlNote = nullptr;
    TField *BillMan = nullptr;
    TField *BillTime = nullptr;
    TField *CheckMan = nullptr;
    TField *CheckTime = nullptr;
};

// The shared fields of a tracking set with the usual field names; DlId is
// its line Id field.
template <class T>
TLineFields LineFieldsOf(const T &t, TField *dlId)
{
    TLineFields f;
    f.BillId = t.BillIdFld;
    f.Code = t.CodeFld;
    f.BizDate = t.BizDateFld;
    f.DeptId = t.DeptIdFld;
    f.DeptName = t.DeptNameFld;
    f.TimeLimit = t.TimeLimitFld;
    f.Note = t.NoteFld;
    f.dlId = dlId;
    f.Ware = WareFieldsOf(t);
    f.Price = t.PriceFld;
    f.Inquirys = t.InquirysFld;
    f.OrderQty = t.OrderQtyFld;
    f.OrderReQty = t.OrderReQtyFld;
    f.ArriveQty = t.ArriveQtyFld;
    f.ResidualQty = t.ResidualQtyFld;
    f.ArrDate = t.ArrDateFld;
    f.ComId = t.ComIdFld;
    f.ComFlag = t.ComFlagFld;
    f.dlNote = t.dlNoteFld;
    f.BillMan = t.BillManFld;
    f.BillTime = t.BillTimeFld;
    f.CheckMan = t.CheckManFld;
    f.CheckTime = t.CheckTimeFld;
    return f;
}

// The shared fields of Row into a record with the same member names (the
// line's Id is left to the caller).
template <class R>
void ReadLine(R &p, const TFilterExpr::Row &row, const TLineFields &f)
{
    auto at = [&row](const TField *fld) -> QVariant { return row[size_t(fld->Index())]; };
    auto str = [&at](const TField *fld) { return at(fld).toString(); };
    auto num = [&at](const TField *fld) { return VariantToInt(at(fld)); };
    p.BillId = num(f.BillId);
    p.Code = str(f.Code);
    p.BizDate = at(f.BizDate);
    p.DeptId = num(f.DeptId);
    p.DeptName = str(f.DeptName);
    p.TimeLimit = at(f.TimeLimit);
    p.Note = str(f.Note);
    ReadWare(p, row, f.Ware);
    p.Price = at(f.Price);
    p.Inquirys = at(f.Inquirys);
    p.OrderQty = at(f.OrderQty);
    p.OrderReQty = at(f.OrderReQty);
    p.ArriveQty = at(f.ArriveQty);
    p.ResidualQty = at(f.ResidualQty);
    p.ArrDate = at(f.ArrDate);
    p.ComId = at(f.ComId);
    p.ComFlag = str(f.ComFlag);
    p.dlNote = str(f.dlNote);
    p.BillMan = str(f.BillMan);
    p.BillTime = at(f.BillTime);
    p.CheckMan = str(f.CheckMan);
    p.CheckTime = at(f.CheckTime);
}

// Terminates the current row's line of a Kind document or lifts its
// termination in the database at once; ComId follows and ComFlag becomes
// Flag(terminated). Whether the line is terminated now (false with no row).
bool ToggleTerminate(TMemDataSet &ds, TBillKind kind, const TLineFields &f,
                     const std::function<QString(bool terminated)> &flag);

// The rows of a loaded result by an integer key column (line ids): a flat
// table when the keys are dense enough, else a hash. Key column NULLs are
// left out; of equal keys the last row counts.
class TRowsByKey {
public:
    void Build(const TColumnStore &rows, size_t keyColumn);
    // The row of Key; -1 when absent.
    int Find(int key) const
    {
        if (!dense_.empty() || hash_.isEmpty())
            return key >= 0 && size_t(key) < dense_.size() ? dense_[size_t(key)] : -1;
        return hash_.value(key, -1);
    }

private:
    std::vector<int32_t> dense_;
    QHash<int, int> hash_;
};

// The figures of downstream documents per tracked line (quantities ordered
// and arrived, the last arrival, the inquiry count...), read from a grouped
// statement in one pass and looked up by line id: L the line, then the
// columns named in Figures (BillTracking::...ByLineSql, written
// parenthesised to be joined, or a plain statement). The tracking statement
// selects NULL in their place: on the embedded engine, joining the grouped
// tables in the statement costs more than reading them apart. The figures
// stay in the columns they were read into, each read without a variant.
class TLineSums {
public:
    enum TFigure : unsigned {
        Qty = 1,   // Q, a quantity
        Count = 2, // N, a count
        Date = 4,  // D, the last date
        Fund = 8,  // F, an amount
    };
    TLineSums(const QString &groupedSql, unsigned figures);
    // The row of the line's figures; -1 when no downstream line points at it.
    int Find(int dlId) const { return rows_.Find(dlId); }
    // The figures of a found row; false (null) when NULL or not selected.
    bool QtyOf(int row, double &out) const { return has(kQ) && store_->Number(size_t(row), column_[kQ], out); }
    bool CountOf(int row, int &out) const { return has(kN) && store_->Integer(size_t(row), column_[kN], out); }
    bool FundOf(int row, double &out) const { return has(kF) && store_->Number(size_t(row), column_[kF], out); }
    const QDateTime *DateOf(int row) const { return has(kD) ? store_->DateTime(size_t(row), column_[kD]) : nullptr; }

private:
    enum { kQ, kN, kD, kF };
    bool has(int figure) const { return column_[figure] != kNone; }
    static constexpr size_t kNone = size_t(-1);
    TMemDataSet ds_;
    const TColumnStore *store_ = nullptr;
    size_t column_[4] = {kNone, kNone, kNone, kNone};
    TRowsByKey rows_;
};

// The downstream figures every tracking set shows for lines linked through
// Link: ordered, arrived with the last arrival date, inquiries.
class TDownstreamSums {
public:
    explicit TDownstreamSums(const QString &link);
    // Puts them into row Row of a loaded tracking result (the columns of F),
    // with the quantities not yet ordered and not yet arrived from the
    // line's quantity in column Qty. Returns the quantity not yet arrived.
    double Fill(TColumnStore &rows, size_t row, const TLineFields &f, int dlId, int qty, int decimals) const;

private:
    TLineSums ordered_, arrived_, inquiries_;
};

// The select list of the columns of TLineFields that are computed after
// reading (the tick, the executed quantities, the completion text), as
// NULLs named after their fields.
QString DownstreamPlaceholders();

// A tracking result is read straight into a private set with the fields
// of Target (a statement whose columns are named after them), its computed
// columns filled in place (LoadedColumns), and its rows then handed to
// Target at once with Filter as Target's only row filter.
void PrepareRows(const TMemDataSet &target, TMemDataSet &rows);
void AdoptRows(TMemDataSet &target, TMemDataSet &rows, TFilterExpr::Ptr filter);

// The completion choice (KeepForCompletion) as a filter on loaded rows;
// null for all rows.
TFilterExpr::Ptr CompletionFilter(const QVariant &choice, int residual, int comId);

} // namespace Tracking
