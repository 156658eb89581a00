/*
 * Builds the Id, Name and Note lists on one set: the constructor takes the table, the name caption
 * and the sizes, and the sets of the four tables only pass their own values.
 */
#include "master/NameNoteSet.h"

TNameNoteSet::TNameNoteSet(const QString &table, const QString &nameCaption, int nameSize, int noteSize,
                           bool idVisible, QObject *owner)
    : TOrgTableSet(table, QStringLiteral("select * from %1 order by Id").arg(table), owner)
{
    // Bank accounts and payables items show Id; the purchase plan and order types hide it.
    IdFld->Visible = idVisible;
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), nameSize, true, nameCaption);
    NoteFld = AddField(TFieldType::String, QStringLiteral("Note"), noteSize, true, QStringLiteral("备注"));
}

RNameNote TNameNoteSet::Data() const
{
    return {IdFld->AsInteger(), NameFld->AsString(), NoteFld->AsString()};
}

void TNameNoteSet::SetData(const RNameNote &rec)
{
    WriteById(rec.Id, [&] {
        NameFld->SetValue(rec.Name);
        NoteFld->SetValue(rec.Note);
    });
}

bool TNameNoteSet::SaveData(RNameNote &rec)
{
    // As in THouseSet, the brackets around [Note] are stripped before its length check; an insert
    // writes the new Id into rec.
    return SaveColumns(rec.Id, {{QStringLiteral("Name"), rec.Name}, {QStringLiteral("[Note]"), rec.Note}});
}

TBankSet::TBankSet(QObject *owner)
    : TNameNoteSetOf(QStringLiteral("fn_bank"), QStringLiteral("帐户名称"), 30, 50, true, owner)
{
}

TbuPlanTypeSet::TbuPlanTypeSet(QObject *owner)
    : TNameNoteSetOf(QStringLiteral("buplantype"), QStringLiteral("类别"), 30, 250, false, owner)
{
}

TbuOrderTypeSet::TbuOrderTypeSet(QObject *owner)
    : TNameNoteSetOf(QStringLiteral("buordertype"), QStringLiteral("类别"), 30, 250, false, owner)
{
}

TShldoutItemSet::TShldoutItemSet(QObject *owner)
    : TNameNoteSetOf(QStringLiteral("shouldout_item"), QStringLiteral("应付项目"), 30, 50, true, owner)
{
}
