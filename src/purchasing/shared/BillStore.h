#pragma once

#include "data/ChangeNotices.h"
#include "data/DBParameter.h"
#include "data/MemDataSet.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The store machinery every purchasing document shares: numbering, the save
// transaction with its guards, load, the delete checks, the guarded delete,
// the audit toggle and navigation. A document type states only its own
// columns, statements and messages in a TBillDescriptor; TBillStore<Traits>
// turns its records into statement values and back.

// A downstream reference: Sql reads the Code of a document whose lines point
// at the line (:dlId) or at any line of the document (:Id); Message holds %1
// for that Code.
struct TBillRefCheck {
    QString Sql;
    QString Message;
};

// A header column that holds the sum of a line column (the order's and the
// arrival's totals): computed from the lines and written on every save.
struct TBillTotal {
    QString HeaderColumn;
    QString LineColumn;
};

struct TBillDescriptor {
    // Tables, prefix, audit right and link columns from the document types
    // table.
    static TBillDescriptor Of(TBillKind kind);

    TBillKind Kind = TBillKind::Plan;
    QString HeaderTable;
    QString DetailTable;
    QString Prefix;
    int AuditRight = 0;
    // The type's header columns, written after Code and before Billman,
    // BillTime and [Note]; the lines' columns, written after MastId and
    // followed by the upstream links.
    // A document without lines (DetailTable empty) writes, loads and deletes
    // its header only. LineColumns need not hold WareId: lines without goods
    // (payment lines), or lines whose goods are read by join through another
    // document's line (LoadLinesSql then supplies the goods texts). Only the
    // values of the named columns are bound; others a type supplies are
    // left out.
    QStringList HeaderColumns;
    QStringList LineColumns;
    QStringList LinkColumns;
    // Header totals, written after HeaderColumns; a NULL line value counts 0.
    QList<TBillTotal> HeaderTotals;
    // Loads: the header by :Id, the lines by :MastId in dlId order.
    QString LoadHeaderSql;
    QString LoadLinesSql;
    // Reference checks, in the order they run; each hit goes in front of the
    // messages found before it. The save runs the line checks again for the
    // lines it deletes, and the delete the document checks, inside their
    // transactions: a reference made after the editor asked refuses them.
    QList<TBillRefCheck> LineRefChecks;
    QList<TBillRefCheck> BillRefChecks;
    // Statements the delete runs (binding :Id) before the lines go, for
    // downstream lines that may outlive the document but must not keep
    // pointing at it.
    QStringList DeleteUnlinkSql;
    // Where the type marks terminated lines (empty: nowhere). A line's mark
    // goes with the line, in the transaction that deletes it.
    QString MarkTable;
    QString MarkColumn;
    // Whether update and delete accept only the current operator as the maker
    // (else the document's own Billman is bound, and any operator may write).
    // A refused delete names the current login and the stored maker either
    // way.
    bool GuardByOperator = true;

    // Whether a line's Qty, Price and Fund are normalised before a save
    // (NormaliseBillLine); lines that carry only an amount (payment lines)
    // keep their Fund as given.
    bool NormaliseLines = true;

    // A link column that no two documents of the type may share (an arrival
    // line is inspected once and invoiced once; a unique index backs it): a
    // save whose line points where a line of another document of the type
    // points already is refused, SoleLinkMessage naming the line (%1, from
    // 1) and that document's Code (%2).
    QString SoleLinkColumn;
    QString SoleLinkMessage;

    // The header's remark column, bound as :<NoteColumn> (the inspection's
    // is Notes).
    QString NoteColumn = QStringLiteral("Note");

    bool HasLines() const { return !DetailTable.isEmpty(); }
    // A line statement that did not touch one row; %1 is the line number
    // counted from 1 when the text has it.
    QString LineFailMessage = QStringLiteral("主表insert未返回正确标识,原因未知.");

    // Builds the generated statements below from the tables and columns.
    void Prepare();

    QString InsertHeaderSql;
    // Guarded by the maker, the audit state and the version loaded: binds
    // :Version (loaded) and :NewVersion.
    QString UpdateHeaderSql;
};

// A document in the form the machinery writes: the common header fields,
// the type's header values (HeaderColumns and Note) and per line its dlId and
// the values of LineColumns and LinkColumns.
struct TBillWrite {
    int Id = 0;
    int Version = 0; // loaded; the saved one after a save
    QString Code;
    QString Billman;
    QVariant BillTime;
    TDBParameters Header;
    QList<int> LineIds;
    QList<TDBParameters> Lines;
    // The lines as stored: given when loaded, the saved ones after a save.
    RStoredLines StoredLines;

    // A header value by name (the totals after a save); invalid when absent.
    QVariant HeaderValue(const QString &name) const;
};

