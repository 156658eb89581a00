/*
 * Converts recursively between the Qt stream reader or writer and a TXmlElement tree, and looks
 * attributes up by name.
 */
#include "print/engine/XmlElement.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

TXmlElement TXmlElement::Read(QXmlStreamReader &reader)
{
    TXmlElement e;
    e.Name = reader.name().toString();
    for (const QXmlStreamAttribute &a : reader.attributes())
        e.Attrs.append({a.qualifiedName().toString(), a.value().toString()});
    QString text;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // The nested call consumes its child up to the child's EndElement, so the next EndElement
        // seen here closes this element. Text split around children is joined, losing its place
        // among them; whitespace-only runs are dropped.
        if (token == QXmlStreamReader::StartElement)
            e.Children.append(Read(reader));
        else if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            text += reader.text();
        else if (token == QXmlStreamReader::EndElement)
            break;
    }
    e.Text = text;
    return e;
}

void TXmlElement::Write(QXmlStreamWriter &writer) const
{
    // An element with neither children nor text becomes a self-closing tag, and no end tag is
    // written for it below.
    if (Children.isEmpty() && Text.isEmpty())
        writer.writeEmptyElement(Name);
    else
        writer.writeStartElement(Name);
    for (const auto &a : Attrs)
        writer.writeAttribute(a.first, a.second);
    if (!Text.isEmpty())
        writer.writeCharacters(Text);
    for (const TXmlElement &child : Children)
        child.Write(writer);
    if (!Children.isEmpty() || !Text.isEmpty())
        writer.writeEndElement();
}

QString TXmlElement::Attr(const QString &name, const QString &fallback) const
{
    // With duplicate names the first one wins; a present but empty attribute returns empty, not
    // the fallback.
    for (const auto &a : Attrs)
        if (a.first == name)
            return a.second;
    return fallback;
}

bool TXmlElement::HasAttr(const QString &name) const
{
    for (const auto &a : Attrs)
        if (a.first == name)
            return true;
    return false;
}
