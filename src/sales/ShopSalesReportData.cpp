/*
 * Builds the SQL, the print templates and the delivered grid layouts of three reports over POS
 * bills. A ReportFilter goes through posBills, which turns it into bound conditions; VipParts,
 * ProfitParts and TakingsParts add their own columns, joins and grouping, and parts packs the
 * result as ListSqlParts. The column aliases of these statements tie the rest together: the price
 * kinds, the print expressions and the delivered fields refer to them by name, so a renamed alias
 * must be changed in each of those places. Settings and the login's warehouse limit are read from
 * globals when a statement is built. EnsureVipGradeFields is the one function here that writes to
 * the database.
 */
#include "ShopSalesReportData.h"

#include "BillSql.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "Globals.h"
#include "LayoutColumn.h"
#include "ReportMoneySql.h"
#include "ReportTables.h"
#include "SqlServices.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace ShopSalesReportData {

namespace {

using namespace ReportMoneySql;

// A flag counts as set when its column holds exactly this mark; NULL or another text counts as not
// set.
const QString kTick = QStringLiteral("√");
// The inner joins give one row per bill line, so a bill without lines, or a line whose goods
// record is gone, does not appear. Columns of MatOut repeat on each line of the bill. The reports
// append further joins directly to this text.
const QString kFrom = QStringLiteral(
    " FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID JOIN MMF ON MMF.MatID = MatOutList.MatID");

// Gives the number of size columns, held between 1 and 20: a setting of 0 gives 1 and 25 gives 20.
// The upper bound equals the number of size fields in DeliveredRows, so a size column of the
// statement has a delivered field.
int sizeCount()
{
    return qBound(1, gSettings.OptSizeWidth, 20);
}

// The flags are compared bare, not through COALESCE, so that PostgreSQL can
// estimate how many bills pass: a guess of a few dozen bills for a month of
// thousands turns its joins and groupings into per-row look-ups and sorts.
SqlCondition marked(const QString& column)
{
    return SqlCondition(QStringLiteral("%1 = ?").arg(column), {kTick});
}

// NULL <> ? is not true in SQL, so the NULL test is needed to keep bills whose flag was never
// filled. The brackets hold the OR together when the condition is joined to others with AND. The
// column name appears twice but the mark is bound once.
SqlCondition notMarked(const QString& column)
{
    return SqlCondition(QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(column), {kTick});
}

// What all three reports ask of a bill: a POS bill but no supply bill, filled
// within the dates, of a warehouse the user may see, of the shop box's shop
// and its subtree, with a line of the goods box's goods.
SqlCondition posBills(const ReportFilter& f)
{
    // This condition is present whatever the filter holds, so the result is never empty and parts
    // can put WHERE in front of it.
    SqlCondition where = marked(QStringLiteral("MatOut.IsPos")) && notMarked(QStringLiteral("MatOut.IsSupply")) &&
                         BillSql::DateRange(QStringLiteral("MatOut.FillDate"), f.Begin, f.End);
    // An empty VisibleLocatesSql adds no warehouse limit. Otherwise its text follows IN directly,
    // so it has to bring its own brackets, and its parameters travel with it.
    if (!gLogin.VisibleLocatesSql.isEmpty())
        where = where && SqlCondition(QStringLiteral("MatOut.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    where = where && BillSql::LocateNameCondition(f.Locate, QStringLiteral("MatOut.LocateID"));
    // Blanks alone count as no entry. The test is made on the goods of a line, not on the bill, so
    // the other lines of a matching bill stay out of the quantity and amount sums.
    const QString code = f.Code.trimmed();
    if (!code.isEmpty())
        where = where && LikeAnyCondition({QStringLiteral("MMF.Code"), QStringLiteral("MMF.BarCode")},
                                          LikePrefixPattern(code));
    return where;
}

// Packs a statement. selectParams must hold the values for the placeholders in select, in the
// order they stand there, as those of the condition are kept apart and belong to the text after
// it. The tail carries GROUP BY and ORDER BY, and for the takings also the closing brackets of the
// nested queries.
ListSqlParts parts(const QString& select, const QVariantList& selectParams, const SqlCondition& where,
                   const QString& tail)
{
    ListSqlParts p;
    p.SelectSql = select;
    p.SelectParams = selectParams;
    p.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    p.WhereSql = p.BaseWhere;
    p.TailSql = tail;
    return p;
}

// A column name cannot be bound as a parameter, so text that becomes part of one is limited to
// ASCII letters, digits and the underscore. Empty text fails, because at least one character is
// required.
bool plainIdentifier(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(text).hasMatch();
}

} // namespace

// ---- member-card sales

Money PointsUnit()
{
    // The unit is a divisor in VipParts, so a zero or negative setting is replaced by 1.
    return gSettings.OptConsumeUnit > Money() ? gSettings.OptConsumeUnit : Money::fromInt(1);
}

// Groups the lines by customer. The customer's own fields are wrapped in MAX because the grouping
// is by CustomerID alone; within a group they have one value. The LEFT JOIN keeps bills whose
// customer has no record, which then show empty names and the state 在用.
ListSqlParts VipParts(const ReportFilter& f)
{
    const QString total = SumWorking(QStringLiteral("MatOutList.Total"));
    // The unit, bound once, joins as a one-row table.
    const QString unit = QStringLiteral("MAX(PointUnit.Unit)");
    // With whole points, a further point is earned once the remainder reaches 0.9 of the unit. For
    // a unit of 100, a total of 290 gives (2900 - 400) / 1000 = 2.5, rounded to 3, while 289 gives
    // 2.49 and so 2. The factor 10 keeps the 0.4 out of the SQL as a decimal. Without the setting
    // the plain quotient is kept to four places: 250 gives 2.5.
    const QString points =
        gSettings.OptConsumePoint
            // (total − 0.4 × unit) / unit, rounded to a whole point.
            ? Quotient(QStringLiteral("(%1) * 10 - 4 * %2").arg(total, unit), QStringLiteral("10 * %1").arg(unit), 0)
            : Quotient(total, unit, 4);
    const QString select =
        QStringLiteral("SELECT MatOut.CustomerID AS CustomerID, MAX(Customer.Name) AS CustomerNM,"
                       " MAX(Customer.VipNumber) AS VipNumber, MAX(Customer.State) AS State,"
                       " MAX(Customer.VIPGrade) AS VipGrade,"
                       " CASE WHEN COALESCE(MAX(Customer.IsInvalid), 0) = 1 THEN '已冻结' ELSE '在用' END AS InValid,"
                       " %1 AS ConsumeTotal, %2 AS Total, %3 AS Qty, COUNT(MatOut.MatIOID) AS Count")
            .arg(points, Value(total), Value(SumWorking(QStringLiteral("MatOutList.Qty")))) +
        kFrom +
        QStringLiteral(" LEFT JOIN Customer ON Customer.CustomerID = MatOut.CustomerID CROSS JOIN (SELECT %1 AS Unit) PointUnit")
            .arg(BoundWorking());
    // Bills without a customer are kept by the NULL test and fall into one group of their own; a
    // bare <> would drop them.
    const SqlCondition where = posBills(f) && notMarked(QStringLiteral("MatOut.IsNotSale")) &&
                               SqlCondition(QStringLiteral("(MatOut.CustomerID IS NULL OR MatOut.CustomerID <> ?)"),
                                            {QStringLiteral("000")});
    // The unit's placeholder stands in the FROM part, ahead of WHERE, so its value is passed with
    // the select parameters and comes before those of the filter.
    return parts(select, {BoundWorkingValue(PointsUnit())}, where,
                 QStringLiteral("GROUP BY MatOut.CustomerID ORDER BY MatOut.CustomerID"));
}

// Looks for each field before inserting it, so a second call adds nothing. The result tells
// whether the layout changed, not whether the fields are there: it is false when both existed
// already.
bool EnsureVipGradeFields()
{
    auto has = [](const char* field) {
        return SQLHasRows(QStringLiteral("SELECT FieldNM FROM FormStyle WHERE FrmID = ? AND FieldNM = ?"),
                          {VipLayoutId, QString::fromLatin1(field)});
    };
    // Both fields are inserted as visible with ShowOrder 6, the same place that DeliveredRows
    // gives to Total, the sixth field of the member layout.
    const QString insert =
        QStringLiteral("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, Visible, ShowOrder) VALUES (?, ?, ?, 1, 6)");
    // The look-ups, the inserts and the caption change belong to one transaction, so State and
    // VipGrade are committed together.
    DbTransaction unit;
    bool added = false;
    if (!has("State")) {
        ExecuteSQL(insert, {VipLayoutId, QStringLiteral("State"), QStringLiteral("状态")});
        added = true;
    }
    // Adding the grade also renames State to 当前状态, whether State was inserted just above or was in
    // the layout before.
    if (!has("VipGrade")) {
        ExecuteSQL(insert, {VipLayoutId, QStringLiteral("VipGrade"), QStringLiteral("等级")});
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET FieldDes = ? WHERE FrmID = ? AND FieldNM = ?"),
                   {QStringLiteral("当前状态"), VipLayoutId, QStringLiteral("State")});
        added = true;
    }
    // The commit stands first so that it runs even when nothing was added; with the operands
    // swapped, the short circuit would skip it.
    return unit.commit() && added;
}

PriceKinds VipFieldKinds()
{
    return {{PriceKind::Price, {"Total"}}};
}

// ---- goods sales profit

PriceKinds ProfitFieldKinds()
{
    // Starts from the kinds shared by bill lines and adds the columns that this report makes
    // itself.
    return BillLinePriceKinds()
        .add(PriceKind::Price, {"QuoteTotal1"})
        .add(PriceKind::Profit, {"Profit"})
        .add(PriceKind::ProfitRate, {"ProfitRate"});
}

// Groups by goods record and works on unrounded sums; rounding happens where a column is put out.
// For quantity 4, total 300, cost 200 and a tag value of 400, the price is 75, the cost price 50,
// the allowance QuoteTotal1 100 and the profit 100.
ListSqlParts ProfitParts(const ReportFilter& f)
{
    const QString qty = SumWorking(QStringLiteral("MatOutList.Qty"));
    const QString total = SumWorking(QStringLiteral("MatOutList.Total"));
    const QString cost = SumWorking(QStringLiteral("MatOutList.CostTotal"));
    // The rows are per goods, not per warehouse, so for goods sold in several warehouses LocateID
    // shows just the greatest of their codes.
    QString select = QStringLiteral("SELECT MAX(MatOutList.LocateID) AS LocateID, MAX(Series.Name) AS SeriesNM");
    select += BillSql::GroupedColumns(QStringLiteral("MMF"), {"Code", "KCode", "PYDM", "Name", "Model", "Model1"});
    // Sales and returns can cancel out to a quantity of 0, and the CASE gives 0 for both average
    // prices instead of dividing by it. The first arg call fills %1 to %8 and the second fills the
    // remaining %9, so a new placeholder must keep to that split.
    select += QStringLiteral(
                  ", %1 AS Qty, MAX(MMF.Unit) AS Unit, %2 AS Total, CASE WHEN %3 = 0 THEN 0 ELSE %4 END AS Price,"
                  " MAX(MMF.QuotePrice) AS QuotePrice, MAX(MMF.RetailPrice) AS RetailPrice, %5 AS RetailTotal,"
                  " %6 AS QuoteTotal1, CASE WHEN %3 = 0 THEN 0 ELSE %7 END AS CostPrice, %8 AS CostTotal,"
                  " %9 AS Profit")
                  .arg(Value(qty), Value(total), qty, Quotient(total, qty, 4),
                       Product(Working(QStringLiteral("MAX(MMF.RetailPrice)")), qty, 4),
                       Value(QStringLiteral("%1 - %2").arg(SumWorking(QStringLiteral("MatOutList.QuoteTotal")), total)),
                       Quotient(cost, qty, 4), Value(cost))
                  .arg(Value(RoundWorking(QStringLiteral("%1 - %2").arg(total, cost), 2)));
    select += QStringLiteral(", %1 AS ProfitRate").arg(ProfitRate(total, cost));
    // The statement has just as many size columns as the setting asks for, named Size1, Size2 and
    // so on to match the delivered fields.
    for (int i = 1; i <= sizeCount(); ++i)
        select += QStringLiteral(", %1 AS Size%2").arg(Value(SumWorking(QStringLiteral("MatOutList.Size%1").arg(i)))).arg(i);
    // An inner join: goods whose SeriesID meets no category row are left out of the report.
    select += kFrom + QStringLiteral(" JOIN Series ON Series.SeriesID = MMF.SeriesID");
    const SqlCondition where = posBills(f) && notMarked(QStringLiteral("MatOut.IsNotSale"));
    return parts(select, {}, where, QStringLiteral("GROUP BY MMF.MatID ORDER BY MAX(MMF.Code)"));
}

// ---- shop takings

PriceKinds TakingsFieldKinds()
{
    return {{PriceKind::Price, {"Total", "DiscountTotal", "PayTotal"}}};
}

// A pay type left out here gets no column, and its money is also missing from PayTotal, because
// TakingsParts adds up the list it is given. The stored card payments are the exception, as they
// are counted by name.
QList<PayTypeColumn> PayTypes()
{
    QList<PayTypeColumn> out;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT PayTypeID, PayType FROM PayType ORDER BY PayTypeID"));
    while (q.next()) {
        const PayTypeColumn c{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        // The code becomes part of a column name.
        if (plainIdentifier(c.id))
            out << c;
    }
    return out;
}

// Builds three nested queries. The inner one makes a row per bill with its line sums and its
// payments, the middle one adds PayTotal from the inner aliases, and the outer one sums per date.
// The comparisons of voucher, amount and payment must be made per bill, before the dates are
// summed; otherwise one bill's surplus voucher would be offset by another bill's amount.
// DiscountTotal is the tag value less the amount sold: two pieces tagged 100 and sold for 150
// together give 50.
ListSqlParts TakingsParts(const ReportFilter& f, const QList<PayTypeColumn>& payTypes)
{
    const QString card = QStringLiteral("储值卡");
    // Holds the values in the order of their placeholders: first one name for each call of paid,
    // then the dates of the payments query.
    QVariantList params;
    // The payments of the period's bills, one row per bill with a sum per
    // kind, read in one pass; a line of the bill meets its bill's row, so the
    // bill's sum is the greatest of its lines'. A kind not paid: 0.
    QString payments = QStringLiteral("SELECT Pay.MatIOID AS MatIOID");
    int kinds = 0;
    // Each call adds a bound name and a column KindN to the payments query and returns the
    // expression that reads this column per bill. The calls must come before payments gets its
    // FROM part. MAX is needed because the bill's payment row repeats on its lines: 100 paid on a
    // bill of three lines would become 300 with SUM. The value compared with PayTypeID is the pay
    // type's name, as the payment rows hold that.
    auto paid = [&](const QString& name) {
        params << name;
        const QString column = QStringLiteral("Kind%1").arg(++kinds);
        payments += QStringLiteral(", %1 AS %2")
                        .arg(SumWorking(QStringLiteral("CASE WHEN Pay.PayTypeID = ? THEN Pay.Total END")), column);
        return QStringLiteral("COALESCE(MAX(Paid.%1), 0)").arg(column);
    };
    // Per bill; the payment columns under names of their own, as a pay
    // type's column may be named like a fixed one.
    QString inner = QStringLiteral("SELECT MAX(MatOut.FillDate) AS FillDate, %1 AS Qty, %2 AS Total, %3 - %2 AS DiscountTotal")
                        .arg(SumWorking(QStringLiteral("MatOutList.Qty")), SumWorking(QStringLiteral("MatOutList.Total")),
                             SumOfProducts(Working(QStringLiteral("MatOutList.Qty")), Working(QStringLiteral("MMF.QuotePrice"))));
    inner += QStringLiteral(", %1 AS VoucherPaid").arg(paid(QStringLiteral("现金券")));
    inner += QStringLiteral(", %1 AS CardPaid").arg(paid(card));
    inner += QStringLiteral(", %1 AS ChangeGiven").arg(paid(QStringLiteral("找赎")));
    QString middle = QStringLiteral("SELECT FillDate, Qty, Total, DiscountTotal, VoucherPaid, CardPaid, ChangeGiven");
    // The sum starts with the stored card payments, so they count even when the list passed in has
    // no card type.
    QString payTotal = QStringLiteral("CardPaid");

    // Rounds once, after summing, to two places.
    auto sum2 = [](const QString& expr) { return Value(RoundWorking(QStringLiteral("SUM(%1)").arg(expr), 2)); };
    // The result columns: those named here, then one per pay type.
    const QStringList fixed{QStringLiteral("PayTotal"), QStringLiteral("PayTotalCashPaper"),
                            QStringLiteral("PayTotalMemoryCard"), QStringLiteral("PayTotalPayBack")};
    // Collected in the loop and appended after the fixed columns, so the pay type columns follow
    // them in the result.
    QString outerMethods;
    for (int i = 0; i < payTypes.size(); ++i) {
        const PayTypeColumn& p = payTypes[i];
        // Named by position, so two pay types cannot clash inside the nested queries whatever
        // their codes are. The third type with the code 000 is read as Paid3 and put out as
        // PayTotal000.
        const QString own = QStringLiteral("Paid%1").arg(i + 1);
        inner += QStringLiteral(", %1 AS %2").arg(paid(p.name), own);
        middle += QStringLiteral(", ") + own;
        // Card payments are in CardPaid already.
        if (p.name.compare(card, Qt::CaseInsensitive) != 0)
            payTotal += QStringLiteral(" + ") + own;
        // A column named like a fixed one (the delivered voucher and card pay
        // types) would sum the same rows under the same name.
        const QString column = QStringLiteral("PayTotal") + p.id;
        // Compared without regard to case, as SQL takes unquoted column names that way. A code
        // CashPaper would give PayTotalCashPaper a second time, so no column is added; its money
        // has already gone into PayTotal.
        if (!fixed.contains(column, Qt::CaseInsensitive))
            outerMethods += QStringLiteral(", %1 AS %2").arg(sum2(own), column);
    }
    // PayTotal has a query level of its own because a select list cannot refer to aliases that it
    // defines itself.
    middle += QStringLiteral(", %1 AS PayTotal").arg(payTotal);

    // A voucher above the amount: the surplus is kept, and the change given is
    // what was paid beyond the voucher.
    const QString voucherOver = QStringLiteral("VoucherPaid <> 0 AND VoucherPaid > Total");
    QString outer = QStringLiteral("SELECT FillDate, %1 AS Qty, %2 AS Total, %3 AS DiscountTotal,"
                                   " %4 AS PayTotalCashPaper, %5 AS PayTotalMemoryCard, %6 AS PayTotal,"
                                   " %7 AS PayTotalPayBack")
                        .arg(Value(QStringLiteral("SUM(Qty)")), sum2(QStringLiteral("Total")),
                             sum2(QStringLiteral("DiscountTotal")), sum2(QStringLiteral("VoucherPaid")),
                             sum2(QStringLiteral("CardPaid")), sum2(QStringLiteral("PayTotal")),
                             sum2(QStringLiteral("ChangeGiven")));
    outer += QStringLiteral(", %1 AS FactPayTotalPayBack")
                 .arg(sum2(QStringLiteral("CASE WHEN %1 THEN PayTotal - VoucherPaid ELSE ChangeGiven END")
                               .arg(voucherOver)));
    outer += QStringLiteral(", %1 AS ForgetCashPaper")
                 .arg(sum2(QStringLiteral("CASE WHEN %1 THEN VoucherPaid - Total ELSE 0 END").arg(voucherOver)));
    outer += outerMethods;
    // The net takings of a bill. An amount of 80 paid with 100 in cash and 20 in change gives 80.
    // When the voucher covers whatever was paid, as with a single voucher of 100, the voucher's
    // full value counts and no change is taken off.
    outer += QStringLiteral(", %1 AS ResultTotal")
                 .arg(sum2(QStringLiteral("CASE WHEN VoucherPaid >= PayTotal THEN VoucherPaid"
                                          " ELSE PayTotal - ChangeGiven END")));

    SqlCondition where = posBills(f);
    const QString customer = f.Customer.trimmed();
    if (!customer.isEmpty()) {
        // The name is resolved to a code before the statement is built; when nothing is found, no
        // customer condition is added.
        const QString id = LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("Name"), customer,
                                            QStringLiteral("CustomerID"))
                               .trimmed();
        // The customer's own code, not every code beginning with it.
        if (!id.isEmpty())
            where = where && SqlCondition(QStringLiteral("MatOut.CustomerID = ?"), {id});
    }
    const QString type = f.LocateType.trimmed();
    // A shop without a type counts as 自营店. Any other type selects the shops that are not 自营店, not
    // just those of the type given. The first parameter fills the COALESCE and the second is the
    // value compared.
    if (!type.isEmpty())
        where = where && SqlCondition(QStringLiteral("MatOut.LocateID IN (SELECT LocateID FROM Locate WHERE"
                                                     " COALESCE(LocateType, ?) %1 ?)")
                                          .arg(type == OwnShop ? QStringLiteral("=") : QStringLiteral("<>")),
                                      {OwnShop, OwnShop});
    // Limits the payments to the same fill dates that posBills asks of the bills, so a bill that
    // passes there finds its payments here, and payments outside the period need not be grouped.
    // Without dates the WHERE is left out.
    const SqlCondition period = BillSql::DateRange(QStringLiteral("PayBill.FillDate"), f.Begin, f.End);
    payments += QStringLiteral(" FROM MatOutPayType Pay JOIN MatOut PayBill ON PayBill.MatIOID = Pay.MatIOID") +
                (period.isEmpty() ? QString() : QStringLiteral(" WHERE ") + period.sql) +
                QStringLiteral(" GROUP BY Pay.MatIOID");
    // Must come after the last call of paid, because these placeholders follow the pay type names
    // in the text.
    params += period.params;
    // The LEFT JOIN keeps bills without a payment; the COALESCE from paid turns their missing sums
    // into 0. Both outer brackets stay open here, so that the filter lands in the inner query.
    const QString select = outer + QStringLiteral(" FROM (") + middle + QStringLiteral(" FROM (") + inner + kFrom +
                           QStringLiteral(" LEFT JOIN (") + payments +
                           QStringLiteral(") Paid ON Paid.MatIOID = MatOut.MatIOID");
    // Ends the inner query with its grouping per bill, closes the two brackets opened in select,
    // and then groups by date.
    return parts(select, params, where,
                 QStringLiteral("GROUP BY MatOut.MatIOID) A) B GROUP BY FillDate ORDER BY FillDate"));
}

// ---- print

namespace {

constexpr int kHCenter = 0x0004, kVCenter = 0x0080, kRight = 0x0002;

// One column of a printed table. The texts are bare pointers, meant for string literals, and
// tableTemplate reads them as UTF-8. A sum given for the first column is not printed, since the
// word 合计 takes that cell.
struct PrintColumn {
    const char* title;
    const char* expr;
    double width;
    bool number;
    const char* sum; // the 合计 line's expression, or nullptr
};

// Title, the range and place memos, the print date; then the table with its
// 合计 line and the page numbers.
RptTemplate tableTemplate(const QString& title, const QList<PrintColumn>& columns, bool landscape,
                          bool customerMemo, const QList<QPair<QString, int>>& groups = {})
{
    const RptPage page = landscape ? RptA4Across() : RptPage();
    const double full = RptPrintWidth(page);
    // The MEMO objects are created empty and are known by name, so whoever fills in the range and
    // the place depends on these names.
    RptBand head = RptTitleBand(title, full, 22);
    head.objects << RptTextObject(QStringLiteral("DateCaption"), QStringLiteral("日期："), {0, 12, 12, 6})
                 << RptTextObject(QStringLiteral("MEMOBeginDate"), QString(), {12, 12, 22, 6})
                 << RptTextObject(QStringLiteral("ToCaption"), QStringLiteral("至"), {34, 12, 6, 6})
                 << RptTextObject(QStringLiteral("MEMOEndDate"), QString(), {40, 12, 22, 6})
                 << RptTextObject(QStringLiteral("LocateCaption"), QStringLiteral("门店/仓库："), {66, 12, 22, 6})
                 << RptTextObject(QStringLiteral("MEMOLocate"), QString(), {88, 12, 40, 6});
    if (customerMemo)
        head.objects << RptTextObject(QStringLiteral("CustomerCaption"), QStringLiteral("客户："), {130, 12, 12, 6})
                     << RptTextObject(QStringLiteral("MEMOCustomer"), QString(), {142, 12, 40, 6});
    head.objects << RptTextObject(QStringLiteral("PrintDate"), QStringLiteral("打印日期：[DATE]"),
                                  {full - 50, 12, 50, 6}, 9, false, kRight | kVCenter);

    const double groupHeight = groups.isEmpty() ? 0 : 7;
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    // The rows are read from the dataset named PrintDataset; the rows handed to the print must
    // carry the same name.
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Rows"), 6, PrintDataset);
    QList<RptTableColumn> table;
    for (const PrintColumn& c : columns)
        table << RptTableColumn{QString::fromUtf8(c.title), QString::fromUtf8(c.expr), c.width, c.number};
    RptAddTableColumns(header, rows, table, QStringLiteral("Head"), QStringLiteral("Cell"));
    // Has to run after the column titles are added and before the group titles are, as it moves
    // whatever the header holds down by 7. The header then is 14 high, with the groups at the top.
    if (groupHeight > 0) {
        // The group titles over their columns.
        for (RptObject& o : header.objects)
            o.rect.translate(0, groupHeight);
        header.height += groupHeight;
        double x = 0;
        int column = 0, n = 1;
        // Each group takes the next span columns and is as wide as they are together. An empty
        // caption draws nothing but still moves on: in ProfitTemplate the first five columns take
        // 86, so 尺码 starts at 86 and is 48 wide. Columns beyond the last group get no title above
        // them.
        for (const auto& [caption, span] : groups) {
            double width = 0;
            for (int i = 0; i < span && column < columns.size(); ++i, ++column)
                width += columns[column].width;
            if (!caption.isEmpty()) {
                RptObject g = RptTextObject(QStringLiteral("Group%1").arg(n++), caption, {x, 0, width, groupHeight}, 9,
                                            true, kHCenter | kVCenter);
                g.frames = FrameAll;
                header.objects << g;
            }
            x += width;
        }
    }
    RptBand sum = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 6);
    double x = 0;
    int n = 1;
    // x is 0 for the first column alone, which therefore shows 合计. A column without a sum still
    // gets an empty framed cell, so the line has no gaps.
    for (const PrintColumn& c : columns) {
        RptObject cell = RptTextObject(QStringLiteral("Sum%1").arg(n++),
                                       x == 0 ? QStringLiteral("合计") : QString::fromUtf8(c.sum ? c.sum : ""),
                                       {x, 0, c.width, 6}, 9, x == 0, (c.number ? kRight : 0x0001) | kVCenter);
        cell.frames = FrameAll;
        sum.objects << cell;
        x += c.width;
    }
    return RptOnePageTemplate(title, {head, header, rows, sum, RptPageNumberFooter()}, page);
}

} // namespace