namespace BillStore {

// How many times a save starts again with fresh numbers when another
// workstation took its Id, Code or dlId first.
constexpr int kSaveAttempts = 5;

// The refusal of a save or delete of a copy that another workstation
// changed (or whose lines it removed) since it was loaded.
QString StaleMessage();

// Saves header and lines in one transaction (see TBillStore::SaveBill). On
// success Bill carries the final Id, Code, BillTime, version, line ids and
// stored lines.
bool Save(const TBillDescriptor &d, TBillWrite &bill, QString &message);
// The stored-lines record of lines just loaded (Load's result); not known
// when the type's line statement leaves out a column the save writes.
RStoredLines StoredLinesOf(const TBillDescriptor &d, const TMemDataSet &lines);
// Reads the header row, its version and the lines; false unless exactly one
// header row.
bool Load(const TBillDescriptor &d, int id, TMemDataSet &header, TMemDataSet &lines, int &version);
bool CanDeleteLine(const TBillDescriptor &d, int dlId, QString &message);
bool CanDeleteBill(const TBillDescriptor &d, int id, QString &message);
bool DeleteBill(const TBillDescriptor &d, const RBillHead &bill, QString &message);
bool CheckBill(const TBillDescriptor &d, RBillHead &bill);
// What became of a document since Head was loaded or saved: false when it
// is stored as it was (same version, same audit); otherwise What says how.
bool ChangedSince(const TBillDescriptor &d, const RBillHead &head, RChangeNotice::Kind &what);
int PriorBillId(const TBillDescriptor &d, int id);
int NextBillId(const TBillDescriptor &d, int id);
bool LastBillId(const TBillDescriptor &d, int &id);

// Points a test can hold a save at (a crash in the middle of a save, a
// competing workstation): called with the step's name ("numbers" once Id and
// Code are taken, before the header statement; "header" after it; "lineids"
// once the first new dlId is taken; "line" for each line written, after the
// statement that wrote it) and the attempt counted from 1.
extern std::function<void(const char *step, int attempt)> SaveHook;

// What a save wrote to the lines: lines inserted, updated (changed ones
// only) and deleted, and the statements that took (one per line on the
// embedded engine, one per kind on the server).
struct TLineWrites {
    int Inserted = 0;
    int Updated = 0;
    int Deleted = 0;
    int Statements = 0;
};
// Called once the lines of a save are written, before the commit.
extern std::function<void(const TLineWrites &writes)> LinesHook;

// Column positions of a result, looked up once for a loop over its rows.
class TColumns {
public:
    explicit TColumns(const TMemDataSet &ds) : ds_(ds) {}
    int Index(const QString &name) const;
    QVariant Value(int row, int index) const { return index < 0 ? QVariant() : ds_.ValueAt(row, index); }
    QVariant Value(int row, const QString &name) const { return Value(row, Index(name)); }

private:
    const TMemDataSet &ds_;
};

// The common line fields of row Row.
class TLineReader {
public:
    explicit TLineReader(const TMemDataSet &ds);
    void Read(int row, RBillLine &line) const;
    const TColumns &Columns() const { return cols_; }

private:
    TColumns cols_;
    int dlId_, mastId_, wareId_, wareS_[12], color_, size_, prop_, qty_, price_, fund_, note_;
};

// The common header fields of the first row.
void ReadHead(const TMemDataSet &ds, RBillHead &head);
// The values of the common line columns MastId leaves out.
void AddLineValues(const RBillLine &line, TDBParameters &values);

// The refusals of lines a save finds itself; Values holds each line's
// values in the order of LineColumns + LinkColumns. Empty when none.
// A negative quantity: "明细表第 %1 行数量不能为负数." with the positions
// (from 1) joined by ", " (a return is an arrival type, never a sign).
QString NegativeQtyLines(const TBillDescriptor &d, const QList<QVariantList> &values);
// Lines whose SoleLinkColumn another document of the type holds already,
// one SoleLinkMessage each; Id is the document saved (0: a new one).
QString SoleLinksTaken(const TBillDescriptor &d, int id, const QList<QVariantList> &values);

} // namespace BillStore

// The class-level operations of one document type. Traits names the record
// types and gives what differs:
//   using Bill = ...; using Line = ...;   (Bill::Lines is a QList<Line>)
//   static const TBillDescriptor &Descriptor();
//   static void HeaderValues(const Bill &, TDBParameters &);  HeaderColumns and Note
//   static void LineValues(const Line &, TDBParameters &);    LineColumns and LinkColumns
//   static void ReadHeader(const TMemDataSet &, Bill &);
//   static void ReadLine(const BillStore::TLineReader &, int row, Line &);
// and optionally, for types with header totals:
//   static void ReadTotals(const TBillWrite &, Bill &);     the saved totals
template <class Traits>
class TBillStore {
public:
    using Bill = typename Traits::Bill;
    using Line = typename Traits::Line;

