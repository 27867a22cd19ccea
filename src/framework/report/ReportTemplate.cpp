/*
 * Converts report templates to and from JSON, reads and writes them as files, and looks up objects
 * and bands by name. Saving goes from the template through RptTemplateToJson into a QSaveFile;
 * loading passes the file's bytes to RptTemplateFromJson, which fills a separate template and
 * hands it over only when the whole document was accepted. Band types and object kinds are stored
 * as names, so the two name tables here are part of the file format. Values left out when writing
 * are ones the reader fills with the same defaults.
 */
#include "ReportTemplate.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// One table serves both directions, so writing and reading cannot drift apart. Changing a string
// makes files already saved with it fail to load; the order of the pairs does not matter.
const QList<QPair<RptBandType, QString>>& bandNames()
{
    static const QList<QPair<RptBandType, QString>> names = {
        {RptBandType::ReportTitle, QStringLiteral("reportTitle")},
        {RptBandType::PageHeader, QStringLiteral("pageHeader")},
        {RptBandType::MasterHeader, QStringLiteral("masterHeader")},
        {RptBandType::MasterData, QStringLiteral("masterData")},
        {RptBandType::DetailData, QStringLiteral("detailData")},
        {RptBandType::GroupHeader, QStringLiteral("groupHeader")},
        {RptBandType::GroupFooter, QStringLiteral("groupFooter")},
        {RptBandType::Summary, QStringLiteral("summary")},
        {RptBandType::PageFooter, QStringLiteral("pageFooter")},
    };
    return names;
}

// The position in this list is the value of RptObjectKind, so both must keep the same order and a
// new kind goes at the same place in both.
const QStringList kindNames = {QStringLiteral("text"), QStringLiteral("line"), QStringLiteral("frame"),
                               QStringLiteral("picture"), QStringLiteral("barcode")};

QJsonArray rectToJson(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRectF rectFromJson(const QJsonValue& v)
{
    // Anything but four entries gives an empty rectangle at the origin; a single entry that is not
    // a number counts as 0.
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return {};
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()};
}

// Leaves out an empty text, zero frames and an empty picture, which objectFromJson reads back as
// the same values. Barcode settings are written for barcodes alone, so other kinds get the
// defaults for them on loading.
QJsonObject objectToJson(const RptObject& o)
{
    QJsonObject j;
    j["kind"] = RptObjectKindName(o.kind);
    j["name"] = o.name;
    j["rect"] = rectToJson(o.rect);
    if (!o.text.isEmpty())
        j["text"] = o.text;
    // These two kinds print characters. For a line, frame or picture the font, alignment and
    // wrapping are not stored.
    if (o.kind == RptObjectKind::Text || o.kind == RptObjectKind::Barcode) {
        QJsonObject f;
        f["family"] = o.font.family;
        f["size"] = o.font.pointSize;
        f["bold"] = o.font.bold;
        f["italic"] = o.font.italic;
        f["underline"] = o.font.underline;
        j["font"] = f;
        j["align"] = o.alignment;
        j["wordWrap"] = o.wordWrap;
    }
    if (o.frames)
        j["frames"] = o.frames;
    j["lineWidth"] = o.lineWidth;
    if (o.kind == RptObjectKind::Barcode) {
        j["barcodeType"] = o.barcodeType;
        j["barcodeShowText"] = o.barcodeShowText;
    }
    // JSON has no type for raw bytes, hence base64, which is plain ASCII and survives the Latin-1
    // conversions both ways.
    if (!o.picture.isEmpty())
        j["picture"] = QString::fromLatin1(o.picture.toBase64());
    return j;
}

