/*
 * Builds printable reports from grids, list views, trees and single labels, as a template of bands
 * plus a table of texts that its data band prints. A Prepare method first calls LoadPageSettings,
 * which makes a fresh template from the stored page setup, then fills the table, adds the columns
 * and ends with LayoutBands, which stretches the frames to the finished width. The order matters:
 * columns are measured from the table's texts, and extra labels need the bands that the
 * preparation made. Positions are worked out in screen pixels and stored in millimetres.
 * BuildGridTemplate stands apart and makes a template that names the fields of a dataset instead
 * of copying texts.
 */
#include "ListReports.h"

#include "Globals.h"
#include "ReportTables.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Report pixels (screen pixels at 96 dpi) to millimetres.
constexpr double Mm = 25.4 / 96.0;

// Takes 96 dpi pixels and gives millimetres, so 96 pixels become 25.4 mm. Values read back from an
// object's rect must be divided by Mm before they are passed in again.
QRectF pxRect(double left, double top, double width, double height)
{
    return {left * Mm, top * Mm, width * Mm, height * Mm};
}

RptObject textObject(const QString& name, const QString& text, const QRectF& rect, const RptFont& font,
                     int alignment)
{
    RptObject o = RptTextObject(name, text, rect, font.pointSize, font.bold, alignment);
    // RptTextObject receives only the size and weight, so the whole font is assigned afterwards to
    // carry its other settings too.
    o.font = font;
    return o;
}

RptObject shape(RptObjectKind kind, const QString& name, const QRectF& rect)
{
    RptObject o;
    o.kind = kind;
    o.name = name;
    o.rect = rect;
    // Lines and frames are one pixel thick, about 0.26 mm.
    o.lineWidth = Mm;
    return o;
}

// The table's columns and the "[Field0]" expressions in the data band both take their names from
// this function, so the two cannot drift apart.
QString fieldName(int i) { return QStringLiteral("Field") + QString::number(i); }

// The runs of a text a line never breaks inside: codes, numbers, Latin words
// (between blanks and Chinese characters, where a line may break).
QStringList unbrokenRuns(const QString& text)
{
    // Kept static so the pattern is compiled once, as every printed cell passes through it. "A-12
    // 钢管 3.5kg" gives the runs "A-12" and "3.5kg".
    static const QRegularExpression run(
        QStringLiteral(R"([^\s\p{Han}\x{3000}-\x{303F}\x{FF00}-\x{FFEF}]+)"));
    QStringList runs;
    for (auto it = run.globalMatch(text); it.hasNext();)
        runs << it.next().captured();
    return runs;
}

} // namespace

// ---- source

int RptGridSource::columnCount() const { return model ? model->columnCount() : 0; }

QList<int> RptGridSource::columnsInOrder() const
{
    // Entries of the order that are out of range or repeated are dropped. With four columns, the
    // order 2, 0, 2, 9 gives 2, 0, 1, 3.
    const int n = columnCount();
    QList<int> columns;
    for (int c : order)
        if (c >= 0 && c < n && !columns.contains(c))
            columns << c;
    // Columns the order leaves out follow in the model's order.
    for (int c = 0; c < n; ++c)
        if (!columns.contains(c))
            columns << c;
    return columns;
}

// A column without a stored width counts as 64 pixels.
int RptGridSource::width(int column) const { return column < columnWidths.size() ? columnWidths[column] : 64; }

