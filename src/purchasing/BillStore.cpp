/*
 * Writes, reads, deletes, audits and steps through purchasing documents using SQL that a
 * descriptor builds for each type. A descriptor comes from Of, gets its column lists and then
 * Prepare, and only after that does Save work. Save first fills in the header totals and drops
 * line values that are not stored columns. Then, in one transaction, it takes the number lock when
 * new ids are needed, writes the header and then the lines, and retries on number clashes or lock
 * conflicts. Updates and deletes bind the maker and require CheckTime to be null. When such a
 * statement touches no row, the stored header is read again to explain why.
 */
#include "purchasing/BillStore.h"

#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/NewCode.h"

#include <QSet>
#include <algorithm>

// An optional callback, called with the step name ("numbers", "header", "lineids", "line") and the
// attempt number. When it is empty, nothing is called.
std::function<void(const char *step, int attempt)> BillStore::SaveHook;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

void hook(const char *step, int attempt)
{
    if (BillStore::SaveHook)
        BillStore::SaveHook(step, attempt);
}

// Returns the first column of the first row, or a null variant when the query gives no row or no
// column; the max and min queries below depend on this.
QVariant scalar(const QString &sql, const TDBParameters &params = {})
{
    TMemDataSet ds;
    Database->OpenQuery(sql, params, ds);
    return ds.IsEmpty() || ds.FieldCount() == 0 ? QVariant() : ds.ValueAt(0, 0);
}

// The login the update and delete guards accept as the maker.
QString guardLogin(const TBillDescriptor &d, const QString &billman)
{
    // With GuardByOperator, only the current login matches the stored maker. Otherwise the
    // document's own maker is bound, so any operator passes as long as the stored Billman is
    // unchanged.
    return d.GuardByOperator ? CurOperator.LoginId : billman;
}