// Starts from a default object and passes its own values as fallbacks, so a missing key, or one of
// the wrong JSON type, keeps the default set in RptObject.
RptObject objectFromJson(const QJsonObject& j)
{
    RptObject o;
    int k = int(kindNames.indexOf(j["kind"].toString()));
    // An unknown or missing kind becomes a text object instead of failing the load, unlike an
    // unknown band type.
    o.kind = k < 0 ? RptObjectKind::Text : RptObjectKind(k);
    o.name = j["name"].toString();
    o.rect = rectFromJson(j["rect"]);
    o.text = j["text"].toString();
    const QJsonObject f = j["font"].toObject();
    // Without a font entry the whole default font stays. With one, the family and size fall back
    // separately and missing style flags are off.
    if (!f.isEmpty()) {
        o.font.family = f["family"].toString(o.font.family);
        o.font.pointSize = f["size"].toDouble(o.font.pointSize);
        o.font.bold = f["bold"].toBool();
        o.font.italic = f["italic"].toBool();
        o.font.underline = f["underline"].toBool();
    }
    o.alignment = j["align"].toInt(o.alignment);
    o.wordWrap = j["wordWrap"].toBool();
    o.frames = j["frames"].toInt();
    o.lineWidth = j["lineWidth"].toDouble(o.lineWidth);
    o.barcodeType = j["barcodeType"].toString(o.barcodeType);
    // Needs the explicit true, as toBool() alone would turn a missing flag into false, against the
    // struct's default.
    o.barcodeShowText = j["barcodeShowText"].toBool(true);
    if (j.contains("picture"))
        o.picture = QByteArray::fromBase64(j["picture"].toString().toLatin1());
    return o;
}

} // namespace

QString RptBandTypeName(RptBandType type)
{
    for (const auto& [t, n] : bandNames())
        if (t == type)
            return n;
    return {};
}

// Ignores case. When the name is unknown, type is left as it was.
bool RptBandTypeFromName(const QString& name, RptBandType& type)
{
    for (const auto& [t, n] : bandNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            type = t;
            return true;
        }
    return false;
}

// value() gives an empty string for a number outside the list, where operator[] would assert or
// read past the end.
QString RptObjectKindName(RptObjectKind kind) { return kindNames.value(int(kind)); }

RptObject RptTextObject(const QString& name, const QString& text, const QRectF& rect, double pointSize, bool bold,
                        int alignment)
{
    RptObject o;
    o.kind = RptObjectKind::Text;
    o.name = name;
    o.text = text;
    o.rect = rect;
    o.font.pointSize = pointSize;
    o.font.bold = bold;
    o.alignment = alignment;
    return o;
}

RptObject* RptTemplate::findObject(const QString& name)
{
    return const_cast<RptObject*>(std::as_const(*this).findObject(name));
}