QString RptGridSource::caption(int column) const
{
    // Captions given with the source win over the model's header, even when they are empty.
    if (column < captions.size())
        return captions[column];
    return model ? model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

bool RptGridSource::isHidden(int column) const { return hidden.value(column, false); }

QString RptGridSource::text(int row, int column) const
{
    return model ? model->data(model->index(row, column), Qt::DisplayRole).toString() : QString();
}

bool RptGridSource::isSelected(int row) const
{
    // With no rows selected, the current row stands in as the selection.
    return selectedRows.isEmpty() ? row == currentRow : selectedRows.contains(row);
}

// ---- shared bands

RptBand& TBandReport::band(const QString& name) { return *m_report.templ().findBandByName(name); }

// The result is dereferenced unchecked, so the name must exist in the current template. Objects
// that only some reports have are looked up through findObject and tested instead.
RptObject& TBandReport::object(const QString& name) { return *m_report.templ().findObject(name); }

void TBandReport::resetTable(int fields)
{
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << fieldName(i);
    // A new table replaces the former one under the dataset name the data band refers to, so rows
    // of an earlier preparation cannot show up again.
    m_table = std::make_shared<RptTableDataset>(names);
    m_report.setDataset(QLatin1String(DatasetName), m_table);
}

bool TBandReport::LoadPageSettings(bool rowBands)
{
    // Preview and PDF need no printer: without one the page is A4.
    m_setup = LoadReportPageSetup(ReportName);
    // Column placement starts over with each template; AddColumn takes m_printed equal to 0 as the
    // sign for the first column.
    m_lastLeft = m_lastWidth = m_printed = 0;

    RptTemplate t;
    t.title = m_setup.title;
    RptPage page;
    page.width = m_setup.pageWidth;
    page.height = m_setup.pageHeight;
    page.landscape = m_setup.landscape;
    page.leftMargin = m_setup.leftMargin;
    page.topMargin = m_setup.topMargin;
    // No right margin is set; the content width takes off the left margin twice instead, which
    // leaves equal space on both sides.
    page.rightMargin = 0;
    page.bottomMargin = std::max(5.0, m_setup.topMargin);
    const double contentWidth = std::max(10.0, page.width - 2 * page.leftMargin);
    const double rh = m_setup.rowHeight;
    // Points to millimetres with 1.6 times the font size as line height: an 18 point title gets 18
    // * 25.4 / 72 * 1.6 = 10.16 mm.
    const double titleHeight = m_setup.titleFont.pointSize * 25.4 / 72 * 1.6;
    const double findHeight = m_setup.bodyFont.pointSize * 25.4 / 72 * 1.6;

    RptBand title = RptMakeBand(RptBandType::ReportTitle, QStringLiteral("TitleBand1"), titleHeight + findHeight + 2);
    title.objects << textObject(QStringLiteral("QRLabelTitle"), m_setup.title, QRectF(0, 0, contentWidth, titleHeight),
                                m_setup.titleFont, Qt::AlignHCenter | Qt::AlignVCenter);
    title.objects << textObject(QStringLiteral("QRLblFind"), QString(),
                                QRectF(0, titleHeight, contentWidth, findHeight), m_setup.bodyFont,
                                Qt::AlignLeft | Qt::AlignVCenter);
    page.bands << title;

    if (rowBands) {
        RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("ColHeaderBand1"), rh * Mm);
        // The frames and lines of these bands start with no width, since the columns are not known
        // yet; LayoutBands sets it later by object name.
        header.objects << shape(RptObjectKind::Frame, QStringLiteral("QRShHeader"), pxRect(0, 0, 0, rh + 1));
        page.bands << header;

        RptBand data =
            RptMakeBand(RptBandType::MasterData, QStringLiteral("QRBand1"), rh * Mm, QLatin1String(DatasetName));
        data.objects << shape(RptObjectKind::Frame, QStringLiteral("qrshData"), pxRect(0, 0, 0, rh + 2));
        data.objects << shape(RptObjectKind::Line, QStringLiteral("QRSh_bLeft1"), pxRect(0, 0, 0, rh));
        page.bands << data;

        RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("PageFooterBand1"), (rh + 4) * Mm);
        summary.objects << shape(RptObjectKind::Line, QStringLiteral("QRSh_fBottom1"), pxRect(0, 0, 0, 0));
        summary.objects << textObject(QStringLiteral("QRLblSum"), QString(), pxRect(7, 2, 200, rh - 2),
                                      m_setup.bodyFont, Qt::AlignLeft | Qt::AlignVCenter);
        page.bands << summary;
    } else {
        // Starts with no height and grows as addLabel puts labels into it.
        RptBand child = RptMakeBand(RptBandType::Summary, QStringLiteral("ChildBand1"), 0);
        page.bands << child;
    }

    RptBand footer = RptMakeBand(RptBandType::PageFooter, QStringLiteral("PageFooterBand2"), findHeight + 2);
    footer.objects << textObject(QStringLiteral("QRLbl_fRight2Smy"), QString(), QRectF(7 * Mm, 1, contentWidth, findHeight),
                                 m_setup.bodyFont, Qt::AlignLeft | Qt::AlignVCenter);
    footer.objects << textObject(QStringLiteral("QRSysData1"), QStringLiteral("第[PAGE#]页"),
                                 QRectF(contentWidth - 30, 1, 30, findHeight), m_setup.bodyFont,
                                 Qt::AlignRight | Qt::AlignVCenter);
    page.bands << footer;

    t.pages << page;
    // From this point the bands are reached through band() and object(), which work on the
    // report's template and not on the local t.
    m_report.setTemplate(t);
    m_report.setFileName({});
    m_report.title = m_setup.title;
    // printedColumns leaves out columns of 8 pixels or less, which are as good as closed in the
    // grid.
    WidthThreshold = 8;
    return true;
}

