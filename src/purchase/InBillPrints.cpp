/*
 * Feeds the stock-in bill from purchase orders, queues its barcode labels and supplies its printed
 * forms. For an import, the picked line identities become a bound statement whose rows are turned
 * into entry lines holding ordered minus received quantities. For labels, bill lines are expanded
 * into one queue row per label, and the label layout reads those rows by column name. For a bill
 * print, the column aliases of the statement are the very names the layouts put in square
 * brackets, so an alias and the layout texts using it must change together.
 */
#include "InBillPrints.h"

#include "BillPickMarks.h"
#include "DbTrans.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "Money.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "StockOutPrints.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace InBillPrints {

namespace {

// A variant that already holds Money is taken out as it is; everything else goes through its text.
// Database values and grid values can therefore be mixed in the same arithmetic.
Money moneyOf(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromString(VariantText(v));
}

Money moneyAt(const DataRow& row, const QString& column)
{
    return moneyOf(RowValue(row, column));
}

QString textAt(const DataRow& row, const QString& column)
{
    return VariantText(RowValue(row, column)).trimmed();
}

// A quantity as a number of labels: whole, never below 0.
int labelCount(const Money& qty)
{
    // Rounding comes first, so the division by the units of one whole leaves no remainder: 2.6
    // becomes 3 and 2.4 becomes 2. A negative quantity, as on a red line, gives 0 and so no
    // labels.
    const int64_t n = qty.rounded(0).units() / Money::fromInt(1).units();
    return n > 0 ? int(n) : 0;
}

// The picked line identities as bound values; what is no number is no line.
QVariantList lineIdValues(const QString& lineIds)
{
    // Pieces are trimmed, parsed and kept in order of first appearance: "12; 12;x;7" gives 12 and
    // 7. Since only parsed numbers get through, and they are bound rather than pasted, the picked
    // text never becomes part of the SQL.
    QVariantList ids;
    for (const QString& piece : lineIds.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = piece.trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

} // namespace

// ---- purchase-order import

std::optional<DataRow> OrderHeader(const QString& poId)
{
    // One list makes both the SELECT and the keys of the row, so value i belongs to columns[i]. A
    // further header field needs to be added only here.
    static const QStringList columns{"ProviderID", "LinkNM",      "Purchaser", "PayTypeID", "Des",    "LocateID",
                                     "PayTotal",   "ShipAddress", "InTypeID",  "Manager",   "PayDate"};
    const QString id = poId.trimmed();
    // A blank number is answered without a query. The caller gets the same nullopt as for an order
    // that does not exist.
    if (id.isEmpty())
        return std::nullopt;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM PO WHERE POID = ?"),
                               {id});
    if (!q.next())
        return std::nullopt;
    DataRow row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns[i], q.value(i));
    return row;
}

