/*
 * Converts report objects to and from XML elements and builds the view class that matches an
 * element name. FromElement passes each attribute to the virtual ReadAttr, so a subclass claims
 * its own names and passes the rest up. Attributes nobody claims go to Extra, and child elements
 * go to Unknown unchanged. FromElement then records the attributes as read and as the object would
 * write them. ToElement builds its list the same way and lets Origin merge the two.
 */
#include "print/engine/ReportObject.h"

#include "print/engine/BarcodeView.h"
#include "print/engine/LineView.h"
#include "print/engine/MemoView.h"
#include "print/engine/PictureView.h"
#include "print/engine/ReportAttr.h"
#include "print/engine/ShapeView.h"

void TReportObject::FromElement(const TXmlElement &element)
{
    Extra.clear();
    for (const auto &a : element.Attrs)
        if (!ReadAttr(a.first, a.second))
            Extra.append(a);
    Unknown = element.Children;
    Origin.Read = element.Attrs;
    Origin.Normal.clear();
    // Normal is the list WriteAttrs gives from the freshly read fields, with Extra appended in
    // read order. ToElement builds exactly this shape before it calls Merge.
    WriteAttrs(Origin.Normal);
    Origin.Normal += Extra;
}

TXmlElement TReportObject::ToElement() const
{
    TXmlElement e;
    e.Name = ClassName();
    TXmlAttrs attrs;
    WriteAttrs(attrs);
    attrs += Extra;
    e.Attrs = Origin.Merge(attrs);
    e.Children = Unknown;
    return e;
}

bool TReportObject::ReadAttr(const QString &name, const QString &value)
{
    if (name == QLatin1String("Name"))
        Name = value;
    else if (name == QLatin1String("Left"))
        Left = ParseNum(value);
    else if (name == QLatin1String("Top"))
        Top = ParseNum(value);
    else if (name == QLatin1String("Width"))
        Width = ParseNum(value);
    else if (name == QLatin1String("Height"))
        Height = ParseNum(value);
    else
        return false;
    return true;
}

void TReportObject::WriteAttrs(TXmlAttrs &attrs) const
{
    attrs.append({QStringLiteral("Name"), Name});
    attrs.append({QStringLiteral("Left"), NumText(Left)});
    attrs.append({QStringLiteral("Top"), NumText(Top)});
    attrs.append({QStringLiteral("Width"), NumText(Width)});
    attrs.append({QStringLiteral("Height"), NumText(Height)});
}

std::unique_ptr<TReportObject> TReportObject::Create(const QString &className)
{
    // Both Class and SysClass give a memo, and SysClass constructs it with true. Any other name
    // returns nullptr, and TReportPage then keeps the element among its Unknown children.
    if (className == TMemoView::Class)
        return std::make_unique<TMemoView>();
    if (className == TMemoView::SysClass)
        return std::make_unique<TMemoView>(true);
    if (className == TLineView::Class)
        return std::make_unique<TLineView>();
    if (className == TShapeView::Class)
        return std::make_unique<TShapeView>();
    if (className == TPictureView::Class)
        return std::make_unique<TPictureView>();
    if (className == TBarcodeView::Class)
        return std::make_unique<TBarcodeView>();
    return nullptr;
}
