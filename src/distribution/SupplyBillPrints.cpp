/*
 * Builds what a supply bill prints: a statement that gives one row per bill line, and two page
 * layouts that read those rows. PrintStatement supplies the columns, while
 * SupplyBillData::LinesOfBill fills in the row limit, the size columns and the order. PrintRows
 * runs the statement. The layouts refer to its Chinese column aliases by name, so an alias renamed
 * in the query has to be renamed in the templates as well. Both layouts go through supplyForm and
 * differ in title, columns and the spelling of their memo names.
 */
#include "SupplyBillPrints.h"

#include "DbSession.h"
#include "Globals.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "StockOutPrints.h"
#include "SupplyBillData.h"

#include <algorithm>

namespace SupplyBillPrints {

// LinesOfBill fills the placeholders: %1 limits the colour subquery to one row, the lowest ColorID
// when a colour name occurs twice; %2 has no comma before it because each size column brings its
// own; %3 is the order. Goods are joined strictly and their series loosely: a line whose MatID is
// not in MMF drops out, while goods without a series still print, with an empty class name. A bill
// without lines gives no rows.
SqlCondition PrintStatement(const QString& poid)
{
    return SupplyBillData::LinesOfBill(
        QStringLiteral(
            "SELECT h.POID AS \"单号\", h.PayTypeID AS \"付款方式\", h.LocateIDOut AS \"调出仓库编号\","
            " h.LocateIDIN AS \"调入仓库编号\","
            " (SELECT lo.Name FROM Locate lo WHERE lo.LocateID = h.LocateIDOut) AS \"调出仓库\","
            " (SELECT li.Name FROM Locate li WHERE li.LocateID = h.LocateIDIN) AS \"调入仓库\","
            " h.ProviderID AS \"供应商编号\", h.LinkNM AS \"联系人\", m.Property1 AS \"季节\","
            " m.SeriesID AS \"类别编号\", ser.Name AS \"类别名称\", h.ShipAddress AS \"送货地址\","
            " (SELECT it.Name FROM InType it WHERE it.InTypeID = h.InTypeID) AS \"进货类型\","
            " h.Coin AS \"币种\", h.ExchRate AS \"汇率\", h.FillDate AS \"填发日期\", h.DeliverDate AS \"送货日期\","
            " h.PayDate AS \"付款日期\", h.PayTotal AS \"预付款\", h.TabNM AS \"制单人\", h.Purchaser AS \"采购员\","
            " h.Manager AS \"经理\", h.GMCheck AS \"总经理\", h.Des AS \"备注\","
            " m.KCode AS \"款号\", m.Code AS \"货号\", m.BarCode AS \"条码\", m.Name AS \"款名\","
            " l.Model AS \"颜色\", m.Unit AS \"单位\","
            " (SELECT c.ColorID FROM MMFColor c WHERE c.ColorNM = l.Model ORDER BY c.ColorID%1) AS \"色号\","
            " ser.Name AS \"货品分类\", l.PackQty AS \"件数\", l.PackModel AS \"配码数\","
            " l.Qty AS \"数量\", l.Price AS \"单价\", l.Discount AS \"折率\", l.Total AS \"金额\","
            " m.RetailPrice AS \"现价\", l.Qty * m.RetailPrice AS \"现价金额\", m.SaleQtyRate AS \"销量系数\","
            " l.CostPrice AS \"成本单价\", ROUND(COALESCE(l.CostPrice, 0) * COALESCE(l.Qty, 0), 2) AS \"成本金额\"%2,"
            " l.QuotePrice AS \"吊牌价\", l.QuoteTotal AS \"吊牌金额\", l.Des AS \"明细摘要\", l.Locate1 AS \"库位\","
            " l.Model1 AS \"供应商款号\", l.Model1 AS \"Model1\", l.Model2 AS \"Model2\", l.Model3 AS \"Model3\","
            " l.SOID AS \"SOID\", l.PlanDate AS \"计划交期\", l.Brand AS \"Brand\", m.EnglishName AS \"EnglishName\","
            " m.PYDM AS \"Pydm\", m.Property1 AS \"Property1\", m.Property2 AS \"Property2\","
            " m.Property3 AS \"Property3\""
            " FROM Supply h JOIN SupplyList l ON l.POID = h.POID JOIN MMF m ON m.MatID = l.MatID"
            " LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID"
            " WHERE h.POID = ? ORDER BY %3"),
        QStringLiteral("l.Size%1 AS \"size%1\""), poid);
}

RptDatasetPtr PrintRows(const QString& poid)
{
    return RptStatementRows(PrintStatement(poid), BillLinePriceKinds());
}

namespace {

// An A4 page across: the title; the bill's fields and the column titles on
// every page (read from the first line); one framed row per line; the
// totals and the amount in capitals under memo names; page n/m.
RptTemplate supplyForm(const QString& title, const QList<RptTableColumn>& cells, const QStringList& memos)
{
    const RptPage page = RptA4Across();
    const double full = RptPrintWidth(page);
    const double third = full / 3;

    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 21);
    // Six fields in two rows of three: the fifth (i = 4) lands at x = third, y = 7. A seventh
    // would run into the column titles, which start at 14.
    const QStringList fields{QStringLiteral("单号：[单号]"),           QStringLiteral("日期：[填发日期]"),
                             QStringLiteral("制单人：[制单人]"),       QStringLiteral("调出仓库：[调出仓库]"),
                             QStringLiteral("调入仓库：[调入仓库]"),   QStringLiteral("备注：[备注]")};
    for (int i = 0; i < fields.size(); ++i)
        header.objects << RptTextObject(QStringLiteral("Field%1").arg(i + 1), fields[i],
                                        {third * (i % 3), 7.0 * (i / 3), third - 2, 6});
    // The band's 21 is made of two field rows of 7 and the column titles, 7 high at 14.
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, BillDataset);
    RptAddTableColumns(header, rows, cells, QStringLiteral("Caption"), QStringLiteral("Cell"), 14, 7);

