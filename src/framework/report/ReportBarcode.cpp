/*
 * Turns a text into a barcode and paints it as filled rectangles. RptDrawBarcode runs the whole
 * path: RptEncodeBarcode settles the type and has zint encode the data into bars in module units,
 * RptPlaceBarcode scales and shifts these into a box of the device, and the painter fills them.
 * Encoding knows nothing of the device and placing nothing of zint, so one encoded symbol can be
 * placed at several sizes. An encoding failure travels as the symbol's error text and gives an
 * empty placement.
 */
#include "ReportBarcode.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <memory>
#include <zint.h>

namespace {

struct TypeInfo {
    const char* name;
    int quietLeft, quietRight;  // modules
};

// Standard quiet zones of each type.
constexpr TypeInfo kTypes[] = {
    {"CODE128", 10, 10}, {"EAN13", 11, 7}, {"EAN8", 7, 7}, {"UPCA", 9, 9}, {"CODE39", 10, 10}, {"QRCODE", 4, 4},
};

const TypeInfo* typeInfo(const QString& type)
{
    const QString t = type.trimmed().toUpper();
    for (const TypeInfo& i : kTypes)
        if (t == QLatin1String(i.name))
            return &i;
    return nullptr;
}

// zint's symbology for the type and data: with the check digit given, zint checks it.
int symbologyOf(const QString& type, const QString& data)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("CODE128"))
        return BARCODE_CODE128;
    // Twelve digits go in as BARCODE_EANX and zint adds the check digit; thirteen go in as
    // BARCODE_EANX_CHK, where a wrong last digit fails the encoding.
    if (t == QLatin1String("EAN13"))
        return data.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
    if (t == QLatin1String("EAN8"))
        return data.size() == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
    if (t == QLatin1String("UPCA"))
        return data.size() == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
    if (t == QLatin1String("CODE39"))
        return BARCODE_CODE39;
    if (t == QLatin1String("QRCODE"))
        return BARCODE_QRCODE;
    // RptEncodeBarcode turns away a type that typeInfo does not know before it comes here, so a
    // type added to kTypes needs its own case above.
    return 0;
}

// Digits whose last one is the EAN/UPC check digit of the others.
bool validCheckDigit(const QString& data)
{
    int sum = 0;
    // isDigit also accepts the digits of other scripts, whose codes would spoil the subtraction of
    // '0' below.
    for (qsizetype i = 0; i < data.size(); ++i)
        if (!data[i].isDigit() || data[i].unicode() > '9')
            return false;
    // The weights run 3, 1, 3, 1 leftwards from the digit before the check digit, so one loop
    // serves every length. For 123456789012 the sum is 98, and (10 - 8) % 10 = 2 matches the last
    // digit. The outer % 10 turns 10 into 0 when the sum ends in 0.
    for (qsizetype i = data.size() - 2, w = 3; i >= 0; --i, w = 4 - w)
        sum += (data[i].unicode() - '0') * int(w);
    return (10 - sum % 10) % 10 == data.back().unicode() - '0';
}

} // namespace

QString RptResolveBarcodeType(const QString& type, const QString& data)
{
    const QString t = type.trimmed().toUpper();
    if (t != QLatin1String("AUTO"))
        return t;
    if (validCheckDigit(data)) {
        if (data.size() == 13)
            return QStringLiteral("EAN13");
        if (data.size() == 8)
            return QStringLiteral("EAN8");
        if (data.size() == 12)
            return QStringLiteral("UPCA");
    }
    return QStringLiteral("CODE128");
}

RptBarcodeSymbol RptEncodeBarcode(const QString& typeIn, const QString& data)
{
    RptBarcodeSymbol s;
    const QString type = RptResolveBarcodeType(typeIn, data);
    const TypeInfo* info = typeInfo(type);
    if (!info) {
        s.error = QStringLiteral("unknown barcode type ") + typeIn;
        return s;
    }
    if (data.isEmpty()) {
        s.error = QStringLiteral("empty barcode");
        return s;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbologyOf(type, data);
    symbol->show_hrt = 0;  // the text is drawn with the object's own font
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;  // ours are counted below
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    const zint_vector* v = symbol->vector;
    // Codes below ZINT_ERROR are warnings and still leave a usable symbol. The size tests also
    // protect the divisions below.
    if (rc >= ZINT_ERROR || !v || symbol->width <= 0 || v->width <= 0 || v->height <= 0) {
        s.error = QString::fromUtf8(symbol->errtxt);
        if (s.error.isEmpty())
            s.error = QStringLiteral("cannot encode ") + data;
        return s;
    }
    s.modules = symbol->width;
    s.rows = symbol->rows;
    s.quietLeft = info->quietLeft;
    s.quietRight = info->quietRight;
    s.square = type == QLatin1String("QRCODE");
    // 190 vector units over 95 modules give 2 units per module. This holds because the vector has
    // no quiet zones; with them v->width would span more than symbol->width.
    const double unit = double(v->width) / symbol->width;  // vector units per module
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (s.square)
            s.bars << QRectF(r->x / unit, r->y / unit, r->width / unit, r->height / unit);
        else
            s.bars << QRectF(r->x / unit, r->y / v->height, r->width / unit, r->height / v->height);
    }
    return s;
}

double RptBarcodeLeastWidthMm(const RptBarcodeSymbol& s)
{
    // An EAN13 has 95 modules and quiet zones of 11 and 7, so it needs 113 * 0.254 = 28.7 mm.
    return s.ok() ? (s.modules + s.quietLeft + s.quietRight) * RptMinModuleMm : 0;
}

