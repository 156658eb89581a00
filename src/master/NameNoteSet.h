#pragma once

#include "master/OrgTableSet.h"

// A row of the lists that hold only a name and a remark.
struct RNameNote {
    int Id = 0;
    QString Name;
    QString Note;
};
struct RBank : RNameNote {};
struct RbuPlanType : RNameNote {};
struct RbuOrderType : RNameNote {};
struct RShldoutItem : RNameNote {};

// The lists of Id, Name and Note: bank accounts, purchase plan and order
// types, payables items. The thin subclasses below fix table and captions.
class TNameNoteSet : public TOrgTableSet {
    Q_OBJECT
public:
    TNameNoteSet(const QString &table, const QString &nameCaption, int nameSize, int noteSize, bool idVisible,
                 QObject *owner = nullptr);

    TField *NameFld;
    TField *NoteFld;

    RNameNote Data() const;
    void SetData(const RNameNote &rec);
    // "update <t> set Name=:Name,[Note]=:Note where Id=:Id" /
    // "insert into <t>(Name,[Note],Id)values(:Name,:Note,:Id)".
    bool SaveData(RNameNote &rec);
};

// The same set with the record type of one table.
template <class Rec>
class TNameNoteSetOf : public TNameNoteSet {
public:
    using TNameNoteSet::TNameNoteSet;
    Rec AsData() const { return Rec{Data()}; }
    void SetAsData(const Rec &rec) { SetData(rec); }
    Rec Current() const { return AsData(); }
    void WriteRow(const Rec &rec) { SetData(rec); }
    bool Save(Rec &rec) { return SaveData(rec); }
    bool Delete(int id) { return DeleteById(id); }
};

// fn_bank: "帐户名称", "备注"; Id shown as "ID".
class TBankSet : public TNameNoteSetOf<RBank> {
public:
    explicit TBankSet(QObject *owner = nullptr);
};

// buplantype: "类别", "备注".
class TbuPlanTypeSet : public TNameNoteSetOf<RbuPlanType> {
public:
    explicit TbuPlanTypeSet(QObject *owner = nullptr);
};

// buordertype: "类别", "备注".
class TbuOrderTypeSet : public TNameNoteSetOf<RbuOrderType> {
public:
    explicit TbuOrderTypeSet(QObject *owner = nullptr);
};

// shouldout_item: "应付项目", "备注"; Id shown as "ID".
class TShldoutItemSet : public TNameNoteSetOf<RShldoutItem> {
public:
    explicit TShldoutItemSet(QObject *owner = nullptr);
};