// The workstation clock to the second, as the date-time columns keep it.
QDateTime workstationNow()
{
    // Dropping the milliseconds makes the written BillTime equal to what is read back:
    // 10:15:30.742 is stored as 10:15:30.
    QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

QString timeText(const QVariant &value)
{
    // A CheckTime that the driver returns as text is shown as it is; any other value is formatted
    // by DateTimeToText.
    return value.typeId() == QMetaType::QString ? value.toString() : DateTimeToText(value.toDateTime());
}

// Another workstation took a number this save took, or the server broke a
// lock cycle between two saves: worth a new attempt with fresh numbers.
bool retryable(const EDatabaseError &e)
{
    return e.IsUniqueViolation() || e.NativeCode() == QLatin1String("40P01")
        || e.NativeCode() == QLatin1String("40001");
}

// True when the header or any line has not been stored yet. For example, Id 7 with LineIds {3, 0}
// is true because of the second line.
bool needsNumbers(const TBillWrite &w)
{
    if (w.Id < 1)
        return true;
    for (int id : w.LineIds)
        if (id < 1)
            return true;
    return false;
}

// Saves that take new numbers of a type wait for each other on the server,
// so that the largest number each one reads is final and two workstations
// saving at once do not keep taking the same one. The embedded file needs
// nothing: a save's transaction already keeps every other writer out.
void lockNumbers(const TBillDescriptor &d)
{
    // The PostgreSQL advisory lock is keyed by a hash of the header table and is released when the
    // transaction commits or rolls back. Saves of other types therefore do not wait, unless their
    // table names hash alike.
    if (Database->Dialect() == TSqlDialect::Postgres)
        Database->ExecSql(S("select pg_advisory_xact_lock(hashtext(:Name))"), {DBParam(S("Name"), d.HeaderTable)});
}

// The stored header state used to explain a guarded update or delete that touched no row. Found
// stays false when the row is gone.
struct TGuardState {
    bool Found = false;
    QVariant CheckTime;
    QString Checkman;
    QString Billman;
};

TGuardState readGuardState(const TBillDescriptor &d, int id)
{
    TMemDataSet ds;
    Database->OpenQuery(QStringLiteral("select CheckTime, Checkman, Billman from %1 where Id=:Id").arg(d.HeaderTable),
                        {DBParam(S("Id"), id)}, ds);
    TGuardState s;
    if (ds.IsEmpty())
        return s;
    s.Found = true;
    s.CheckTime = ds.FieldByName(S("CheckTime"))->Value();
    s.Checkman = ds.FieldByName(S("Checkman"))->AsString();
    s.Billman = ds.FieldByName(S("Billman"))->AsString();
    return s;
}

// Works on Save's working copy, so the Id, Code and BillTime taken for a new document are dropped
// when the attempt fails, and the next attempt takes fresh ones. The statements name :Note and
// each header column, and these come only from w.Header.
bool saveHeader(const TBillDescriptor &d, TBillWrite &w, QString &message, int attempt)
{
    TDBParameters params = w.Header;
    if (w.Id < 1) {
        // The new Id is the table's largest plus one: with 41 stored, the document gets 42. On
        // PostgreSQL, lockNumbers keeps another save of the same type from reading 41 at the same
        // moment.
        w.Id = VariantToInt(scalar(QStringLiteral("select max(Id) from %1").arg(d.HeaderTable))) + 1;
        w.BillTime = workstationNow();
        w.Code = GetNewCode(d.Prefix, d.HeaderTable);
        if (w.Billman.isEmpty()) // else nobody could ever change the document
            w.Billman = CurOperator.LoginId;
        // Runs after the numbers are taken and before the insert uses them.
        hook("numbers", attempt);
        params << DBParam(S("Code"), w.Code) << DBParam(S("Billman"), w.Billman)
               << DBParam(S("BillTime"), w.BillTime) << DBParam(S("Id"), w.Id);
        if (Database->ExecSql(d.InsertHeaderSql, params) != 1) {
            message = S("主表insert未返回正确标识,原因未知.");
            return false;
        }
        hook("header", attempt);
        return true;
    }
    // The update binds the guard as Billman and requires CheckTime to be null. A deleted or
    // audited document, or one of another maker, therefore updates no row. The caller's Code and
    // BillTime are written back unchanged.
    const QString guard = guardLogin(d, w.Billman);
    params << DBParam(S("Code"), w.Code) << DBParam(S("BillTime"), w.BillTime) << DBParam(S("Id"), w.Id)
           << DBParam(S("Billman"), guard);
    if (Database->ExecSql(d.UpdateHeaderSql, params) == 1) {
        hook("header", attempt);
        return true;
    }
    // The checks run in this order: deleted, then audited, then maker. A document that is both
    // audited and of another maker is reported as audited.
    const TGuardState s = readGuardState(d, w.Id);
    if (!s.Found)
        message = S("单据已经被删除.");
    else if (!s.CheckTime.isNull())
        message = S("单据已经被用户%1在%2时审核.").arg(s.Checkman, timeText(s.CheckTime));
    else if (s.Billman != guard)
        message = S("操作员%1不是单据的编制人%2,不允许修改.").arg(guard, s.Billman);
    else
        message = S("主表update未返回正确标识,未知原因.");
    return false;
}

QString lineFailMessage(const TBillDescriptor &d, int lineNo)
{
    // A message containing %1 gets the 1-based line number: the third line (i = 2) fills in 3.
    return d.LineFailMessage.contains(QLatin1String("%1")) ? d.LineFailMessage.arg(lineNo) : d.LineFailMessage;
}

// Lines and LineIds run in parallel, and LineIds must have at least as many entries as Lines.
// Existed is false for a header inserted in this attempt, because such a document has no stored
// lines to remove.
bool saveLines(const TBillDescriptor &d, TBillWrite &w, bool existed, QString &message, int attempt)
{
    // Binds the header Id, which saveHeader has already set for a new document. That is why the
    // header is written first.
    const TDBParameter mastId = DBParam(S("MastId"), w.Id);
    // Lines removed in the editor since the last save. The stored ids are
    // read and compared here instead of sending every kept id in one
    // "not in" list, so a document of any size needs no statement of its own.
    if (existed) {
        // Ids below 1 belong to new lines, which are not stored yet and so are never kept.
        QSet<int> kept;
        for (int id : std::as_const(w.LineIds))
            if (id >= 1)
                kept.insert(id);
        TMemDataSet stored;
        Database->OpenQuery(QStringLiteral("select dlId from %1 where MastId=:MastId").arg(d.DetailTable), {mastId},
                            stored);
        const QString deleteSql = QStringLiteral("delete from %1 where MastId=:MastId and dlId=:dlId").arg(d.DetailTable);
        for (int i = 0; i < stored.RecordCount(); ++i) {
            const int id = VariantToInt(stored.ValueAt(i, 0));
            // Each removed line is deleted by its own statement, and its row count is not checked.
            if (!kept.contains(id))
                Database->ExecSql(deleteSql, {mastId, DBParam(S("dlId"), id)});
        }
    }
    // Ids for new lines: the largest one read once inside the transaction,
    // then counted up, which gives the numbers a read per line would give.
    int nextId = 0;
    // The maximum is taken over the whole detail table, not only this document, and it is read
    // only when some line is new. With 120 stored and LineIds {5, 0, 0}, the new lines get 121 and
    // 122.
    for (int id : std::as_const(w.LineIds)) {
        if (id < 1) {
            nextId = VariantToInt(scalar(QStringLiteral("select max(dlId) from %1").arg(d.DetailTable))) + 1;
            hook("lineids", attempt);
            break;
        }
    }
    for (int i = 0; i < w.Lines.size(); ++i) {
        TDBParameters params = w.Lines[i];
        params << mastId;
        int rows;
        // The assigned id is written into LineIds, so that after commit the caller holds the
        // stored ids.
        if (w.LineIds[i] < 1) {
            w.LineIds[i] = nextId++;
            params << DBParam(S("dlId"), w.LineIds[i]);
            rows = Database->ExecSql(d.InsertLineSql, params);
        } else {
            params << DBParam(S("dlId"), w.LineIds[i]);
            rows = Database->ExecSql(d.UpdateLineSql, params);
        }
        // Stops at the first line that did not touch exactly one row. Save then returns false and
        // nothing of the attempt is kept.
        if (rows != 1) {
            message = lineFailMessage(d, i + 1);
            return false;
        }
        hook("line", attempt);
    }
    return true;
}

// Each check's query is run with the key, and a non-null first column means the record is
// referenced. Each hit is put in front of the earlier ones and ends in CRLF, so with hits A then B
// the text is B, then A. An empty result means there are no references.
QString joinedReferences(const QList<TBillRefCheck> &checks, const TDBParameter &key)
{
    QString message;
    for (const TBillRefCheck &check : checks) {
        const QVariant code = scalar(check.Sql, {key});
        if (!code.isNull())
            message = check.Message.arg(code.toString()) + QStringLiteral("\r\n") + message;
    }
    return message;
}

} // namespace

