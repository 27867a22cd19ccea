#pragma once
// Barcodes drawn as vectors (zint), so they stay sharp on printers and in PDFs.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Known type names: "CODE128", "EAN13", "CODE39", "QRCODE".
bool RptBarcodeTypeKnown(const QString& type);
// Draws data as a barcode of type into rect (device pixels); the human-readable
// text below it when showText. False (and nothing drawn but a cross) when the
// data cannot be encoded.
bool RptDrawBarcode(QPainter& painter, const QRectF& rect, const QString& type, const QString& data, bool showText,
                    const QFont& font, QString* error = nullptr);
