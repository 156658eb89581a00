#pragma once

#include "print/engine/ReportFont.h"
#include "print/engine/ReportObject.h"

// A barcode; Text may hold bracket expressions like a memo's. The symbol is
// scaled into the object's box.
class TBarcodeView : public TReportObject {
public:
    static constexpr QLatin1String Class{"TfrxBarCodeView"};
    enum class Type { Code128, Ean13, Code39, QR };

    Type BarType = Type::Code128;
    // A type name the engine cannot draw: kept for saving, nothing rendered.
    QString UnknownType;
    QString Text;
    bool ShowText = true; // human-readable line under 1-D symbols
    TReportFont Font;

    QString ClassName() const override { return Class; }
    static QString TypeName(Type type);

protected:
    bool ReadAttr(const QString &name, const QString &value) override;
    void WriteAttrs(TXmlAttrs &attrs) const override;
};
