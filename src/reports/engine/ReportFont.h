#pragma once

#include "reports/engine/XmlElement.h"

#include <QColor>
#include <QFont>

// The font of a memo or barcode text: the file's Font.Name, Font.Height
// (negative: pixel height at 96 dpi), Font.Style (1 bold, 2 italic,
// 4 underline, 8 strike-out) and Font.Color.
class TReportFont {
public:
    static constexpr QLatin1String DefaultName{"sans-serif"};

    QString Name = DefaultName;
    int Height = -13; // 10 pt
    int Style = 0;
    QColor Color = Qt::black;

    bool ReadAttr(const QString &name, const QString &value);
    void WriteAttrs(TXmlAttrs &attrs) const;
    // The font to lay out and paint with; Chinese text falls back to the
    // installed CJK sans-serif face when the named face lacks the glyphs.
    QFont ToFont() const;
};
