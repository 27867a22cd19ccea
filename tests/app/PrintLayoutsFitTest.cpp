// Every built-in print layout of the program, laid out over a few sample rows
// and written to PDF: each item stays inside the printable area of its page,
// and every amount is printed whole. The PDF is read back with pdftotext.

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

} // namespace

TEST(PrintLayoutsFit, EveryBuiltInLayoutKeepsToItsPaper)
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
        // Enough rows to run a list onto a second page.
        const RptReport report = sampleReport(t, 40);
        const RptDocument doc = report.prepare();
        ASSERT_FALSE(doc.pages.isEmpty());
        QStringList amounts;
        for (int p = 0; p < doc.pages.size(); ++p)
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
        QStringList read;
        for (int p = 0; p < words.size(); ++p)
            for (const PdfWord& w : words[p]) {
                read << w.text;
                EXPECT_TRUE(inside(allowed, w.rect))
                    << "read outside the printable area on page " << p + 1 << ": " << w.text.toStdString() << " at "
                    << w.rect.x() << "," << w.rect.y() << " to " << w.rect.right() << "," << w.rect.bottom();
            }
        for (const QString& a : std::as_const(amounts))
            EXPECT_TRUE(read.contains(a)) << "amount not read whole: " << a.toStdString();
    }
}
