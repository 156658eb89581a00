/*
 * Stores and reads the trees that are kept in flat tables, currently goods classes and districts.
 * The caller numbers the nodes with NumberCatalogue. SaveCatalogueRows then checks the names,
 * deletes stored rows whose Ids are no longer listed after nulling the references to them, clears
 * every code and writes each row back by Id, all in one transaction. TCatalogueSet reads a table
 * back in SlfId order. The two table descriptions are function-local statics that every caller
 * shares by reference.
 */
#include "master/CatalogueSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "data/RecordSet.h"
#include "data/TableClass.h"

#include <QSet>

namespace catalogue {

const TCatalogueTable &WareClassTable()
{
    // The last flag is true only for goods classes, so districts keep their blank-named rows when
    // loaded.
    static const TCatalogueTable table{QStringLiteral("wareclass"), QStringLiteral("ware"), QStringLiteral("ClassId"),
                                       QStringLiteral("分类名称不能是空白,必须填写."), QStringLiteral("新的分类"), true};
    return table;
}

const TCatalogueTable &DistrictTable()
{
    static const TCatalogueTable table{QStringLiteral("districts"), QStringLiteral("client"), QStringLiteral("DistrictId"),
                                       QStringLiteral("区域名称不能是空白,必须填写."), QStringLiteral("新的区域"), false};
    return table;
}

} // namespace catalogue

void NumberCatalogue(const QList<RCatalogueRow *> &rows, const QList<int> &parents)
{
    for (int i = 0; i < rows.size(); ++i) {
        RCatalogueRow &row = *rows[i];
        row.SlfId = i + 1;
        // A parents list shorter than the rows makes the remaining nodes top level.
        const int parent = i < parents.size() ? parents[i] : -1;
        // A parent index that is not before i is treated as top level, so a node never reads a row
        // that has not been numbered yet. Example: rows A, B, C with parents -1, 0, 1 get SlfId 1,
        // 2, 3, PrtId 0, 1, 2 and Codes "1.", "1.2.", "1.2.3.".
        if (parent < 0 || parent >= i) {
            row.PrtId = 0;
            row.Code = QStringLiteral("%1.").arg(row.SlfId);
        } else {
            row.PrtId = rows[parent]->SlfId;
            row.Code = QStringLiteral("%1%2.").arg(rows[parent]->Code).arg(row.SlfId);
        }
    }
}

int FirstBlankName(const QList<RCatalogueRow *> &rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->Name.trimmed().isEmpty())
            return i;
    return -1;
}

namespace {

[[noreturn]] void failSave() { throw EDatabaseError(QStringLiteral("保存失败, 没有返回成功值.")); }

// The Ids stored now; the rows to drop are those not among the kept Ids.
// Computed here instead of a "not in (...)" list so that no Id is ever
// formatted into the statement and any number of nodes works.
QList<int> storedIds(const TCatalogueTable &t)
{
    // The Ids are copied out of the shared record set before the caller's loop runs its own
    // statements.
    SharedRecordSet->OpenSql(QStringLiteral("select Id from %1").arg(t.Table));
    TMemDataSet *ds = SharedRecordSet->DataSet();
    QList<int> ids;
    for (ds->First(); !ds->Eof(); ds->Next())
        ids << VariantToInt(ds->CurrentValue(0));
    return ids;
}

} // namespace