// The points are printed per member but not totalled, and 备注 has no expression, so its cells stay
// blank.
RptTemplate VipTemplate()
{
    return tableTemplate(QStringLiteral("贵宾卡销售明细报表"),
                         {{"序号", "[LINE#]", 12, true, nullptr},
                          {"客户编号", "[CustomerID]", 22, false, nullptr},
                          {"客户名称", "[CustomerNM]", 30, false, nullptr},
                          {"VIP卡号", "[VipNumber]", 24, false, nullptr},
                          {"累计积分", "[ConsumeTotal|2]", 18, true, nullptr},
                          {"消费金额", "[Total|2]", 22, true, "[SUM(Total)|2]"},
                          {"消费数量", "[Qty|0]", 18, true, "[SUM(Qty)|0]"},
                          {"消费次数", "[Count|0]", 18, true, "[SUM(Count)|0]"},
                          {"备注", "", 26, false, nullptr}},
                         false, false);
}

// Prints six size columns, Size1 to Size6, under the group 尺码. Just the sizes, the quantity and
// the amount are totalled.
RptTemplate ProfitTemplate()
{
    return tableTemplate(QStringLiteral("销售毛利表"),
                         {{"货品分类", "[SeriesNM]", 20, false, nullptr},
                          {"款号", "[KCode]", 20, false, nullptr},
                          {"品名", "[Name]", 24, false, nullptr},
                          {"颜色", "[Model]", 12, false, nullptr},
                          {"单位", "[Unit]", 10, false, nullptr},
                          {"1", "[Size1|0]", 8, true, "[SUM(Size1)|0]"},
                          {"2", "[Size2|0]", 8, true, "[SUM(Size2)|0]"},
                          {"3", "[Size3|0]", 8, true, "[SUM(Size3)|0]"},
                          {"4", "[Size4|0]", 8, true, "[SUM(Size4)|0]"},
                          {"5", "[Size5|0]", 8, true, "[SUM(Size5)|0]"},
                          {"6", "[Size6|0]", 8, true, "[SUM(Size6)|0]"},
                          {"销售数量", "[Qty|0]", 14, true, "[SUM(Qty)|0]"},
                          {"销售金额", "[Total|2]", 18, true, "[SUM(Total)|2]"},
                          {"现价", "[RetailPrice|2]", 14, true, nullptr},
                          {"现价金额", "[RetailTotal|2]", 18, true, nullptr},
                          {"折让金额", "[QuoteTotal1|2]", 16, true, nullptr},
                          {"成本", "[CostTotal|2]", 16, true, nullptr},
                          {"毛利", "[Profit|2]", 16, true, nullptr},
                          {"毛利率", "[ProfitRate|2]", 13, true, nullptr}},
                         true, false, {{QString(), 5}, {QStringLiteral("尺码"), 6}});
}