// Places one column to the right of the last one, so calls must come in print order. The first
// starts at pixel 7; if it is 60 wide, the next starts at 7 + 60 + 5 = 72. printedIndex ties the
// cell to its table field, while sourceColumn only decides whether numbers align right.
void TBandReport::AddColumn(const QString& caption, int width, int printedIndex, int sourceColumn)
{
    const double rh = m_setup.rowHeight;
    const int left = m_printed == 0 ? 7 : m_lastLeft + m_lastWidth + 5;
    const int align = (m_numeric.contains(sourceColumn) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const double cellTop = std::trunc((rh - rh + 4) / 2);
    band(QStringLiteral("QRBand1")).objects
        << textObject(QStringLiteral("QRDBText") + QString::number(printedIndex), QLatin1Char('[') + fieldName(printedIndex) + QLatin1Char(']'),
                      pxRect(left, cellTop, width, rh), m_setup.bodyFont, align);
    band(QStringLiteral("ColHeaderBand1")).objects
        << textObject(QStringLiteral("QRLabel") + QString::number(printedIndex), caption, pxRect(left, 4, width, 16),
                      m_setup.bodyFont, Qt::AlignHCenter | Qt::AlignVCenter);
    // The divider reaches up over the row above, so that the first data row also draws it through
    // the header band. With a row height of 20 it runs from -21 to 20.
    band(QStringLiteral("QRBand1")).objects
        << shape(RptObjectKind::Line, QStringLiteral("QRShape") + QString::number(printedIndex),
                 pxRect(left + width, -(rh + 1), 0, 2 * rh + 1));
    m_lastLeft = left;
    m_lastWidth = width;
    ++m_printed;
}

// Must follow the columns, because the right edge depends on them. The frames are fetched as
// pointers and skipped when absent: a report without row bands has none, and the sum and remark
// frames exist in the bill report alone.
void TBandReport::LayoutBands(int headerExtra, int dataExtra, bool operatorLine)
{
    const double rh = m_setup.rowHeight;
    const int edge = rightEdge();
    if (RptObject* o = m_report.templ().findObject(QStringLiteral("QRShHeader")))
        o->rect = pxRect(0, 0, edge + 1, rh + headerExtra);
    if (RptObject* o = m_report.templ().findObject(QStringLiteral("qrshData")))
        o->rect = pxRect(0, 0, edge + 1, rh + dataExtra);
    for (const char* name : {"QRShapeSum", "QRShapeDes"})
        if (RptObject* o = m_report.templ().findObject(QLatin1String(name)))
            o->rect.setWidth((edge + 1) * Mm);
    if (RptObject* o = m_report.templ().findObject(QStringLiteral("QRSh_fBottom1")))
        o->rect = pxRect(0, 0, edge, 0);
    object(QStringLiteral("QRLabelTitle")).text = m_setup.title;
    object(QStringLiteral("QRLabelTitle")).font = m_setup.titleFont;
    if (operatorLine) {
        object(QStringLiteral("QRLbl_fRight2Smy")).text =
            QStringLiteral("操作员:") + gLogin.CurrentUserName + QStringLiteral("      打印日期:")
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("   【")
            + gSettings.ProductTitle + QStringLiteral("】");
    }
}

void TBandReport::addLabel(const QString& bandName, const QString& caption, int top, int left, int height, int width,
                           bool wordWrap)
{
    RptBand& b = band(bandName);
    RptObject o = textObject(m_report.templ().uniqueObjectName(QStringLiteral("QRLabelAdd")), caption,
                             pxRect(left, top, width, height), m_setup.bodyFont, Qt::AlignLeft | Qt::AlignVCenter);
    o.wordWrap = wordWrap;
    // The band grows to hold the label but never shrinks. A label at top 40 with height 16 needs
    // 56 pixels, about 14.8 mm.
    b.height = std::max(b.height, o.rect.bottom());
    b.objects << o;
}

QList<int> TBandReport::printedColumns(const RptGridSource& grid) const
{
    QList<int> printed;
    for (int c : grid.columnsInOrder())
        if (grid.width(c) > WidthThreshold && !grid.isHidden(c))
            printed << c;
    return printed;
}

void TBandReport::addPrintedColumns(const RptGridSource& grid, const QList<int>& printed)
{
    QStringList captions;
    QList<int> widths;
    for (int c : printed) {
        captions << grid.caption(c).trimmed();
        widths << grid.width(c);
    }
    addFittedColumns(captions, widths, printed);
}

// Shares the page width among the columns by what they really print, so m_table must be filled
// first. Entry i of captions, widths and sources belongs to table field i.
void TBandReport::addFittedColumns(const QStringList& captions, const QList<int>& widths, const QList<int>& sources)
{
    const int n = int(sources.size());
    const RptPage& page = m_report.templ().pages.first();
    // The columns start 7 pixels in and stand 5 apart; the frame takes one more.
    const double usable = (page.width - 2 * page.leftMargin) / Mm - 7 - 5 * std::max(0, n - 1) - 1;
    // Rounded up with one pixel to spare, so that a text measured in millimetres still fits after
    // the change to whole pixels.
    auto px = [](double mm) { return std::ceil(mm / Mm) + 1; };
    QList<double> base, word, whole, fitted;
    for (int i = 0; i < n; ++i) {
        QStringList texts{captions.value(i)}, runs = unbrokenRuns(captions.value(i));
        for (int r = 0; r < m_table->rowCount(); ++r) {
            const QString text = m_table->value(r, i).toString().trimmed();
            texts << text;
            runs << unbrokenRuns(text);
        }
        base << widths.value(i);
        word << px(RptWidestTextMm(m_setup.bodyFont, runs));
        // Never less than the longest unbroken run, so the later rounds of give do not ask for
        // less than the first one.
        whole << std::max(word[i], px(RptWidestTextMm(m_setup.bodyFont, texts)));
        // A column wider than all it prints gives the rest up first.
        fitted << std::min(base[i], whole[i]);
    }
    // Goes below zero when the starting widths alone exceed the page; the share in give is then 0
    // and every column keeps its starting width.
    double free = usable;
    for (double w : std::as_const(fitted))
        free -= w;
    // What the page leaves goes to the codes first, so none breaks inside,
    // then to whole texts on one line, then back to the grid's widths.
    auto give = [&free, &fitted, n](const QList<double>& wanted) {
        double need = 0;
        for (int i = 0; i < n; ++i)
            need += std::max(0.0, wanted[i] - fitted[i]);
        // Each column gets the same fraction of what it lacks. With 30 pixels free and columns
        // short by 40 and 20, the share is 0.5, they gain 20 and 10, and nothing is left for the
        // next rounds.
        const double share = need <= 0 ? 0 : std::clamp(free / need, 0.0, 1.0);
        for (int i = 0; i < n; ++i)
            fitted[i] += std::max(0.0, wanted[i] - fitted[i]) * share;
        free -= need * share;
    };
    give(word);
    give(whole);
    give(base);
    // Rounding down keeps the sum of the widths within what was shared out.
    for (int i = 0; i < n; ++i)
        AddColumn(captions.value(i), int(std::floor(fitted[i])), i, sources[i]);
}

bool TBandReport::prepareListView(const RptGridSource& list, int headerExtra, int dataExtra)
{
    if (!LoadPageSettings())
        return false;
    const int cols = list.columnCount();
    resetTable(cols);
    // Lines keep their own order, equal captions included.
    const int rows = list.model ? list.model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        const QString caption = list.text(r, 0);
        // The first line with a blank first cell is printed as a bare remark line and ends the
        // report; lines after it are not read.
        if (caption.trimmed().isEmpty()) {
            row << QStringLiteral("备注:");
            m_table->appendRow(row);
            break;
        }
        row << caption;
        // The added blank does not widen a column, as addFittedColumns trims the texts before
        // measuring them.
        for (int c = 1; c < cols; ++c)
            row << list.text(r, c) + QLatin1Char(' ');
        m_table->appendRow(row);
    }
    QStringList captions;
    QList<int> widths, sources;
    for (int c = 0; c < cols; ++c) {
        captions << list.caption(c);
        widths << list.width(c);
        sources << c;
    }
    // Comes after the rows are in the table, since the widths are taken from them.
    addFittedColumns(captions, widths, sources);
    LayoutBands(headerExtra, dataExtra, true);
    return true;
}

