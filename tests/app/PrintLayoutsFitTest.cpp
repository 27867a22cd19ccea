// Every built-in print layout of the program, laid out over 40 rows of long
// real texts and written to PDF: each item stays inside the printable area of
// its page, every text stays inside its cell (wrapped where its band grows,
// smaller and ending with "…" only where the band's height is fixed), no text
// lies under another, and every amount is printed whole. Checked on the
// laid-out page and again in the PDF, read back with pdftotext.

#include "Globals.h"
#include "LayoutSamples.h"
#include "PdfWords.h"
#include "RptLayoutRegistry.h"
#include "Report.h"
#include "ReportTables.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace LayoutSamples;

// Inside, edges included; lines have no height or no width.
bool inside(const QRectF& area, const QRectF& r)
{
    const QRectF n = r.normalized();
    return n.left() >= area.left() && n.right() <= area.right() && n.top() >= area.top() && n.bottom() <= area.bottom();
}

QString where(const QString& layout, int page, const RptItem& item)
{
    return QStringLiteral("%1, page %2, %3 \"%4\" at %5,%6 %7x%8 mm")
        .arg(layout)
        .arg(page + 1)
        .arg(item.object.name, item.object.text)
        .arg(item.rect.x(), 0, 'f', 1)
        .arg(item.rect.y(), 0, 'f', 1)
        .arg(item.rect.width(), 0, 'f', 1)
        .arg(item.rect.height(), 0, 'f', 1);
}

// Where a text that prints on one line puts its ink across: placed in its box
// (less the inset a framed text keeps from its rules) as its alignment says.
std::pair<double, double> inkAcross(const RptItem& item)
{
    const RptObject& o = item.object;
    const double inset = o.frames ? RptFramedTextInsetMm : 0;
    const double left = item.rect.left() + inset, right = item.rect.right() - inset;
    // The widest of its lines.
    QString text;
    for (const QString& line : o.text.split(QLatin1Char('\n')))
        if (RptTextWidthMm(o.font, line) > RptTextWidthMm(o.font, text))
            text = line;
    const double whole = RptTextWidthMm(o.font, text);
    const QString trimmed = text.trimmed();
    const double lead = RptTextWidthMm(o.font, text.left(text.indexOf(trimmed)));
    const double ink = RptTextWidthMm(o.font, trimmed);
    double start = left;
    if (o.alignment & Qt::AlignRight)
        start = right - whole;
    else if (o.alignment & Qt::AlignHCenter)
        start = (left + right - whole) / 2;
    return {start + lead, start + lead + ink};
}

bool printsText(const RptItem& item)
{
    return item.object.kind == RptObjectKind::Text && !item.object.wordWrap && item.rect.width() >= 0.5 &&
           !item.object.text.trimmed().isEmpty();
}

// A text running past its own box into another item of the page: past the
// rule of a framed cell always, else where the neighbour prints.
// Each found as the cell's name and what it runs into.
QList<std::pair<QString, QString>> runsInto(const QString& layout, int page, const QList<RptItem>& items)
{
    constexpr double slack = 0.05;
    QList<std::pair<QString, QString>> found;
    for (const RptItem& item : items) {
        if (!printsText(item))
            continue;
        const auto [from, to] = inkAcross(item);
        const QRectF box = item.rect.normalized();
        const double inset = item.object.frames ? RptFramedTextInsetMm : 0;
        if (from >= box.left() + inset - slack && to <= box.right() - inset + slack)
            continue;
        QStringList into;
        if (item.object.frames)
            into << QStringLiteral("its own rule");
        const QList<std::pair<double, double>> past{{from, box.left()}, {box.right(), to}};
        for (const RptItem& other : items) {
            if (&other == &item || (other.object.kind == RptObjectKind::Text && other.rect.width() < 0.5))
                continue;
            const QRectF r = other.rect.normalized();
            if (r.top() >= box.bottom() - slack || r.bottom() <= box.top() + slack)
                continue;
            if (other.object.kind == RptObjectKind::Text && other.object.text.trimmed().isEmpty() &&
                !other.object.frames)
                continue;
            for (const auto& [a, b] : past)
                if (b - a > slack && r.left() < b - slack && r.right() > a + slack) {
                    into << QStringLiteral("%1 \"%2\"").arg(other.object.name, other.object.text);
                    break;
                }
        }
        if (!into.isEmpty())
            found.append({item.object.name, where(layout, page, item) +
                                                 QStringLiteral(" (%1 mm of text) runs into ").arg(to - from, 0, 'f', 1) +
                                                 into.join(QStringLiteral(", "))});
    }
    return found;
}