// The 现金 column reads PayTotal000, which TakingsParts makes for the pay type with the code 000.
// The group spans 1, 3, 4 and 3 cover the eleven columns, so a column added or removed needs its
// span changed too.
RptTemplate TakingsTemplate()
{
    return tableTemplate(QStringLiteral("门店收款报表"),
                         {{"日期", "[FillDate]", 24, false, nullptr},
                          {"数量", "[Qty|0]", 16, true, "[SUM(Qty)|0]"},
                          {"折让金额", "[DiscountTotal|2]", 22, true, "[SUM(DiscountTotal)|2]"},
                          {"应收金额", "[Total|2]", 22, true, "[SUM(Total)|2]"},
                          {"现金券", "[PayTotalCashPaper|2]", 22, true, "[SUM(PayTotalCashPaper)|2]"},
                          {"储值卡", "[PayTotalMemoryCard|2]", 22, true, "[SUM(PayTotalMemoryCard)|2]"},
                          {"现金", "[PayTotal000|2]", 22, true, "[SUM(PayTotal000)|2]"},
                          {"合计", "[PayTotal|2]", 24, true, "[SUM(PayTotal)|2]"},
                          {"帐面找赎", "[PayTotalPayBack|2]", 22, true, "[SUM(PayTotalPayBack)|2]"},
                          {"实际找赎", "[FactPayTotalPayBack|2]", 22, true, "[SUM(FactPayTotalPayBack)|2]"},
                          {"忽略现金券", "[ForgetCashPaper|2]", 24, true, "[SUM(ForgetCashPaper)|2]"}},
                         true, true,
                         {{QString(), 1}, {QStringLiteral("销售"), 3}, {QStringLiteral("实收"), 4},
                          {QStringLiteral("找赎"), 3}});
}