    // Saves header and lines in one transaction: a new document (Id < 1)
    // gets Id, Code, BillTime and, when Billman is empty, the current
    // operator as its maker. An existing one is written only by its maker,
    // while not audited and only over the version it was loaded with (a copy
    // changed elsewhere meanwhile is refused with StaleMessage). Lines the
    // document no longer has are deleted, changed lines updated, unchanged
    // ones left alone; new lines get consecutive dlIds. Ids are never given
    // twice (IdCounter.h), not even those of documents and lines deleted.
    // Lines are normalised first. On success Bill is the saved document; on a
    // refusal Message says why and nothing is stored. Database errors roll
    // back and are thrown.
    static bool SaveBill(Bill &bill, QString &message)
    {
        Bill work = bill;
        TBillWrite w;
        w.Id = work.Id;
        w.Version = work.Version;
        w.StoredLines = work.StoredLines;
        w.Code = work.Code;
        w.Billman = work.Billman;
        w.BillTime = work.BillTime;
        Traits::HeaderValues(work, w.Header);
        w.LineIds.reserve(work.Lines.size());
        w.Lines.reserve(work.Lines.size());
        for (Line &line : work.Lines) {
            // Lines without goods (payment lines) have nothing to normalise.
            if constexpr (requires { line.Qty; line.Price; line.Fund; })
                if (Traits::Descriptor().NormaliseLines)
                    NormaliseBillLine(line.Qty, line.Price, line.Fund);
            TDBParameters values;
            values.reserve(Traits::Descriptor().LineColumns.size() + 2);
            Traits::LineValues(line, values);
            w.LineIds.append(line.dlId);
            w.Lines.append(std::move(values));
        }
        if (!BillStore::Save(Traits::Descriptor(), w, message))
            return false;
        if constexpr (requires { Traits::ReadTotals(w, work); })
            Traits::ReadTotals(w, work);
        work.Id = w.Id;
        work.Version = w.Version;
        work.StoredLines = std::move(w.StoredLines);
        work.Code = w.Code;
        work.Billman = w.Billman;
        work.BillTime = w.BillTime;
        for (int i = 0; i < work.Lines.size(); ++i) {
            work.Lines[i].dlId = w.LineIds[i];
            work.Lines[i].MastId = w.Id;
        }
        bill = std::move(work);
        return true;
    }

    // Fills the document of Bill.Id with its header and lines (lines whose
    // goods are gone are left out); false when there is no such document.
    static bool LoadBill(Bill &bill)
    {
        TMemDataSet header, lines;
        int version = 0;
        if (!BillStore::Load(Traits::Descriptor(), bill.Id, header, lines, version))
            return false;
        Bill loaded;
        Traits::ReadHeader(header, loaded);
        loaded.Version = version;
        const BillStore::TLineReader reader(lines);
        loaded.Lines.resize(lines.RecordCount());
        for (int i = 0; i < lines.RecordCount(); ++i)
            Traits::ReadLine(reader, i, loaded.Lines[i]);
        loaded.StoredLines = BillStore::StoredLinesOf(Traits::Descriptor(), lines);
        bill = std::move(loaded);
        return true;
    }

    // Whether the line may leave the document: false with the references
    // found downstream (a line never saved has none).
    static bool CanDeleteLine(int dlId, QString &message)
    {
        return BillStore::CanDeleteLine(Traits::Descriptor(), dlId, message);
    }
    static bool CanDeleteBill(const Bill &bill, QString &message)
    {
        return BillStore::CanDeleteBill(Traits::Descriptor(), bill.Id, message);
    }
    // Deletes header and lines in one transaction, only by the maker, only
    // while not audited and not changed since loaded; false with the reason
    // otherwise.
    static bool DeleteBill(const Bill &bill, QString &message)
    {
        return BillStore::DeleteBill(Traits::Descriptor(), bill, message);
    }
    // The audit toggle: audits a document without Checkman, un-audits one
    // (only its auditor may). Needs the type's audit right (silent abort).
    static bool CheckBill(Bill &bill) { return BillStore::CheckBill(Traits::Descriptor(), bill); }
    static int PriorBillId(const Bill &bill) { return BillStore::PriorBillId(Traits::Descriptor(), bill.Id); }
    static int NextBillId(const Bill &bill) { return BillStore::NextBillId(Traits::Descriptor(), bill.Id); }
    static bool LastBillId(int &id) { return BillStore::LastBillId(Traits::Descriptor(), id); }
};
