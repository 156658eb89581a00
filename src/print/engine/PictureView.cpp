/*
 * Keeps a picture object's image as encoded bytes and decodes them lazily into a cached QImage;
 * Image, SetImage and ReadAttr share the bytes and the validity flag.
 */
#include "print/engine/PictureView.h"

#include "print/engine/ReportAttr.h"

#include <QBuffer>

const QImage &TPictureView::Image() const
{
    // The decode runs once after each reset of the flag by SetImage or ReadAttr. A failed decode
    // caches a null image, which is not retried until the data is set again.
    if (!decodedValid_) {
        decoded_ = QImage::fromData(ImageData);
        decodedValid_ = true;
    }
    return decoded_;
}

void TPictureView::SetImage(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Whatever the source, the stored bytes are PNG.
    image.save(&buffer, "PNG");
    ImageData = bytes;
    decodedValid_ = false;
}

bool TPictureView::ReadAttr(const QString &name, const QString &value)
{
    if (TReportObject::ReadAttr(name, value))
        return true;
    if (name == QLatin1String("Picture.Data")) {
        // Picture.Data holds the bytes as base64 text.
        ImageData = QByteArray::fromBase64(value.toLatin1());
        decodedValid_ = false;
    } else if (name == QLatin1String("KeepAspectRatio"))
        KeepAspectRatio = ParseBool(value);
    else if (name == QLatin1String("Center"))
        Center = ParseBool(value);
    else
        return false;
    return true;
}

void TPictureView::WriteAttrs(TXmlAttrs &attrs) const
{
    TReportObject::WriteAttrs(attrs);
    attrs.append({QStringLiteral("Center"), BoolText(Center)});
    attrs.append({QStringLiteral("KeepAspectRatio"), BoolText(KeepAspectRatio)});
    attrs.append({QStringLiteral("Picture.Data"), QString::fromLatin1(ImageData.toBase64())});
}