// A text's lines, each within its cell's width, all within its height; a
// text cut with "…" only where its band cannot grow.
QStringList outsideCell(const QString& layout, int page, const RptItem& item, bool fixedHeight)
{
    const RptObject& o = item.object;
    if (o.kind != RptObjectKind::Text || o.text.trimmed().isEmpty())
        return {};
    QStringList found;
    constexpr double slack = 0.05;
    const double room = item.rect.width() - (o.frames ? 2 * RptFramedTextInsetMm : 0);
    const QStringList lines = o.wordWrap ? RptTextLines(o.font, o.text, room) : o.text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (RptTextWidthMm(o.font, line.trimmed()) > room + slack)
            found << QStringLiteral("line wider than its cell: ") + where(layout, page, item) + QStringLiteral(" \"%1\"").arg(line);
    if (lines.size() > 1 && RptTextLinesHeightMm(o.font, lines) > item.rect.height() + slack)
        found << QStringLiteral("%1 lines taller than their cell: ").arg(lines.size()) + where(layout, page, item);
    if (!fixedHeight && o.text.contains(QStringLiteral("…")))
        found << QStringLiteral("cut where its row could grow: ") + where(layout, page, item);
    return found;
}

// Two texts laid one over the other: the lower is read through the upper.
QStringList textUnderText(const QString& layout, int page, const QList<RptItem>& items)
{
    QStringList found;
    for (int i = 0; i < items.size(); ++i)
        for (int k = i + 1; k < items.size(); ++k) {
            const RptItem& a = items[i];
            const RptItem& b = items[k];
            if (a.object.kind != RptObjectKind::Text || b.object.kind != RptObjectKind::Text ||
                a.object.text.trimmed().isEmpty() || b.object.text.trimmed().isEmpty())
                continue;
            const QRectF both = a.rect.normalized().intersected(b.rect.normalized());
            if (both.width() > 0.05 && both.height() > 0.05)
                found << where(layout, page, a) + QStringLiteral(" under ") + where(layout, page, b);
        }
    return found;
}

// A word read from the PDF inside the cell it prints in: a text item of the
// page holds its centre and its whole box.
bool wordInCell(const PdfWord& word, const QList<RptItem>& items)
{
    constexpr double across = 0.15, down = 0.4;  // the reader's box is the font's, a little over the ink
    for (const RptItem& item : items) {
        if (item.object.kind != RptObjectKind::Text && item.object.kind != RptObjectKind::Barcode)
            continue;
        const QRectF cell = item.rect.normalized();
        if (!cell.contains(word.rect.center()))
            continue;
        if (cell.adjusted(-across, -down, across, down).contains(word.rect))
            return true;
    }
    return false;
}

