#include "ReportEngine.h"

#include "SqlServices.h"

#include "Money.h"
#include "ReportBarcode.h"
#include "ReportTables.h"

#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Stands for the page count until the last page is known.
const QString TotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

QString valueText(const QVariant& v, int decimals)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (decimals >= 0) {
        if (auto m = Money::parse(v.toString()))
            return m->toString(decimals);
    }
    return VariantText(v);
}

} // namespace

QStringList RptDocument::texts() const
{
    QStringList out;
    for (const RptPreparedPage& p : pages)
        for (const RptItem& i : p.items)
            if (i.object.kind == RptObjectKind::Text && !i.object.text.isEmpty())
                out << i.object.text;
    return out;
}

void RptEngine::addDataset(const QString& name, RptDatasetPtr dataset) { m_datasets.append({name, std::move(dataset)}); }

// The pagination of one prepare call.
class RptLayout {
public:
    RptLayout(const RptEngine& engine) : m_engine(engine), m_page(engine.m_template.pages.value(0)) {}

    RptDocument run();

private:
    // Where an expression takes its rows from.
    struct Scope {
        const RptDataset* data = nullptr;
        int row = -1;               // current row for field references
        int sumFrom = 0, sumTo = -1;  // row range for SUM and COUNT (inclusive)
    };

    const RptDataset* dataset(const QString& name) const;
    const RptBand* bandOf(RptBandType type) const;
    QString evaluate(const QString& text, const Scope& scope) const;
    QString evaluateOne(const QString& expr, const Scope& scope, bool& known) const;
    double usableBottom() const;
    void startPage();
    void endPage();
    void place(const RptBand& band, const Scope& scope);
    QList<RptItem> layBand(const RptBand& band, const Scope& scope, double& height);
    void fitBarcode(RptItem& item);
    static double fitText(RptItem& item, bool fixedHeight);
    void runSection(int bandIndex);

    const RptEngine& m_engine;
    RptPage m_page;
    RptDocument m_doc;
    double m_y = 0;
    bool m_pageOpen = false;
    bool m_starting = false;  // the bands that open a page never break it
    const RptBand* m_repeatHeader = nullptr;  // master header repeated on new pages
    Scope m_headerScope;
    const RptDataset* m_pageData = nullptr;   // rows counted for page footers
    int m_pageRowFrom = 0, m_lastRow = -1;
};

const RptDataset* RptLayout::dataset(const QString& name) const
{
    const auto& ds = m_engine.m_datasets;
    if (name.isEmpty())
        return ds.isEmpty() ? nullptr : ds.first().second.get();
    for (const auto& [n, d] : ds)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

const RptBand* RptLayout::bandOf(RptBandType type) const
{
    for (const RptBand& b : m_page.bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

QString RptLayout::evaluateOne(const QString& exprIn, const Scope& scope, bool& known) const
{
    known = true;
    QString expr = exprIn.trimmed();
    int decimals = -1;
    if (int bar = int(expr.lastIndexOf(QLatin1Char('|'))); bar > 0) {
        bool ok = false;
        const int d = expr.mid(bar + 1).trimmed().toInt(&ok);
        if (ok && d >= 0 && d <= 4) {
            decimals = d;
            expr = expr.left(bar).trimmed();
        }
    }
    const QString upper = expr.toUpper();
    if (upper == QLatin1String("PAGE#"))
        return QString::number(m_doc.pages.size());
    if (upper == QLatin1String("TOTALPAGES"))
        return TotalPagesMark;
    if (upper == QLatin1String("DATE"))
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (upper == QLatin1String("TIME"))
        return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (upper == QLatin1String("LINE#"))
        return scope.row >= 0 ? QString::number(scope.row + 1) : QString();
    // A field of that name (a report's 消费次数) is the field, not the row count.
    if (upper == QLatin1String("COUNT") && !(scope.data && scope.data->fieldIndex(expr) >= 0))
        return QString::number(std::max(0, scope.sumTo - scope.sumFrom + 1));

    // [ds."field"], [ds.field] or [field]
    auto resolveField = [&](const QString& ref, const RptDataset*& data, int& field) {
        static const QRegularExpression qualified(QStringLiteral(R"re(^\s*([^."]+)\.\s*"?([^"]+)"?\s*$)re"));
        data = scope.data;
        QString name = ref.trimmed();
        if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() > 1)
            name = name.mid(1, name.size() - 2);
        field = data ? data->fieldIndex(name) : -1;
        if (field >= 0)
            return;
        if (auto m = qualified.match(ref); m.hasMatch()) {
            data = dataset(m.captured(1).trimmed());
            field = data ? data->fieldIndex(m.captured(2).trimmed()) : -1;
        }
    };

    if (upper.startsWith(QLatin1String("SUM(")) && upper.endsWith(QLatin1Char(')'))) {
        const RptDataset* data = nullptr;
        int field = -1;
        resolveField(expr.mid(4, expr.size() - 5), data, field);
        if (field < 0) {
            known = false;
            return {};
        }
        // A withheld column's total goes with it, rather than print 0.
        if (data->withheld(field))
            return {};
        // Another dataset than the scope's sums over all of its rows.
        int from = scope.sumFrom, to = scope.sumTo;
        if (data != scope.data) {
            from = 0;
            to = data->rowCount() - 1;
        }
        Money sum;
        for (int r = from; r <= to; ++r)
            sum += Money::fromVariant(data->value(r, field));
        return decimals >= 0 ? sum.toString(decimals) : sum.toPlainString();
    }

    const RptDataset* data = nullptr;
    int field = -1;
    resolveField(expr, data, field);
    if (field < 0) {
        known = false;
        return {};
    }
    int row = data == scope.data ? scope.row : 0;
    if (row < 0 || row >= data->rowCount())
        return {};
    return valueText(data->value(row, field), decimals);
}

