#pragma once

#include "print/engine/BarcodeView.h"

#include <QList>
#include <QRectF>
#include <QString>

// Encodes barcode data with libzint into modules and text positions in the
// symbol's own coordinates (X-dimension = 1).
class TBarcodeEncoder {
public:
    struct TString {
        QPointF Pos; // baseline point, read with Align
        double FontSize;
        int Align; // 0 centre, 1 left, 2 right
        QString Text;
    };
    struct TSymbol {
        bool Ok = false;
        QString Error;
        QSizeF Size;
        QList<QRectF> Bars;
        QList<TString> Strings;
        QString Text; // human-readable data (EAN-13 with its check digit)
    };

    static TSymbol Encode(TBarcodeView::Type type, const QString &data, bool showText);
};
