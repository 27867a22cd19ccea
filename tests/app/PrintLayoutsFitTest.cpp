// Every built-in print layout of the program, laid out over a few sample rows
// and written to PDF: each item stays inside the printable area of its page,
// and every amount is printed whole. The PDF is read back with pdftotext.

#include "PdfWords.h"
#include "RptLayoutRegistry.h"
#include "Report.h"
#include "ReportTables.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QRegularExpression& amountPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^-?\d[\d,]*(\.\d+)?$)"));
    return re;
}

bool matches(const QString& name, const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption)
        .match(name)
        .hasMatch();
}

// A value a print of the field could meet: amounts of six digits, prices of
// four, quantities of four, sizes of two.
QString sampleValue(const QString& field, int decimals)
{
    const bool size = matches(field, R"(^size|^Size(One|Two|Three|Four|Five|Six)?\d+$|^S\d+$)");
    const bool amount = matches(field, "金额|合计|Total|Money|额|款$|Balance|Sum");
    const bool price = matches(field, "价|Price|Rate|折");
    const bool qty = matches(field, "数量|Qty|数|件|Count");
    if (decimals == 0 || (decimals < 0 && (qty || size)))
        return size ? QStringLiteral("12") : QStringLiteral("1234");
    if (decimals > 0 || amount || price) {
        const QString whole = amount ? QStringLiteral("123456") : QStringLiteral("1234");
        const int d = decimals > 0 ? decimals : 2;
        return whole + QLatin1Char('.') + QStringLiteral("5678").left(d);
    }
    if (matches(field, "日期|Date"))
        return QStringLiteral("2026-12-16");
    if (matches(field, "条码|Barcode|BarCode"))
        return QStringLiteral("6901234567892");
    return QStringLiteral("样品AB12");
}

// The fields the template reads, by dataset, in the order the bands name them.
struct SampleData {
    QStringList datasets;
    QMap<QString, QMap<QString, int>> fields;  // dataset -> field -> decimals (-1 none)

    void add(const QString& dataset, const QString& field, int decimals)
    {
        if (!datasets.contains(dataset))
            datasets << dataset;
        QMap<QString, int>& m = fields[dataset];
        m[field] = std::max(m.value(field, -1), decimals);
    }
};

QStringList expressions(const QString& text)
{
    QStringList out;
    int i = 0;
    while ((i = int(text.indexOf(QLatin1Char('['), i))) >= 0) {
        bool quoted = false;
        int k = i + 1;
        for (; k < text.size(); ++k) {
            if (text[k] == QLatin1Char('"'))
                quoted = !quoted;
            else if (text[k] == QLatin1Char(']') && !quoted)
                break;
        }
        if (k >= text.size())
            break;
        out << text.mid(i + 1, k - i - 1);
        i = k + 1;
    }
    return out;
}

SampleData sampleFields(const RptTemplate& t)
{
    SampleData s;
    const QString first = [&] {
        for (const RptBand& b : t.pages.value(0).bands)
            if (!b.dataset.isEmpty())
                return b.dataset;
        return QStringLiteral("Query1");
    }();
    static const QRegularExpression qualified(QStringLiteral(R"re(^\s*([^."]+)\.\s*"?([^"]+)"?\s*$)re"));
    for (const RptBand& b : t.pages.value(0).bands) {
        const bool rows = b.type == RptBandType::MasterData || b.type == RptBandType::DetailData ||
                          b.type == RptBandType::MasterHeader || b.type == RptBandType::GroupHeader ||
                          b.type == RptBandType::GroupFooter || b.type == RptBandType::Summary ||
                          b.type == RptBandType::PageFooter;
        const QString own = b.dataset.isEmpty() ? first : b.dataset;
        for (const RptObject& o : b.objects)
            for (QString e : expressions(o.text)) {
                int decimals = -1;
                if (const int bar = int(e.lastIndexOf(QLatin1Char('|'))); bar > 0) {
                    bool ok = false;
                    const int d = e.mid(bar + 1).toInt(&ok);
                    if (ok) {
                        decimals = d;
                        e = e.left(bar);
                    }
                }
                e = e.trimmed();
                if (e.startsWith(QStringLiteral("SUM("), Qt::CaseInsensitive) && e.endsWith(QLatin1Char(')')))
                    e = e.mid(4, e.size() - 5).trimmed();
                if (e.compare(QStringLiteral("COUNT"), Qt::CaseInsensitive) == 0 || e.contains(QLatin1Char('#')) ||
                    e.compare(QStringLiteral("TOTALPAGES"), Qt::CaseInsensitive) == 0 ||
                    e.compare(QStringLiteral("DATE"), Qt::CaseInsensitive) == 0 ||
                    e.compare(QStringLiteral("TIME"), Qt::CaseInsensitive) == 0)
                    continue;
                if (e.startsWith(QLatin1Char('"')) && e.endsWith(QLatin1Char('"')) && e.size() > 1)
                    e = e.mid(1, e.size() - 2);
                if (auto m = qualified.match(e); m.hasMatch() && !e.startsWith(QLatin1Char('"')))
                    s.add(m.captured(1).trimmed(), m.captured(2).trimmed(), decimals);
                else if (rows)
                    s.add(own, e, decimals);
            }
    }
    return s;
}

// The memos a window fills when it prints: the empty named texts.
void fillMemos(RptTemplate& t)
{
    for (RptPage& p : t.pages)
        for (RptBand& b : p.bands)
            for (RptObject& o : b.objects) {
                if (o.kind != RptObjectKind::Text || !o.text.isEmpty() || o.rect.width() < 1)
                    continue;
                if (matches(o.name, "BigTotal"))
                    o.text = QStringLiteral("壹拾贰万叁仟肆佰伍拾陆元柒角捌分");
                else if (matches(o.name, "Date"))
                    o.text = QStringLiteral("2026-12-16");
                else if (matches(o.name, "Qty|Sum|Pack|Count"))
                    o.text = QStringLiteral("1234");
                else if (matches(o.name, "Total|Money|MEMO1[0-9]|MEMO2[0-4]"))
                    o.text = QStringLiteral("123456.78");
                else
                    o.text = QStringLiteral("样品AB12");
            }
}

RptReport sampleReport(const RptTemplate& layout, int rows)
{
    RptTemplate t = layout;
    fillMemos(t);
    RptReport report(t);
    const SampleData s = sampleFields(t);
    for (const QString& name : s.datasets) {
        const QMap<QString, int>& fields = s.fields[name];
        auto data = std::make_shared<RptTableDataset>(fields.keys());
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                row << sampleValue(it.key(), it.value());
            data->appendRow(row);
        }
        report.setDataset(name, data);
    }
    return report;
}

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