QString RptLayout::evaluate(const QString& text, const Scope& scope) const
{
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(QLatin1Char('['), i));
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        // The closing bracket outside quotes.
        int close = -1;
        bool quoted = false;
        for (int k = open + 1; k < text.size(); ++k) {
            if (text[k] == QLatin1Char('"'))
                quoted = !quoted;
            else if (text[k] == QLatin1Char(']') && !quoted) {
                close = k;
                break;
            }
        }
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        // A field the rows do not give prints empty: the paper never shows
        // an expression.
        bool known = false;
        out += evaluateOne(text.mid(open + 1, close - open - 1), scope, known);
        i = close + 1;
    }
    return out;
}

double RptLayout::usableBottom() const
{
    const RptBand* footer = bandOf(RptBandType::PageFooter);
    return m_page.height - m_page.bottomMargin - (footer ? footer->height : 0);
}

void RptLayout::startPage()
{
    RptPreparedPage p;
    p.size = {m_page.width, m_page.height};
    p.landscape = m_page.landscape;
    m_doc.pages.append(p);
    m_pageOpen = true;
    m_y = m_page.topMargin;
    m_pageRowFrom = m_lastRow + 1;
    m_starting = true;
    if (m_doc.pages.size() == 1)
        if (const RptBand* title = bandOf(RptBandType::ReportTitle))
            place(*title, {});
    if (const RptBand* header = bandOf(RptBandType::PageHeader))
        place(*header, {});
    if (m_repeatHeader)
        place(*m_repeatHeader, m_headerScope);
    m_starting = false;
}

void RptLayout::endPage()
{
    if (!m_pageOpen)
        return;
    if (const RptBand* footer = bandOf(RptBandType::PageFooter)) {
        Scope s;
        s.data = m_pageData;
        s.sumFrom = m_pageRowFrom;
        s.sumTo = m_lastRow;
        m_y = usableBottom();
        // The footer always fits: it sits in the space kept free for it.
        double height = 0;
        for (RptItem& item : layBand(*footer, s, height)) {
            item.rect.translate(0, m_y);
            m_doc.pages.last().items.append(item);
        }
    }
    m_pageOpen = false;
}

void RptLayout::place(const RptBand& band, const Scope& scope)
{
    if (!m_pageOpen)
        startPage();
    double height = 0;
    QList<RptItem> items = layBand(band, scope, height);
    // A band taller than a whole page is placed anyway rather than looping.
    const bool emptyPage = m_doc.pages.last().items.isEmpty();
    if (m_y + height > usableBottom() + 1e-6 && !emptyPage && !m_starting) {
        endPage();
        startPage();
        items = layBand(band, scope, height);  // its page number may have changed
    }
    for (RptItem& item : items) {
        item.rect.translate(0, m_y);
        m_doc.pages.last().items.append(item);
    }
    m_y += height;
}

