// The built-in receipt on an 80 mm roll, read back from its PDF: every word
// inside the 72 mm band the printer prints, a long name wrapped whole onto a
// second line, and a seven-digit amount in its cell.

#include "PdfWords.h"
#include "PrintBillData.h"
#include "Report.h"
#include "ReportTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
