#pragma once

#include "print/engine/ReportFont.h"
#include "print/engine/ReportFrame.h"
#include "print/engine/ReportObject.h"

// A text box. Text mixes plain text with expressions in brackets:
// [u."u_Company"], [d0."Code"], [Page], [TotalPages], [Date],
// [SUM(<d0."Fund">)]. DisplayFormat applies to each expression's value.
// The system text (totals, date, time, page numbers) is the same box under
// another class name.
class TMemoView : public TReportObject {
public:
    static constexpr QLatin1String Class{"TfrxMemoView"};
    static constexpr QLatin1String SysClass{"TfrxSysMemoView"};
    enum class HAlign { Left, Right, Center, Block };
    enum class VAlign { Top, Bottom, Center };
    enum class Stretch { None, ActualHeight, MaxHeight };
    enum class FormatKind { Text, Numeric, DateTime };

    explicit TMemoView(bool system = false) : System(system) {}

    bool System;
    QString Text;
    QString DataSetName; // with DataField: the text when Text is empty
    QString DataField;
    FormatKind DisplayKind = FormatKind::Text;
    QString DisplayFormat; // "#,##0.00", "%2.2n", "yyyy-MM-dd"
    TReportFont Font;
    TReportFrame Frame;
    QColor Fill; // invalid: transparent
    HAlign HAlignment = HAlign::Left;
    VAlign VAlignment = VAlign::Top;
    bool WordWrap = true;
    bool AutoWidth = false; // the box grows or shrinks to its one-line text
    Stretch StretchMode = Stretch::None;
    double GapX = 2;
    double GapY = 1;
    bool AllowExpressions = true;
    bool HideZeros = false;

    QString ClassName() const override { return System ? QString(SysClass) : QString(Class); }

protected:
    bool ReadAttr(const QString &name, const QString &value) override;
    void WriteAttrs(TXmlAttrs &attrs) const override;

private:
    // The attribute names the file used for the text and the fill, written
    // back under the same names.
    QString textAttr_ = QStringLiteral("Text");
    QString fillAttr_ = QStringLiteral("Color");
};