// ---- list report

bool TfrmListRpt::PrepareFromGrid(const RptGridSource& grid, int rowMode)
{
    if (!LoadPageSettings())
        return false;
    const QList<int> printed = printedColumns(grid);
    resetTable(int(printed.size()));
    const int rows = grid.model ? grid.model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        // Any row mode other than these two prints every row.
        if (rowMode == rmSelectedRows && !grid.isSelected(r))
            continue;
        if (rowMode == rmUnselectedRows && grid.isSelected(r))
            continue;
        QVariantList row;
        for (int c : printed) {
            const QString text = grid.text(r, c);
            // The remark text goes by column 0 of the model, not by the first printed column, so
            // it follows that column wherever the order puts it.
            row << ((c == 0 && text.trimmed().isEmpty()) ? QStringLiteral("备注:") : text + QLatin1Char(' '));
        }
        m_table->appendRow(row);
    }
    addPrintedColumns(grid, printed);
    LayoutBands(1, 2, true);
    return true;
}

bool TfrmListRpt::PrepareFromListView(const RptGridSource& list) { return prepareListView(list, 1, 2); }

bool TfrmListRpt::PrepareFromTreeView(const QAbstractItemModel* tree)
{
    if (!LoadPageSettings())
        return false;
    resetTable(1);
    bool first = true;
    // Held in a std::function so that the lambda can call itself for the children, depth first.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int level) {
        for (int r = 0; r < tree->rowCount(parent); ++r) {
            const QModelIndex i = tree->index(r, 0, parent);
            // The very first node is not printed, but its children are. Below it, a child is
            // indented by 4 blanks and a grandchild by 8.
            if (!first)
                m_table->appendRow({QString(level * 4, QLatin1Char(' ')) + i.data().toString()});
            first = false;
            walk(i, level + 1);
        }
    };
    if (tree)
        walk(QModelIndex(), 0);
    // The single column carries the report title as its caption and asks for 300 pixels.
    addFittedColumns({m_setup.title}, {300}, {0});
    LayoutBands(1, 2, true);
    return true;
}

