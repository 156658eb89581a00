#include "purchasing/shared/BillStore.h"

#include "data/BatchWriter.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/IdCounter.h"
#include "data/MessageSink.h"
#include "data/NewCode.h"
#include "data/Utf8.h"
#include "session/Operator.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

std::function<void(const char *step, int attempt)> BillStore::SaveHook;
std::function<void(const BillStore::TLineWrites &writes)> BillStore::LinesHook;

QString BillStore::StaleMessage() { return QString::fromUtf8("单据已被其他用户修改,请重新打开后再保存."); }

namespace {

void hook(const char *step, int attempt)
{
    if (BillStore::SaveHook)
        BillStore::SaveHook(step, attempt);
}

// The login the update and delete guards accept as the maker.
QString guardLogin(const TBillDescriptor &d, const QString &billman)
{
    return d.GuardByOperator ? CurOperator.LoginId : billman;
}

// The workstation clock to the second, as the date-time columns keep it.
QDateTime workstationNow()
{
    QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

QString timeText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : DateTimeToText(value.toDateTime());
}

// Another workstation took a number this save took, or the server broke a
// lock cycle between two saves: worth a new attempt with fresh numbers.
bool retryable(const EDatabaseError &e)
{
    return e.IsUniqueViolation() || e.NativeCode() == QLatin1String("40P01")
        || e.NativeCode() == QLatin1String("40001");
}

struct TGuardState {
    bool Found = false;
    QVariant CheckTime;
    QString Checkman;
    QString Billman;
    int Version = 0;
};

TGuardState readGuardState(const TBillDescriptor &d, int id)
{
    TMemDataSet ds;
    Database->OpenQuery(
        QStringLiteral("select CheckTime, Checkman, Billman, Version from %1 where Id=:Id").arg(d.HeaderTable),
        {DBParam(S("Id"), id)}, ds);
    TGuardState s;
    if (ds.IsEmpty())
        return s;
    s.Found = true;
    s.CheckTime = ds.FieldByName(S("CheckTime"))->Value();
    s.Checkman = ds.FieldByName(S("Checkman"))->AsString();
    s.Billman = ds.FieldByName(S("Billman"))->AsString();
    s.Version = VariantToInt(ds.FieldByName(S("Version"))->Value());
    return s;
}

bool saveHeader(const TBillDescriptor &d, TBillWrite &w, QString &message, int attempt)
{
    TDBParameters params = w.Header;
    if (w.Id < 1) {
        // Taking the Id first also makes saves of new documents of this type
        // wait for each other on the server, so the code read next is final.
        w.Id = TakeNewIds(*Database, d.HeaderTable, S("Id"));
        w.BillTime = workstationNow();
        w.Code = GetNewCode(d.Prefix, d.HeaderTable);
        if (w.Billman.isEmpty()) // else nobody could ever change the document
            w.Billman = CurOperator.LoginId;
        hook("numbers", attempt);
        w.Version = 0;
        params << DBParam(S("Code"), w.Code) << DBParam(S("Billman"), w.Billman)
               << DBParam(S("BillTime"), w.BillTime) << DBParam(S("Version"), w.Version) << DBParam(S("Id"), w.Id);
        if (Database->ExecSql(d.InsertHeaderSql, params) != 1) {
            message = S("主表insert未返回正确标识,原因未知.");
            return false;
        }
        hook("header", attempt);
        return true;
    }
    const QString guard = guardLogin(d, w.Billman);
    params << DBParam(S("Code"), w.Code) << DBParam(S("BillTime"), w.BillTime)
           << DBParam(S("NewVersion"), w.Version + 1) << DBParam(S("Id"), w.Id) << DBParam(S("Billman"), guard)
           << DBParam(S("Version"), w.Version);
    if (Database->ExecSql(d.UpdateHeaderSql, params) == 1) {
        ++w.Version;
        hook("header", attempt);
        return true;
    }
    const TGuardState s = readGuardState(d, w.Id);
    if (!s.Found)
        message = S("单据已经被删除.");
    else if (!s.CheckTime.isNull())
        message = S("单据已经被用户%1在%2时审核.").arg(s.Checkman, timeText(s.CheckTime));
    else if (s.Billman != guard)
        message = S("操作员%1不是单据的编制人%2,不允许修改.").arg(guard, s.Billman);
    else if (s.Version != w.Version)
        message = BillStore::StaleMessage();
    else
        message = S("主表update未返回正确标识,未知原因.");
    return false;
}

QString lineFailMessage(const TBillDescriptor &d, int lineNo)
{
    return d.LineFailMessage.contains(QLatin1String("%1")) ? d.LineFailMessage.arg(lineNo) : d.LineFailMessage;
}

// Whether a stored value is the value a save would write. Numbers compare
// by value (an engine may read a whole number back as an integer), dates to
// the second the columns keep, and an empty text is NULL.
bool sameValue(const QVariant &stored, const QVariant &value)
{
    const bool storedNull = stored.isNull() || !stored.isValid();
    const bool valueNull = value.isNull() || !value.isValid();
    if (storedNull || valueNull) {
        const QVariant &other = storedNull ? value : stored;
        return (storedNull && valueNull)
            || (other.typeId() == QMetaType::QString && other.toString().isEmpty());
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return stored.toString() == value.toString();
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime a = stored.typeId() == QMetaType::QString ? ParseDateTimeText(stored.toString())
                                                                  : stored.toDateTime();
        const QDateTime b = value.toDateTime();
        return a.isValid() && b.isValid() && qAbs(a.msecsTo(b)) < 1000;
    }
    case QMetaType::Bool:
        return stored.toBool() == value.toBool();
    default: {
        bool okA = false, okB = false;
        const double a = stored.toDouble(&okA);
        const double b = value.toDouble(&okB);
        if (!okA || !okB)
            return stored.toString() == value.toString();
        return a == b || qAbs(a - b) <= 1e-9 * qMax(qAbs(a), qAbs(b));
    }
    }
}