// A line must pass three tests: its order meets the owner's mark condition, its identity was
// picked, and its quantities suit the direction. With 10 ordered and 4 received it qualifies both
// ways; with 10 received it qualifies only for a red bill, with 0 received only for a normal one.
// The inner join also drops lines whose goods have no MMF record.
SqlCondition OrderLineStatement(const QString& lineIds, bool red, const ScopeOwner& owner)
{
    const int width = TPostingBill::SizeWidth();
    QString sizes;
    for (int i = 1; i <= width; ++i)
        sizes += QStringLiteral(", POList.Size%1, POList.DgSize%1").arg(i);
    // The stock of the goods in every warehouse (of its colour when colours count).
    QString stock = QStringLiteral("(SELECT SUM(Stock.Qty) FROM Stock WHERE Stock.MatID = POList.MatID");
    // COALESCE lets a missing colour on one side match an empty one on the other. A plain
    // comparison with NULL is never true, and such stock would drop out of the sum.
    if (gSettings.OptUsedModel)
        stock += QStringLiteral(" AND COALESCE(Stock.Model, '') = COALESCE(POList.Model, '')");
    stock += QLatin1Char(')');
    const QVariantList ids = lineIdValues(lineIds);
    // One placeholder per parsed identity, so the IN list and the values bound to it have the same
    // length.
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    const SqlCondition marked = BillPickMarks::MarkedCondition(QStringLiteral("PO"), QStringLiteral("POList.POID"), owner);
    // With no usable identity the list becomes IN (NULL), which is valid SQL and matches no row,
    // whereas an empty pair of brackets would be a syntax error in many databases. The five texts
    // are filled in by a single arg call, so a percent sign inside one of them is not taken for a
    // further place marker.
    const QString sql =
        QStringLiteral(
            "SELECT POList.ID, POList.POID, POList.SOID, POList.CustomerID, MMF.MatID, MMF.Code, MMF.KCode, "
            "MMF.ProvCode, POList.ProvColor, MMF.Name, MMF.Unit, POList.Model, POList.LocateID, MMF.BarCode, "
            "POList.Qty, POList.DgQty, POList.PackModel, POList.PackQty, POList.DgPackQty, POList.Price, "
            "POList.DisCount, POList.Des, MMF.QuotePrice, POList.Model1, POList.Model2, POList.Model3, "
            "(SELECT Locate.Name FROM Locate WHERE Locate.LocateID = POList.LocateID) AS LocateNM, "
            "%1 AS LocateQty%2 "
            "FROM POList JOIN MMF ON MMF.MatID = POList.MatID WHERE %3 AND POList.ID IN (%4) AND %5 "
            "ORDER BY POList.ID")
            .arg(stock, sizes, marked.sql, ids.isEmpty() ? QStringLiteral("NULL") : marks.join(QStringLiteral(", ")),
                 red ? QStringLiteral("COALESCE(POList.DgQty, 0) > 0")
                     : QStringLiteral("COALESCE(POList.Qty, 0) > COALESCE(POList.DgQty, 0)"));
    // Parameters are bound by position. The mark condition stands before the IN list in the text,
    // so its values must come first here too.
    return SqlCondition(sql, marked.params + ids);
}