// ---- bill report

bool TfrmBillRpt::PrepareFromGrid(const RptGridSource& grid)
{
    if (!LoadPageSettings())
        return false;
    const double rh = m_setup.rowHeight;
    RptBand& summary = band(QStringLiteral("PageFooterBand1"));
    // The plain summary is replaced by a sum line, a remark line and a third line without a frame.
    // The object names matter: LayoutBands widens the two frames by name, and the label methods
    // below take their positions from the three texts.
    summary.objects.clear();
    summary.objects << shape(RptObjectKind::Line, QStringLiteral("QRSh_fBottom1"), pxRect(0, 0, 0, 0));
    summary.objects << shape(RptObjectKind::Frame, QStringLiteral("QRShapeSum"), pxRect(0, 0, 0, rh + 2));
    summary.objects << textObject(QStringLiteral("QRLblSum"), QStringLiteral("合计:"), pxRect(7, 2, 40, rh - 2),
                                  m_setup.bodyFont, Qt::AlignLeft | Qt::AlignVCenter);
    summary.objects << shape(RptObjectKind::Frame, QStringLiteral("QRShapeDes"), pxRect(0, rh + 2, 0, rh + 2));
    summary.objects << textObject(QStringLiteral("QRLblDes"), QStringLiteral("备注:"), pxRect(7, rh + 4, 40, rh - 2),
                                  m_setup.bodyFont, Qt::AlignLeft | Qt::AlignVCenter);
    summary.objects << textObject(QStringLiteral("QRLblDes1"), QString(), pxRect(7, 2 * rh + 8, 40, rh - 2),
                                  m_setup.bodyFont, Qt::AlignLeft | Qt::AlignVCenter);
    // With a row height of 20 the frames cover pixels 0 to 22 and 22 to 44, the third text 48 to
    // 66, and the band is 70 high.
    summary.height = (3 * rh + 10) * Mm;

    const QList<int> printed = printedColumns(grid);
    resetTable(int(printed.size()));
    const int rows = grid.model ? grid.model->rowCount() : 0;
    // The lines in their own order: no key on the first column.
    for (int r = 0; r < rows; ++r) {
        // A line counts when column 1 of the model holds text, whether or not that column is
        // printed.
        if (grid.text(r, 1).trimmed().isEmpty())
            continue;
        QVariantList row;
        for (int c : printed)
            row << grid.text(r, c).trimmed() + QLatin1Char(' ');
        m_table->appendRow(row);
    }
    addPrintedColumns(grid, printed);
    LayoutBands(2, 2, false);
    return true;
}

