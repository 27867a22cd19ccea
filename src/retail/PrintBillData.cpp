/*
 * Gathers what a sale receipt prints: the bill's lines and pay rows as datasets, the received and
 * change amounts as memos, and a roll layout measured by its row counts. ReceiptReport opens the
 * lines, sizes the layout and attaches both datasets; the memos go onto the finished report
 * through SetMemos. For a stored bill, StoredPayRows supplies the rows from which StoredFigures
 * separates the change before it applies SaleFigures, the same rule as for a fresh sale. The list
 * of a till's bills is a query of its own.
 */
#include "PrintBillData.h"

#include "BillSql.h"
#include "PosReceiveDOSData.h"
#include "ReportTables.h"
#include "SqlServices.h"

namespace PrintBillData {

namespace {

// Compared with the whole remark of a line (MatOutList.Des), so a longer remark that merely
// contains these words does not count towards the promotion sum.
const QString kPromotionPrice = QStringLiteral("促销价");

} // namespace

SqlCondition ReceiptStatement(const QString& matIoId, bool withDate)
{
    const QString id = matIoId.trimmed();
    QString sql = QStringLiteral("SELECT ");
    if (withDate)
        sql += QStringLiteral("MatOut.FillDate, ");
    sql += QStringLiteral(
        "MatOut.MatIOID, MatOut.CustomerID, MatOutList.MatID, MMF.KCode, MMF.Code, MMF.BarCode, MMF.Name,"
        " MMF.Model, MatOutList.Size, MMF.Model1, MMF.Model2, MMF.Model3, MatOutList.Qty");
    if (withDate)
        sql += QStringLiteral(", MMF.Unit");
    // The three subqueries sum over the whole bill, so each line row carries the same figures and
    // the summary can read them from any row. The promotion sum is NULL when no line has that
    // remark.
    sql += QStringLiteral(
        ", MatOutList.Price, MatOutList.Discount, MatOutList.Total, MatOutList.QuotePrice, MatOutList.QuoteTotal,"
        " MatOutList.QuoteTotal - MatOutList.Total AS 折让金额"
        ", (SELECT SUM(A.Total) FROM MatOutList A WHERE A.MatIOID = ?) AS 销售额"
        ", (SELECT SUM(B.Total) FROM MatOutList B WHERE B.MatIOID = ? AND COALESCE(B.Des, '') = ?) AS 促销金额"
        ", (SELECT SUM(C.QuoteTotal - C.Total) FROM MatOutList C WHERE C.MatIOID = ?) AS 总折让金额"
        ", MatOutList.Des AS 备注, MatOut.Operator AS 收银员, MatOut.TabNM AS 收银机, MatOut.Saler AS 业务员"
        ", MatOut.OutTotal, MatOut.PreReceiveID, MatOut.TaxBillNo"
        " FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID"
        " LEFT JOIN MMF ON MMF.MatID = MatOutList.MatID"
        " WHERE MatOut.MatIOID = ? ORDER BY MatOutList.ID");
    // Bound by position: sale sum, promotion sum and its remark, allowance sum, then the WHERE. A
    // new placeholder needs its value at the matching place here.
    return SqlCondition(sql, {id, id, kPromotionPrice, id, id});
}

RptDatasetPtr ReceiptRows(const QString& matIoId, bool withDate)
{
    const SqlCondition s = ReceiptStatement(matIoId, withDate);
    auto rows = std::make_shared<RptQueryDataset>();
    // The allowance and the sums are amounts of the sale prices.
    rows->setPriceKinds(BillLinePriceKinds().add(
        PriceKind::Price, {QStringLiteral("折让金额"), QStringLiteral("销售额"), QStringLiteral("促销金额"),
                           QStringLiteral("总折让金额"), QStringLiteral("OutTotal")}));
    rows->open(s.sql, s.params);
    return rows;
}

QList<PayRow> StoredPayRows(const QString& matIoId)
{
    // MatOutPayType.PayTypeID holds the name of the pay type, so it is matched with
    // PayType.PayType to find the code. MIN keeps the subquery to one value when two pay types
    // share a name.
    QList<PayRow> rows;
    // The code of the pay type of that name; none for the change row.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT (SELECT MIN(PayType.PayTypeID) FROM PayType"
                                              " WHERE PayType.PayType = MatOutPayType.PayTypeID),"
                                              " MatOutPayType.PayTypeID, MatOutPayType.Total"
                                              " FROM MatOutPayType WHERE MatOutPayType.MatIOID = ?"),
                               {matIoId.trimmed()});
    while (q.next())
        rows << PayRow{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(), Money::fromVariant(q.value(2))};
    return rows;
}

RptDatasetPtr PayRowsDataset(const QList<PayRow>& rows)
{
    auto data = std::make_shared<RptTableDataset>(
        QStringList{QStringLiteral("ID"), QStringLiteral("PayTypeID"), QStringLiteral("Total")});
    // The payments add up to the sale's amount.
    data->setPriceKinds({{PriceKind::Price, {QStringLiteral("Total")}}});
    // The values must stay in the order of the column names given above.
    for (const PayRow& r : rows)
        data->appendRow({r.ID, r.PayTypeID, r.Total.toVariant()});
    return data;
}