    // memos: big total, quantity, amount, tag amount.
    RptBand sum = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 22);
    const QStringList captions{QStringLiteral("大写金额："), QStringLiteral("合计数量："), QStringLiteral("合计金额："),
                               QStringLiteral("吊牌金额：")};
    // Captions and places go by position, so a caller must pass its memo names in this same order,
    // and four at most.
    const QList<QRectF> places{{0, 8, 200, 6}, {0, 1, 60, 6}, {64, 1, 70, 6}, {138, 1, 70, 6}};
    for (int i = 0; i < memos.size(); ++i) {
        const QRectF r = places[i];
        // The caption takes the first 24 of the place and the memo the rest: the quantity at x =
        // 0, width 60, gets a memo at 24, width 36. The memo starts empty and is found by its
        // name.
        sum.objects << RptTextObject(memos[i] + QStringLiteral("Caption"), captions[i], {r.x(), r.y(), 24, 6})
                    << RptTextObject(memos[i], QString(), {r.x() + 24, r.y(), r.width() - 24, 6});
    }
    sum.objects << RptTextObject(QStringLiteral("Makers"),
                                 QStringLiteral("制单人：[制单人]    经理：[经理]    总经理：[总经理]"),
                                 {0, 15, full, 6});
    return RptOnePageTemplate(title, {RptTitleBand(title, full), header, rows, sum, RptPageNumberDateFooter(full)},
                              page);
}

RptTableColumn text(const char* column, double width)
{
    return RptFieldColumn(QString::fromUtf8(column), width);
}

// The column must be an alias of PrintStatement, as in text(); decimals is 0 for quantities and 2
// for prices and amounts.
RptTableColumn number(const char* column, double width, int decimals)
{
    return RptNumberColumn(QString::fromUtf8(column), width, decimals);
}

} // namespace

// The fixed columns take 86 before the sizes and 64 after them; 120 is handed to SizeColumns. The
// pattern [size%1|0] relies on the size aliases of PrintStatement.
RptTemplate BillTemplate1()
{
    // The size columns share what the fixed columns leave of the page.
    const QList<RptTableColumn> cells = QList<RptTableColumn>{text("货号", 30), text("款名", 40), text("颜色", 16)} +
                                        StockOutPrints::SizeColumns(QStringLiteral("[size%1|0]"), 12, 120) +
                                        QList<RptTableColumn>{number("数量", 18, 0), number("单价", 20, 2),
                                                              number("金额", 26, 2)};
    return supplyForm(QStringLiteral("配 货 单"), cells,
                      {QStringLiteral("MEMOBigTotal"), QStringLiteral("MEMOQtyTotal"), QStringLiteral("MemoTotal"),
                       QStringLiteral("MemoQuoteTotal")});
}

// No size columns here, so the widths are fixed and add up to 240. The first two memo names are
// spelled differently from layout 1 (MemoBigTotal against MEMOBigTotal), so code that looks them
// up by exact name has to use the spelling of its layout.
RptTemplate BillTemplate2()
{
    const QList<RptTableColumn> cells{text("货号", 30),       text("款名", 44),       text("颜色", 18),
                                      text("单位", 12),       number("数量", 20, 0),  number("单价", 22, 2),
                                      number("折率", 16, 0),  number("金额", 28, 2),  number("吊牌价", 22, 2),
                                      number("吊牌金额", 28, 2)};
    return supplyForm(QStringLiteral("出货单打印"), cells,
                      {QStringLiteral("MemoBigTotal"), QStringLiteral("MemoQtyTotal"), QStringLiteral("MemoTotal"),
                       QStringLiteral("MemoQuoteTotal")});
}

} // namespace SupplyBillPrints
