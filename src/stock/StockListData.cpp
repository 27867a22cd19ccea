#include "StockListData.h"

#include "BillSql.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FindConditionBuilder.h"
#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ReportTables.h"
#include "RowStream.h"
#include "SqlPrefix.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QSqlQuery>
#include <vector>

namespace StockListData {

namespace {

int sizeCount()
{
    return qBound(1, gSettings.OptSizeWidth, 20);
}

// A subtree of at most this many warehouses is bound by its codes; on
// PostgreSQL up to kBoundWarehousesServer, whatever its rows.
constexpr int kBoundWarehouses = 50;
constexpr int kBoundWarehousesServer = 500;
// Warehouses asked for that are at most this share of all (1 / n) hold few
// of the book's rows: their totals read them from the warehouses.
constexpr int kFewWarehousesShare = 20;
// Up to this many stock rows the list reads them from the warehouses and
// sorts them; past it the first screen comes sooner by walking the goods in
// code order (a screen lies within the first goods), whatever the share.
constexpr int kSortedRows = 3000;

// The warehouse condition of the list and what it tells of the rows.
struct WarehouseCondition {
    SqlCondition where;
    // Every row of the condition is in a warehouse that exists.
    bool known = false;
    // The warehouses are a small share of all: their totals are read from
    // the warehouses, not by walking every goods.
    bool few = false;
    // The warehouses hold more rows than a sort of them costs against the
    // walk through the goods.
    bool manyRows = false;
};

// True when the stock rows the condition on Stock and the joined warehouse
// takes are more than kSortedRows; counted no further.
bool holdsManyRows(const SqlCondition& where)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Stock JOIN Locate ON Locate.LocateID = "
                                       "Stock.LocateID WHERE %1%2) AS r")
                            .arg(where.sql, RequireSession().dialect().limit(kSortedRows + 1));
    return SQLFirstValue(sql, where.params).toLongLong() > kSortedRows;
}

// The warehouses of id's subtree. Few warehouses are bound by their codes:
// PostgreSQL then estimates each warehouse's rows as it does for one
// warehouse (it multiplies a range's and a LIKE's shares, and took 500
// warehouses for 3, a subtree of 50 for one), and walking the goods it
// checks each stock row against the codes by a hash rather than a probe of
// its warehouse. SQLite, walking the goods, would probe each goods once per
// bound code: many rows are asked of it by the joined warehouse row's tree
// range alone where the range holds exactly the subtree (tree codes are
// serials), and so are many warehouses on both. A code whose row has gone
// keeps the rows stored under it.
WarehouseCondition warehouseSubtree(const QString& id)
{
    const QString treeId =
        LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), id, QStringLiteral("TreeID")).trimmed();
    if (treeId.isEmpty())
        return {SqlCondition(QStringLiteral("Stock.LocateID = ?"), {id})};
    const SqlParams range = PrefixRangeParams(treeId);
    const SqlParams bounds = range.mid(0, 2);
    // All warehouses, those in the range and those of the subtree; the two
    // last by the tree's index, not a compare of every warehouse's code.
    QStringList counts{QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT (SELECT COUNT(*) FROM Locate), (SELECT COUNT(*) FROM Locate WHERE TreeID >= ? "
                                  "AND TreeID < ?), (SELECT COUNT(*) FROM Locate WHERE %1)")
                       .arg(PrefixRangeCondition(QStringLiteral("TreeID"))),
                   bounds + range, counts);
    const qint64 all = counts[0].toLongLong(), inRange = counts[1].toLongLong(), subtree = counts[2].toLongLong();
    WarehouseCondition c;
    c.known = true;
    c.few = subtree * kFewWarehousesShare <= all;
    const SqlCondition byTree = inRange == subtree
                                    ? SqlCondition(QStringLiteral("Locate.TreeID >= ? AND Locate.TreeID < ?"), bounds)
                                    : SqlCondition(PrefixRangeCondition(QStringLiteral("Locate.TreeID")), range);
    c.manyRows = holdsManyRows(byTree);
    const bool server = RequireSession().isPostgres();
    if ((c.manyRows && !server) || subtree > (server ? kBoundWarehousesServer : kBoundWarehouses)) {
        c.where = byTree;
        return c;
    }
    SqlParams codes;
    ReadPrepared(QStringLiteral("SELECT LocateID FROM Locate WHERE %1 ORDER BY LocateID")
                     .arg(PrefixRangeCondition(QStringLiteral("TreeID"))),
                 range, [&](QSqlQuery& q) {
                     while (q.next())
                         codes << FieldText(q, 0);
                 });
    if (codes.isEmpty() || codes.size() > (server ? kBoundWarehousesServer : kBoundWarehouses))
        return {TreeTable::SubtreeConditionOfTree(QStringLiteral("Locate"), QStringLiteral("LocateID"), id, treeId,
                                                  QStringLiteral("Stock.LocateID"))};
    QStringList marks;
    for (qsizetype i = 0; i < codes.size(); ++i)
        marks << QStringLiteral("?");
    c.where = SqlCondition(QStringLiteral("Stock.LocateID IN (%1)").arg(marks.join(QStringLiteral(", "))), codes);
    return c;
}