// Takes pixels from the top left of the title band, which grows if needed. Call it after
// PrepareFromGrid, which replaces the whole template and any labels in it.
void TfrmBillRpt::AddHeaderLabel(const QString& caption, int top, int left, int height, int width)
{
    addLabel(QStringLiteral("TitleBand1"), caption, top, left, height, width, false);
}

void TfrmBillRpt::AddSumLabel(const QString& caption, int left, int width)
{
    // The rect is copied, not referenced, because addLabel appends to the same band's objects and
    // may move them in memory. Its millimetres are turned back into pixels, as addLabel expects
    // those.
    const QRectF r = object(QStringLiteral("QRLblSum")).rect;
    addLabel(QStringLiteral("PageFooterBand1"), caption, int(r.top() / Mm), left, int(r.height() / Mm), width, true);
}

void TfrmBillRpt::AddRemarkLabel(const QString& caption, int left, int width)
{
    // Shares top and height with the remark caption, so the label sits on the same line; left must
    // clear that caption, which ends at pixel 47.
    const QRectF r = object(QStringLiteral("QRLblDes")).rect;
    addLabel(QStringLiteral("PageFooterBand1"), caption, int(r.top() / Mm), left, int(r.height() / Mm), width, true);
}

void TfrmBillRpt::AddFooterLabel(const QString& caption, int left, int width)
{
    // Lines up with the third, unframed text of the summary band.
    const QRectF r = object(QStringLiteral("QRLblDes1")).rect;
    addLabel(QStringLiteral("PageFooterBand1"), caption, int(r.top() / Mm), left, int(r.height() / Mm), width, true);
}

// ---- code-table list and record reports

bool TfrmBaseDataListRpt::PrepareFromListView(const RptGridSource& list) { return prepareListView(list, 21, 22); }

bool TfrmBaseDataRpt::Prepare()
{
    // Without row bands there is no table and no column; the content comes from AddFieldLabel
    // calls after this one.
    if (!LoadPageSettings(false))
        return false;
    LayoutBands(0, 0, true);
    return true;
}