// Runs OrderLineStatement and turns each row into an entry line, in the order of the order lines'
// identities. It works in two passes: the first reads the rows and does the arithmetic, the second
// adds the bin of each line. An empty list comes back when nothing qualifies.
QList<DataRow> ImportOrderLines(const QString& lineIds, bool red, const ScopeOwner& owner)
{
    const SqlCondition statement = OrderLineStatement(lineIds, red, owner);
    QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
    // Columns are found by name through this record, so the SELECT list can be rearranged without
    // touching the loop. A name carried here must still be present there.
    const QSqlRecord rec = q.record();
    const int width = TPostingBill::SizeWidth();
    static const QStringList carried{"POID",     "SOID",     "CustomerID", "MatID",   "Code",      "KCode",
                                     "ProvCode", "ProvColor", "Name",      "Unit",    "Model",     "LocateID",
                                     "BarCode",  "Des",      "Model1",     "Model2",  "Model3",    "LocateNM"};
    QList<DataRow> lines;
    while (q.next()) {
        DataRow line;
        for (const QString& c : carried)
            line.insert(c, VariantText(q.value(rec.indexOf(c))).trimmed());
        // Ordered minus received, used alike for the sizes, the total quantity and the packs: 10
        // ordered and 4 received leave 6.
        auto open = [&](const QString& ordered, const QString& received) {
            return moneyOf(q.value(rec.indexOf(ordered))) - moneyOf(q.value(rec.indexOf(received)));
        };
        for (int i = 1; i <= width; ++i) {
            // A size with nothing left is stored as an empty value rather than as 0. The key is
            // still set, so each line has the full run of size columns.
            const Money size = open(QStringLiteral("Size%1").arg(i), QStringLiteral("DgSize%1").arg(i));
            line.insert(QStringLiteral("Size%1").arg(i), size.isZero() ? QVariant() : QVariant::fromValue(size));
        }
        const Money qty = open(QStringLiteral("Qty"), QStringLiteral("DgQty"));
        line.insert(QStringLiteral("Qty"), QVariant::fromValue(qty));
        // The pack fields of the order count only when pack units are switched on. Otherwise
        // PackQty is a fixed 1 and PackModel is not set on the line at all.
        if (gSettings.OptPackUnit) {
            line.insert(QStringLiteral("PackModel"), QVariant::fromValue(moneyOf(q.value(rec.indexOf("PackModel")))));
            line.insert(QStringLiteral("PackQty"), QVariant::fromValue(open(QStringLiteral("PackQty"),
                                                                            QStringLiteral("DgPackQty"))));
        } else {
            line.insert(QStringLiteral("PackQty"), QVariant::fromValue(Money::fromInt(1)));
        }
        const Money price = moneyOf(q.value(rec.indexOf("Price")));
        Money discount = moneyOf(q.value(rec.indexOf("DisCount")));
        // DisCount is a percentage, and a stored 0 is read as no discount; left at 0 it would wipe
        // out the amount. For 6 pieces at 25 with 80 percent, Total becomes 6 * 25 * 80 / 100 =
        // 120.00, and with 0 stored it becomes 150.00.
        if (discount.isZero())
            discount = Money::fromInt(100);
        const Money quote = moneyOf(q.value(rec.indexOf("QuotePrice")));
        line.insert(QStringLiteral("Price"), QVariant::fromValue(price));
        line.insert(QStringLiteral("DisCount"), QVariant::fromValue(discount));
        // The amounts are those of the quantity taken in, not of the whole order line.
        line.insert(QStringLiteral("Total"), QVariant::fromValue((qty * price * discount / Money::fromInt(100)).rounded(2)));
        line.insert(QStringLiteral("QuotePrice"), QVariant::fromValue(quote));
        // Neither discounted nor rounded, unlike Total: it is the plain product of the quantity
        // and the quote price.
        line.insert(QStringLiteral("QuoteTotal"), QVariant::fromValue(qty * quote));
        line.insert(QStringLiteral("LocateQty"), QVariant::fromValue(moneyOf(q.value(rec.indexOf("LocateQty")))));
        lines << line;
    }
    // The result set is released before the bins are looked up, so those look-ups do not run while
    // it is still open. They use the trimmed texts already stored in the lines.
    q.finish();
    for (DataRow& line : lines)
        line.insert(QStringLiteral("Locate1"), GetBinLocation(textAt(line, QStringLiteral("MatID")),
                                                              textAt(line, QStringLiteral("Model")),
                                                              textAt(line, QStringLiteral("Model3")),
                                                              textAt(line, QStringLiteral("LocateID"))));
    return lines;
}

// ---- barcode labels

QString SizeGroupOfCode(const QString& code)
{
    // Goes from the code to its KCode, from there to every goods record with that KCode, and
    // through KeyMatID to their size rows. A code thus finds the size group even when only another
    // record of the same KCode leads to it. MIN reduces several hits to a single value, so the
    // answer does not depend on row order.
    return SQLFirstValue(QStringLiteral("SELECT MIN(MMFSize.SizeIndex) FROM MMFSize JOIN MMF ON MMFSize.MatID = MMF.KeyMatID "
                                        "WHERE MMF.KCode IN (SELECT g.KCode FROM MMF g WHERE g.Code = ?)"),
                         {code.trimmed()})
        .trimmed();
}

