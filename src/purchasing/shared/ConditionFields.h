#pragma once

class TCustomWhere;
class TField;

// Declares the condition fields of a where row by what they hold, in the
// order declared; an empty field is no condition.
class TConditionFields {
public:
    explicit TConditionFields(TCustomWhere &where) : where_(where) {}

    // A day, an Id (or a choice), a text, yes or no.
    TField *Date(const char *name) const;
    TField *Key(const char *name) const;
    TField *Text(const char *name, int size = 50) const;
    TField *Flag(const char *name) const;

    // BeginDate and EndDate.
    void Period(TField *&begin, TField *&end) const;
    // <Of>Id and <Of>Name: a key, or the text of a name to look for.
    void KeyAndName(const char *of, TField *&id, TField *&name, int nameSize = 50) const;
    // <Of>Code and <Of>Name (a catalogue node's).
    void CodeAndName(const char *of, TField *&code, TField *&name) const;
    // The first Count goods texts WareS01, WareS02, ..., captioned by the
    // goods labels.
    void WareTexts(TField **fields, int count) const;

private:
    TCustomWhere &where_;
};
