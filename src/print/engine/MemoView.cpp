/*
 * Converts a text box's file attributes to its fields and back. ReadAttr offers each name to the
 * base object, the font and the frame first, then handles the rest itself. WriteAttrs writes a
 * fixed set of attributes in a fixed order. Enum values are read and written by index into the
 * name tables, and two private fields remember which attribute names the file used.
 */
#include "print/engine/MemoView.h"

#include "print/engine/ReportAttr.h"

namespace {

// Each table lists its names in the order of its enum (HAlign, VAlign, Stretch, FormatKind),
// because enumOf and WriteAttrs convert by position; reordering either side changes how files are
// read and written.
const char *const HAligns[] = {"haLeft", "haRight", "haCenter", "haBlock"};
const char *const VAligns[] = {"vaTop", "vaBottom", "vaCenter"};
const char *const Stretches[] = {"smDontStretch", "smActualHeight", "smMaxHeight"};
const char *const Kinds[] = {"fkText", "fkNumeric", "fkDateTime"};

template <class E, size_t N>
E enumOf(const char *const (&names)[N], const QString &value, E fallback)
{
    // Returns the enum whose name matches exactly; an unknown or empty value gives the fallback,
    // so "vaMiddle" would read as VAlign::Top.
    for (size_t i = 0; i < N; ++i)
        if (value == QLatin1String(names[i]))
            return E(i);
    return fallback;
}

} // namespace

bool TMemoView::ReadAttr(const QString &name, const QString &value)
{
    if (TReportObject::ReadAttr(name, value) || Font.ReadAttr(name, value) || Frame.ReadAttr(name, value))
        return true;
    if (name == QLatin1String("Text") || name == QLatin1String("Memo.Text") || name == QLatin1String("Memo.UTF8W")) {
        // All three names set Text; when a file has more than one, the last one read wins and is
        // the name written back.
        Text = value;
        textAttr_ = name;
    }
    else if (name == QLatin1String("DataSetName"))
        DataSetName = value;
    else if (name == QLatin1String("DataField"))
        DataField = value;
    else if (name == QLatin1String("DisplayFormat.Kind"))
        DisplayKind = enumOf(Kinds, value, FormatKind::Text);
    else if (name == QLatin1String("DisplayFormat.FormatStr"))
        DisplayFormat = value;
    else if (name == QLatin1String("Color") || name == QLatin1String("Fill.BackColor")) {
        // Both Color and Fill.BackColor set Fill; fillAttr_ keeps the name for saving.
        Fill = ParseColor(value);
        fillAttr_ = name;
    }
    else if (name == QLatin1String("HAlign"))
        HAlignment = enumOf(HAligns, value, HAlign::Left);
    else if (name == QLatin1String("VAlign"))
        VAlignment = enumOf(VAligns, value, VAlign::Top);
    else if (name == QLatin1String("WordWrap"))
        WordWrap = ParseBool(value);
    else if (name == QLatin1String("AutoWidth"))
        AutoWidth = ParseBool(value);
    else if (name == QLatin1String("StretchMode"))
        StretchMode = enumOf(Stretches, value, Stretch::None);
    else if (name == QLatin1String("GapX"))
        GapX = ParseNum(value, 2);
    else if (name == QLatin1String("GapY"))
        GapY = ParseNum(value, 1);
    else if (name == QLatin1String("AllowExpressions"))
        AllowExpressions = ParseBool(value);
    else if (name == QLatin1String("HideZeros"))
        HideZeros = ParseBool(value);
    else
        return false;
    return true;
}

void TMemoView::WriteAttrs(TXmlAttrs &attrs) const
{
    TReportObject::WriteAttrs(attrs);
    attrs.append({QStringLiteral("AllowExpressions"), BoolText(AllowExpressions)});
    // The fill is always written, under the name it was read with, or under Color by default.
    attrs.append({fillAttr_, QString::number(ColorToInt(Fill))});
    // DataSetName and DataField are left out when empty; every other attribute here is always
    // written.
    if (!DataSetName.isEmpty())
        attrs.append({QStringLiteral("DataSetName"), DataSetName});
    if (!DataField.isEmpty())
        attrs.append({QStringLiteral("DataField"), DataField});
    attrs.append({QStringLiteral("DisplayFormat.FormatStr"), DisplayFormat});
    attrs.append({QStringLiteral("DisplayFormat.Kind"), QLatin1String(Kinds[int(DisplayKind)])});
    Font.WriteAttrs(attrs);
    Frame.WriteAttrs(attrs);
    attrs.append({QStringLiteral("GapX"), NumText(GapX)});
    attrs.append({QStringLiteral("GapY"), NumText(GapY)});
    attrs.append({QStringLiteral("HAlign"), QLatin1String(HAligns[int(HAlignment)])});
    attrs.append({QStringLiteral("HideZeros"), BoolText(HideZeros)});
    attrs.append({QStringLiteral("StretchMode"), QLatin1String(Stretches[int(StretchMode)])});
    attrs.append({QStringLiteral("VAlign"), QLatin1String(VAligns[int(VAlignment)])});
    attrs.append({QStringLiteral("AutoWidth"), BoolText(AutoWidth)});
    attrs.append({QStringLiteral("WordWrap"), BoolText(WordWrap)});
    attrs.append({textAttr_, Text});
}