RptBarcodePlacement RptPlaceBarcode(const RptBarcodeSymbol& s, const QRectF& box, double barHeight, double pxPerMm,
                                    bool wholeDots)
{
    RptBarcodePlacement p;
    if (!s.ok() || pxPerMm <= 0)
        return p;
    const int across = s.modules + s.quietLeft + s.quietRight;
    if (s.square) {
        const int down = s.rows + s.quietLeft + s.quietRight;
        // A matrix symbol shrinks until both directions fit, with no least module. Its left and
        // right quiet zones serve as top and bottom ones too.
        p.module = std::min(box.width() / across, box.height() / down);
    } else {
        const double fit = box.width() / across;
        // At 203 dpi least is 1.998 dots and grid 2.03. Whole dots are rounded up from least,
        // because rounding up from grid would demand 3.
        const double least = RptLeastModuleMm * pxPerMm;
        const double grid = RptMinModuleMm * pxPerMm;
        p.module = std::max(fit, grid);
        if (!wholeDots) {
            // A device of unknown resolution (a PDF): whole steps of a
            // two-hundredth of an inch, all but whole dots at 203 dpi, where
            // modules of another width print their bars a dot wider or
            // narrower along the symbol, and whole or at least four and a half
            // dots at 300 dpi.
            const double step = RptModuleStepMm * pxPerMm;
            // An EAN13 in 45 mm has room for 0.398 mm per module, 3.13 steps, and gets 3 steps or
            // 0.381 mm. A box too narrow for two steps still gets two, and the symbol then sticks
            // out of it.
            p.module = std::max(std::round(grid / step), std::floor(fit / step + 1e-9)) * step;
        } else {
            // Whole dots where they fit; else the exact width, never under the least module.
            const double dots = std::max(std::ceil(least - 1e-9), std::floor(fit + 1e-9));
            // At 203 dpi an EAN13 in 40 mm (319.7 dots) could have 2.83 dots per module and gets
            // 2, 226 dots in all. In 25 mm (199.8 dots) even 2 do not fit, so it gets 1.998 and
            // overhangs the box.
            p.module = dots * across <= box.width() + 1e-6 ? dots : std::max(fit, least);
        }
    }
    const double width = p.module * across;
    double left = box.center().x() - width / 2;
    if (!s.square) {
        // Bar edges on the same grid as the modules, while the symbol stays in its box.
        const double step = wholeDots ? 1.0 : RptMinModuleMm * pxPerMm;
        // Rounding can push the symbol over an edge by less than a step, so it is moved back one
        // step. If no grid position fits, left keeps the exact centre.
        double snapped = std::round(left / step) * step;
        if (snapped + width > box.right() + 1e-6)
            snapped -= step;
        if (snapped < box.left() - 1e-6)
            snapped += step;
        if (snapped >= box.left() - 1e-6 && snapped + width <= box.right() + 1e-6)
            left = snapped;
    } else if (wholeDots) {
        left = std::round(left);
    }
    const double height = s.square ? p.module * (s.rows + s.quietLeft + s.quietRight) : barHeight;
    p.quietBox = QRectF(left, box.top(), width, height);
    const double x0 = left + s.quietLeft * p.module;
    const double y0 = box.top() + (s.square ? s.quietLeft * p.module : 0);
    for (const QRectF& b : s.bars) {
        if (s.square)
            p.bars << QRectF(x0 + b.x() * p.module, y0 + b.y() * p.module, b.width() * p.module, b.height() * p.module);
        else
            p.bars << QRectF(x0 + b.x() * p.module, y0 + b.y() * barHeight, b.width() * p.module, b.height() * barHeight);
    }
    return p;
}

bool RptDrawBarcode(QPainter& painter, const QRectF& rect, const QString& type, const QString& data, bool showText,
                    const QFont& font, QString* error, double pxPerMm, bool wholeDots)
{
    const RptBarcodeSymbol symbol = RptEncodeBarcode(type, data);
    if (!symbol.ok()) {
        if (error)
            *error = symbol.error;
        painter.save();
        painter.setPen(QPen(Qt::gray, 1));
        painter.drawRect(rect);
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        painter.restore();
        return false;
    }
    if (pxPerMm <= 0)
        pxPerMm = painter.device() ? painter.device()->logicalDpiX() / 25.4 : 96 / 25.4;
    double barHeight = rect.height();
    QFontMetricsF fm(font, painter.device());
    // The bars keep at least 40 percent of the height: with a text 20 high, a box of 50 gives 30
    // to the bars, a box of 25 gives them 10.
    if (showText && !symbol.square)
        barHeight = std::max(rect.height() * 0.4, rect.height() - fm.height());
    const RptBarcodePlacement p = RptPlaceBarcode(symbol, rect, barHeight, pxPerMm, wholeDots);
    painter.save();
    // A pen would widen every bar by its own width and narrow the gaps.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& bar : p.bars)
        painter.drawRect(bar);
    if (showText && !symbol.square) {
        painter.setPen(Qt::black);
        painter.setFont(font);
        // Spans the symbol as well as the box, so the text stays centred under a symbol that
        // overhangs.
        const QRectF text(std::min(rect.x(), p.quietBox.x()), rect.top() + barHeight,
                          std::max(rect.width(), p.quietBox.width()), rect.height() - barHeight);
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, data);
    }
    painter.restore();
    return true;
}