bool SaveCatalogueRows(const TCatalogueTable &t, const QList<RCatalogueRow *> &rows)
{
    // The check runs before the transaction starts, so a blank name leaves the database untouched.
    if (FirstBlankName(rows) >= 0) {
        MessageSink().Show(QStringLiteral("\r\n") + t.BlankNameText + QLatin1Char('\t'), TMessageSink::Icon::Warning);
        return false;
    }

    QSet<int> kept;
    // Only rows already stored (Id > 0) can be kept; new rows have Id 0 and never match a stored
    // Id.
    for (const RCatalogueRow *row : rows)
        if (row->Id > 0)
            kept.insert(row->Id);

    QList<int> newIds(rows.size(), 0);
    // Until trans.Commit, any throw, including failSave, leaves the work uncommitted, and the
    // whole save is undone.
    TTransaction trans(*Database);
    for (const int id : storedIds(t)) {
        if (kept.contains(id))
            continue;
        // For goods classes this runs "update ware set ClassId=null where ClassId=:ClassId", so no
        // ware row still points at the node being deleted.
        Database->ExecSql(QStringLiteral("update %1 set %2=null where %2=:ClassId").arg(t.RefTable, t.RefColumn),
                          {DBParam(QStringLiteral("ClassId"), id)});
        // The delete must remove exactly one row; any other count aborts the whole save.
        if (Database->ExecSql(QStringLiteral("delete from %1 where Id=:Id").arg(t.Table), {DBParam(QStringLiteral("Id"), id)}) != 1)
            failSave();
    }

    // Frees the unique codes before renumbering. Its failure is ignored; the
    // savepoint keeps the transaction usable on engines that abort it.
    Database->BeginTrans();
    try {
        Database->ExecSql(QStringLiteral("update %1 set Code=null").arg(t.Table));
        Database->CommitTrans();
    } catch (const EDatabaseError &) {
        Database->RollbackTrans();
    }

    // NextId is reduced by one because the insert branch pre-increments: if NextId returns 8, the
    // new rows get 8, 9 and so on, in list order.
    int nextId = NextId(t.Table) - 1;
    for (int i = 0; i < rows.size(); ++i) {
        const RCatalogueRow &row = *rows[i];
        TDBParameters params{DBParam(QStringLiteral("Code"), row.Code), DBParam(QStringLiteral("Name"), row.Name),
                             DBParam(QStringLiteral("Note"), row.Note), DBParam(QStringLiteral("SlfId"), row.SlfId),
                             DBParam(QStringLiteral("PrtId"), row.PrtId)};
        int affected;
        if (row.Id > 0) {
            params << DBParam(QStringLiteral("Id"), row.Id);
            affected = Database->ExecSql(QStringLiteral("update %1 set Code=:Code, Name=:Name, [Note]=:Note, SlfId=:SlfId, "
                                                        "PrtId=:PrtId where Id=:Id")
                                             .arg(t.Table),
                                         params);
        } else {
            // The new Id is kept in newIds and copied to the row only after the commit.
            newIds[i] = ++nextId;
            params << DBParam(QStringLiteral("Id"), newIds[i]);
            affected = Database->ExecSql(QStringLiteral("insert into %1(Code, Name, [Note], SlfId, PrtId, Id)values(:Code, "
                                                        ":Name, :Note, :SlfId, :PrtId, :Id)")
                                             .arg(t.Table),
                                         params);
        }
        // Updates and inserts alike must touch exactly one row. An update of an Id that vanished
        // meanwhile affects 0 rows and aborts.
        if (affected != 1)
            failSave();
    }
    trans.Commit();

    for (int i = 0; i < rows.size(); ++i)
        if (newIds[i] > 0)
            rows[i]->Id = newIds[i];
    return true;
}

TCatalogueSet::TCatalogueSet(const TCatalogueTable &table, QObject *owner) : TQuerySet(owner), table_(table)
{
    // The Id, SlfId and PrtId fields get no caption, unlike the visible text columns.
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), 0, false, QString());
    CodeFld = AddField(TFieldType::String, QStringLiteral("Code"), 50, true, QStringLiteral("编码"));
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 30, true, QStringLiteral("类别名称"));
    NoteFld = AddField(TFieldType::String, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    PathFld = AddField(TFieldType::String, QStringLiteral("Path"), 250, true, QStringLiteral("类别全称"));
    SlfIdFld = AddField(TFieldType::Integer, QStringLiteral("SlfId"), 0, false, QString());
    PrtIdFld = AddField(TFieldType::Integer, QStringLiteral("PrtId"), 0, false, QString());
}

int TCatalogueSet::Open()
{
    // Path arrives as the bare name through "Name as Path". The result of OpenSql is passed back
    // unchanged.
    return OpenSql(QStringLiteral("select Id, Code, Name, Note, SlfId, PrtId, Name as Path from %1 order by SlfId").arg(table_.Table));
}

void TCatalogueSet::ReadRow(RCatalogueRow &row) const
{
    row.Id = IdFld->AsInteger();
    row.Code = CodeFld->AsString();
    row.Name = NameFld->AsString();
    row.Note = NoteFld->AsString();
    row.Path = PathFld->AsString();
    row.SlfId = SlfIdFld->AsInteger();
    row.PrtId = PrtIdFld->AsInteger();
}
