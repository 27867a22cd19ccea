/*
 * Builds the printed ledger page from memory. BuiltInTemplate() lays out the bands, Head() and
 * Rows() copy the caller's texts into table datasets, and Report() joins the three. What ties them
 * together is text: the placeholders in the template name the datasets and their fields, so a
 * rename of Title, Year or Field0 has to be made on both sides.
 */
#include "LedgerRpt.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "ProviderLedgerData.h"
#include "ReportDataset.h"
#include "ReportTables.h"

#include <QDate>

namespace LedgerRpt {

namespace {
// Bit flags, joined with | into the alignment argument of RptTextObject().
constexpr int kLeft = 0x0001, kRight = 0x0002, kHCenter = 0x0004, kVCenter = 0x0080;
}

RptTemplate BuiltInTemplate()
{
    RptPage page; // A4 portrait
    // Width between the margins; objects at the right edge are placed back from it, such as the
    // page number at full - 30.
    const double full = page.width - page.leftMargin - page.rightMargin;
    const QString head = HeadDataset;

    RptBand header = RptMakeBand(RptBandType::PageHeader, QStringLiteral("PageHeader"), 26);
    header.objects << RptTextObject(QStringLiteral("lblBookPages"), QStringLiteral("本帐页数："), {0, 0, 40, 5})
                   << RptTextObject(QStringLiteral("lblAccountPages"), QStringLiteral("本户页数："),
                                    {full - 40, 0, 40, 5})
                   << RptTextObject(QStringLiteral("QRLabelTitle"), QStringLiteral("[%1.Title]").arg(head),
                                    {0, 6, full, 10}, 16, true, kHCenter | kVCenter)
                   << RptTextObject(QStringLiteral("QRLabelName"), QStringLiteral("户名：[%1.AccountName]").arg(head),
                                    {0, 19, full, 6});

    // 月, 日, 凭证编号, 摘要, 借方, 贷方, 借或贷, 余额.
    const QList<double> widths{10, 10, 30, 60, 22, 22, 10, 26};
    // Same order and count as widths, since the loop below reads both by one index. The columns
    // add up to 190 and are not scaled to the page.
    const QStringList titles{QStringLiteral("月"),         QStringLiteral("日"),   QStringLiteral("凭 证 编 号"),
                             QStringLiteral("摘             要"), QStringLiteral("借  方"),
                             QStringLiteral("贷  方"),     QStringLiteral("借\n或\n贷"), QStringLiteral("余  额")};
    RptBand columns = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("ColumnHeader"), 16);
    RptBand detail = RptMakeBand(RptBandType::MasterData, QStringLiteral("Detail"), 6, RowsDataset);
    // Spans the month and day columns, 10 + 10 wide and 6 high. Their titles start below it at 6
    // and are 10 high, so they end at 16 like the full-height titles beside them.
    RptObject year = RptTextObject(QStringLiteral("QRLabelYear"), QStringLiteral("[%1.Year]年").arg(head),
                                   {0, 0, widths[0] + widths[1], 6}, 9, false, kHCenter | kVCenter);
    year.frames = FrameAll;
    columns.objects << year;
    double x = 0;
    for (int c = 0; c < widths.size(); ++c) {
        // Debit, credit and balance, counted from 0, are set to the right.
        const bool number = c == 4 || c == 5 || c == 7;
        const bool dayPart = c < 2;
        // Titles are numbered from 1 and cells from 0: the first column has Head1 above Field0.
        RptObject title = RptTextObject(QStringLiteral("Head%1").arg(c + 1), titles[c],
                                        {x, dayPart ? 6.0 : 0.0, widths[c], dayPart ? 10.0 : 16.0}, 9, false,
                                        kHCenter | kVCenter);
        title.frames = FrameAll;
        title.wordWrap = c == 6;
        columns.objects << title;
        RptObject cell = RptTextObject(QStringLiteral("Field%1").arg(c), QStringLiteral("[Field%1]").arg(c),
                                       {x, 0, widths[c], 6}, 9, false, (number ? kRight : kLeft) | kVCenter);
        cell.frames = FrameAll;
        detail.objects << cell;
        // Left edge of the next column; the columns start at 0, 10, 20, 50, 110, 132, 154 and 164.
        x += widths[c];
    }

    RptBand footer = RptMakeBand(RptBandType::PageFooter, QStringLiteral("PageFooter"), 8);
    footer.objects << RptTextObject(QStringLiteral("QRLabelOperator"), QStringLiteral("操作员：[%1.Operator]").arg(head),
                                    {0, 1, 45, 6})
                   << RptTextObject(QStringLiteral("QRLabelDate"), QStringLiteral("打印日期：[%1.PrintDate]").arg(head),
                                    {45, 1, 50, 6})
                   << RptTextObject(QStringLiteral("QRLabelProduct"), QStringLiteral("【[%1.Product]】").arg(head),
                                    {95, 1, 60, 6}, 9, false, kHCenter | kVCenter)
                   << RptTextObject(QStringLiteral("QRLabelPage"), QStringLiteral("第[PAGE#]页"), {full - 30, 1, 30, 6},
                                    9, false, kRight | kVCenter);

    page.bands << header << columns << detail << footer;
    RptTemplate t;
    t.title = QStringLiteral("分  类  明  细  帐");
    t.pages << page;
    return t;
}

PriceKinds RowKinds()
{
    // Built from CreditCol, so the mark follows that column if its position changes; the name has
    // to be the one Rows() gives it.
    return {{PriceKind::Price, {QStringLiteral("Field%1").arg(ProviderLedgerData::CreditCol)}}};
}

RptDatasetPtr Rows(const QList<QStringList>& rows)
{
    QStringList fields;
    for (int f = 0; f < ProviderLedgerData::ColumnCount; ++f)
        fields << QStringLiteral("Field%1").arg(f);
    auto table = std::make_shared<RptTableDataset>(fields);
    table->setPriceKinds(RowKinds());
    for (const QStringList& r : rows) {
        QVariantList values;
        // value() gives an empty text where a row is shorter than ColumnCount; texts beyond it are
        // dropped.
        for (int f = 0; f < ProviderLedgerData::ColumnCount; ++f)
            values << r.value(f);
        table->appendRow(values);
    }
    return table;
}

RptDatasetPtr Head(const QString& title, const QString& year, const QString& accountName)
{
    auto head = std::make_shared<RptTableDataset>(QStringList{
        QStringLiteral("Title"), QStringLiteral("Year"), QStringLiteral("AccountName"), QStringLiteral("Operator"),
        QStringLiteral("PrintDate"), QStringLiteral("Product")});
    // Values go by position and must keep the order of the names above. User, date and product are
    // read when the report is built.
    head->appendRow({title, year, accountName, gLogin.CurrentUserName, QDate::currentDate().toString(Formats::Date),
                     gSettings.ProductTitle});
    return head;
}

RptReport Report(const QString& title, const QString& year, const QString& accountName,
                 const QList<QStringList>& rows)
{
    RptReport report(BuiltInTemplate());
    report.setDataset(HeadDataset, Head(title, year, accountName));
    report.setDataset(RowsDataset, Rows(rows));
    // The head dataset keeps the title as given; only the report's own title is trimmed.
    report.title = title.trimmed();
    return report;
}

} // namespace LedgerRpt
