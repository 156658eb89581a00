#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

using TXmlAttrs = QList<QPair<QString, QString>>;

// One element of a template file as read, attributes in file order. Used for
// the parts of a file the engine does not understand, so that saving writes
// them back unchanged, and as the common read/write form of every part.
class TXmlElement {
public:
    QString Name;
    TXmlAttrs Attrs;
    QString Text; // character content, when not only white space
    QList<TXmlElement> Children;

    // Reads the element the reader stands on (a StartElement) up to its end.
    static TXmlElement Read(QXmlStreamReader &reader);
    void Write(QXmlStreamWriter &writer) const;

    QString Attr(const QString &name, const QString &fallback = QString()) const;
    bool HasAttr(const QString &name) const;
};