const RptObject* RptTemplate::findObject(const QString& name) const
{
    // An empty name finds nothing; otherwise it would match the first unnamed object.
    if (pages.isEmpty() || name.isEmpty())
        return nullptr;
    // Bands are searched in their order and the first match wins, so a second object with the same
    // name on the page is not reached.
    for (const RptBand& b : pages.first().bands)
        for (const RptObject& o : b.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

bool RptTemplate::setMemo(const QString& name, const QString& text)
{
    RptObject* o = findObject(name);
    if (!o)
        return false;
    o->text = text;
    return true;
}

// Goes by the band's name, not its type, and ignores case. An empty name is not refused here as in
// findObject: it finds the first band without a name. The pointer holds until the page or band
// list changes.
RptBand* RptTemplate::findBandByName(const QString& name)
{
    if (pages.isEmpty())
        return nullptr;
    for (RptBand& b : pages.first().bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

// Looks through every page, not just the first, and ignores case as the lookups do. With "Memo1"
// and "memo3" present, the prefix "Memo" gives "Memo2". The name is not reserved: a second call
// before the object is added returns it again.
QString RptTemplate::uniqueObjectName(const QString& prefix) const
{
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        bool used = false;
        for (const RptPage& p : pages)
            for (const RptBand& b : p.bands)
                for (const RptObject& o : b.objects)
                    used = used || o.name.compare(candidate, Qt::CaseInsensitive) == 0;
        if (!used)
            return candidate;
    }
}

QByteArray RptTemplateToJson(const RptTemplate& t)
{
    QJsonObject root;
    // The reader refuses a document without exactly this format string.
    root["format"] = QStringLiteral("kovi-report");
    root["version"] = 1;
    root["title"] = t.title;
    QJsonArray pages;
    for (const RptPage& p : t.pages) {
        QJsonObject pj;
        // Size and margins are stored by position, the margins as left, top, right, bottom;
        // RptTemplateFromJson reads them in the same order.
        pj["size"] = QJsonArray{p.width, p.height};
        pj["landscape"] = p.landscape;
        pj["margins"] = QJsonArray{p.leftMargin, p.topMargin, p.rightMargin, p.bottomMargin};
        QJsonArray bands;
        for (const RptBand& b : p.bands) {
            QJsonObject bj;
            bj["type"] = RptBandTypeName(b.type);
            bj["name"] = b.name;
            bj["height"] = b.height;
            if (!b.dataset.isEmpty())
                bj["dataset"] = b.dataset;
            if (!b.groupExpr.isEmpty())
                bj["group"] = b.groupExpr;
            // Both halves of the link are written when either is set, so an incomplete link comes
            // back as it was.
            if (!b.masterField.isEmpty() || !b.linkField.isEmpty()) {
                bj["masterField"] = b.masterField;
                bj["linkField"] = b.linkField;
            }
            // Written only when true; a missing key reads as false.
            if (b.fixedHeight)
                bj["fixedHeight"] = true;
            QJsonArray objs;
            for (const RptObject& o : b.objects)
                objs.append(objectToJson(o));
            bj["objects"] = objs;
            bands.append(bj);
        }
        pj["bands"] = bands;
        pages.append(pj);
    }
    root["pages"] = pages;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Builds the result in out and assigns it to t as the last step, so after any failure t still
// holds what it held before. The error text is set on failure only.
bool RptTemplateFromJson(const QByteArray& json, RptTemplate& t, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Stores the reason if the caller wants one and returns false, so a check can fail in one
    // statement.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (doc.isNull())
        return fail(pe.errorString());
    // A document whose root is an array gives an empty object here, which then fails the format
    // check.
    const QJsonObject root = doc.object();
    if (root["format"].toString() != QLatin1String("kovi-report"))
        return fail(QStringLiteral("not a report template"));
    RptTemplate out;
    out.title = root["title"].toString();
    for (const QJsonValue& pv : root["pages"].toArray()) {
        const QJsonObject pj = pv.toObject();
        RptPage p;
        const QJsonArray size = pj["size"].toArray();
        // Without exactly two entries the page stays A4 upright, the default of RptPage.
        if (size.size() == 2) {
            p.width = size[0].toDouble(p.width);
            p.height = size[1].toDouble(p.height);
        }
        p.landscape = pj["landscape"].toBool();
        const QJsonArray m = pj["margins"].toArray();
        // A missing or incomplete margin array keeps the default of 10 mm on each side, but an
        // entry that is not a number becomes 0.
        if (m.size() == 4) {
            p.leftMargin = m[0].toDouble();
            p.topMargin = m[1].toDouble();
            p.rightMargin = m[2].toDouble();
            p.bottomMargin = m[3].toDouble();
        }
        for (const QJsonValue& bv : pj["bands"].toArray()) {
            const QJsonObject bj = bv.toObject();
            RptBand b;
            // One unknown band type rejects the whole document. Were it skipped, the band would
            // take the default type and print as master data.
            if (!RptBandTypeFromName(bj["type"].toString(), b.type))
                return fail(QStringLiteral("unknown band type ") + bj["type"].toString());
            b.name = bj["name"].toString();
            b.height = bj["height"].toDouble(b.height);
            b.dataset = bj["dataset"].toString();
            b.groupExpr = bj["group"].toString();
            b.masterField = bj["masterField"].toString();
            b.linkField = bj["linkField"].toString();
            b.fixedHeight = bj["fixedHeight"].toBool();
            for (const QJsonValue& ov : bj["objects"].toArray())
                b.objects.append(objectFromJson(ov.toObject()));
            p.bands.append(b);
        }
        out.pages.append(p);
    }
    // Also catches a "pages" entry that is missing or not an array, as both give no pages.
    if (out.pages.isEmpty())
        return fail(QStringLiteral("template without pages"));
    t = out;
    return true;
}

bool SaveRptTemplate(const RptTemplate& t, const QString& fileName, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves the earlier template whole.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The result is not tested here because commit() fails after any write error and reports it.
    f.write(RptTemplateToJson(t));
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool LoadRptTemplate(const QString& fileName, RptTemplate& t, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // From here on the reason for a failure comes from the parser, not from the file.
    return RptTemplateFromJson(f.readAll(), t, error);
}

QString RptTemplateFolder()
{
    const QString dir = AppDataDir() + QStringLiteral("/PrintFile");
    // Creates missing parent folders too, and does nothing when the folder is there.
    QDir().mkpath(dir);
    return dir;
}
