#pragma once

#include "print/engine/XmlElement.h"

#include <QColor>

// The frame lines of a memo or shape: Frame.Typ (1 left, 2 right, 4 top,
// 8 bottom), Frame.Width in units, Frame.Color.
class TReportFrame {
public:
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
    int Typ = 0;
    double Width = 1;
    QColor Color = Qt::black;

    bool ReadAttr(const QString &name, const QString &value);
    void WriteAttrs(TXmlAttrs &attrs) const;
};