// A line that could not be written, named by its position in the document.
EDatabaseError lineError(const EBatchRowError &e, int lineNo)
{
    return EDatabaseError(S("明细表第 %1 行保存失败:\r\n%2").arg(lineNo).arg(e.Message()), e.ErrorKind(), e.NativeCode());
}

// The stored lines of document w: the ones it was loaded with, else read.
RStoredLines storedLines(const TBillDescriptor &d, const TBillWrite &w, const QStringList &columns)
{
    if (w.StoredLines.Known)
        return w.StoredLines;
    RStoredLines stored;
    stored.Known = true;
    TMemDataSet ds;
    Database->OpenQuery(QStringLiteral("select dlId, %1 from %2 where MastId=:MastId").arg(columns.join(S(", ")), d.DetailTable),
                        {DBParam(S("MastId"), w.Id)}, ds);
    stored.Values.reserve(ds.RecordCount());
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row << ds.ValueAt(r, c + 1);
        stored.Values.insert(VariantToInt(ds.ValueAt(r, 0)), row);
    }
    return stored;
}

bool sameValues(const QVariantList &stored, const QVariantList &values)
{
    if (stored.size() != values.size())
        return false;
    for (int c = 0; c < values.size(); ++c)
        if (!sameValue(stored[c], values[c]))
            return false;
    return true;
}

QString joinedReferences(const QList<TBillRefCheck> &checks, const TDBParameter &key)
{
    QString message;
    for (const TBillRefCheck &check : checks) {
        const QVariant code = Database->QueryValue(check.Sql, {key});
        if (!code.isNull())
            message = check.Message.arg(code.toString()) + QStringLiteral("\r\n") + message;
    }
    return message;
}

// Deletes the termination marks of the lines Ids (gone or going).
void deleteMarks(const TBillDescriptor &d, const QList<int> &ids)
{
    if (d.MarkTable.isEmpty() || ids.isEmpty())
        return;
    TBatchWriter(*Database, d.MarkTable, {}).Delete(d.MarkColumn, ids, TDBParameter());
}

