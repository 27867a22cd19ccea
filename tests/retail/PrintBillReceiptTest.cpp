// The built-in receipt on an 80 mm roll, read back from its PDF and its
// render: every word inside the 72 mm band the printer prints, a long name
// wrapped whole onto a second line, a name too long for the cell printed
// smaller and, past the least size, cut to whole lines marked "…", and a
// seven-digit amount in its cell.

#include "PdfWords.h"
#include "PrintBillData.h"
#include "Report.h"
#include "ReportTables.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

TEST(PrintBillReceipt, StaysInsideThePrintedBandWithNamesWrappedWhole)
{
    const QString longName = QStringLiteral("男士纯棉休闲长袖衬衫加厚款秋冬");
    const QString amount = QStringLiteral("1234567.89");
    RptReport report(PrintBillData::BuiltInReceipt(2, 1));
    auto lines = std::make_shared<RptTableDataset>(
        QStringList{"MatIOID", "收银机", "Name", "Qty", "Price", "Total", "销售额", "总折让金额"});
    lines->appendRow({"P-0001", "T1", longName, 1, amount, amount, amount, "0"});
    lines->appendRow({"P-0001", "T1", QStringLiteral("袜子"), 12, "5", "60", amount, "0"});
    report.setDataset(PrintBillData::LinesDataset, lines);
    auto pays = std::make_shared<RptTableDataset>(QStringList{"ID", "PayTypeID", "Total"});
    pays->appendRow({"1", QStringLiteral("现金"), amount});
    report.setDataset(PrintBillData::PayDataset, pays);
    PrintBillData::SetMemos(report, PrintBillData::Memos(PrintBillData::StoredFigures({}, Money::fromInt(1)),
                                                        QDate(2026, 12, 16), QStringLiteral("李四")));

    const RptDocument doc = report.prepare();
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(doc.pages[0].size.width(), 80);
    // Every amount fits its cell at the font it prints in.
    for (const RptItem& item : doc.pages[0].items)
        if (item.object.text == amount)
            EXPECT_LE(RptTextWidthMm(item.object.font, amount), item.rect.width()) << item.object.name.toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath("receipt.pdf");
    ASSERT_TRUE(report.exportPdf(pdf));
    const QList<QList<PdfWord>> pages = PdfWordsOf(pdf);
    ASSERT_EQ(pages.size(), 1);
    QString all;
    int amounts = 0;
    for (const PdfWord& w : pages[0]) {
        all += w.text;
        amounts += w.text == amount ? 1 : 0;
        EXPECT_GE(w.rect.left(), 4 - 0.05) << w.text.toStdString();
        EXPECT_LE(w.rect.right(), 76 + 0.05) << w.text.toStdString();
    }
    EXPECT_TRUE(all.contains(longName)) << all.toStdString();
    EXPECT_GE(amounts, 3) << all.toStdString();  // price, amount, paid
}

// A name that needs more lines than its cell holds prints smaller, whole;
// one too long even at the least size prints the lines that fit whole, the
// last ending in "…": rendered at 200 dpi, no ink of the name runs into the
// rules of its cell (a line cut through would).
TEST(PrintBillReceipt, NamesLongerThanTheirCellPrintWholeLines)
{
    const QString longest = QStringLiteral("男士纯棉休闲长袖衬衫加厚款秋冬季新款上衣外套男士纯棉休闲长袖衬衫加厚款秋冬季新款上衣外套");
    const QStringList names{QStringLiteral("男士纯棉休闲长袖衬衫加厚款秋冬季新款上衣外"),
                            QStringLiteral("Kids sneakers lightweight breathable"), QStringLiteral("袜子"), longest};
    RptReport report(PrintBillData::BuiltInReceipt(int(names.size()), 0));
    auto lines = std::make_shared<RptTableDataset>(QStringList{"MatIOID", "Name", "Qty", "Price", "Total"});
    for (const QString& name : names)
        lines->appendRow({"P-0001", name, 1, "5", "5"});
    report.setDataset(PrintBillData::LinesDataset, lines);
    const RptDocument doc = report.prepare();
    ASSERT_EQ(doc.pages.size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("receipt.pdf");
    ASSERT_TRUE(RptExportPdf(doc, pdf));
    constexpr int dpi = 200;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                              dir.filePath("receipt")});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(dir.filePath("receipt.png"));
    ASSERT_FALSE(page.isNull()) << render.readAllStandardError().toStdString();

    const double px = dpi / 25.4;
    auto inked = [&](int x0, int x1, int y) {
        for (int x = x0; x <= x1; ++x)
            if (qGray(page.pixel(x, y)) < 128)
                return true;
        return false;
    };
    int cells = 0;
    for (const RptItem& item : doc.pages[0].items) {
        if (item.object.name != QLatin1String("Cell1"))
            continue;
        SCOPED_TRACE(item.object.text.toStdString());
        ++cells;
        // Inside the side rules and the text's inset; the rows next to the
        // top and bottom rules.
        const int x0 = int(std::ceil((item.rect.left() + RptFramedTextInsetMm) * px)) + 1;
        const int x1 = int(std::floor((item.rect.right() - RptFramedTextInsetMm) * px)) - 1;
        const int top = int(std::ceil(item.rect.top() * px)), bottom = int(std::floor(item.rect.bottom() * px));
        bool anyInk = false;
        for (int y = top + 2; y <= bottom - 2; ++y)
            anyInk = anyInk || inked(x0, x1, y);
        EXPECT_TRUE(anyInk);
        for (int y : {top + 2, top + 3, bottom - 3, bottom - 2})
            EXPECT_FALSE(inked(x0, x1, y)) << "ink at row " << y << " of " << top << ".." << bottom;
    }
    EXPECT_EQ(cells, names.size());

    // The words kept are whole, the cut marked.
    QString all;
    for (const PdfWord& w : PdfWordsOf(pdf).value(0))
        all += w.text + QLatin1Char(' ');
    EXPECT_TRUE(all.contains(QStringLiteral("Kids sneakers"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("袜子"))) << all.toStdString();
    // The names that fit at the least size print whole; the longest is marked.
    const QStringList printed = doc.texts();
    for (const QString& name : names.mid(0, 3))
        EXPECT_TRUE(std::any_of(printed.cbegin(), printed.cend(),
                                [&name](QString t) { return t.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')) == QString(name).remove(QLatin1Char(' ')); }))
            << name.toStdString();
    EXPECT_TRUE(std::any_of(printed.cbegin(), printed.cend(), [&longest](const QString& t) {
        return t.endsWith(QStringLiteral("…")) && longest.startsWith(QString(t).remove(QLatin1Char('\n')).chopped(1));
    }));
}