Money VoucherAmount(const QList<PayRow>& rows)
{
    // The first voucher row ends the search; a second one is not added. Case and outer blanks of
    // the code do not matter.
    for (const PayRow& r : rows)
        if (r.ID.trimmed().toUpper() == PosReceiveDOSData::VoucherCode)
            return r.Total;
    return Money();
}

Figures SaleFigures(Money received, Money change, const QList<PayRow>& rows, Money billTotal)
{
    const Money voucher = VoucherAmount(rows);
    // A voucher of 100 and 30 in cash for a bill of 80 print 130 - 100 = 30 as change: what the
    // voucher has over the bill is not paid out. A voucher equal to the bill leaves the change as
    // passed in.
    return {received, change, voucher > billTotal ? received - voucher : change};
}

Figures StoredFigures(const QList<PayRow>& rows, Money billTotal)
{
    Money received, change;
    for (const PayRow& r : rows) {
        // The change row has no pay-type code, so it is known by its name. It is kept out of the
        // received sum, which would otherwise count money handed back.
        if (r.PayTypeID.trimmed() == PosReceiveDOSData::ChangeName)
            change = r.Total;
        else
            received += r.Total;
    }
    return SaleFigures(received, change, rows, billTotal);
}

QList<QPair<QString, QString>> Memos(const Figures& f, const QDate& today, const QString& cashier,
                                     const QString& pointsLabel)
{
    QList<QPair<QString, QString>> memos;
    if (today.isValid())
        memos << qMakePair(QStringLiteral("MEMO6"), today.toString(QStringLiteral("yyyy-MM-dd")));
    // The built-in layout has objects for MEMO18 and MEMO24 but none for MEMO23, the change before
    // the voucher rule; that one is for templates that name it.
    memos << qMakePair(QStringLiteral("MEMO18"), f.Received.toString(2))
          << qMakePair(QStringLiteral("MEMO23"), f.Change.toString(2))
          << qMakePair(QStringLiteral("MEMO24"), f.ChangeToPrint.toString(2));
    if (!cashier.isEmpty())
        memos << qMakePair(QStringLiteral("MEMO26"), QStringLiteral("收银员：") + cashier);
    if (!pointsLabel.isEmpty())
        memos << qMakePair(QStringLiteral("MEMOConsume"), pointsLabel);
    return memos;
}

