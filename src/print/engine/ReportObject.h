#pragma once

#include "print/engine/ReportAttr.h"
#include "print/engine/XmlElement.h"

#include <QRectF>
#include <memory>

// An object placed on a band: position and size in units relative to the
// band. Attributes and child elements the engine does not know are kept and
// written back after the known ones.
class TReportObject {
public:
    virtual ~TReportObject() = default;

    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    TXmlAttrs Extra;
    QList<TXmlElement> Unknown;
    TAttrOrigin Origin; // as read, for writing unedited attributes back unchanged

    // The element name of the object's class in the file.
    virtual QString ClassName() const = 0;
    QRectF Rect() const { return {Left, Top, Width, Height}; }

    void FromElement(const TXmlElement &element);
    TXmlElement ToElement() const;

    // The object for an element name; nullptr for a class the engine does not know.
    static std::unique_ptr<TReportObject> Create(const QString &className);

protected:
    // Takes one attribute; false leaves it to Extra.
    virtual bool ReadAttr(const QString &name, const QString &value);
    virtual void WriteAttrs(TXmlAttrs &attrs) const;
};
