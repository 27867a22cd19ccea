/*
 * Holds a template while it is edited, together with its file name and a modified mark. Bands and
 * objects are addressed by index on the first page, and the editing methods change them in place
 * and then call touch(). Opening and saving clear the mark, but only once the file operation has
 * succeeded. The indices are not checked here, so callers test them with isValid first.
 */
#include "ReportDesign.h"

#include <QFileInfo>

RptDesignDoc::RptDesignDoc(RptTemplate t, QString fileName) : m_template(std::move(t)), m_fileName(std::move(fileName))
{
    // page() and bandCount() take the first page without asking whether there is one.
    if (m_template.pages.isEmpty())
        m_template.pages << RptPage{};
}

bool RptDesignDoc::open(const QString& fileName, QString* error)
{
    // Loaded into a local template, so a file that cannot be read leaves the current document as
    // it was.
    RptTemplate t;
    if (!LoadRptTemplate(fileName, t, error))
        return false;
    m_template = t;
    m_fileName = fileName;
    m_modified = false;
    return true;
}

bool RptDesignDoc::save(QString* error)
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    if (!SaveRptTemplate(m_template, m_fileName, error))
        return false;
    m_modified = false;
    return true;
}

bool RptDesignDoc::saveAs(const QString& fileName, QString* error)
{
    QString f = fileName;
    // "label" gets the suffix, while a name that already has any extension keeps it.
    if (QFileInfo(f).suffix().isEmpty())
        f += QLatin1Char('.') + QLatin1String(RptFileSuffix);
    const QString previous = m_fileName;
    // save() writes to m_fileName, so the new name is set first and the previous one put back if
    // writing fails.
    m_fileName = f;
    if (save(error))
        return true;
    m_fileName = previous;
    return false;
}

// Changes made through these references bypass touch(). Adding or deleting bands or objects can
// leave a held reference dangling, so fetch it again afterwards.
RptPage& RptDesignDoc::page() { return m_template.pages.first(); }
int RptDesignDoc::bandCount() const { return int(m_template.pages.first().bands.size()); }
RptBand& RptDesignDoc::band(int b) { return page().bands[b]; }
RptObject& RptDesignDoc::object(int b, int o) { return page().bands[b].objects[o]; }

bool RptDesignDoc::isValid(int b, int o) const
{
    const auto& bands = m_template.pages.first().bands;
    // Object 0 passes even in a band without objects, so a true result for it vouches for the band
    // only.
    return b >= 0 && b < bands.size() && o >= 0 && (o == 0 || o < bands[b].objects.size());
}

int RptDesignDoc::addBand(RptBandType type, double height)
{
    RptBand b;
    b.type = type;
    b.height = height;
    // Takes the first free number: beside Band1 and Band3 the new band becomes Band2.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Band") + QString::number(n);
        if (!m_template.findBandByName(name)) {
            b.name = name;
            break;
        }
    }
    // Bands keep the order in which they print.
    auto& bands = page().bands;
    int at = int(bands.size());
    // A band goes before the first one of a later type, hence behind those of its own type: adding
    // type 2 to types 0, 2, 2, 4 gives index 3. DetailData goes to the end. Indices from the
    // returned one on shift up by one.
    for (int i = 0; i < bands.size(); ++i)
        if (int(bands[i].type) > int(type) && type != RptBandType::DetailData) {
            at = i;
            break;
        }
    bands.insert(at, b);
    touch();
    return at;
}

void RptDesignDoc::deleteBand(int b)
{
    // The band's objects go with it, and the indices of later bands drop by one.
    page().bands.removeAt(b);
    touch();
}

void RptDesignDoc::setBandHeight(int b, double height)
{
    band(b).height = std::max(0.0, height);
    touch();
}

void RptDesignDoc::setBandDataset(int b, const QString& dataset)
{
    band(b).dataset = dataset.trimmed();
    touch();
}

int RptDesignDoc::addObject(int b, RptObjectKind kind, QPointF pos)
{
    // Indexed by the value of RptObjectKind, so the order here must follow that enum.
    static const QStringList prefixes = {QStringLiteral("Memo"), QStringLiteral("Line"), QStringLiteral("Frame"),
                                         QStringLiteral("Picture"), QStringLiteral("Barcode")};
    RptObject o;
    o.kind = kind;
    o.name = m_template.uniqueObjectName(prefixes.value(int(kind)));
    QSizeF size(30, 6);
    if (kind == RptObjectKind::Line)
        size = {30, 0};
    else if (kind == RptObjectKind::Barcode)
        size = {40, 12};
    else if (kind == RptObjectKind::Picture || kind == RptObjectKind::Frame)
        size = {20, 20};
    if (kind == RptObjectKind::Text)
        o.text = o.name;
    else if (kind == RptObjectKind::Barcode)
        o.text = QStringLiteral("123456789012");
    o.rect = QRectF(QPointF(std::max(0.0, pos.x()), std::max(0.0, pos.y())), size);
    band(b).objects << o;
    touch();
    // Objects are appended, so the indices of the others stay valid.
    return int(band(b).objects.size()) - 1;
}

void RptDesignDoc::deleteObject(int b, int o)
{
    band(b).objects.removeAt(o);
    touch();
}

void RptDesignDoc::moveObject(int b, int o, QPointF topLeft)
{
    // Only the left and top are limited; an object may lie beyond the right or bottom edge.
    object(b, o).rect.moveTopLeft(QPointF(std::max(0.0, topLeft.x()), std::max(0.0, topLeft.y())));
    touch();
}

void RptDesignDoc::resizeObject(int b, int o, QSizeF size)
{
    object(b, o).rect.setSize(QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height())));
    touch();
}

void RptDesignDoc::setText(int b, int o, const QString& text)
{
    object(b, o).text = text;
    touch();
}

void RptDesignDoc::setFont(int b, int o, const RptFont& font)
{
    object(b, o).font = font;
    touch();
}

void RptDesignDoc::setAlignment(int b, int o, int alignment)
{
    object(b, o).alignment = alignment;
    touch();
}

void RptDesignDoc::setFrames(int b, int o, int frames)
{
    object(b, o).frames = frames;
    touch();
}

void RptDesignDoc::setName(int b, int o, const QString& name)
{
    const QString n = name.trimmed();
    // Names stay unique: memos are filled by name.
    if (n.isEmpty())
        return;
    // A name held by another object is refused silently, as is an empty one, so a caller that must
    // know compares the name afterwards.
    const RptObject* other = m_template.findObject(n);
    if (other && other != &object(b, o))
        return;
    object(b, o).name = n;
    touch();
}