// A warehouse typed into the bar: a name or a code takes the warehouse and
// everything below it in the tree; other text is a code prefix.
WarehouseCondition locateCondition(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    QString id = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("Name"), text, QStringLiteral("LocateID"))
                     .trimmed();
    if (id.isEmpty() && KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), text))
        id = text;
    if (!id.isEmpty() && id != QLatin1String("1"))
        return warehouseSubtree(id);
    if (!id.isEmpty())
        return {};
    return {LikeCondition(QStringLiteral("Stock.LocateID"), LikePrefixPattern(text))};
}

} // namespace

// ---- the list

ListSqlParts ListParts(const ListFilter& f, const ScopeOwner& owner)
{
    const int n = sizeCount();
    QString select = QStringLiteral(
        "SELECT Stock.ID AS ID, Stock.Cost AS Cost, MMF.MatID AS MatID, MMF.Code AS Code, MMF.Name AS Name,"
        " MMF.Unit AS Unit, Stock.PackModel AS PackModel, MMF.LocateID AS LocateIDMMF, Stock.LocateID AS LocateID,"
        " Locate.Name AS LocateNM, Stock.Model AS Model, Stock.Model1 AS Model1, Stock.Model2 AS Model2,"
        " Stock.Model3 AS Model3, Stock.SOID AS SOID, MMF.PYDM AS PYDM, ROUND(Stock.CostPrice, 4) AS CostPrice,"
        " Stock.Price1 AS Price1, Stock.Price2 AS Price2, ROUND(Stock.Qty, 2) AS Qty, Stock.PackQty AS PackQty,"
        " MMF.RetailPrice AS RetailPrice, ROUND(MMF.RetailPrice * Stock.Qty, 4) AS RetailTotal,"
        " MMF.QuotePrice AS QuotePrice, ROUND(MMF.QuotePrice * Stock.Qty, 4) AS QuoteTotal,"
        // The margin against the tag price in per cent; none without a tag total.
        " CASE WHEN COALESCE(MMF.QuotePrice * Stock.Qty, 0) = 0 THEN NULL"
        " ELSE ROUND((MMF.QuotePrice * Stock.Qty - COALESCE(Stock.CostPrice, 0) * Stock.Qty) * 100"
        " / (MMF.QuotePrice * Stock.Qty), 2) END AS Rate,"
        " MMF.MaxStock AS MaxStock, MMF.SafeStock AS SafeStock, ROUND(Stock.CostPrice * Stock.Qty, 2) AS CostTotal,"
        " Stock.InDate AS BeginDate, Series.Name AS SeriesNM, MMF.SeriesID AS SeriesID, MMF.Property1 AS Property1,"
        " MMF.Property2 AS Property2, MMF.Property3 AS Property3, MMF.KCode AS KCode, MMF.BandType AS BandType,"
        " MMF.ProductArea AS ProductArea, MMF.ProductLevel AS ProductLevel, MMF.Provider AS Provider,"
        " MMF.Designer AS Designer, MMF.BarCode AS BarCode, 0 AS QtyInRoad, 0 AS QtyOutRoad,"
        " mmfsize.SizeIndex AS SizeIndex");
    for (int i = 1; i <= n; ++i)
        select += QStringLiteral(", Stock.Size%1 AS size%1").arg(i);
    select += QStringLiteral(
        ", CASE WHEN COALESCE(MMF.QuotePrice, 0) = 0 THEN 0"
        " ELSE ROUND(MMF.RetailPrice * 100 / MMF.QuotePrice, 2) END AS DisCount,"
        " MMF.SaleQtyRate AS SaleQtyRate, '' AS UsedQty, '' AS UsedPackQty");
    for (int i = 1; i <= n; ++i)
        select += QStringLiteral(", '' AS UsedSize%1").arg(i);
    select += QStringLiteral(", Stock.Locate1 AS Locate1");
    const QString joined = QStringLiteral(
        " LEFT JOIN Locate ON Locate.LocateID = Stock.LocateID"
        " LEFT JOIN Series ON Series.SeriesID = MMF.SeriesID"
        " LEFT JOIN mmfsize ON mmfsize.MatID = MMF.MatID");

    // Disabled goods never show. Written without COALESCE, so that the
    // server can estimate it.
    SqlCondition where(QStringLiteral("MMF.MatID = Stock.MatID AND (MMF.State IS NULL OR MMF.State <> ?)"), {Disabled});
    if (f.HideZero)
        where = where && SqlCondition(QStringLiteral("Stock.Qty <> 0"));
    // The warehouse asked for comes before the ones the user may see: SQLite
    // probes each goods' rows by the first list of warehouses it meets, and
    // a super user may see every warehouse.
    const WarehouseCondition locate = locateCondition(f.Locate);
    const bool warehousesKnown = locate.known;
    where = where && locate.where;
    // Ticked with nothing chosen lists nothing.
    if (f.ChosenLocates)
        where = where && LocateScope::ScopeCondition(QStringLiteral("Stock.LocateID"), ScopeKey, owner);
    // A super user sees every warehouse there is: the joined warehouse row
    // says so (an IN over the whole table would have SQLite probe each goods'
    // rows once per warehouse), unless the warehouses asked for were read
    // from the table already; the join unused then costs nothing to a total.
    if (!gLogin.VisibleLocatesSql.isEmpty() && !(gLogin.IsSuperUser && warehousesKnown))
        where = where && (gLogin.IsSuperUser ? SqlCondition(QStringLiteral("Locate.LocateID IS NOT NULL"))
                                             : SqlCondition(QStringLiteral("Stock.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                                            gLogin.VisibleLocatesSql.params));
    const QString code = f.Code.trimmed();
    if (!code.isEmpty())
        where = where && (LikeAnyCondition({QStringLiteral("MMF.Code"), QStringLiteral("MMF.BarCode")},
                                           LikePrefixPattern(code)) ||
                          LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)));

    ListSqlParts parts;
    // Goods first: SQLite then walks the goods in code order and sorts only
    // each goods' rows, so the first screen comes without sorting the whole
    // book. The rows of warehouses that hold few are read from the
    // warehouses and sorted: a walk through every goods would find a screen
    // of them late. Past that the list walks the goods, on PostgreSQL too,
    // whose cursor would otherwise be planned for a tenth of the rows and
    // sort thousands before the first; the totals and prints read the rows
    // of few warehouses from the warehouses.
    const QString goodsFirst = QStringLiteral(" FROM MMF CROSS JOIN Stock");
    const QString stockFirst = QStringLiteral(" FROM Stock CROSS JOIN MMF");
    QString from = goodsFirst;
    if (locate.known && !locate.manyRows) {
        from = stockFirst;
    } else if (locate.known) {
        parts.FirstPagePlan = true;
        if (locate.few)
            parts.WholeSelectSql = select + stockFirst + joined;
    }
    parts.SelectSql = select + from + joined;
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("ORDER BY MMF.Code, Stock.Model, Stock.LocateID, Stock.InDate, Stock.Editdate");
    return parts;
}

bool IsZeroBlankColumn(const QString& field)
{
    const QString upper = field.toUpper();
    return upper.contains(QLatin1String("SIZE")) || upper.contains(QLatin1String("QTY"));
}

QString ZeroBlankText(const QString& field, const QVariant& value, const QString& shown)
{
    if (!IsZeroBlankColumn(field) || value.isNull())
        return shown;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return shown;
    bool number = false;
    text.toDouble(&number);
    if (number && Money::fromString(text).isZero())
        return QString();
    return shown;
}

// ---- the conditions dialog

const QStringList& QtyOperators()
{
    static const QStringList ops{QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral("<"),  QStringLiteral("<>"),
                                 QStringLiteral("="),  Between};
    return ops;
}

namespace {

bool compareOpOf(const QString& op, CompareOp& out)
{
    static const QList<QPair<QString, CompareOp>> ops{
        {QStringLiteral(">"), CompareOp::Greater},  {QStringLiteral(">="), CompareOp::GreaterEqual},
        {QStringLiteral("<"), CompareOp::Less},     {QStringLiteral("<="), CompareOp::LessEqual},
        {QStringLiteral("<>"), CompareOp::NotEqual}, {QStringLiteral("="), CompareOp::Equal}};
    for (const auto& [text, value] : ops)
        if (text == op) {
            out = value;
            return true;
        }
    return false;
}

} // namespace

SqlCondition FindCondition(const FindInput& in)
{
    FindConditionBuilder b;
    const QString code = in.Code.trimmed();
    if (!code.isEmpty())
        b.addCondition(LikeCondition(QStringLiteral("MMF.Code"), LikePrefixPattern(code)) ||
                       LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)) ||
                       SqlCondition(QStringLiteral("MMF.BarCode = ?"), {code}));
    b.addContains(QStringLiteral("MMF.Name"), in.Name);
    // A category or warehouse takes in its subtree by the tree, whatever the codes.
    b.addCondition(TreeTable::SubtreeCondition(QStringLiteral("Series"), QStringLiteral("SeriesID"), in.SeriesID,
                                               QStringLiteral("MMF.SeriesID")));
    b.addCondition(TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), in.LocateID,
                                               QStringLiteral("Stock.LocateID")));
    b.addStartsWith(QStringLiteral("Stock.Locate1"), in.Locate1)
        .addContains(QStringLiteral("MMF.Model"), in.Model)
        .addContains(QStringLiteral("MMF.Model1"), in.Model1)
        .addContains(QStringLiteral("MMF.Model2"), in.Model2)
        .addContains(QStringLiteral("MMF.Model3"), in.Model3)
        .addContains(QStringLiteral("MMF.Property1"), in.Property1)
        .addContains(QStringLiteral("MMF.BandType"), in.BandType)
        .addContains(QStringLiteral("MMF.Designer"), in.Designer)
        .addContains(QStringLiteral("MMF.Provider"), in.Provider)
        .addContains(QStringLiteral("Stock.SOID"), in.SoID);

    // The operator only from the list, the bounds only when they are numbers.
    const QString op = in.QtyOperator.trimmed();
    const QString from = in.QtyFrom.trimmed();
    const QString to = in.QtyTo.trimmed();
    CompareOp cmp;
    if (op == Between) {
        if (!NumberBindValue(from).isNull() && !NumberBindValue(to).isNull()) {
            b.addNumber(QStringLiteral("Stock.Qty"), CompareOp::GreaterEqual, from);
            b.addNumber(QStringLiteral("Stock.Qty"), CompareOp::LessEqual, to);
        }
    } else if (compareOpOf(op, cmp)) {
        b.addNumber(QStringLiteral("Stock.Qty"), cmp, from);
    }

    if (in.Alarm == StockAlarm::BelowSafety)
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(Stock.Qty, 0) < MMF.SafeStock")));
    else if (in.Alarm == StockAlarm::AboveMaximum)
        b.addCondition(SqlCondition(QStringLiteral("COALESCE(Stock.Qty, 0) > MMF.MaxStock")));

    if (in.Unsold) {
        const SqlCondition days = BillSql::DateRange(QStringLiteral("MatOut.FillDate"), in.UnsoldFrom, in.UnsoldTo);
        QString sold = QStringLiteral("SELECT 1 FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID"
                                      " JOIN MMF sold ON sold.MatID = MatOutList.MatID"
                                      " WHERE sold.Code = MMF.Code AND MatOutList.Qty > 0");
        if (!days.isEmpty())
            sold += QStringLiteral(" AND ") + days.sql;
        b.addCondition(SqlCondition(QStringLiteral("NOT EXISTS (") + sold + QLatin1Char(')'), days.params));
    }
    return b.result();
}