// Copies only the type's tables, prefix, audit right and link columns. The column lists, messages,
// load SQL and guard mode are left to the caller.
TBillDescriptor TBillDescriptor::Of(TBillKind kind)
{
    const TBillType &t = BillType(kind);
    TBillDescriptor d;
    d.Kind = kind;
    d.HeaderTable = t.HeaderTable;
    d.DetailTable = t.DetailTable;
    d.Prefix = t.Prefix;
    d.AuditRight = t.AuditRight;
    d.LinkColumns = t.LinkColumns;
    return d;
}

void TBillDescriptor::Prepare()
{
    // The header columns of the totals are appended, so the computed sums are written too. With
    // HeaderColumns {SupplierId} and one total into Total, the insert lists Code, SupplierId,
    // Total, Billman, BillTime, [Note], Id.
    QStringList columns{S("Code")}, values{S(":Code")}, sets{S("Code=:Code")};
    QStringList headerColumns = HeaderColumns;
    for (const TBillTotal &t : std::as_const(HeaderTotals))
        headerColumns << t.HeaderColumn;
    for (const QString &c : std::as_const(headerColumns)) {
        columns << c;
        values << QLatin1Char(':') + c;
        sets << c + S("=:") + c;
    }
    InsertHeaderSql = QStringLiteral("insert into %1( %2, Billman, BillTime,[Note], Id)values(%3,:Billman,:BillTime,:Note,:Id)")
                          .arg(HeaderTable, columns.join(S(", ")), values.join(QLatin1Char(',')));
    // Billman appears only in the where clause, so the update never changes the maker.
    UpdateHeaderSql = QStringLiteral("update %1 set %2, BillTime=:BillTime, [Note]=:Note where Id=:Id and "
                                     "Billman=:Billman and CheckTime is null")
                          .arg(HeaderTable, sets.join(S(", ")));
    // Header-only types get no line statements, and Save skips saveLines for them.
    if (!HasLines())
        return;

    // Link columns follow the type's own line columns. The update sets MastId again and finds the
    // line by dlId alone.
    QStringList lineColumns{S("MastId")}, lineValues{S(":MastId")}, lineSets{S("MastId=:MastId")};
    for (const QString &c : LineColumns + LinkColumns) {
        lineColumns << c;
        lineValues << QLatin1Char(':') + c;
        lineSets << c + S("=:") + c;
    }
    InsertLineSql = QStringLiteral("insert into %1(%2, dlId)values(%3,:dlId)")
                        .arg(DetailTable, lineColumns.join(S(", ")), lineValues.join(QLatin1Char(',')));
    UpdateLineSql = QStringLiteral("update %1 set %2 where dlId=:dlId").arg(DetailTable, lineSets.join(S(", ")));
}