// The band's items at its top (the page's left margin added) and its height:
// a text that wraps to more lines than its cell holds makes the cell, the
// cells beside it and the band taller, and moves what lies below it down.
QList<RptItem> RptLayout::layBand(const RptBand& band, const Scope& scope, double& height)
{
    const bool fixed = band.fixedHeight || band.type == RptBandType::PageFooter;
    QList<RptItem> items;
    QMap<double, double> growth;  // a cell's bottom -> how much taller
    for (const RptObject& o : band.objects) {
        RptItem item{o, o.rect.translated(m_page.leftMargin, 0)};
        item.object.text = evaluate(o.text, scope);
        fitBarcode(item);
        const double need = fitText(item, fixed);
        if (need > item.rect.height() + 1e-6) {
            const double bottom = std::round(item.rect.bottom() * 100) / 100;
            growth[bottom] = std::max(growth.value(bottom), need - item.rect.height());
        }
        items << item;
    }
    constexpr double eps = 0.01;
    double moved = 0;
    for (auto it = growth.cbegin(); it != growth.cend(); ++it) {
        const double at = it.key() + moved, by = it.value();
        for (RptItem& item : items) {
            const QRectF r = item.rect.normalized();
            if (r.top() >= at - eps)
                item.rect.translate(0, by);
            else if (r.bottom() >= at - eps)
                item.rect.setHeight(item.rect.height() + (item.rect.height() < 0 ? -by : by));
        }
        moved += by;
    }
    height = band.height + moved;
    return items;
}

// A barcode gets its type for its data; one that needs more width than its box
// for the narrowest readable modules and quiet zones grows, centred, up to the
// printable width; one that does not fit even there prints as its text.
void RptLayout::fitBarcode(RptItem& item)
{
    RptObject& o = item.object;
    if (o.kind != RptObjectKind::Barcode)
        return;
    o.barcodeType = RptResolveBarcodeType(o.barcodeType, o.text);
    const RptBarcodeSymbol symbol = RptEncodeBarcode(o.barcodeType, o.text);
    if (!symbol.ok() || symbol.square)
        return;
    const double need = RptBarcodeLeastWidthMm(symbol);
    if (need <= item.rect.width() + 1e-9)
        return;
    const double left = m_page.leftMargin, right = m_page.width - m_page.rightMargin;
    if (need <= right - left + 1e-9) {
        const double x = std::clamp(item.rect.center().x() - need / 2, left, right - need);
        item.rect.setLeft(x);
        item.rect.setWidth(need);
        return;
    }
    if (!m_doc.unprintableBarcodes.contains(o.text))
        m_doc.unprintableBarcodes << o.text;
    o.kind = RptObjectKind::Text;
    o.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    o.wordWrap = true;
}

