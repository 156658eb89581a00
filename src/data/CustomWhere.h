#pragma once

#include "data/DBParameter.h"
#include "data/ZqClientDataSet.h"

#include <QDateTime>

// The one-row condition set of a finder screen. Subclasses declare their
// condition fields in the constructor and call Init(); an empty field means
// no condition.
class TCustomWhere : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TCustomWhere(QObject *owner = nullptr);

    // Drops pending changes and starts a fresh empty row.
    virtual void Reset();
    // Copies pending control input into the row (before reading it).
    void PostEdits();

    QVariant Value(const QString &field) const { return dataSet_->FieldByName(field)->Value(); }
    void SetValue(const QString &field, const QVariant &value) { dataSet_->FieldByName(field)->SetValue(value); }

    // Writes every condition of Other (the same kind of row) into this row:
    // a copy of the conditions for another set.
    void Assign(TCustomWhere &other);

protected:
    // Creates the table from the declared fields and appends the one row.
    void Init();
};

// Builds a WHERE clause from conditions in the system's rules: one
// " and <clause>" per condition that is set, the first " and " turned into
// "where ". Every user value is bound as a parameter (:w1, :w2, ...).
class TWhereBuilder {
public:
    // "<Column>>='yyyy-mm-dd'" and "<Column><='yyyy-mm-dd'" (dates carry no time).
    void AddDateFrom(const QString &column, const QVariant &date);
    void AddDateTo(const QString &column, const QVariant &date);
    // The key's equality when it is 1 or more, else a contains-match on the name column.
    void AddKeyOrName(const QString &keyColumn, const QVariant &key, const QString &nameColumn, const QVariant &name);
    // Equality on a key when it is 1 or more.
    void AddKey(const QString &keyColumn, const QVariant &key);
    // "<Column> like '%text%'" with the text bound and matched literally
    // (a typed "%" or "_" is that character, not a wildcard).
    void AddContains(const QString &column, const QVariant &text);
    // true: "(not CheckTime is null)", false: "CheckTime is null", empty: nothing.
    void AddChecked(const QVariant &checked, const QString &column = QStringLiteral("CheckTime"));
    // Any clause with its own parameters.
    void AddClause(const QString &clause, const TDBParameters &params = {});
    // Goods conditions as literal contains-matches on ware columns: a document matches
    // when any of its lines has matching goods.
    void AddGoodsCondition(const QString &wareColumn, const QVariant &text);
    void FinishGoods(const QString &masterIdColumn, const QString &lineTable);

    QString Where() const;
    QString Conditions() const { return w_; }
    const TDBParameters &Params() const { return params_; }

private:
    QString bind(const QVariant &value);

    QString w_;
    QString goods_;
    TDBParameters params_;
};

bool IsEmptyCondition(const QVariant &value);
