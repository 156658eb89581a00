#pragma once

#include "print/engine/ReportFrame.h"
#include "print/engine/ReportObject.h"

// A line from (Left, Top) to (Left + Width, Top + Height); Frame.Width and
// Frame.Color give its pen. A vertical line with StretchMode smMaxHeight
// grows with its band, so table rules meet.
class TLineView : public TReportObject {
public:
    static constexpr QLatin1String Class{"TfrxLineView"};
    TReportFrame Frame;
    bool StretchToBand = false;

    QString ClassName() const override { return Class; }

protected:
    bool ReadAttr(const QString &name, const QString &value) override;
    void WriteAttrs(TXmlAttrs &attrs) const override;
};
