#pragma once
// A report template: pages of bands holding named objects. Every print of the
// program goes through this model; files are JSON with the extension ".kvr"
// (docs/report-templates.md). Units are millimetres, origin at the band's top
// left corner inside the page margins.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

enum class RptBandType {
    ReportTitle,   // once, at the top of the first page
    PageHeader,    // top of every page
    MasterHeader,  // before the master rows, repeated on each new page
    MasterData,    // once per row of its dataset
    DetailData,    // rows of a second dataset (linked to the master row or once after the master rows)
    GroupHeader,   // when the group expression changes
    GroupFooter,   // after the last row of a group
    Summary,       // once, after the last row
    PageFooter,    // bottom of every page
};

enum class RptObjectKind { Text, Line, Frame, Picture, Barcode };

// Frame sides of a text object.
enum RptFrameSide : int { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct RptFont {
    QString family = QStringLiteral("宋体");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const RptFont&) const = default;
};

struct RptObject {
    RptObjectKind kind = RptObjectKind::Text;
    QString name;
    QRectF rect;           // mm, relative to the band
    QString text;          // Text: literal with [expressions]; Barcode: the data (may hold expressions)
    RptFont font;
    int alignment = 0x0001 | 0x0080;  // Qt::AlignLeft | Qt::AlignVCenter
    int frames = 0;        // RptFrameSide bits (Text); Frame draws all four sides
    double lineWidth = 0.2;  // mm
    bool wordWrap = false;
    // AUTO (EAN-13, EAN-8 or UPC-A by the check digit, else CODE128), CODE128,
    // EAN13, EAN8, UPCA, QRCODE, CODE39 (ReportBarcode.h).
    QString barcodeType = QStringLiteral("CODE128");
    bool barcodeShowText = true;
    QByteArray picture;    // PNG/JPEG bytes (stored base64 in the file)
    bool operator==(const RptObject&) const = default;
};

struct RptBand {
    RptBandType type = RptBandType::MasterData;
    QString name;
    double height = 8;      // mm
    QString dataset;        // MasterData / DetailData: the dataset name
    QString groupExpr;      // GroupHeader: expression whose change starts a group
    QString masterField;    // DetailData: rows whose linkField equals the master row's masterField
    QString linkField;
    // A band whose height is fixed (a label, a box mark, a receipt's lines) keeps
    // it: a text too long shrinks and then ends with "…". Any other band grows
    // with a text that wraps in its cell.
    bool fixedHeight = false;
    QList<RptObject> objects;
    bool operator==(const RptBand&) const = default;
};

struct RptPage {
    double width = 210;     // mm, paper size
    double height = 297;
    bool landscape = false; // informational: width/height are already turned
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    QList<RptBand> bands;
    bool operator==(const RptPage&) const = default;
};

struct RptTemplate {
    QString title;
    QList<RptPage> pages;
    bool operator==(const RptTemplate&) const = default;

    // The object of that name on the first page, found without regard to case.
    RptObject* findObject(const QString& name);
    const RptObject* findObject(const QString& name) const;
    // Sets the text of the named object when it exists (a template without it prints unchanged).
    bool setMemo(const QString& name, const QString& text);
    // The first band of the type on the first page, or nullptr.
    RptBand* findBandByName(const QString& name);
    // A name no object of the template has yet: prefix + the lowest free number.
    QString uniqueObjectName(const QString& prefix) const;
};

QString RptBandTypeName(RptBandType type);
bool RptBandTypeFromName(const QString& name, RptBandType& type);
QString RptObjectKindName(RptObjectKind kind);
// A text object of a built-in layout: the default font at pointSize.
RptObject RptTextObject(const QString& name, const QString& text, const QRectF& rect, double pointSize = 9,
                        bool bold = false, int alignment = 0x0001 | 0x0080);

// File format. Load returns false (and a reason) on a missing or damaged file.
QByteArray RptTemplateToJson(const RptTemplate& t);
bool RptTemplateFromJson(const QByteArray& json, RptTemplate& t, QString* error = nullptr);
bool SaveRptTemplate(const RptTemplate& t, const QString& fileName, QString* error = nullptr);
bool LoadRptTemplate(const QString& fileName, RptTemplate& t, QString* error = nullptr);

// Extension of template files, and the folder they live in ("PrintFile" in the data folder).
inline constexpr const char* RptFileSuffix = "kvr";
QString RptTemplateFolder();