// Matches names without regard to case and returns the first match, or a null variant when there
// is none.
QVariant TBillWrite::HeaderValue(const QString &name) const
{
    for (const TDBParameter &p : Header)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.Value;
    return {};
}

namespace {

// The header totals from the lines' values, replacing any the type gave.
void computeTotals(const TBillDescriptor &d, TBillWrite &w)
{
    // NULL line values add nothing, and the sum is rounded to 2 decimals: 3.333 and 3.333 give
    // 6.67. Every header value with that name is replaced; when there is none, one is appended.
    // Save runs this before keepLineColumns, so a total can sum a line value that the detail table
    // does not store.
    for (const TBillTotal &t : d.HeaderTotals) {
        double sum = 0.0;
        for (const TDBParameters &line : std::as_const(w.Lines))
            for (const TDBParameter &p : line)
                if (p.Name.compare(t.LineColumn, Qt::CaseInsensitive) == 0)
                    sum += VariantToDouble(p.Value);
        sum = RoundTo(sum, 2);
        bool replaced = false;
        for (TDBParameter &p : w.Header)
            if (p.Name.compare(t.HeaderColumn, Qt::CaseInsensitive) == 0) {
                p.Value = sum;
                replaced = true;
            }
        if (!replaced)
            w.Header << DBParam(t.HeaderColumn, sum);
    }
}

} // namespace

// Only the values of the statement's columns: a type may hand over the
// common line values (AddLineValues) for lines that do not store them all.
static void keepLineColumns(const TBillDescriptor &d, TBillWrite &w)
{
    // Names are lowercased so that matching ignores case. MastId and dlId are added only later, in
    // saveLines, so this filter does not remove them.
    QSet<QString> names;
    for (const QString &c : d.LineColumns + d.LinkColumns)
        names.insert(c.toLower());
    for (TDBParameters &line : w.Lines)
        line.erase(std::remove_if(line.begin(), line.end(),
                                  [&names](const TDBParameter &p) { return !names.contains(p.Name.toLower()); }),
                   line.end());
}

// Each attempt copies the bill, so ids and numbers from a failed attempt are thrown away. The
// caller's bill is replaced only after commit. A false return from a guard or a line is not
// retried. A database error is retried only when retryable, and only up to kSaveAttempts; the last
// one is rethrown.
bool BillStore::Save(const TBillDescriptor &d, TBillWrite &bill, QString &message)
{
    computeTotals(d, bill);
    keepLineColumns(d, bill);
    for (int attempt = 1;; ++attempt) {
        TBillWrite work = bill;
        try {
            TTransaction transaction(*Database);
            // The lock comes first in the transaction, before any max is read. A save that only
            // updates stored rows does not take it.
            if (needsNumbers(work))
                lockNumbers(d);
            // Read before saveHeader, because saveHeader gives a new document its Id.
            const bool existed = work.Id >= 1;
            if (!saveHeader(d, work, message, attempt)
                || (d.HasLines() && !saveLines(d, work, existed, message, attempt)))
                return false; // the transaction rolls back
            transaction.Commit();
            bill = std::move(work);
            message.clear();
            return true;
        } catch (const EDatabaseError &e) {
            if (!retryable(e) || attempt >= kSaveAttempts)
                throw;
        }
    }
}

