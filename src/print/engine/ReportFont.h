#pragma once

#include "print/engine/XmlElement.h"

#include <QColor>
#include <QFont>

// The font of a memo or barcode text: the file's Font.Name, Font.Height
// (negative: pixel height at 96 dpi), Font.Style (1 bold, 2 italic,
// 4 underline, 8 strike-out) and Font.Color.
class TReportFont {
public:
    // The generic face some files name: drawn as the face that shows Chinese.
    static constexpr QLatin1String DefaultName{"sans-serif"};
    static constexpr QLatin1String CjkName{"WenQuanYi Micro Hei"};

    QString Name = CjkName; // a new text names a real face, one that shows Chinese
    int Height = -13; // 10 pt
    int Style = 0;
    QColor Color = Qt::black;

    bool ReadAttr(const QString &name, const QString &value);
    void WriteAttrs(TXmlAttrs &attrs) const;
    // The font to lay out and paint with: the named face or the system's
    // substitute for it; Chinese text falls back to the installed CJK face
    // only where that face lacks the glyphs.
    QFont ToFont() const;
};