// Writes the lines of w: Values holds each line's values in the order of
// LineColumns + LinkColumns. Lines are compared with the stored ones (as
// loaded, or read when not known): lines removed in the editor are deleted
// in one go, changed lines updated, unchanged ones not written at all. A
// changed line the database no longer has for this document (removed by
// another workstation) refuses the save.
bool saveLines(const TBillDescriptor &d, TBillWrite &w, const QList<QVariantList> &values, bool existed,
               BillStore::TLineWrites &writes, QString &message, int attempt)
{
    const QStringList columns = d.LineColumns + d.LinkColumns;
    const TDBParameter mastId = DBParam(S("MastId"), w.Id);
    if (existed) {
        const RStoredLines stored = storedLines(d, w, columns);
        QList<QVariantList> updates;
        QList<int> updateLines;
        QSet<int> kept;
        for (int i = 0; i < w.LineIds.size(); ++i) {
            const int id = w.LineIds[i];
            if (id < 1)
                continue;
            kept.insert(id);
            const auto it = stored.Values.constFind(id);
            if (it != stored.Values.constEnd() && sameValues(it.value(), values[i]))
                continue;
            QVariantList row;
            row.reserve(columns.size() + 1);
            row << id;
            row += values[i];
            updates << row;
            updateLines << i;
        }
        QList<int> removed;
        for (auto it = stored.Values.constBegin(); it != stored.Values.constEnd(); ++it)
            if (!kept.contains(it.key()))
                removed << it.key();
        std::sort(removed.begin(), removed.end());
        // Taken downstream since the editor let the line go: keep it.
        for (int id : std::as_const(removed)) {
            message = joinedReferences(d.LineRefChecks, DBParam(S("dlId"), id));
            if (!message.isEmpty())
                return false;
        }
        TBatchWriter deleter(*Database, d.DetailTable, {});
        writes.Deleted = deleter.Delete(S("dlId"), removed, mastId);
        writes.Statements += deleter.Statements();
        deleteMarks(d, removed);
        if (!updates.isEmpty()) {
            TBatchWriter updater(*Database, d.DetailTable, QStringList{S("dlId")} + columns);
            try {
                writes.Updated = updater.Update(S("dlId"), updates, mastId);
            } catch (const EBatchRowError &e) {
                throw lineError(e, updateLines.value(e.Row()) + 1);
            }
            writes.Statements += updater.Statements();
            if (writes.Updated != updates.size()) { // a line no longer in the document
                message = BillStore::StaleMessage();
                return false;
            }
            for (int i = 0; i < updates.size(); ++i)
                hook("line", attempt);
        }
    }

    // New lines take consecutive ids from the line table's counter, all in
    // one step.
    QList<QVariantList> inserts;
    QList<int> insertLines;
    const int newLines = int(std::count_if(w.LineIds.cbegin(), w.LineIds.cend(), [](int id) { return id < 1; }));
    int nextId = 0;
    if (newLines > 0) {
        nextId = TakeNewIds(*Database, d.DetailTable, S("dlId"), newLines);
        hook("lineids", attempt);
    }
    for (int i = 0; i < w.LineIds.size(); ++i) {
        if (w.LineIds[i] >= 1)
            continue;
        w.LineIds[i] = nextId++;
        QVariantList row;
        row.reserve(columns.size() + 2);
        row << w.Id << w.LineIds[i];
        row += values[i];
        inserts << row;
        insertLines << i;
    }
    if (!inserts.isEmpty()) {
        TBatchWriter inserter(*Database, d.DetailTable, QStringList{S("MastId"), S("dlId")} + columns);
        try {
            writes.Inserted = inserter.Insert(inserts);
        } catch (const EBatchRowError &e) {
            throw lineError(e, insertLines.value(e.Row()) + 1);
        }
        writes.Statements += inserter.Statements();
        if (writes.Inserted != inserts.size()) {
            message = lineFailMessage(d, insertLines.value(qMax(0, writes.Inserted)) + 1);
            return false;
        }
        for (int i = 0; i < inserts.size(); ++i)
            hook("line", attempt);
    }

    // What the database holds now, for the next save of the same document.
    w.StoredLines.Known = true;
    w.StoredLines.Values.clear();
    w.StoredLines.Values.reserve(w.LineIds.size());
    for (int i = 0; i < w.LineIds.size(); ++i)
        w.StoredLines.Values.insert(w.LineIds[i], values[i]);
    return true;
}

} // namespace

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
    d.MarkTable = t.TerminationTable;
    d.MarkColumn = t.TerminationColumn;
    return d;
}

