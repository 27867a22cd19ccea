#include "ReportBarcode.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace {

int symbologyOf(const QString& type)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("CODE128"))
        return BARCODE_CODE128;
    if (t == QLatin1String("EAN13"))
        return BARCODE_EANX;
    if (t == QLatin1String("CODE39"))
        return BARCODE_CODE39;
    if (t == QLatin1String("QRCODE"))
        return BARCODE_QRCODE;
    return 0;
}

} // namespace

bool RptBarcodeTypeKnown(const QString& type) { return symbologyOf(type) != 0; }

bool RptDrawBarcode(QPainter& painter, const QRectF& rect, const QString& type, const QString& data, bool showText,
                    const QFont& font, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        painter.save();
        painter.setPen(QPen(Qt::gray, 1));
        painter.drawRect(rect);
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        painter.restore();
        return false;
    };
    const int symbology = symbologyOf(type);
    if (!symbology)
        return fail(QStringLiteral("unknown barcode type ") + type);
    if (data.isEmpty())
        return fail(QStringLiteral("empty barcode"));

    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->show_hrt = 0;  // the text is drawn with the object's own font
    symbol->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector)
        return fail(QString::fromUtf8(symbol->errtxt));

    QRectF bars = rect;
    const bool square = symbology == BARCODE_QRCODE;
    QFontMetricsF fm(font, painter.device());
    if (showText && !square)
        bars.setHeight(std::max(rect.height() * 0.4, rect.height() - fm.height()));
    const zint_vector* v = symbol->vector;
    double sx = bars.width() / v->width, sy = bars.height() / v->height;
    if (square)
        sx = sy = std::min(sx, sy);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        painter.drawRect(QRectF(bars.x() + r->x * sx, bars.y() + r->y * sy, r->width * sx, r->height * sy));
    if (showText && !square) {
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRectF(rect.x(), bars.bottom(), rect.width(), rect.bottom() - bars.bottom()),
                         Qt::AlignHCenter | Qt::AlignTop, data);
    }
    painter.restore();
    return true;
}
