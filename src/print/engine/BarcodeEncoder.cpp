/*
 * Runs libzint on the data and copies the resulting vector symbol into plain Qt values: the bar
 * rectangles, the text lines with their positions, and the readable text.
 */
#include "print/engine/BarcodeEncoder.h"

#include <memory>
#include <zint.h>

TBarcodeEncoder::TSymbol TBarcodeEncoder::Encode(TBarcodeView::Type type, const QString &data, bool showText)
{
    TSymbol out;
    // The custom deleter frees the zint symbol on every return path, including the error returns.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) {
        out.Error = QStringLiteral("out of memory");
        return out;
    }
    switch (type) {
    case TBarcodeView::Type::Code128:
        sym->symbology = BARCODE_CODE128;
        break;
    case TBarcodeView::Type::Ean13:
        sym->symbology = BARCODE_EANX;
        break;
    case TBarcodeView::Type::Code39:
        sym->symbology = BARCODE_CODE39;
        break;
    case TBarcodeView::Type::QR:
        sym->symbology = BARCODE_QRCODE;
        // UNICODE_MODE makes zint read the input as UTF-8 text, matching the toUtf8 bytes passed
        // below.
        sym->input_mode = UNICODE_MODE;
        break;
    }
    // QR symbols never get a readable line, whatever ShowText says.
    sym->show_hrt = showText && type != TBarcodeView::Type::QR ? 1 : 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still yield a symbol; errors, or a missing
    // vector, return zint's message with Ok left false.
    if (rc >= ZINT_ERROR || !sym->vector) {
        out.Error = QString::fromUtf8(sym->errtxt);
        return out;
    }
    out.Ok = true;
    out.Size = QSizeF(sym->vector->width, sym->vector->height);
    for (auto *r = sym->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            out.Bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (auto *s = sym->vector->strings; s; s = s->next)
        out.Strings.append({QPointF(s->x, s->y), s->fsize, s->halign,
                            QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)});
    out.Text = QString::fromUtf8(reinterpret_cast<const char *>(sym->text));
    // When zint leaves its text empty, the input data stands in as the readable text.
    if (out.Text.isEmpty())
        out.Text = data;
    return out;
}