void TBillDescriptor::Prepare()
{
    QStringList columns{S("Code")}, values{S(":Code")}, sets{S("Code=:Code")};
    QStringList headerColumns = HeaderColumns;
    for (const TBillTotal &t : std::as_const(HeaderTotals))
        headerColumns << t.HeaderColumn;
    for (const QString &c : std::as_const(headerColumns)) {
        columns << c;
        values << QLatin1Char(':') + c;
        sets << c + S("=:") + c;
    }
    InsertHeaderSql = QStringLiteral("insert into %1( %2, Billman, BillTime,[%4], Version, Id)values(%3,:Billman,"
                                     ":BillTime,:%4,:Version,:Id)")
                          .arg(HeaderTable, columns.join(S(", ")), values.join(QLatin1Char(',')), NoteColumn);
    // A version never written (a row from before the column) counts as 0.
    UpdateHeaderSql = QStringLiteral("update %1 set %2, BillTime=:BillTime, [%3]=:%3, Version=:NewVersion where "
                                     "Id=:Id and Billman=:Billman and CheckTime is null and coalesce(Version,0)=:Version")
                          .arg(HeaderTable, sets.join(S(", ")), NoteColumn);
}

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

// Each line's values of the statement's columns, in their order: a type may
// hand over the common line values (AddLineValues) for lines that do not
// store them all; a column without a value is an error.
static QList<QVariantList> orderedLineValues(const TBillDescriptor &d, const QList<TDBParameters> &lines)
{
    const QStringList columns = d.LineColumns + d.LinkColumns;
    QList<QVariantList> out;
    out.reserve(lines.size());
    for (const TDBParameters &line : lines) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const QString &name = columns[c];
            // Types give their values in column order: try that place first.
            const TDBParameter *found = c < line.size() && line[c].Name == name ? &line[c] : nullptr;
            for (int i = 0; !found && i < line.size(); ++i)
                if (line[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                    found = &line[i];
            if (!found)
                throw EDatabaseError(QStringLiteral("参数 %1 没有值").arg(name), EDatabaseError::Kind::Parameter);
            row << found->Value;
        }
        out << row;
    }
    return out;
}