bool BillStore::Load(const TBillDescriptor &d, int id, TMemDataSet &header, TMemDataSet &lines)
{
    Database->OpenQuery(d.LoadHeaderSql, {DBParam(S("Id"), id)}, header);
    // Anything other than exactly one header row returns false, and the lines are not read.
    if (header.RecordCount() != 1)
        return false;
    if (d.HasLines())
        Database->OpenQuery(d.LoadLinesSql, {DBParam(S("MastId"), id)}, lines);
    return true;
}

bool BillStore::CanDeleteLine(const TBillDescriptor &d, int dlId, QString &message)
{
    message.clear();
    // A line that was never saved cannot be referenced.
    if (dlId < 1)
        return true;
    message = joinedReferences(d.LineRefChecks, DBParam(S("dlId"), dlId));
    return message.isEmpty();
}

bool BillStore::CanDeleteBill(const TBillDescriptor &d, int id, QString &message)
{
    message = joinedReferences(d.BillRefChecks, DBParam(S("Id"), id));
    return message.isEmpty();
}

// The lines are deleted first, then the header under the same guard as the update. Database errors
// end up as the message, and the return is false.
bool BillStore::DeleteBill(const TBillDescriptor &d, const RBillHead &bill, QString &message)
{
    message.clear();
    // The guard binds the same maker as the update's, so that the store
    // itself refuses a document of another maker, not only the editor.
    const QString guard = guardLogin(d, bill.Billman);
    try {
        {
            TTransaction transaction(*Database);
            if (!d.DetailTable.isEmpty())
                Database->ExecSql(QStringLiteral("delete from %1 where MastId=:Id").arg(d.DetailTable),
                                  {DBParam(S("Id"), bill.Id)});
            if (Database->ExecSql(QStringLiteral("delete from %1 where Id=:Id and Billman=:Billman and CheckTime is null")
                                      .arg(d.HeaderTable),
                                  {DBParam(S("Id"), bill.Id), DBParam(S("Billman"), guard)})
                == 1) {
                transaction.Commit();
                return true;
            }
        } // rolled back: the lines come back
        // Names the current login and the stored maker; a type that binds
        // the document's own maker lets anyone delete while not audited.
        const TGuardState s = readGuardState(d, bill.Id);
        const QString login = CurOperator.LoginId;
        if (!s.Found)
            message = S("记录已经被其他用户删除.");
        else if (s.CheckTime.isNull())
            message = d.GuardByOperator && s.Billman != login
                ? S("操作员%1不是单据的编制人%2,不允许删除.").arg(login, s.Billman)
                : S("未知原因.");
        else if (s.Billman != login)
            message = S("操作员%1不是单据的编制人%2,不允许删除.").arg(login, s.Billman);
        else
            message = S("单据已经被其他用户%1审核,不允许删除.").arg(s.Checkman);
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    return false;
}

// Switches the audit on or off based on the caller's Checkman, after CheckRight on the type's
// audit right. Only the operator who audited a document can undo the audit. The caller's record
// changes only when exactly one row was updated.
bool BillStore::CheckBill(const TBillDescriptor &d, RBillHead &bill)
{
    CheckRight(d.AuditRight);
    QString checkman;
    QVariant checkTime;
    if (!bill.Checkman.isEmpty()) {
        if (bill.Checkman != CurOperator.LoginId) {
            ShowMsg(S("不能反审核该单据,因为您不是该单据的审核人."));
            return false;
        }
        checkman = QStringLiteral(""); // empty text, not NULL: audited once
    } else {
        checkman = CurOperator.LoginId;
        checkTime = Database->ServerNow();
    }
    if (Database->ExecSql(QStringLiteral("update %1 set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id").arg(d.HeaderTable),
                          {DBParam(S("Checkman"), checkman), DBParam(S("CheckTime"), checkTime), DBParam(S("Id"), bill.Id)})
        != 1)
        return false;
    bill.Checkman = checkman;
    bill.CheckTime = checkTime;
    return true;
}

int BillStore::PriorBillId(const TBillDescriptor &d, int id)
{
    // Returns the largest Id below the given one. When there is none, the null result goes to
    // VariantToInt.
    return VariantToInt(scalar(QStringLiteral("select max(Id) from %1 where Id<:Id").arg(d.HeaderTable), {DBParam(S("Id"), id)}));
}

int BillStore::NextBillId(const TBillDescriptor &d, int id)
{
    // Returns the smallest Id above the given one, read the same way.
    return VariantToInt(scalar(QStringLiteral("select min(Id) from %1 where Id>:Id").arg(d.HeaderTable), {DBParam(S("Id"), id)}));
}

bool BillStore::LastBillId(const TBillDescriptor &d, int &id)
{
    id = VariantToInt(scalar(QStringLiteral("select max(Id) from %1").arg(d.HeaderTable)));
    // True only when the table's largest Id is at least 1.
    return id >= 1;
}

int BillStore::TColumns::Index(const QString &name) const
{
    const TField *f = ds_.FindField(name);
    // Returns -1 for a column that the dataset does not have.
    return f ? f->Index() : -1;
}

// Column indexes are looked up once here, so that Read, called for each row, does no name lookups.
BillStore::TLineReader::TLineReader(const TMemDataSet &ds) : cols_(ds)
{
    dlId_ = cols_.Index(S("dlId"));
    mastId_ = cols_.Index(S("MastId"));
    wareId_ = cols_.Index(S("WareId"));
    for (int i = 0; i < 12; ++i)
        wareS_[i] = cols_.Index(WareTextName(i));
    color_ = cols_.Index(S("WareColor"));
    size_ = cols_.Index(S("WareSize"));
    prop_ = cols_.Index(S("WareProp"));
    qty_ = cols_.Index(S("Qty"));
    price_ = cols_.Index(S("Price"));
    fund_ = cols_.Index(S("Fund"));
    note_ = cols_.Index(S("dlNote"));
}

void BillStore::TLineReader::Read(int row, RBillLine &line) const
{
    line.dlId = VariantToInt(cols_.Value(row, dlId_));
    line.MastId = VariantToInt(cols_.Value(row, mastId_));
    line.WareId = VariantToInt(cols_.Value(row, wareId_));
    for (int i = 0; i < 12; ++i)
        line.WareS[i] = cols_.Value(row, wareS_[i]).toString();
    line.WareColor = cols_.Value(row, color_).toString();
    line.WareSize = cols_.Value(row, size_).toString();
    line.WareProp = cols_.Value(row, prop_).toString();
    // Qty, Price and Fund stay variants, so NULL reaches the line unchanged.
    line.Qty = cols_.Value(row, qty_);
    line.Price = cols_.Value(row, price_);
    line.Fund = cols_.Value(row, fund_);
    line.dlNote = cols_.Value(row, note_).toString();
}

void BillStore::ReadHead(const TMemDataSet &ds, RBillHead &head)
{
    // Reads row 0 only. Load has already checked that there is exactly one header row.
    const TColumns c(ds);
    head.Id = VariantToInt(c.Value(0, S("Id")));
    head.Code = c.Value(0, S("Code")).toString();
    head.BizDate = c.Value(0, S("BizDate"));
    head.BillTime = c.Value(0, S("BillTime"));
    head.CheckTime = c.Value(0, S("CheckTime"));
    head.Billman = c.Value(0, S("Billman")).toString();
    head.Checkman = c.Value(0, S("Checkman")).toString();
    head.Note = c.Value(0, S("Note")).toString();
}

void BillStore::AddLineValues(const RBillLine &line, TDBParameters &values)
{
    // These are the columns that most types share, and keepLineColumns drops any that a type does
    // not store. The twelve goods texts are not among them.
    values << DBParam(S("WareId"), KeyOrNull(line.WareId)) << DBParam(S("WareColor"), line.WareColor)
           << DBParam(S("WareSize"), line.WareSize) << DBParam(S("WareProp"), line.WareProp)
           << DBParam(S("Qty"), line.Qty) << DBParam(S("Price"), line.Price) << DBParam(S("Fund"), line.Fund)
           << DBParam(S("dlNote"), line.dlNote);
}