// Replaces the owner's label queue with one row per label to be printed. Clearing and refilling
// share one transaction, so they are committed together. With bySize the labels are counted from
// the size columns, otherwise from the line's Qty. A database error is not passed on to the caller
// but reported as false.
bool FillBarcodeQueue(const QList<DataRow>& lines, bool bySize, const ScopeOwner& owner)
{
    static const QStringList goodsTexts{"Property2", "ProductLevel", "Property3", "Designer", "ProductArea",
                                        "ExecStandard"};
    QStringList columns{"UsrID", "ComputerName", "Code", "KCode", "Name", "Size", "Model", "Unit", "BarCode", "Price",
                        "Qty"};
    // These texts are filled only for labels by size, so the insert names their columns only then.
    if (bySize)
        columns << goodsTexts;
    try {
        DbTransaction tx;
        GoodsRules::ClearLabelQueue(owner);
        const RowStatement insert = InsertStatement(DescribedTable(QStringLiteral("Pos_BarCode")), 0, columns);
        QList<DataRow> labels;
        const int width = TPostingBill::SizeWidth();
        for (const DataRow& line : lines) {
            const Money qty = moneyAt(line, QStringLiteral("Qty"));
            // Only an exact zero is skipped here. A negative quantity goes on, but labelCount
            // turns it into 0 labels.
            if (qty.isZero())
                continue;
            const QString code = textAt(line, QStringLiteral("Code"));
            // The fields common to all labels of the line. Price is the quote price, not the
            // purchase price, and Qty is the quantity of the whole line: a line of 3 pieces gives
            // three rows that each say 3. The number of labels is the number of rows, not this
            // column.
            DataRow label{{"UsrID", owner.UsrID},
                          {"ComputerName", owner.ComputerName},
                          {"Code", code},
                          {"KCode", textAt(line, QStringLiteral("KCode"))},
                          {"Name", textAt(line, QStringLiteral("Name"))},
                          {"Model", textAt(line, QStringLiteral("Model"))},
                          {"Unit", textAt(line, QStringLiteral("Unit"))},
                          {"Price", QVariant::fromValue(moneyAt(line, QStringLiteral("QuotePrice")))},
                          {"Qty", QVariant::fromValue(qty)}};
            const QString barcode = textAt(line, QStringLiteral("BarCode"));
            // Without sizes, each label carries the goods' own barcode and the SizeDes text of the
            // goods record. The code is looked up once per line and the finished row is then
            // repeated.
            if (!bySize) {
                label.insert(QStringLiteral("Size"),
                             LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("Code"), code, QStringLiteral("SizeDes")));
                label.insert(QStringLiteral("BarCode"), barcode);
                for (int n = labelCount(qty); n > 0; --n)
                    labels << label;
                continue;
            }
            for (const QString& c : goodsTexts)
                label.insert(c, textAt(line, c));
            // The group depends only on the code, so it is fetched once per line and not again for
            // each size.
            const QString group = SizeGroupOfCode(code);
            // One label row is reused for all sizes: Size and BarCode are overwritten on each pass
            // while the other fields stay, and appending stores a copy. Sizes of 2, 0 and 1 give
            // two rows for the first size, none for the second and one for the third.
            for (int i = 1; i <= width; ++i) {
                const int count = labelCount(moneyAt(line, QStringLiteral("Size%1").arg(i)));
                if (count == 0)
                    continue;
                const QString caption = GoodsRules::SizeCaption(i, group);
                label.insert(QStringLiteral("Size"), caption);
                // Size captions depend on the goods' group, and the barcode is built from the
                // caption as well as the position, so the caption has to be known first.
                label.insert(QStringLiteral("BarCode"), GoodsRules::SizeBarcode(barcode, i, caption, gSettings.OptSizeRule));
                for (int n = 0; n < count; ++n)
                    labels << label;
            }
        }
        // All rows go through the one statement prepared for the chosen columns. The result is
        // that of the commit, so true means the new queue is really stored.
        ExecRowStatement(insert, labels);
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

// ---- bill prints

QString PrintHeadColumns()
{
    // The columns refer to MatIN, MatINList and Provider by name, so a statement using them must
    // have all three in its FROM. The two warehouse names differ in source: 门店仓库 is the line's
    // warehouse, 单据仓库 the header's. Names from other tables come by subselect, which cannot
    // multiply or drop bill lines the way a join could.
    return QStringLiteral(
        "MatIN.MatIOID AS \"单号\", MatIN.PayTypeID AS \"付款方式\", MatINList.LocateID AS \"仓库编号\","
        " (SELECT Locate.Name FROM Locate WHERE Locate.LocateID = MatINList.LocateID) AS \"门店仓库\","
        " (SELECT Locate.Name FROM Locate WHERE Locate.LocateID = MatIN.LocateID) AS \"单据仓库\","
        " MatIN.ProviderID AS \"供应商编号\", Provider.Name AS \"供应商名称\","
        " (SELECT ProvType.ProvType FROM ProvType WHERE ProvType.ProvTypeID = Provider.ProvTypeID) AS \"供应商类型\","
        " MatIN.AcceptNM AS \"联系人\", Provider.Tel AS \"电话\", Provider.Address AS \"地址\","
        " MatIN.ShipAddress AS \"送货地址\", Provider.Fax AS \"传真\","
        " (SELECT InType.Name FROM InType WHERE InType.InTypeID = MatIN.InTypeID) AS \"进货类型\"");
}

// Gives one row per bill line in entry order, with the header fields repeated on each, so a layout
// can take them from the first row. Lines and goods are inner joins: a bill without lines yields
// nothing, and a line without a goods record is left out. The provider is a left join, so a bill
// lacking one still prints.
SqlCondition PrintStatement(const QString& matIoId)
{
    // Stock of the goods in the line's own warehouse, not the whole company. The extra key
    // conditions are added inside the brackets and thus narrow the sum, not the bill's rows.
    const QString stock =
        QStringLiteral("(SELECT SUM(Stock.Qty) FROM Stock WHERE Stock.LocateID = MatINList.LocateID "
                       "AND Stock.MatID = MatINList.MatID") +
        TPostingBill::StockKeyOptions(QStringLiteral("Stock"), QStringLiteral("MatINList"),
                                      TPostingBill::ColourKey::Never) +
        QLatin1Char(')');
    const QString sql =
        QStringLiteral(
            "SELECT %3, MatIN.INKind AS \"入库类别\", MatIN.Coin AS \"币种\", MatIN.ExchRate AS \"汇率\","
            " MatIN.FillDate AS \"填发日期\", MatIN.PayDate AS \"付款日期\", MatIN.TabNM AS \"制单人\","
            " MatIN.Purchaser AS \"采购员\", MatIN.Manager AS \"经理\", MatIN.GMCheck AS \"总经理\","
            " MatIN.AcceptNM AS \"审核人\", MatIN.SignNM AS \"财务审核\", MatIN.Des AS \"备注\","
            " MMF.Code AS \"货号\", MMF.KCode AS \"款号\", MMF.Name AS \"款名\", MatINList.Model AS \"颜色\","
            " MMF.Unit AS \"单位\", (SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID) AS \"货品分类\","
            " MatINList.Qty AS \"数量\", MatINList.Model3 AS \"配码\", MatINList.PackQty AS \"箱数\","
            " MatINList.PackModel AS \"配码数\", MatINList.Price AS \"单价\", MatINList.Discount AS \"折率\","
            " MatINList.Total AS \"金额\", MatINList.SOID AS \"订单号\"%1,"
            " MatINList.QuotePrice AS \"吊牌价\", MatINList.QuoteTotal AS \"吊牌金额\", MMF.ProvCode AS \"厂商款号\","
            " MatINList.ProvColor AS \"厂商颜色\", MatINList.Model1 AS \"Model1\", MatINList.Model2 AS \"Model2\","
            " MatINList.Model3 AS \"Model3\", MMF.BarCode AS \"条码\", MatINList.Des AS \"明细摘要\","
            " MatINList.Brand AS \"Brand\", MMF.EnglishName AS \"EnglishName\", MMF.PYDM AS \"Pydm\","
            " MMF.Property1 AS \"Property1\", MMF.Property2 AS \"Property2\", MMF.Property3 AS \"Property3\","
            " MatINList.FaceMat AS \"面料\", MatINList.InsideMat AS \"内里\", MatINList.FooterMat AS \"大底\","
            " MMF.LocateID AS \"明细仓库编号\", MatINList.Locate1 AS \"库位\","
            " (SELECT MMFSize.SizeIndex FROM MMFSize WHERE MMFSize.MatID = MMF.KeyMatID) AS \"尺码组\","
            " %2 AS \"库存数\""
            " FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID JOIN MMF ON MMF.MatID = MatINList.MatID"
            " LEFT JOIN Provider ON Provider.ProviderID = MatIN.ProviderID"
            " WHERE MatIN.MatIOID = ? ORDER BY MatINList.ID")
            .arg(TPostingBill::SizeColumns(QStringLiteral("MatINList.Size%1 AS \"size%1\"")), stock, PrintHeadColumns());
    return SqlCondition(sql, {matIoId.trimmed()});
}

// Runs the statement together with the price kinds of bill lines, so every layout built on these
// rows gets the same treatment of prices.
RptDatasetPtr PrintRows(const QString& matIoId)
{
    return RptStatementRows(PrintStatement(matIoId), BillLinePriceKinds());
}

// ---- built-in layouts

namespace {

// A bill on A4 across: title, the header fields, one framed row per line,
// the totals and the amount in capitals, the makers; page n/m at the foot.
RptTemplate billTemplate(const QString& title, const QList<RptTableColumn>& columns)
{
    // Both the title band and the footer are sized from the printable width, as is the line of
    // makers. The header fields have fixed places instead, the rightmost ending at 174 + 103 =
    // 277, so another paper format means moving them by hand.
    const RptPage page = RptA4Across();
    const double full = RptPrintWidth(page);
    // The master header reads the first line's row: the bill's fields, then
    // the column titles, on every page.
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 21);
    // The second row of fields ends at 7 + 6 = 13. The column titles start at 14 and are 7 high,
    // which fills the band's height of 21 exactly; a third row of fields needs a higher band and a
    // lower start for the titles.
    header.objects << RptTextObject(QStringLiteral("Head1"), QStringLiteral("单号：[单号]"), {0, 0, 90, 6})
                   << RptTextObject(QStringLiteral("Head2"), QStringLiteral("日期：[填发日期]"), {92, 0, 80, 6})
                   << RptTextObject(QStringLiteral("Head3"), QStringLiteral("入库类型：[进货类型]"), {174, 0, 103, 6})
                   << RptTextObject(QStringLiteral("Head4"), QStringLiteral("供应商：[供应商名称]"), {0, 7, 90, 6})
                   << RptTextObject(QStringLiteral("Head5"), QStringLiteral("仓库：[单据仓库]"), {92, 7, 80, 6})
                   << RptTextObject(QStringLiteral("Head6"), QStringLiteral("备注：[备注]"), {174, 7, 103, 6});
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, BillDataset);
    RptAddTableColumns(header, rows, columns, QStringLiteral("Title"), QStringLiteral("Memo"), 14, 7);
    RptBand sum = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 22);
    // The four value boxes, MemoQty, MEMOPackQty, MemoTotal and MEMOBigTotal, start out empty, and
    // nothing in the template computes them. Their object names are how a value can be put in, so
    // the mixed spelling has to stay.
    sum.objects << RptTextObject(QStringLiteral("MemoQtyCaption"), QStringLiteral("合计数量："), {0, 1, 24, 6})
                << RptTextObject(QStringLiteral("MemoQty"), QString(), {24, 1, 30, 6})
                << RptTextObject(QStringLiteral("MEMOPackQtyCaption"), QStringLiteral("箱数："), {56, 1, 14, 6})
                << RptTextObject(QStringLiteral("MEMOPackQty"), QString(), {70, 1, 30, 6})
                << RptTextObject(QStringLiteral("MemoTotalCaption"), QStringLiteral("合计金额："), {102, 1, 24, 6})
                << RptTextObject(QStringLiteral("MemoTotal"), QString(), {126, 1, 40, 6})
                << RptTextObject(QStringLiteral("MEMOBigTotalCaption"), QStringLiteral("大写金额："), {0, 8, 24, 6})
                << RptTextObject(QStringLiteral("MEMOBigTotal"), QString(), {24, 8, 150, 6})
                << RptTextObject(QStringLiteral("Makers"),
                                 QStringLiteral("制单人：[制单人]    采购员：[采购员]    审核人：[审核人]    经理：[经理]"),
                                 {0, 15, full, 6});
    return RptOnePageTemplate(title, {RptTitleBand(title, full), header, rows, sum, RptPageNumberDateFooter(full)},
                              page);
}