// ---- maintenance of the stock book

bool IsAllDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

Money PackQtyOf(const QString& model3, const Money& qty)
{
    const QString code = model3.trimmed();
    if (code.isEmpty() || !IsAllDigits(code))
        return Money();
    int64_t pieces = 0;
    for (const QChar c : code)
        pieces += c.unicode() - '0';
    if (pieces == 0)
        return Money();
    // Whole packs, truncated toward zero as integer division does.
    return Money::fromInt(qty.units() / (pieces * Money::Scale));
}

bool RefusedUnlessAdmin(const QString& refusal)
{
    if (gLogin.IsSuperUser)
        return false;
    ShowMsgBox(refusal, MB_OK | MB_ICONWARNING);
    return true;
}

namespace {

// Rows written by one run of the update statement; the last batch repeats
// its last row, so that every batch runs the one prepared statement.
constexpr int kPackBatch = 500;

struct PackChange {
    qint64 id;
    Money packs;
};

} // namespace

bool UpdatePackQty(const QString& caption, qint64* changed)
{
    if (changed)
        *changed = 0;
    if (RefusedUnlessAdmin(PackQtyRefusal))
        return false;
    try {
        DbTransaction trans;
        if (!trans.started())
            return false;
        WriteSysEventLog(caption, QStringLiteral("更新库存件数"), QString(), QStringLiteral("按照配码新计算件数"));
        // One read of the whole book; only rows whose count changes are written.
        std::vector<PackChange> changes;
        {
            RowStream rows;
            if (!rows.start(QStringLiteral("SELECT ID, Model3, Qty, PackQty FROM Stock"), {}))
                return false;
            while (rows.read(RowStream::MinFetch * 16, [&](const QSqlQuery& q) {
                const Money packs = PackQtyOf(q.value(1).toString(), Money::fromVariant(q.value(2)));
                if (q.value(3).isNull() || Money::fromVariant(q.value(3)) != packs)
                    changes.push_back({q.value(0).toLongLong(), packs});
            }) > 0) {
            }
        }
        if (!changes.empty()) {
            QString values;
            for (int i = 0; i < kPackBatch; ++i)
                values += (i ? QStringLiteral(", ") : QString()) +
                          QStringLiteral("(CAST(? AS BIGINT), CAST(? AS NUMERIC(19,4)))");
            SqlStatement update(QStringLiteral("UPDATE Stock SET PackQty = v.column2 FROM (VALUES ") + values +
                                QStringLiteral(") AS v WHERE Stock.ID = v.column1"));
            for (size_t first = 0; first < changes.size(); first += kPackBatch) {
                SqlParams params;
                params.reserve(2 * kPackBatch);
                for (size_t i = 0; i < size_t(kPackBatch); ++i) {
                    const PackChange& c = changes[std::min(first + i, changes.size() - 1)];
                    params << c.id << c.packs.toString(4);
                }
                update.exec(params);
            }
        }
        if (!trans.commit())
            return false;
        if (changed)
            *changed = qint64(changes.size());
        return true;
    } catch (const SqlError&) {
        return false; // told by the SQL services; the unit rolled back
    }
}

