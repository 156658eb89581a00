/*
 * Builds the two halves of a document finder: TBillWhere, the condition row whose typed fields a
 * finder declares with the protected Add steps, and TBillListSet, the found documents in the
 * columns its set declares. A finder gathers its terms in a Tracking::TConditions, from the
 * whole-day date range, the goods texts through a subquery on the line table, and its own fields.
 * OpenFiltered then turns those " and ..." terms into the where clause, adds any tail and opens
 * the statement with the collected parameters.
 */
#include "purchasing/shared/BillListSet.h"

#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

TBillWhere::TBillWhere(QObject *owner) : TCustomWhere(owner)
{
    // Every finder has both date fields, declared before those of the finder's own.
    BeginDateFld = AddDate("BeginDate");
    EndDateFld = AddDate("EndDate");
}

TField *TBillWhere::AddDate(const char *name)
{
    return AddFieldDef(TFieldType::DateTime, S(name), 0, true, QString());
}

TField *TBillWhere::AddKey(const char *name)
{
    return AddFieldDef(TFieldType::Integer, S(name), 0, true, QString());
}

TField *TBillWhere::AddText(const char *name, int size)
{
    return AddFieldDef(TFieldType::String, S(name), size, true, QString());
}

TField *TBillWhere::AddFlag(const char *name)
{
    return AddFieldDef(TFieldType::Boolean, S(name), 0, true, QString());
}

void TBillWhere::AddWareTexts()
{
    // The goods captions come from WareCaption for each name, so the fields read as the goods list
    // calls them.
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
}

QStringList TBillWhere::WareTexts() const
{
    // AddWareTexts must have run first: the fields are read without a check.
    return {WareSFld[0]->AsString(), WareSFld[1]->AsString(), WareSFld[2]->AsString()};
}

void TBillWhere::AddDays(Tracking::TConditions &c, const QString &column) const
{
    AddDays(c, column, BeginDateFld->Value(), EndDateFld->Value());
}

void TBillWhere::AddDays(Tracking::TConditions &c, const QString &column, const QVariant &begin, const QVariant &end)
{
    // A date that is not valid, as from an empty field, adds no bound. Example: begin 3 March and
    // end 5 March give Column >= 3 March 00:00 and Column < 6 March 00:00, so a document of 5
    // March 23:59 is found.
    const QDate first = Tracking::DayOf(begin);
    const QDate last = Tracking::DayOf(end);
    if (first.isValid())
        c.Bound(column + S(">=%1"), QDateTime(first, QTime(0, 0)));
    if (last.isValid())
        c.Bound(column + S("<%1"), QDateTime(last.addDays(1), QTime(0, 0)));
}

TBillListSet::TBillListSet(QObject *owner) : TQuerySet(owner) {}

void TBillListSet::AddCodeColumns(const QString &idCaption, bool idShown)
{
    // Non-text columns take size -1.
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, idShown, idCaption);
    CodeFld = AddText("Code", 20, S("编号"));
}

TField *TBillListSet::AddText(const char *name, int size, const QString &caption)
{
    return AddField(TFieldType::String, S(name), size, true, caption);
}

TField *TBillListSet::AddDate(const char *name, const QString &caption)
{
    return AddField(TFieldType::DateTime, S(name), -1, true, caption);
}

TField *TBillListSet::AddInteger(const char *name, const QString &caption)
{
    return AddField(TFieldType::Integer, S(name), -1, true, caption);
}

TField *TBillListSet::AddNumber(const char *name, const QString &caption, const QString &format)
{
    TField *f = AddField(TFieldType::Float, S(name), -1, true, caption);
    if (!format.isEmpty())
        f->DisplayFormat = format;
    return f;
}

void TBillListSet::AddNamedKey(const char *prefix, int size, const QString &caption, TField *&id, TField *&name)
{
    // The key column is not shown and has no caption; only the name column carries Caption.
    id = AddField(TFieldType::Integer, S(prefix) + S("Id"), -1, false, QString());
    name = AddField(TFieldType::String, S(prefix) + S("Name"), size, true, caption);
}

void TBillListSet::AddMakerColumns()
{
    BillmanFld = AddText("Billman", 50, S("制单人"));
    BillTimeFld = AddDate("BillTime", S("制单时间"));
    CheckmanFld = AddText("Checkman", 50, S("审核人"));
    CheckTimeFld = AddDate("CheckTime", S("审核时间"));
}

TDBParameters TBillListSet::AddGoodsInLines(Tracking::TConditions &c, const QString &masterId, const QString &lineTable,
                                            const QStringList &wareTexts)
{
    // A condition set of its own with prefix g, so its parameter names cannot clash with those
    // already in C.
    Tracking::TConditions goods(S("g"));
    for (int i = 0; i < 3; ++i)
        goods.Contains(QLatin1String(kWareTextColumns[i]), wareTexts.value(i));
    // The clause is added only when at least one text was typed; "1=1" lets the goods terms start
    // with " and".
    if (!goods.Text().isEmpty())
        c.Clause(masterId + S(" in (select MastId from ") + lineTable +
                 S(" where WareId in (select Id from ware where 1=1") + goods.Text() + S("))"));
    // The parameters are returned even when no clause was added, then empty.
    return goods.Params();
}

int TBillListSet::OpenFiltered(const QString &select, const QString &conditions, const TDBParameters &params,
                               const QString &tail)
{
    QString sql = select;
    // mid(5) drops the five characters " and ". Example: " and a=1 and b=2" becomes " where a=1
    // and b=2".
    if (!conditions.isEmpty())
        sql += S(" where ") + conditions.mid(5); // without the first " and "
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return OpenSql(sql, params);
}
