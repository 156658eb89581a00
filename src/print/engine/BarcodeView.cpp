/*
 * Reads and writes a barcode object's attributes. The base object and font attributes are tried
 * first, then BarType, Text and ShowText. Types lists the file names in the order of the Type
 * enum, so an index converts in either direction.
 */
#include "print/engine/BarcodeView.h"

#include "print/engine/ReportAttr.h"

namespace {
const char *const Types[] = {"bcCode128", "bcCodeEAN13", "bcCode39", "bcQR"};
}

QString TBarcodeView::TypeName(Type type) { return QLatin1String(Types[int(type)]); }

bool TBarcodeView::ReadAttr(const QString &name, const QString &value)
{
    if (TReportObject::ReadAttr(name, value) || Font.ReadAttr(name, value))
        return true;
    if (name == QLatin1String("BarType")) {
        BarType = Type::Code128;
        // An unknown name falls back to Code128 for drawing, while UnknownType keeps it so that
        // WriteAttrs saves the name unchanged.
        UnknownType = value;
        for (int i = 0; i < 4; ++i)
            if (value == QLatin1String(Types[i])) {
                BarType = Type(i);
                UnknownType.clear();
            }
    } else if (name == QLatin1String("Text"))
        Text = value;
    else if (name == QLatin1String("ShowText"))
        ShowText = ParseBool(value);
    else
        return false;
    return true;
}

void TBarcodeView::WriteAttrs(TXmlAttrs &attrs) const
{
    TReportObject::WriteAttrs(attrs);
    attrs.append({QStringLiteral("BarType"), UnknownType.isEmpty() ? TypeName(BarType) : UnknownType});
    Font.WriteAttrs(attrs);
    attrs.append({QStringLiteral("ShowText"), BoolText(ShowText)});
    attrs.append({QStringLiteral("Text"), Text});
}
