#pragma once

#include "print/engine/ReportObject.h"

#include <QByteArray>
#include <QImage>

// A picture stored inline in the template (attribute Picture.Data, the
// image file's bytes in base64), scaled into its box.
class TPictureView : public TReportObject {
public:
    static constexpr QLatin1String Class{"TfrxPictureView"};

    QByteArray ImageData; // PNG/JPEG/BMP file bytes
    bool KeepAspectRatio = true;
    bool Center = true;

    QString ClassName() const override { return Class; }
    // Decoded once and kept; a null image when the data is not a picture.
    const QImage &Image() const;
    void SetImage(const QImage &image); // stored as PNG

protected:
    bool ReadAttr(const QString &name, const QString &value) override;
    void WriteAttrs(TXmlAttrs &attrs) const override;

private:
    mutable QImage decoded_;
    mutable bool decodedValid_ = false;
};