void checkEveryLayout()
{
    const QList<RptBuiltInLayout>& layouts = RptLayoutRegistry::instance().layouts();
    ASSERT_GE(layouts.size(), 40);
    QTemporaryDir dir;
    int n = 0;
    for (const RptBuiltInLayout& layout : layouts) {
        SCOPED_TRACE(layout.name.toStdString());
        const RptTemplate t = layout.make();
        ASSERT_FALSE(t.pages.isEmpty());
        const RptPage& paper = t.pages.first();
        const QRectF printable(paper.leftMargin, paper.topMargin,
                               paper.width - paper.leftMargin - paper.rightMargin,
                               paper.height - paper.topMargin - paper.bottomMargin);
        constexpr double slack = 0.05;
        const QRectF allowed = printable.adjusted(-slack, -slack, slack, slack);
        // The cells whose band keeps its height: there a text may end with "…".
        QStringList fixedCells;
        for (const RptBand& b : paper.bands)
            if (b.fixedHeight || b.type == RptBandType::PageFooter)
                for (const RptObject& o : b.objects)
                    fixedCells << o.name;
        // Enough rows to run a list onto a second page.
        const RptReport report = sampleReport(t, 40, longValue, longMemo);
        const RptDocument doc = report.prepare();
        ASSERT_FALSE(doc.pages.isEmpty());
        // Each band of rows prints its rows, so the check sees them.
        int rowBands = 0;
        for (const RptBand& b : paper.bands) {
            if ((b.type != RptBandType::MasterData && b.type != RptBandType::DetailData) || b.objects.isEmpty())
                continue;
            ++rowBands;
            const QString name = b.objects.first().name;
            int placed = 0;
            for (const RptPreparedPage& pg : doc.pages)
                placed += int(std::count_if(pg.items.cbegin(), pg.items.cend(),
                                            [&name](const RptItem& i) { return i.object.name == name; }));
            EXPECT_GE(placed, 2) << "band " << b.name.toStdString() << " prints no rows";
        }
        EXPECT_GT(rowBands, 0) << "no band of rows";
        QStringList amounts, misfits;
        QList<std::pair<QString, QString>> clashes;
        for (int p = 0; p < doc.pages.size(); ++p) {
            clashes << runsInto(layout.name, p, doc.pages[p].items);
            misfits << textUnderText(layout.name, p, doc.pages[p].items);
            for (const RptItem& item : doc.pages[p].items)
                misfits << outsideCell(layout.name, p, item, fixedCells.contains(item.object.name));
            for (const RptItem& item : doc.pages[p].items) {
                if (item.rect.width() < 0.5 && item.object.kind == RptObjectKind::Text)
                    continue;  // a hidden memo
                EXPECT_TRUE(inside(allowed, item.rect))
                    << "outside the printable area: " << where(layout.name, p, item).toStdString();
                const QString text = item.object.text.trimmed();
                if (item.object.kind != RptObjectKind::Text || !amountPattern().match(text).hasMatch())
                    continue;
                EXPECT_LE(RptTextWidthMm(item.object.font, text), item.rect.width() + 0.01)
                    << "amount wider than its cell: " << where(layout.name, p, item).toStdString();
                amounts << text;
            }
        }
        EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts not whole in their cells, first "
                                       << misfits.value(0).toStdString();
        // Each cell once: a cell of the rows band clashes on every row.
        QStringList seen;
        for (const auto& [cell, clash] : std::as_const(clashes))
            if (!seen.contains(cell)) {
                seen << cell;
                ADD_FAILURE() << clash.toStdString();
            }
        // A bill names its number and customer on every page of its lines.
        const QStringList texts = doc.texts();
        for (const QString key : {QStringLiteral("单号："), QStringLiteral("客户：")}) {
            if (!std::any_of(texts.cbegin(), texts.cend(),
                             [&key](const QString& t) { return t.startsWith(key); }))
                continue;
            for (int p = 0; p + 1 < doc.pages.size(); ++p) {
                bool named = false;
                for (const RptItem& item : doc.pages[p].items)
                    named = named || item.object.text.startsWith(key);
                EXPECT_TRUE(named) << key.toStdString() << " missing on page " << p + 1 << " of "
                                   << doc.pages.size();
            }
        }
        const QString pdf = dir.filePath(QStringLiteral("layout%1.pdf").arg(++n));
        ASSERT_TRUE(RptExportPdf(doc, pdf));
        const QList<QList<PdfWord>> words = PdfWordsOf(pdf);
        ASSERT_EQ(words.size(), doc.pages.size());
        QStringList read, strays;
        for (int p = 0; p < words.size(); ++p)
            for (const PdfWord& w : words[p]) {
                read << w.text;
                if (!wordInCell(w, doc.pages[p].items))
                    strays << QStringLiteral("page %1: %2 at %3,%4 to %5,%6")
                                  .arg(p + 1)
                                  .arg(w.text)
                                  .arg(w.rect.x(), 0, 'f', 1)
                                  .arg(w.rect.y(), 0, 'f', 1)
                                  .arg(w.rect.right(), 0, 'f', 1)
                                  .arg(w.rect.bottom(), 0, 'f', 1);
                EXPECT_TRUE(inside(allowed, w.rect))
                    << "read outside the printable area on page " << p + 1 << ": " << w.text.toStdString() << " at "
                    << w.rect.x() << "," << w.rect.y() << " to " << w.rect.right() << "," << w.rect.bottom();
            }
        // Words of neighbouring cells that overlap on paper.
        QStringList overlaps;
        for (int p = 0; p < words.size(); ++p)
            for (int i = 0; i < words[p].size(); ++i)
                for (int k = i + 1; k < words[p].size(); ++k) {
                    const QRectF both = words[p][i].rect.intersected(words[p][k].rect);
                    if (both.width() > 0.1 && both.height() > 0.5)
                        overlaps << QStringLiteral("page %1: %2 and %3").arg(p + 1).arg(words[p][i].text, words[p][k].text);
                }
        EXPECT_TRUE(strays.isEmpty()) << strays.size() << " words read outside their cells, first "
                                      << strays.value(0).toStdString();
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.size() << " words overlap, first "
                                        << overlaps.value(0).toStdString();
        for (const QString& a : std::as_const(amounts))
            EXPECT_TRUE(read.contains(a)) << "amount not read whole: " << a.toStdString();
    }
}

} // namespace

TEST(PrintLayoutsFit, EveryBuiltInLayoutKeepsToItsPaper)
{
    // The sizes a bill shows by default, and the most it can show.
    struct Restore {
        int sizes = gSettings.OptSizeWidth;
        ~Restore() { gSettings.OptSizeWidth = sizes; }
    } restore;
    for (const int sizes : {15, 20}) {
        SCOPED_TRACE(sizes);
        gSettings.OptSizeWidth = sizes;
        checkEveryLayout();
    }
}