bool BillStore::Save(const TBillDescriptor &d, TBillWrite &bill, QString &message)
{
    computeTotals(d, bill);
    const QList<QVariantList> values = d.HasLines() ? orderedLineValues(d, bill.Lines) : QList<QVariantList>();
    message = NegativeQtyLines(d, values);
    if (!message.isEmpty())
        return false;
    for (int attempt = 1;; ++attempt) {
        TBillWrite work = bill;
        try {
            TTransaction transaction(*Database);
            // Inside the transaction: a competing save that took a link
            // first is seen here on the next attempt, its unique index
            // having failed this one.
            message = SoleLinksTaken(d, work.Id, values);
            if (!message.isEmpty())
                return false;
            const bool existed = work.Id >= 1;
            TLineWrites writes;
            if (!saveHeader(d, work, message, attempt)
                || (d.HasLines() && !saveLines(d, work, values, existed, writes, message, attempt)))
                return false; // the transaction rolls back
            if (LinesHook)
                LinesHook(writes);
            Database->NoteChange(d.HeaderTable, work.Id, RChangeNotice::Kind::Saved);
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

RStoredLines BillStore::StoredLinesOf(const TBillDescriptor &d, const TMemDataSet &lines)
{
    RStoredLines stored;
    if (!d.HasLines())
        return stored;
    const TColumns c(lines);
    const int dlId = c.Index(S("dlId"));
    std::vector<int> index;
    for (const QString &name : d.LineColumns + d.LinkColumns) {
        index.push_back(c.Index(name));
        if (index.back() < 0 || dlId < 0)
            return stored; // the save reads what it needs
    }
    stored.Known = true;
    stored.Values.reserve(lines.RecordCount());
    for (int r = 0; r < lines.RecordCount(); ++r) {
        QVariantList row;
        row.reserve(qsizetype(index.size()));
        for (int i : index)
            row << lines.ValueAt(r, i);
        stored.Values.insert(VariantToInt(lines.ValueAt(r, dlId)), row);
    }
    return stored;
}

bool BillStore::Load(const TBillDescriptor &d, int id, TMemDataSet &header, TMemDataSet &lines, int &version)
{
    // The version is read no later than the header and the header before
    // the lines: a save in between makes the copy look older than it is (its
    // save is refused), never newer (a lost update). A header statement that
    // does not select the version gets it read first.
    const bool versionApart = !d.LoadHeaderSql.contains(QLatin1String("Version"), Qt::CaseInsensitive);
    QVariant v;
    if (versionApart)
        v = Database->QueryValue(QStringLiteral("select Version from %1 where Id=:Id").arg(d.HeaderTable), {DBParam(S("Id"), id)});
    Database->OpenQuery(d.LoadHeaderSql, {DBParam(S("Id"), id)}, header);
    if (header.RecordCount() != 1)
        return false;
    if (!versionApart)
        v = TColumns(header).Value(0, S("Version"));
    version = VariantToInt(v);
    if (d.HasLines())
        Database->OpenQuery(d.LoadLinesSql, {DBParam(S("MastId"), id)}, lines);
    return true;
}

bool BillStore::CanDeleteLine(const TBillDescriptor &d, int dlId, QString &message)
{
    message.clear();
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

bool BillStore::DeleteBill(const TBillDescriptor &d, const RBillHead &bill, QString &message)
{
    message.clear();
    // The guard binds the same maker as the update's, so that the store
    // itself refuses a document of another maker, not only the editor.
    const QString guard = guardLogin(d, bill.Billman);
    try {
        {
            TTransaction transaction(*Database);
            const TDBParameter id = DBParam(S("Id"), bill.Id);
            // Referenced since the editor checked: refused with the check's
            // own message.
            message = joinedReferences(d.BillRefChecks, id);
            if (!message.isEmpty())
                return false;
            for (const QString &sql : d.DeleteUnlinkSql)
                Database->ExecSql(sql, {id});
            QList<int> lineIds;
            if (d.HasLines()) {
                if (!d.MarkTable.isEmpty()) {
                    TMemDataSet ds;
                    Database->OpenQuery(QStringLiteral("select dlId from %1 where MastId=:Id").arg(d.DetailTable), {id}, ds);
                    for (int r = 0; r < ds.RecordCount(); ++r)
                        lineIds << VariantToInt(ds.ValueAt(r, 0));
                }
                Database->ExecSql(QStringLiteral("delete from %1 where MastId=:Id").arg(d.DetailTable), {id});
            }
            if (Database->ExecSql(QStringLiteral("delete from %1 where Id=:Id and Billman=:Billman and CheckTime is null "
                                                 "and coalesce(Version,0)=:Version")
                                      .arg(d.HeaderTable),
                                  {DBParam(S("Id"), bill.Id), DBParam(S("Billman"), guard),
                                   DBParam(S("Version"), bill.Version)})
                == 1) {
                // After the lines: a mark set meanwhile on the server waited
                // for their delete and is gone with them.
                deleteMarks(d, lineIds);
                Database->NoteChange(d.HeaderTable, bill.Id, RChangeNotice::Kind::Deleted);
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
            message = d.GuardByOperator && s.Billman != login ? S("操作员%1不是单据的编制人%2,不允许删除.").arg(login, s.Billman)
                : s.Version != bill.Version                   ? BillStore::StaleMessage()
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

bool BillStore::CheckBill(const TBillDescriptor &d, RBillHead &bill)
{
    CheckRight(d.AuditRight);
    QString checkman;
    QVariant checkTime;
    // The stored state must still be the one the copy shows: an audit
    // only of a document nobody audited or changed meanwhile (the auditor
    // signs what the copy shows), an un-audit only of one this operator
    // audited and nobody un-audited since. Otherwise a second auditor would
    // overwrite the first one's audit.
    QString stateGuard;
    if (!bill.Checkman.isEmpty()) {
        if (bill.Checkman != CurOperator.LoginId) {
            ShowMsg(S("不能反审核该单据,因为您不是该单据的审核人."));
            return false;
        }
        checkman = QStringLiteral(""); // empty text, not NULL: audited once
        stateGuard = S(" and Checkman=:Auditor and CheckTime is not null");
    } else {
        checkman = CurOperator.LoginId;
        checkTime = Database->ServerNow();
        stateGuard = S(" and CheckTime is null and Version=:Version");
    }
    TDBParameters params{DBParam(S("Checkman"), checkman), DBParam(S("CheckTime"), checkTime), DBParam(S("Id"), bill.Id)};
    if (!bill.Checkman.isEmpty())
        params << DBParam(S("Auditor"), CurOperator.LoginId);
    else
        params << DBParam(S("Version"), bill.Version);
    if (Database->ExecSql(QStringLiteral("update %1 set Checkman=:Checkman, CheckTime=:CheckTime where Id=:Id%2")
                              .arg(d.HeaderTable, stateGuard),
                          params)
        != 1) {
        // Say who audited it meanwhile; a document deleted or un-audited
        // meanwhile is refused as before, without a word of its own.
        const TGuardState s = readGuardState(d, bill.Id);
        if (bill.Checkman.isEmpty() && s.Found && !s.CheckTime.isNull())
            ShowMsg(S("单据已经被用户%1在%2时审核.").arg(s.Checkman, timeText(s.CheckTime)));
        else if (bill.Checkman.isEmpty() && s.Found && s.Version != bill.Version)
            ShowMsg(BillStore::StaleMessage());
        return false;
    }
    Database->NoteChange(d.HeaderTable, bill.Id, RChangeNotice::Kind::Audited);
    bill.Checkman = checkman;
    bill.CheckTime = checkTime;
    return true;
}

bool BillStore::ChangedSince(const TBillDescriptor &d, const RBillHead &head, RChangeNotice::Kind &what)
{
    const TGuardState s = readGuardState(d, head.Id);
    if (!s.Found) {
        what = RChangeNotice::Kind::Deleted;
        return true;
    }
    if (s.CheckTime.isNull() != head.CheckTime.isNull() || s.Checkman != head.Checkman) {
        what = RChangeNotice::Kind::Audited;
        return true;
    }
    what = RChangeNotice::Kind::Saved;
    return s.Version != head.Version;
}

int BillStore::PriorBillId(const TBillDescriptor &d, int id)
{
    return VariantToInt(Database->QueryValue(QStringLiteral("select max(Id) from %1 where Id<:Id").arg(d.HeaderTable), {DBParam(S("Id"), id)}));
}

int BillStore::NextBillId(const TBillDescriptor &d, int id)
{
    return VariantToInt(Database->QueryValue(QStringLiteral("select min(Id) from %1 where Id>:Id").arg(d.HeaderTable), {DBParam(S("Id"), id)}));
}

bool BillStore::LastBillId(const TBillDescriptor &d, int &id)
{
    id = VariantToInt(Database->QueryValue(QStringLiteral("select max(Id) from %1").arg(d.HeaderTable)));
    return id >= 1;
}

int BillStore::TColumns::Index(const QString &name) const
{
    const TField *f = ds_.FindField(name);
    return f ? f->Index() : -1;
}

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
    line.Qty = cols_.Value(row, qty_);
    line.Price = cols_.Value(row, price_);
    line.Fund = cols_.Value(row, fund_);
    line.dlNote = cols_.Value(row, note_).toString();
}

void BillStore::ReadHead(const TMemDataSet &ds, RBillHead &head)
{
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
    values << DBParam(S("WareId"), KeyOrNull(line.WareId)) << DBParam(S("WareColor"), line.WareColor)
           << DBParam(S("WareSize"), line.WareSize) << DBParam(S("WareProp"), line.WareProp)
           << DBParam(S("Qty"), line.Qty) << DBParam(S("Price"), line.Price) << DBParam(S("Fund"), line.Fund)
           << DBParam(S("dlNote"), line.dlNote);
}
