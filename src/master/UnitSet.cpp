/*
 * Units of measure on TOrgTableSet, which is given the table name "unit" and a select without an
 * order clause. The constructor adds the name, rate and NoteX columns. SaveUnit stores a record
 * through SaveColumns, and Current and WriteRow move the current row to and from an RUnit, using
 * the IdFld the base set provides.
 */
#include "master/UnitSet.h"

TUnitSet::TUnitSet(QObject *owner) : TOrgTableSet(QStringLiteral("unit"), QStringLiteral("select * from unit"), owner)
{
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 30, true, QStringLiteral("名称"));
    RateFld = AddField(TFieldType::Float, QStringLiteral("Rate"), 0, true, QStringLiteral("换算率"));
    NoteXFld = AddField(TFieldType::String, QStringLiteral("NoteX"), 50, true, QStringLiteral("备注"));
}

bool TUnitSet::SaveUnit(RUnit &rec)
{
    // The record's Note feeds the NoteX column, whose name is written in brackets the way the
    // other sets write Note.
    return SaveColumns(rec.Id, {{QStringLiteral("Name"), rec.Name},
                                {QStringLiteral("Rate"), rec.Rate},
                                {QStringLiteral("[NoteX]"), rec.Note}});
}

RUnit TUnitSet::Current() const
{
    // The brace order must follow RUnit's member order: Id, Name, Rate, Note.
    return {IdFld->AsInteger(), NameFld->AsString(), RateFld->AsFloat(), NoteXFld->AsString()};
}

void TUnitSet::WriteRow(const RUnit &rec)
{
    // WriteById picks the row by rec.Id. Only the three data columns are set here.
    WriteById(rec.Id, [&] {
        NameFld->SetValue(rec.Name);
        RateFld->SetValue(rec.Rate);
        NoteXFld->SetValue(rec.Note);
    });
}