void TfrmBaseDataRpt::AddFieldLabel(const QString& caption, int top, int left, int height, int width)
{
    // The lowest label sets the height of the band, so labels may be added in any order.
    addLabel(QStringLiteral("ChildBand1"), caption, top, left, height, width, false);
}

// ---- template from a grid

bool BuildGridTemplate(const RptGridSource& grid, const QStringList& fieldNames, const QString& datasetName,
                       RptTemplate& out)
{
    // Without a model out stays as it was; it is overwritten only at the very end.
    if (!grid.model)
        return false;
    RptFont font;
    // A column is as wide as the grid shows it, but never narrower than its
    // title or the texts it holds, so dates and amounts print whole; one the
    // user closed to nothing stays so.
    const int rows = grid.model->rowCount();
    struct Column {
        int source;
        double width;  // px
    };
    QList<Column> columns;
    double total = 0;
    for (int c : grid.columnsInOrder()) {
        if (grid.isHidden(c))
            continue;
        double w = grid.width(c);
        if (w > 0) {
            QStringList texts{grid.caption(c)};
            for (int r = 0; r < rows; ++r)
                texts << grid.text(r, c);
            // The 6 extra pixels leave room between the text and the cell frame.
            w = std::max(w, std::ceil(RptWidestTextMm(font, texts) / Mm) + 6);
        }
        columns.append({c, w});
        // Cells are drawn one pixel wider than their column, so the total counts that pixel too.
        total += w + 1;
    }
    // A table wider than portrait paper turns the paper; one wider than that
    // goes on in further lines of each row, so every column reaches paper.
    RptPage page;
    double usable = (page.width - page.leftMargin - page.rightMargin) / Mm;
    if (total > usable) {
        std::swap(page.width, page.height);
        page.landscape = true;
        // The margins keep their values when the paper turns, so the usable width has to be worked
        // out again.
        usable = (page.width - page.leftMargin - page.rightMargin) / Mm;
    }
    constexpr int rowPx = 27;
    RptBand header;
    header.type = RptBandType::MasterHeader;
    header.name = QStringLiteral("Band1");
    RptBand data;
    data.type = RptBandType::MasterData;
    data.name = QStringLiteral("Band2");
    data.dataset = datasetName;
    double x = 0;
    int line = 0;
    for (const Column& col : columns) {
        // Cut to the line so that even a single very wide column, with its extra pixel, fits the
        // paper.
        const double w = std::min(col.width, usable - 1);
        // The test for x above 0 keeps a full-width first column from leaving an empty line, and
        // the small tolerance absorbs rounding. With 700 usable pixels and widths 300, 250 and
        // 200, the third would end at 753 and so starts the second line.
        if (x > 0 && x + w + 1 > usable + 1e-6) {
            x = 0;
            ++line;
        }
        const int c = col.source;
        const QVariant a = grid.model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        // Only the horizontal part of the model's alignment is kept; without one the text goes
        // left.
        const int align = (a.isValid() ? (a.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft)) | Qt::AlignVCenter;
        // Numbered by the model's column, so an object keeps its name when the user moves columns
        // about.
        const QString name = QString::number(c + 1);
        const QRectF rect = pxRect(x, line * rowPx, w + 1, rowPx);
        RptObject title = textObject(QStringLiteral("Title") + name, grid.caption(c), rect, font, align);
        title.frames = FrameAll;
        header.objects << title;
        // fieldNames is indexed by model column too, not by print position. Both values go into
        // one arg call, so a percent sign in a dataset name is not taken for a place mark.
        RptObject cell = textObject(QStringLiteral("Memo") + name,
                                    QStringLiteral("[%1.\"%2\"]").arg(datasetName, fieldNames.value(c)), rect, font,
                                    align);
        cell.frames = FrameAll;
        data.objects << cell;
        x += w + 1;
    }
    // Titles and cells share the same rects, so both bands need the same height; two lines make 54
    // pixels, about 14.3 mm.
    header.height = data.height = (line + 1) * rowPx * Mm;
    page.bands << header << data;
    out = RptTemplate{};
    out.pages << page;
    return true;
}