bool ClearNegativePackCodes()
{
    if (RefusedUnlessAdmin(ClearRefusal))
        return false;
    try {
        return ExecuteSQL(QStringLiteral("UPDATE Stock SET Model3 = '' WHERE Qty < 0"));
    } catch (const SqlError&) {
        return false;
    }
}

// ---- print

RptTemplate PrintTemplate()
{
    RptBand title = RptTitleBand(Caption, 190);
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Rows"), 6, PrintDataset);
    RptAddTableColumns(header, rows,
                       {{QStringLiteral("货号"), QStringLiteral("[Code]"), 26, false},
                        {QStringLiteral("品名"), QStringLiteral("[Name]"), 36, false},
                        {QStringLiteral("颜色"), QStringLiteral("[Model]"), 16, false},
                        {QStringLiteral("仓库"), QStringLiteral("[LocateNM]"), 26, false},
                        {QStringLiteral("数量"), QStringLiteral("[Qty|0]"), 18, true},
                        {QStringLiteral("零售价"), QStringLiteral("[RetailPrice|2]"), 20, true},
                        {QStringLiteral("零售金额"), QStringLiteral("[RetailTotal|2]"), 24, true},
                        {QStringLiteral("吊牌金额"), QStringLiteral("[QuoteTotal|2]"), 24, true}},
                       QStringLiteral("Head"), QStringLiteral("Cell"));
    // The four memos the window fills from the totals when it prints.
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 14);
    summary.objects << RptTextObject(QStringLiteral("QtyCaption"), QStringLiteral("合计数量："), {0, 1, 24, 6})
                    << RptTextObject(QStringLiteral("MEMOQtyTotal"), QString(), {24, 1, 26, 6})
                    << RptTextObject(QStringLiteral("RetailCaption"), QStringLiteral("零售金额："), {52, 1, 24, 6})
                    << RptTextObject(QStringLiteral("MemoTotalRetail"), QString(), {76, 1, 36, 6})
                    << RptTextObject(QStringLiteral("QuoteCaption"), QStringLiteral("吊牌金额："), {114, 1, 24, 6})
                    << RptTextObject(QStringLiteral("MemoTotalQuote"), QString(), {138, 1, 52, 6})
                    << RptTextObject(QStringLiteral("BigCaption"), QStringLiteral("金额大写："), {0, 8, 24, 6})
                    << RptTextObject(QStringLiteral("MEMOBigTotal"), QString(), {24, 8, 166, 6});
    return RptOnePageTemplate(Caption, {title, header, rows, summary, RptPageNumberFooter()});
}

