#pragma once
// Barcodes drawn as vectors (zint), so they stay sharp on printers and in PDFs.
// A linear symbol keeps its standard quiet zones inside its box and is never
// drawn with modules narrower than RptMinModuleMm, so that label printers and
// their scanners read it.

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Known type names: "AUTO", "CODE128", "EAN13", "EAN8", "UPCA", "CODE39", "QRCODE".
// The type a symbol is drawn as: "AUTO" gives EAN13, EAN8 or UPCA for 13, 8 or
// 12 digits with a valid check digit and CODE128 otherwise; any other type is
// itself (upper-cased).
QString RptResolveBarcodeType(const QString& type, const QString& data);

// The narrowest module drawn: a hundredth of an inch, two dots at 203 dpi and
// three at 300 dpi (never below the 0.25 mm a 203 dpi printer still prints).
inline constexpr double RptMinModuleMm = 0.254;
inline constexpr double RptLeastModuleMm = 0.25;
// Modules of a device of unknown resolution are whole steps of a two-hundredth
// of an inch: a dot at 203 dpi (three steps: three dots) and one and a half at 300.
inline constexpr double RptModuleStepMm = 0.127;

// An encoded symbol in module units.
struct RptBarcodeSymbol {
    QString error;             // why it cannot be encoded; empty when it can
    int modules = 0;           // width without the quiet zones
    int rows = 0;              // rows of a matrix symbol
    int quietLeft = 0, quietRight = 0;  // standard quiet zones, modules
    bool square = false;       // a matrix symbol (QR code)
    QList<QRectF> bars;        // x and width in modules; y and height as parts of the bar height (linear)
                               // or in modules (matrix)
    bool ok() const { return error.isEmpty() && modules > 0; }
};
RptBarcodeSymbol RptEncodeBarcode(const QString& type, const QString& data);
// Width of the symbol with its quiet zones at the narrowest module, in mm.
double RptBarcodeLeastWidthMm(const RptBarcodeSymbol& symbol);

// A symbol placed into a box of a device.
struct RptBarcodePlacement {
    double module = 0;     // device units per module
    QRectF quietBox;       // the symbol with its quiet zones
    QList<QRectF> bars;    // device units
};
// Places symbol into box (device units, pxPerMm of the device): the widest
// module that leaves the quiet zones inside the box, but not narrower than
// the least module; with wholeDots (a printer) a whole number of device dots
// per module where that fits, else (a PDF) whole steps of RptModuleStepMm.
// Centred in the box, the bars' edges on that grid; barHeight is the height
// the bars take from the box's top.
RptBarcodePlacement RptPlaceBarcode(const RptBarcodeSymbol& symbol, const QRectF& box, double barHeight,
                                    double pxPerMm, bool wholeDots);

// Draws data as a barcode of type into rect (device pixels); the human-readable
// text below it when showText. False (and nothing drawn but a cross) when the
// data cannot be encoded. pxPerMm 0 takes the device's resolution.
bool RptDrawBarcode(QPainter& painter, const QRectF& rect, const QString& type, const QString& data, bool showText,
                    const QFont& font, QString* error = nullptr, double pxPerMm = 0, bool wholeDots = false);