// ---- delivered rows

QList<DeliveredRow> DeliveredRows()
{
    auto fieldsOf = [](std::initializer_list<LayoutColumn> columns) { return LayoutFieldsOf(columns); };
    // ShowOrder follows the position in the list, starting at 1, so a field put in the middle
    // moves the later ones along.
    auto numbered = [](QList<LayoutField> fields) {
        for (int i = 0; i < fields.size(); ++i)
            fields[i].ShowOrder = i + 1;
        return fields;
    };
    // The member layout gains State and VipGrade through its 格式 button.
    const QList<LayoutField> vip = fieldsOf(
        {{"CustomerID", "客户编号", true, false, false}, {"CustomerNM", "客户名称", true, false, false},
         {"VipNumber", "VIP卡号", true, false, false},   {"InValid", "卡状态", true, false, false},
         {"ConsumeTotal", "累计积分", true, true, true}, {"Total", "消费金额", true, true, true},
         {"Qty", "消费数量", true, true, true},          {"Count", "消费次数", true, true, true}});
    QList<LayoutField> profit = fieldsOf(
        {{"SeriesNM", "货品分类", true, false, false}, {"Code", "货号", true, false, false},
         {"KCode", "款号", true, false, false},        {"Name", "品名", true, false, false},
         {"Model", "颜色", true, false, false},        {"Model1", "属性1", false, false, false},
         {"PYDM", "拼音码", false, false, false},      {"Unit", "单位", true, false, false},
         {"LocateID", "仓库编号", false, false, false}});
    // Delivers the full twenty sizes, the cap of sizeCount, although a statement may hold fewer.
    // The last flag is set for Size1 to Size10.
    for (int i = 1; i <= 20; ++i)
        profit << FormStyle::Field(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true, i <= 10);
    profit << fieldsOf({{"Qty", "销售数量", true, true, true},         {"Total", "销售金额", true, true, true},
                        {"Price", "平均售价", true, true, false},      {"QuotePrice", "吊牌价", false, true, false},
                        {"RetailPrice", "现价", true, true, false},    {"RetailTotal", "现价金额", true, true, true},
                        {"QuoteTotal1", "折让金额", true, true, true}, {"CostPrice", "平均成本", true, true, false},
                        {"CostTotal", "成本", true, true, true},       {"Profit", "毛利", true, true, true},
                        {"ProfitRate", "毛利率%", true, true, false}});
    // The captions carry their group before the bar, the same 销售, 实收 and 找赎 that TakingsTemplate
    // prints above its columns. Of the columns made per pay type, PayTotal000 alone has a
    // delivered field.
    const QList<LayoutField> takings = fieldsOf({{"FillDate", "日期", true, false, false},
                                                 {"Qty", "销售|数量", true, true, true},
                                                 {"DiscountTotal", "销售|折让金额", true, true, true},
                                                 {"Total", "销售|应收金额", true, true, true},
                                                 {"PayTotalCashPaper", "实收|现金券", true, true, true},
                                                 {"PayTotalMemoryCard", "实收|储值卡", true, true, true},
                                                 {"PayTotal000", "实收|现金", true, true, true},
                                                 {"PayTotal", "实收|合计", true, true, true},
                                                 {"PayTotalPayBack", "找赎|帐面找赎", true, true, true},
                                                 {"FactPayTotalPayBack", "找赎|实际找赎", true, true, true},
                                                 {"ForgetCashPaper", "找赎|忽略现金券", true, true, true},
                                                 {"ResultTotal", "实收净额", true, true, true}});
    return {FormStyle::Delivered(VipLayoutId, numbered(vip)), FormStyle::Delivered(ProfitLayoutId, numbered(profit)),
            FormStyle::Delivered(TakingsLayoutId, numbered(takings))};
}

} // namespace ShopSalesReportData
