/*
 * Keeps the one-row condition set of finder screens and turns conditions into a WHERE text whose
 * user values go in as bound parameters. TCustomWhere's row must exist before it is read or
 * written: Init creates it, Reset replaces it, and PostEdits flushes typed input before reading.
 * TWhereBuilder adds one " and <clause>" to w_ per condition that is set and numbers parameters in
 * params_ as it binds them. Goods conditions collect apart in goods_ until FinishGoods folds them
 * into w_ as one subquery, and Where turns the collected text into a clause.
 */
#include "data/CustomWhere.h"

#include "data/LikeText.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"

TCustomWhere::TCustomWhere(QObject *owner) : TZqClientDataSet(owner) {}

void TCustomWhere::Init()
{
    // The table must exist before the one row can be appended.
    dataSet_->CreateDataSet();
    dataSet_->Append();
}

void TCustomWhere::Reset()
{
    // Cancel drops any pending insert or edit first, then the emptied table gets a fresh row, so
    // the set is again exactly one row.
    dataSet_->Cancel();
    dataSet_->EmptyDataSet();
    dataSet_->Append();
}

void TCustomWhere::PostEdits()
{
    // Only Edit and Insert hold unposted input; in any other state there is nothing to flush.
    const auto state = dataSet_->GetState();
    if (state == TMemDataSet::State::Edit || state == TMemDataSet::State::Insert)
        dataSet_->FlushPendingEdits();
}

void TCustomWhere::Assign(TCustomWhere &other)
{
    // Other's unposted input is flushed so it is copied too; this row is reset, then each of
    // Other's fields is looked up here by name, so both sets need the same field names.
    other.PostEdits();
    Reset();
    for (int i = 0; i < other.DataSet()->FieldCount(); ++i) {
        const TField *f = other.DataSet()->Fields(i);
        SetValue(f->FieldName, f->Value());
    }
}

bool IsEmptyCondition(const QVariant &value)
{
    // NULL, invalid and the empty string mean no condition; 0 and false are real values, so
    // AddChecked with false still adds "is null".
    if (value.isNull() || !value.isValid())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

QString TWhereBuilder::bind(const QVariant &value)
{
    // Names follow the count of parameters so far: after one bind and an AddClause with two
    // parameters, the next bind is :w4.
    const QString name = QStringLiteral("w%1").arg(params_.size() + 1);
    params_.append(DBParam(name, value));
    return QLatin1Char(':') + name;
}

namespace {
QString dateLiteral(const QVariant &date)
{
    // Text is parsed, any other value converted; the literal carries only the date, through the
    // database's SqlDate when one exists, else as a quoted yyyy-MM-dd. Dates are written into the
    // SQL, not bound.
    const QDateTime dt = date.typeId() == QMetaType::QString ? ParseDateTimeText(date.toString()) : date.toDateTime();
    return Database ? Database->SqlDate(dt)
                    : QLatin1Char('\'') + dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}
} // namespace

void TWhereBuilder::AddDateFrom(const QString &column, const QVariant &date)
{
    // Both date bounds are inclusive.
    if (!IsEmptyCondition(date))
        w_ += QStringLiteral(" and %1>=%2").arg(column, dateLiteral(date));
}

void TWhereBuilder::AddDateTo(const QString &column, const QVariant &date)
{
    if (!IsEmptyCondition(date))
        w_ += QStringLiteral(" and %1<=%2").arg(column, dateLiteral(date));
}

void TWhereBuilder::AddKey(const QString &keyColumn, const QVariant &key)
{
    // A key below 1 adds nothing.
    if (VariantToInt(key) >= 1)
        w_ += QStringLiteral(" and %1=%2").arg(keyColumn, bind(VariantToInt(key)));
}

void TWhereBuilder::AddKeyOrName(const QString &keyColumn, const QVariant &key, const QString &nameColumn,
                                 const QVariant &name)
{
    // A key of 1 or more wins over the name; with neither set nothing is added.
    if (VariantToInt(key) >= 1)
        AddKey(keyColumn, key);
    else
        AddContains(nameColumn, name);
}

void TWhereBuilder::AddContains(const QString &column, const QVariant &text)
{
    // LikeLiteral's escaping pairs with the "escape '!'" clause; the bound value is "%text%".
    if (!IsEmptyCondition(text))
        w_ += QStringLiteral(" and %1 like %2 escape '!'")
                  .arg(column, bind(QLatin1Char('%') + LikeLiteral(text.toString()) + QLatin1Char('%')));
}

void TWhereBuilder::AddChecked(const QVariant &checked, const QString &column)
{
    if (IsEmptyCondition(checked))
        return;
    // true asks for a set column, false for a NULL one.
    w_ += checked.toBool() ? QStringLiteral(" and (not %1 is null)").arg(column)
                           : QStringLiteral(" and %1 is null").arg(column);
}

void TWhereBuilder::AddClause(const QString &clause, const TDBParameters &params)
{
    // Added with no emptiness check; its parameters are appended, so later bind names continue
    // after them.
    w_ += QStringLiteral(" and ") + clause;
    params_ += params;
}

void TWhereBuilder::AddGoodsCondition(const QString &wareColumn, const QVariant &text)
{
    // Kept out of w_ so that all goods conditions of a screen end up in one subquery.
    if (!IsEmptyCondition(text))
        goods_ += QStringLiteral(" and %1 like %2 escape '!'")
                      .arg(wareColumn, bind(QLatin1Char('%') + LikeLiteral(text.toString()) + QLatin1Char('%')));
}

void TWhereBuilder::FinishGoods(const QString &masterIdColumn, const QString &lineTable)
{
    if (goods_.isEmpty())
        return;
    // mid(5) drops the leading " and " (5 characters); several goods conditions must all hold for
    // the same ware.
    w_ += QStringLiteral(" and %1 in (select MastId from %2 where WareId in (select Id from ware where %3))")
              .arg(masterIdColumn, lineTable, goods_.mid(5));
    // Cleared so a second FinishGoods adds nothing and a new goods group starts empty.
    goods_.clear();
}

QString TWhereBuilder::Where() const
{
    // " and a=:w1 and b=:w2" gives "where a=:w1 and b=:w2"; no conditions give a null string.
    return w_.isEmpty() ? QString() : QStringLiteral("where ") + w_.mid(5);
}