// A text wider than its cell is never cut at the cell's rule. A number
// prints smaller first, rather than be broken over lines. Then, where the
// band can grow, the text wraps inside its cell and the height it needs is
// returned; where it cannot, the text shrinks to the least legible size, wraps
// into the lines its cell holds and the last line kept ends with "…".
double RptLayout::fitText(RptItem& item, bool fixedHeight)
{
    RptObject& o = item.object;
    const double height = item.rect.height();
    if (o.kind != RptObjectKind::Text || o.text.isEmpty() || item.rect.width() < 0.5)
        return height;
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?[\d,]*\.?\d+%?\s*$)"));
    constexpr double leastPoint = 5, step = 0.5;
    const double room = item.rect.width() - (o.frames ? 2 * RptFramedTextInsetMm : 0);
    const QString text = o.text.trimmed();
    const bool oneLine = !o.text.contains(QLatin1Char('\n'));
    if (oneLine && RptTextWidthMm(o.font, text) <= room)
        return height;
    if (oneLine && number.match(o.text).hasMatch()) {
        while (o.font.pointSize > leastPoint && RptTextWidthMm(o.font, text) > room)
            o.font.pointSize = std::max(leastPoint, o.font.pointSize - step);
        if (RptTextWidthMm(o.font, text) <= room)
            return height;
    }
    QStringList lines = RptTextLines(o.font, o.text, room);
    o.wordWrap = false;  // the lines are laid out here, the same on every device
    if (!fixedHeight) {
        o.text = lines.join(QLatin1Char('\n'));
        return std::max(height, RptTextLinesHeightMm(o.font, lines));
    }
    while (o.font.pointSize > leastPoint && RptTextLinesHeightMm(o.font, lines) > height + 1e-6) {
        o.font.pointSize = std::max(leastPoint, o.font.pointSize - step);
        lines = RptTextLines(o.font, o.text, room);
    }
    int fit = int(lines.size());
    while (fit > 1 && RptTextLinesHeightMm(o.font, lines.mid(0, fit)) > height + 1e-6)
        --fit;
    if (fit < lines.size()) {
        const QString mark = QStringLiteral("…");
        QString last = lines[fit - 1];
        while (!last.isEmpty() && RptTextWidthMm(o.font, last + mark) > room)
            last.chop(1);
        lines = lines.mid(0, fit);
        lines.last() = last + mark;
    }
    o.text = lines.join(QLatin1Char('\n'));
    return height;
}

void RptLayout::runSection(int bandIndex)
{
    const QList<RptBand>& bands = m_page.bands;
    const RptBand& band = bands[bandIndex];
    const RptDataset* data = dataset(band.dataset);

    // Its header is the master header just before it; linked details and the
    // group bands of the first section follow from the band list.
    const RptBand* header = nullptr;
    for (int k = bandIndex - 1; k >= 0; --k) {
        const RptBand& b = bands[k];
        if (b.type == RptBandType::MasterData || (b.type == RptBandType::DetailData && b.masterField.isEmpty()))
            break;
        if (b.type == RptBandType::MasterHeader) {
            header = &b;
            break;
        }
    }
    QList<const RptBand*> details;
    for (int k = bandIndex + 1; k < bands.size(); ++k) {
        const RptBand& b = bands[k];
        if (b.type == RptBandType::MasterData || (b.type == RptBandType::DetailData && b.masterField.isEmpty()))
            break;
        if (b.type == RptBandType::DetailData)
            details << &b;
    }
    const RptBand* groupHeader = nullptr;
    const RptBand* groupFooter = nullptr;
    if (!m_pageData) {
        groupHeader = bandOf(RptBandType::GroupHeader);
        groupFooter = bandOf(RptBandType::GroupFooter);
        m_pageData = data;
    }

    const int rows = data ? data->rowCount() : (band.dataset.isEmpty() ? 1 : 0);
    Scope all;
    all.data = data;
    all.sumTo = rows - 1;
    if (header) {
        Scope hs = all;
        hs.row = 0;
        place(*header, hs);
        m_repeatHeader = header;
        m_headerScope = hs;
    }

    QString group;
    int groupStart = 0;
    for (int r = 0; r < rows; ++r) {
        Scope s = all;
        s.row = r;
        s.sumFrom = 0;
        s.sumTo = r;
        if (groupHeader || groupFooter) {
            const QString key = groupHeader ? evaluate(groupHeader->groupExpr, s) : QString();
            if (r == 0 || key != group) {
                if (r > 0 && groupFooter) {
                    Scope gs = all;
                    gs.row = r - 1;
                    gs.sumFrom = groupStart;
                    gs.sumTo = r - 1;
                    place(*groupFooter, gs);
                }
                group = key;
                groupStart = r;
                if (groupHeader)
                    place(*groupHeader, s);
            }
        }
        place(band, s);
        if (data == m_pageData)
            m_lastRow = r;
        for (const RptBand* d : details) {
            const RptDataset* dd = dataset(d->dataset);
            if (!dd || !data)
                continue;
            const QString key = valueText(data->value(r, d->masterField), -1);
            const int link = dd->fieldIndex(d->linkField);
            for (int k = 0; k < dd->rowCount(); ++k) {
                if (link < 0 || valueText(dd->value(k, link), -1) != key)
                    continue;
                Scope ds;
                ds.data = dd;
                ds.row = k;
                ds.sumTo = k;
                place(*d, ds);
            }
        }
    }
    if (rows > 0 && groupFooter) {
        Scope gs = all;
        gs.row = rows - 1;
        gs.sumFrom = groupStart;
        place(*groupFooter, gs);
    }
    m_repeatHeader = nullptr;
}