PriceKinds FieldKinds()
{
    return {{PriceKind::Cost, {"Cost", "CostPrice", "CostTotal", "Rate"}},
            {PriceKind::Price, {"Price1"}},
            {PriceKind::Retail, {"Price2", "RetailPrice", "RetailTotal", "DisCount"}},
            {PriceKind::Quote, {"QuotePrice", "QuoteTotal"}}};
}

RptDatasetPtr PrintRows(const ListFilter& filter)
{
    auto rows = std::make_shared<RptQueryDataset>();
    rows->setPriceKinds(FieldKinds());
    // Every row is read: in the order that reads them all quickest.
    ListSqlParts parts = ListParts(filter);
    if (!parts.WholeSelectSql.isEmpty())
        parts.SelectSql = parts.WholeSelectSql;
    const SqlCondition statement = parts.Assemble();
    return rows->open(statement.sql, statement.params) ? rows : nullptr;
}

// ---- delivered rows

QList<DeliveredRow> DeliveredRows()
{
    auto shown = [](const char* name, const char* title, bool right = false, bool total = false) {
        return FormStyle::Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total);
    };
    auto hidden = [](const char* name, const char* title, bool right = false, bool total = false) {
        return FormStyle::Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total, false);
    };
    QList<LayoutField> fields{hidden("ID", "序号"),          hidden("Cost", "成本", true),
                              hidden("MatID", "货品编号"),   shown("Code", "货号"),
                              shown("Name", "品名"),         shown("Unit", "单位"),
                              hidden("PackModel", "每箱件数", true), hidden("LocateIDMMF", "默认仓库"),
                              shown("LocateID", "仓库编号"), shown("LocateNM", "仓库名称"),
                              shown("Model", "颜色"),        hidden("Model1", "属性1"),
                              hidden("Model2", "属性2"),     hidden("Model3", "配码"),
                              // Shown or hidden by the option of stock by sales order.
                              shown("SOID", "销售订单"),     hidden("PYDM", "拼音码"),
                              shown("CostPrice", "成本价", true), hidden("Price1", "价格1", true),
                              hidden("Price2", "价格2", true), shown("Qty", "数量", true, true),
                              hidden("PackQty", "件数", true, true), shown("RetailPrice", "零售价", true),
                              shown("RetailTotal", "零售金额", true, true), shown("QuotePrice", "吊牌价", true),
                              shown("QuoteTotal", "吊牌金额", true, true), hidden("Rate", "毛利率", true),
                              hidden("MaxStock", "最高库存", true), hidden("SafeStock", "最低库存", true),
                              shown("CostTotal", "成本金额", true, true), hidden("BeginDate", "入库日期"),
                              shown("SeriesNM", "类别"),     hidden("SeriesID", "类别编号"),
                              hidden("Property1", "季节"),   hidden("Property2", "属性2"),
                              hidden("Property3", "属性3"),  shown("KCode", "款号"),
                              hidden("BandType", "上货波段"), hidden("ProductArea", "产地"),
                              hidden("ProductLevel", "等级"), hidden("Provider", "生产厂"),
                              hidden("Designer", "设计师"),  hidden("BarCode", "条码"),
                              hidden("QtyInRoad", "在途入库", true), hidden("QtyOutRoad", "在途出库", true),
                              hidden("SizeIndex", "尺码组")};
    for (int i = 1; i <= 20; ++i)
        fields << FormStyle::Field(QStringLiteral("size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true, i <= 10);
    fields << hidden("DisCount", "折扣%", true) << hidden("SaleQtyRate", "销售比率", true)
           << hidden("UsedQty", "可用数", true) << hidden("UsedPackQty", "可用件数", true);
    for (int i = 1; i <= 20; ++i)
        fields << FormStyle::Field(QStringLiteral("UsedSize%1").arg(i), QStringLiteral("可用尺码%1").arg(i), true, false,
                                   false);
    fields << shown("Locate1", "库位");
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ShowOrder = i + 1;
    return {FormStyle::Delivered(LayoutId, fields)};
}

} // namespace StockListData