// The opening columns of both bill layouts. They take 26 + 36 + 16 = 78 of the width, so widening
// one narrows what is left in both.
QList<RptTableColumn> goodsColumns()
{
    return {RptFieldColumn(QStringLiteral("款号"), 26), RptFieldColumn(QStringLiteral("款名"), 36),
            RptFieldColumn(QStringLiteral("颜色"), 16)};
}

} // namespace

// The form with a column per size. The fixed columns take 78 + 18 + 20 + 25 = 141; a change there
// has to be weighed against the room given to the sizes. The size fields are named after the
// size1, size2 aliases of PrintStatement.
RptTemplate BillTemplate1()
{
    // The size columns share what the fixed columns leave of the page.
    const QList<RptTableColumn> columns =
        goodsColumns() + StockOutPrints::SizeColumns(QStringLiteral("[size%1|0]"), 12, 118) +
        QList<RptTableColumn>{RptNumberColumn(QStringLiteral("数量"), 18, 0), RptNumberColumn(QStringLiteral("单价"), 20, 2),
                              RptNumberColumn(QStringLiteral("金额"), 25, 2)};
    return billTemplate(QStringLiteral("入 库 单"), columns);
}

// The form without sizes, with code, packs, discount, quote price and stock instead. Its columns
// add up to 78 + 196 = 274, just under the 277 reached by the header fields, so a further column
// needs room taken from another.
RptTemplate BillTemplate2()
{
    const QList<RptTableColumn> columns =
        goodsColumns() + QList<RptTableColumn>{RptFieldColumn(QStringLiteral("货号"), 30),
                                               RptFieldColumn(QStringLiteral("单位"), 12),
                                               RptNumberColumn(QStringLiteral("箱数"), 14, 0),
                                               RptNumberColumn(QStringLiteral("数量"), 18, 0),
                                               RptNumberColumn(QStringLiteral("单价"), 20, 2),
                                               RptNumberColumn(QStringLiteral("折率"), 14, 0),
                                               RptNumberColumn(QStringLiteral("金额"), 25, 2),
                                               RptNumberColumn(QStringLiteral("吊牌价"), 20, 2),
                                               RptNumberColumn(QStringLiteral("吊牌金额"), 25, 2),
                                               RptNumberColumn(QStringLiteral("库存数"), 18, 0)};
    return billTemplate(QStringLiteral("入 库 单"), columns);
}