RptDocument RptLayout::run()
{
    m_doc.title = m_engine.m_template.title;
    startPage();
    for (int k = 0; k < m_page.bands.size(); ++k) {
        const RptBand& b = m_page.bands[k];
        if (b.type == RptBandType::MasterData || (b.type == RptBandType::DetailData && b.masterField.isEmpty()))
            runSection(k);
    }
    if (const RptBand* summary = bandOf(RptBandType::Summary)) {
        Scope s;
        s.data = m_pageData;
        s.sumTo = m_pageData ? m_pageData->rowCount() - 1 : -1;
        s.row = s.sumTo;
        place(*summary, s);
    }
    endPage();
    const QString total = QString::number(m_doc.pages.size());
    for (RptPreparedPage& p : m_doc.pages)
        for (RptItem& i : p.items)
            i.object.text.replace(TotalPagesMark, total);
    return m_doc;
}

RptDocument RptEngine::prepare() const
{
    if (m_template.pages.isEmpty())
        return {};
    return RptLayout(*this).run();
}

// ---- painting

namespace {

QFont painterFont(const RptFont& f, double pxPerMm)
{
    QFont font(f.family);
    // Points to device pixels through millimetres, so every device gets the same size.
    font.setPixelSize(std::max(1, int(f.pointSize * 25.4 / 72.0 * pxPerMm + 0.5)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

} // namespace

double RptTextWidthMm(const RptFont& f, const QString& text)
{
    // Measured at the PDF's resolution, where hinting no longer rounds widths up.
    constexpr double pxPerMm = 600 / 25.4;
    return QFontMetricsF(painterFont(f, pxPerMm)).horizontalAdvance(text) / pxPerMm;
}

double RptWidestTextMm(const RptFont& f, const QStringList& texts)
{
    constexpr double pxPerMm = 600 / 25.4;
    const QFontMetricsF metrics(painterFont(f, pxPerMm));
    double widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest / pxPerMm;
}

namespace {

constexpr double PdfPxPerMm = 600 / 25.4;

} // namespace

QStringList RptTextLines(const RptFont& f, const QString& text, double widthMm)
{
    const QFont font = painterFont(f, PdfPxPerMm);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthMm * PdfPxPerMm);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    // A glyph wider than the cell still gets a line of its own.
    for (int i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        int keep = int(line.size());
        while (keep > 1 && RptTextWidthMm(f, line.left(keep)) > widthMm)
            --keep;
        if (keep < line.size()) {
            lines.insert(i + 1, line.mid(keep));
            line.truncate(keep);
        }
    }
    return lines;
}

double RptTextLinesHeightMm(const RptFont& f, const QStringList& lines)
{
    // As the painter stacks them: each line after the leading, on a whole
    // pixel, as high as the fonts its characters take (a fallback for Chinese
    // may stand taller than the family asked for).
    const QFont font = painterFont(f, PdfPxPerMm);
    const double leading = QFontMetricsF(font).leading();
    double used = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QTextLayout layout(lines[i].isEmpty() ? QStringLiteral(" ") : lines[i], font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        double height = 0;
        if (line.isValid()) {
            line.setLineWidth(1e7);  // a line is laid out, and gets its height, once given a width
            height = line.height();
        }
        layout.endLayout();
        used = std::ceil(used + (i > 0 ? leading : 0)) + height;
    }
    return used / PdfPxPerMm + 0.05;
}

QStringList RptWrappedLines(const QFont& font, const QString& text, double width, double height)
{
    QStringList lines;
    QList<double> heights;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            heights << line.height();
        }
        layout.endLayout();
    }
    // Placed as the painter places them: each line after the leading, on a whole pixel.
    const QFontMetricsF metrics(font);
    double used = 0;
    int fit = 0;
    while (fit < heights.size()) {
        const double bottom = std::ceil(used + metrics.leading()) + heights[fit];
        if (bottom > height + 1e-6)
            break;
        used = bottom;
        ++fit;
    }
    if (fit >= lines.size())
        return lines;
    // The last line kept says that the text goes on.
    const QString mark = QStringLiteral("…");
    QString last = lines[std::max(0, fit - 1)];
    while (!last.isEmpty() && metrics.horizontalAdvance(last + mark) > width)
        last.chop(1);
    lines = lines.mid(0, std::max(1, fit));
    lines.last() = last + mark;
    return lines;
}