RptTemplate BuiltInReceipt(int lineCount, int payRowCount)
{
    // An 80 mm roll is printed on a band of 72 mm in its middle.
    constexpr double paper = 80, margin = 4, width = paper - 2 * margin, half = width / 2;
    // These are the values of Qt's alignment flags; the default of the helper below is left and
    // vertically centred.
    constexpr int hcenter = 0x0004, right = 0x0002, vcenter = 0x0080;
    auto text = [](const QString& name, const QString& t, double x, double y, double w, int align = 0x0001 | 0x0080) {
        return RptTextObject(name, t, {x, y, w, 4.5}, 8, false, align);
    };
    RptBand title = RptMakeBand(RptBandType::ReportTitle, QStringLiteral("Title"), 20);
    title.objects << RptTextObject(QStringLiteral("Title"), QStringLiteral("销售小票"), {0, 0, width, 7}, 12, true,
                                   hcenter | vcenter)
                  << text(QStringLiteral("BillNo"), QStringLiteral("单号：[Query1.MatIOID]"), 0, 8, width)
                  << text(QStringLiteral("MEMO6"), QString(), 0, 13, half)
                  << text(QStringLiteral("Till"), QStringLiteral("收银机：[Query1.收银机]"), half, 13, half);
    // A name takes up to two lines beside its numbers; the amount column holds
    // seven digits with their cents.
    const QList<RptTableColumn> columns{{QStringLiteral("品名"), QStringLiteral("[Name]"), 27, false},
                                        {QStringLiteral("数量"), QStringLiteral("[Qty|0]"), 10, true},
                                        {QStringLiteral("单价"), QStringLiteral("[Price|2]"), 16, true},
                                        {QStringLiteral("金额"), QStringLiteral("[Total|2]"), 19, true}};
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 5);
    RptBand lines = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 8, LinesDataset);
    // The column widths 27 + 10 + 16 + 19 fill the 72 mm exactly, so widening one means narrowing
    // another.
    RptAddTableColumns(header, lines, columns, QStringLiteral("Head"), QStringLiteral("Cell"));
    for (RptObject& o : header.objects)
        o.font.pointSize = 8;
    for (RptObject& o : lines.objects) {
        o.font.pointSize = 8;
        // Only the name wraps, for which the band's 8 mm leave room; the number cells stay on one
        // line.
        o.wordWrap = o.name == QLatin1String("Cell1");
    }
    RptBand pays = RptMakeBand(RptBandType::DetailData, QStringLiteral("Pays"), 5, PayDataset);
    pays.objects << text(QStringLiteral("PayName"), QStringLiteral("[PayTypeID]"), 0, 0, half)
                 << text(QStringLiteral("PayTotal"), QStringLiteral("[Total|2]"), half, 0, half, right | vcenter);
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 30);
    // The MEMO objects start empty and are filled by name, so renaming one here cuts it off from
    // the names that Memos gives out.
    summary.objects << text(QStringLiteral("SaleTotal"), QStringLiteral("合计：[Query1.销售额|2]"), 0, 0, half)
                    << text(QStringLiteral("Discount"), QStringLiteral("折让：[Query1.总折让金额|2]"), half, 0, half)
                    << text(QStringLiteral("LabelReceived"), QStringLiteral("实收："), 0, 5, 10)
                    << text(QStringLiteral("MEMO18"), QString(), 10, 5, half - 10)
                    << text(QStringLiteral("LabelChange"), QStringLiteral("找零："), half, 5, 10)
                    << text(QStringLiteral("MEMO24"), QString(), half + 10, 5, half - 10)
                    << text(QStringLiteral("MEMO26"), QString(), 0, 10, width)
                    << text(QStringLiteral("MEMOConsume"), QString(), 0, 15, width)
                    << RptTextObject(QStringLiteral("Thanks"), QStringLiteral("谢谢惠顾"), {0, 21, width, 6}, 9,
                                     false, hcenter | vcenter);
    // Two lines and one pay row make 6 for the margins + 20 + 5 + 2 * 8 + 5 + 30 = 82 mm. A bill
    // without lines still gets the height of one.
    RptPage page;
    page.width = paper;
    page.leftMargin = page.rightMargin = margin;
    page.topMargin = page.bottomMargin = 3;
    // The roll is cut after the last line: the page is as high as its bands.
    page.height = page.topMargin + page.bottomMargin + title.height + header.height +
                  lines.height * qMax(1, lineCount) + pays.height * qMax(0, payRowCount) + summary.height;
    // The roll is cut to the height of the bands as laid out here.
    for (RptBand* b : {&title, &header, &lines, &pays, &summary})
        b->fixedHeight = true;
    // The page takes copies of the bands, so their heights and objects have to be final by now.
    page.bands << title << header << lines << pays << summary;
    RptTemplate t;
    t.title = QStringLiteral("销售小票");
    t.pages << page;
    return t;
}

RptReport ReceiptReport(const QString& matIoId, const QList<PayRow>& rows, bool withDate)
{
    RptDatasetPtr lines = ReceiptRows(matIoId, withDate);
    // The lines are opened before the layout because their count sets the page height. The pay
    // rows counted here must be the ones attached below, or the roll is cut at the wrong place.
    RptReport report(BuiltInReceipt(lines->rowCount(), int(rows.size())));
    report.setDataset(LinesDataset, lines);
    report.setDataset(PayDataset, PayRowsDataset(rows));
    return report;
}

void SetMemos(RptReport& report, const QList<QPair<QString, QString>>& memos)
{
    for (const auto& [name, text] : memos)
        report.setMemo(name, text);
}

SqlCondition TodayBillsStatement(const QString& till, const QDate& day)
{
    const SqlCondition range = BillSql::DateRange(QStringLiteral("MatOut.FillDate"), day, day);
    // Counts and sums are subqueries, so a bill without lines is still listed, with a count of 0.
    // COALESCE keeps the customer's code when the name is NULL, since || with a NULL gives NULL.
    // The date condition comes after the till in the text, and so do its values.
    return SqlCondition(
        QStringLiteral("SELECT MatOut.MatIOID"
                       ", (SELECT Customer.CustomerID || ' ' || COALESCE(Customer.Name, '') FROM Customer"
                       " WHERE Customer.CustomerID = MatOut.CustomerID) AS CustomerNM"
                       ", (SELECT COUNT(L.MatID) FROM MatOutList L WHERE L.MatIOID = MatOut.MatIOID) AS MatCount"
                       ", (SELECT SUM(L.Qty) FROM MatOutList L WHERE L.MatIOID = MatOut.MatIOID) AS MatQty"
                       ", (SELECT SUM(L.Total) FROM MatOutList L WHERE L.MatIOID = MatOut.MatIOID) AS MatTotal"
                       " FROM MatOut WHERE MatOut.TabNM = ? AND ") +
            range.sql + QStringLiteral(" ORDER BY MatOut.MatIOID DESC"),
        SqlParams{till.trimmed()} + range.params);
}

Money BillTotal(const QString& matIoId)
{
    // Summed from the lines like 销售额 on the receipt, not read from MatOut.OutTotal. Without lines
    // the sum is NULL.
    return Money::fromVariant(
        SQLFirstValue(QStringLiteral("SELECT SUM(Total) FROM MatOutList WHERE MatIOID = ?"), {matIoId.trimmed()}));
}

} // namespace PrintBillData