// One label per page: each row of the label dataset prints as one label, which is why the queue
// repeats rows instead of giving a count. The bracketed names are columns of that queue.
RptTemplate LabelTemplate()
{
    // A page of 60 by 40 with margins of 2 leaves 56 by 36. The band height and the full-width
    // objects use exactly these figures, so a new label size means changing them together.
    RptPage page;
    page.width = 60;
    page.height = 40;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 2;
    RptBand b;
    b.type = RptBandType::MasterData;
    b.name = QStringLiteral("Label");
    b.height = 36;
    b.dataset = LabelDataset;
    b.fixedHeight = true;  // the label is the page
    RptObject bar;
    bar.kind = RptObjectKind::Barcode;
    bar.name = QStringLiteral("BarCode");
    bar.barcodeType = QStringLiteral("CODE128");
    bar.text = QStringLiteral("[BarCode]");
    // The bars run from 5 to 17, directly below the name and just above the code line at 18. The
    // price ends at 27 + 6 = 33, within the 36 of the band.
    bar.rect = {0, 5, 56, 12};
    b.objects << RptTextObject(QStringLiteral("Name"), QStringLiteral("[Name]"), {0, 0, 56, 5}, 9, true) << bar
              << RptTextObject(QStringLiteral("Code"), QStringLiteral("款号：[Code]"), {0, 18, 56, 4}, 8)
              << RptTextObject(QStringLiteral("Size"), QStringLiteral("尺码：[Size]  颜色：[Model]"), {0, 22, 56, 4}, 8)
              << RptTextObject(QStringLiteral("Price"), QStringLiteral("￥[Price|2]"), {0, 27, 56, 6}, 10, true);
    page.bands << b;
    RptTemplate t;
    t.title = QStringLiteral("条码");
    t.pages << page;
    return t;
}

} // namespace InBillPrints