void RptPaintPage(QPainter& painter, const RptPreparedPage& page, double pxPerMm, bool printerDots)
{
    painter.save();
    for (const RptItem& item : page.items) {
        const RptObject& o = item.object;
        const QRectF r(item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
                       item.rect.height() * pxPerMm);
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, o.lineWidth * pxPerMm));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (o.kind) {
        case RptObjectKind::Text: {
            const QRectF frame = r;
            painter.setFont(painterFont(o.font, pxPerMm));
            // Lines the layout broke a text into print as they were laid out.
            const bool broken = o.text.contains(QLatin1Char('\n'));
            int flags = o.alignment | (o.wordWrap ? Qt::TextWordWrap : broken ? 0 : Qt::TextSingleLine);
            // Text in a frame keeps off its rules, so neighbouring cells never run together.
            const double inset = o.frames ? RptFramedTextInsetMm * pxPerMm : 0;
            const QRectF textRect = frame.adjusted(inset, 0, -inset, 0);
            if (o.wordWrap) {
                // Wrapped text prints the whole lines its box holds, never a
                // line cut through; the clip keeps a wider glyph inside.
                const QStringList lines =
                    RptWrappedLines(painter.font(), o.text, textRect.width(), textRect.height());
                painter.save();
                painter.setClipRect(textRect);
                painter.drawText(textRect, flags, lines.join(QLatin1Char('\n')));
                painter.restore();
            } else if (o.frames) {
                // A glyph's overhang stays inside the cell's rules.
                painter.save();
                painter.setClipRect(frame);
                painter.drawText(textRect, flags, o.text);
                painter.restore();
            } else {
                painter.drawText(textRect, flags, o.text);
            }
            if (o.frames & FrameLeft)
                painter.drawLine(frame.topLeft(), frame.bottomLeft());
            if (o.frames & FrameTop)
                painter.drawLine(frame.topLeft(), frame.topRight());
            if (o.frames & FrameRight)
                painter.drawLine(frame.topRight(), frame.bottomRight());
            if (o.frames & FrameBottom)
                painter.drawLine(frame.bottomLeft(), frame.bottomRight());
            break;
        }
        case RptObjectKind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case RptObjectKind::Frame:
            painter.drawRect(r);
            break;
        case RptObjectKind::Picture: {
            QImage img = QImage::fromData(o.picture);
            if (img.isNull())
                break;
            QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), s), img);
            break;
        }
        case RptObjectKind::Barcode:
            RptDrawBarcode(painter, r, o.barcodeType, o.text, o.barcodeShowText, painterFont(o.font, pxPerMm), nullptr,
                           pxPerMm, printerDots);
            break;
        }
    }
    painter.restore();
}

QPageLayout RptPageLayout(const RptPreparedPage& p)
{
    // The size is given as the paper lies; Qt wants portrait size plus orientation.
    QSizeF portrait = p.size;
    auto orientation = QPageLayout::Portrait;
    if (portrait.width() > portrait.height()) {
        portrait.transpose();
        orientation = QPageLayout::Landscape;
    }
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}


bool RptExportPdf(const RptDocument& doc, const QString& fileName, QString* error)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("KoviPOS"));
    const QList<RptPreparedPage> pages = doc.pages.isEmpty() ? QList<RptPreparedPage>{RptPreparedPage{{210, 297}, false, {}}}
                                                             : doc.pages;
    writer.setPageLayout(RptPageLayout(pages.first()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write ") + fileName;
        return false;
    }
    const double pxPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(RptPageLayout(pages[i]));
            writer.newPage();
        }
        RptPaintPage(painter, pages[i], pxPerMm);
    }
    return painter.end();
}
