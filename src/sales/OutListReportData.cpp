/*
 * Builds the SQL text and bound values for two lists of stock-out lines, with the print template
 * and grid layout that go with them. DetailParts and HistoryParts each put together a select list
 * and a growing SqlCondition, then hand both to parts with an ORDER BY. Their amounts go through
 * ReportMoneySql, which asks the current session for its engine, so a session is needed first.
 * LineProfit and LineProfitRate do the same sums on Money values in memory and have to round as
 * the SQL does. Column aliases tie the pieces together: price kinds, title sort and
 * DeliveredLayout name columns by them.
 */
#include "OutListReportData.h"

#include "BillSql.h"
#include "DbSession.h"
#include "FindConditionBuilder.h"
#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ReportMoneySql.h"
#include "ReportTables.h"
#include "SqlServices.h"

namespace OutListReportData {

namespace {

const QString kTick = QStringLiteral("√");

// Number of size columns selected, held between 1 and 20: a setting of 0 gives 1 and one of 25
// gives 20, the last size DeliveredLayout has a field for.
int sizeCount()
{
    return qBound(1, gSettings.OptSizeWidth, 20);
}

// A column's value rounded half away from zero to places decimals.
QString rounded(const QString& expr, int places)
{
    return ReportMoneySql::Rounded(expr, places);
}

// a × b rounded half away from zero to places decimals.
QString product(const QString& a, const QString& b, int places)
{
    return ReportMoneySql::Product(ReportMoneySql::Working(a), ReportMoneySql::Working(b), places);
}

// (total - cost) / total × 100 rounded to 2 decimals; 0 for a total of 0.
QString profitRate(const QString& total, const QString& cost)
{
    return ReportMoneySql::ProfitRate(ReportMoneySql::Working(total), ReportMoneySql::Working(cost));
}

// The subtraction is done on working forms, so a NULL on either side counts as 0. With places 2,
// 100 less 33.335 gives 66.67; with 4 the difference 66.665 is passed on without a rounding step.
QString profit(const QString& total, const QString& cost, int places)
{
    const QString diff =
        QStringLiteral("(%1 - %2)").arg(ReportMoneySql::Working(total), ReportMoneySql::Working(cost));
    return ReportMoneySql::Value(places < 4 ? ReportMoneySql::RoundWorking(diff, places) : diff);
}

// Each column brings its own leading comma, so the text can follow a finished select list
// directly, and what comes after it must start with a comma or FROM.
QString sizes(const QString& table)
{
    QString out;
    for (int i = 1; i <= sizeCount(); ++i)
        out += QStringLiteral(", %1.Size%2 AS Size%2").arg(table).arg(i);
    return out;
}

// Inner joins: a line whose MatID has no MMF row is left out. Customer, warehouse and category
// names are read by subselects instead, so a missing one gives a NULL name and the line stays.
const QString kFrom = QStringLiteral(
    " FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID JOIN MMF ON MMF.MatID = MatOutList.MatID");
// Shared by the select lists and HistorySortTail, so that sorting by SeriesNM uses the very
// expression the column shows.
const QString kSeriesName = QStringLiteral("(SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID)");

// Without COALESCE a NULL flag would make the comparison NULL, and the WHERE would drop bills
// whose flag was never set.
SqlCondition notMarked(const QString& column)
{
    return SqlCondition(QStringLiteral("COALESCE(%1, '') <> ?").arg(column), {kTick});
}

// An empty VisibleLocatesSql adds no warehouse condition. Otherwise its text is put straight after
// IN, so it must bring its own brackets, and its parameters have to travel with it.
SqlCondition visibleLines()
{
    if (gLogin.VisibleLocatesSql.isEmpty())
        return {};
    return SqlCondition(QStringLiteral("MatOutList.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                        gLogin.VisibleLocatesSql.params);
}

// WHERE is written unconditionally, so the condition must not be empty. Both callers meet this by
// starting from the IsSupply test.
ListSqlParts parts(const QString& select, const SqlCondition& where, const QString& tail)
{
    ListSqlParts p;
    p.SelectSql = select;
    p.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    p.WhereSql = p.BaseWhere;
    p.TailSql = tail;
    return p;
}

} // namespace

// ---- one line's profit

Money LineProfit(const Money& total, const Money& costTotal)
{
    return total - costTotal;
}

Money LineProfitRate(const Money& total, const Money& costTotal)
{
    // A total of 0 has no rate; returning early avoids the division by zero and gives the same 0
    // as the CASE in ReportMoneySql::ProfitRate.
    if (total.isZero())
        return Money();
    // Hundredths of a per cent, rounded once, half away from zero.
    const __int128 n = __int128((total - costTotal).units()) * 10000;
    // n is held in 128 bits because the profit's units times 10000 can exceed 64 bits. The units
    // of n and d cancel, which leaves hundredths of a per cent.
    const __int128 d = total.units();
    // Adding half the divisor before the truncating division rounds to nearest. Total 30 and cost
    // 20 give n = 1,000,000,000 and d = 300,000, so q = 3333, which is 33.33 per cent.
    const __int128 q = (2 * (n < 0 ? -n : n) + (d < 0 ? -d : d)) / (2 * (d < 0 ? -d : d));
    // The sign is put back after rounding the magnitudes, so halves go away from zero on both
    // sides. Times 100 turns hundredths into 1/10,000 units: 3333 becomes 333300.
    return Money::fromUnits(int64_t((n < 0) == (d < 0) ? q : -q) * 100);
}

// ---- the goods shipped detail

const QStringList& DiscountOperators()
{
    // DetailParts uses a position in this list as the index into its own array of compare
    // operators, so both must keep the same order and length.
    static const QStringList ops{QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")};
    return ops;
}

bool DiscountAccepted(const QString& text)
{
    // Blank text passes because it means no discount condition. The text is trimmed as in
    // DetailParts, so both judge the same value.
    if (text.trimmed().isEmpty() || !NumberBindValue(text.trimmed()).isNull())
        return true;
    ShowMsgBox(DiscountRefusal, MB_OK | MB_ICONWARNING);
    return false;
}

ListSqlParts DetailParts(const DetailFilter& f)
{
    // The aliases must match the field names in DeliveredLayout. Products use the stored price,
    // not the rounded one shown: at a price of 1.255 the list shows 1.26, but two returned pieces
    // give an InPrice of 2.51. With Qty 10, InfactBackNum 3 and price 12.50, CheckCount is 7,
    // InPrice 37.50 and BackPrice 87.50.
    const QString select =
        QStringLiteral(
            "SELECT MatOutList.ID AS ID, MatOut.MatIOID AS MatIOID, MatOut.FillDate AS FillDate,"
            " MatOut.ConfirmDate AS ConfirmDate, MatOut.OutID AS OutID, MatOut.CustID AS CustID, MMF.Code AS Code,"
            " MMF.KCode AS KCode, MMF.Name AS Name, MatOutList.Model AS Model, MatOutList.Model1 AS Model1,"
            " MatOutList.Model2 AS Model2, MatOutList.Model3 AS Model3, MMF.Property1 AS Property1,"
            " MMF.Property2 AS Property2, MMF.Property3 AS Property3, MMF.PYDM AS PYDM, %1 AS SeriesNM,"
            " MatOutList.FaceMat AS FaceMat, MatOutList.InsideMat AS InSideMat, MatOutList.FooterMat AS FooterMat,"
            " MatOut.CustomerID AS CustomerID, MatOut.ReceiveDate AS ReceiveDate, MatOut.Receiveqty AS Receiveqty,"
            " MatOut.ReceiveDes AS ReceiveDes,"
            " (SELECT Customer.Name FROM Customer WHERE Customer.CustomerID = MatOut.CustomerID) AS CustomerNM,"
            " MatOutList.LocateID AS LocateID,"
            " (SELECT Locate.Name FROM Locate WHERE Locate.LocateID = MatOutList.LocateID) AS LocateNM,"
            " MatOutList.Qty AS Qty, COALESCE(MatOutList.InfactBackNum, 0) AS InfactBackNum,"
            " %2 AS CheckCount, %3 AS InPrice, %4 AS BackPrice, %5 AS Price, %6 AS Discount, %7 AS Total,"
            " MatOutList.Des AS Des, MatOut.Saler AS Saler, MMF.Designer AS Designer, MatOut.Operator AS Operator")
            .arg(kSeriesName,
                 ReportMoneySql::Value(QStringLiteral("(%1 - %2)")
                                           .arg(ReportMoneySql::Working(QStringLiteral("MatOutList.Qty")),
                                                ReportMoneySql::Working(QStringLiteral("MatOutList.InfactBackNum")))),
                 product(QStringLiteral("MatOutList.InfactBackNum"), QStringLiteral("MatOutList.Price"), 2),
                 product(rounded(QStringLiteral("MatOutList.Qty - COALESCE(MatOutList.InfactBackNum, 0)"), 2),
                         QStringLiteral("MatOutList.Price"), 4),
                 rounded(QStringLiteral("MatOutList.Price"), 2), rounded(QStringLiteral("MatOutList.Discount"), 2),
                 rounded(QStringLiteral("MatOutList.Total"), 2)) +
        sizes(QStringLiteral("MatOutList")) +
        QStringLiteral(
            ", MatOutList.PackQty AS packqty, MatOutList.PackModel AS packModel, %1 AS CostPrice, %2 AS CostTotal,"
            " MMF.QuotePrice AS QuotePrice, %3 AS QuoteTotal, %4 AS RetailPrice, %5 AS RetailTotal, %6 AS Profit,"
            " %7 AS ProfitRate, MatOut.SourID AS SourID,"
            " (SELECT OutType.Name FROM OutType WHERE OutType.OutTypeID = MatOut.OutTypeID) AS OutTypeNM,"
            " MatOutList.locate1 AS Locate1, MatOut.State AS State")
            .arg(rounded(QStringLiteral("MatOutList.CostPrice"), 2), rounded(QStringLiteral("MatOutList.CostTotal"), 2),
                 product(QStringLiteral("MMF.QuotePrice"), QStringLiteral("MatOutList.Qty"), 2),
                 rounded(QStringLiteral("MatOutList.RetailPrice"), 2),
                 product(QStringLiteral("MatOutList.RetailPrice"), QStringLiteral("MatOutList.Qty"), 2),
                 profit(QStringLiteral("MatOutList.Total"), QStringLiteral("MatOutList.CostTotal"), 2),
                 profitRate(QStringLiteral("MatOutList.Total"), QStringLiteral("MatOutList.CostTotal"))) +
        kFrom;

    // These three tests apply whatever the filter holds, so the condition is never empty when it
    // reaches parts.
    SqlCondition where = notMarked(QStringLiteral("MatOut.IsSupply")) && notMarked(QStringLiteral("MatOut.IsNotSale")) &&
                         notMarked(QStringLiteral("MatOut.IsPos"));
    // The two date filters are independent; with both on, a bill has to meet both ranges.
    if (f.ByFillDate)
        where = where && BillSql::DateRange(QStringLiteral("MatOut.FillDate"), f.FillFrom, f.FillTo);
    if (f.ByConfirmDate)
        where = where && BillSql::DateRange(QStringLiteral("MatOut.ConfirmDate"), f.ConfirmFrom, f.ConfirmTo);
    where = where && visibleLines();
    // A warehouse name takes that warehouse's subtree; other text adds nothing.
    where = where && BillSql::LocateNameCondition(f.Locate, QStringLiteral("MatOutList.LocateID"));
    // Trimmed first, so a box holding only blanks counts as empty and does not become a search
    // pattern.
    const QString code = f.Code.trimmed();
    if (!code.isEmpty())
        where = where && (LikeAnyCondition({QStringLiteral("MMF.Code"), QStringLiteral("MMF.BarCode")},
                                           LikePrefixPattern(code)) ||
                          LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)));
    // An operator outside the list gives -1, and the discount is then not filtered at all.
    const int op = DiscountOperators().indexOf(f.DiscountOperator.trimmed());
    if (op >= 0) {
        // Same order as DiscountOperators: "<" stands at position 2 and picks CompareOp::Less.
        static const CompareOp ops[] = {CompareOp::Equal, CompareOp::Greater, CompareOp::Less};
        FindConditionBuilder discount;
        discount.addNumber(QStringLiteral("MatOutList.Discount"), ops[op], f.Discount.trimmed());
        where = where && discount.result();
    }
    return parts(select, where, QStringLiteral("ORDER BY MatOut.CustomerID, MatOut.MatIOID, MatOutList.ID"));
}

// InPrice and BackPrice count as prices because dividing them by the quantities in the same row
// gives the unit price away: 37.50 for 3 returned pieces is 12.50 each.
PriceKinds DetailFieldKinds()
{
    return BillLinePriceKinds()
        .add(PriceKind::Price, {"InPrice", "BackPrice"})
        .add(PriceKind::Profit, {"Profit"})
        .add(PriceKind::ProfitRate, {"ProfitRate"});
}

// ---- the history

ListSqlParts HistoryParts(const HistoryFilter& f)
{
    // Unlike the detail, price, discount, total and cost columns are passed on as stored, and the
    // profit is not rounded to 2 decimals. Only the profit rate is.
    const QString select =
        QStringLiteral(
            "SELECT MatOut.MatIOID AS MatIOID, MatOut.FillDate AS FillDate, MMF.Code AS Code, MMF.Name AS Name,"
            " MatOutList.Model AS Model, MatOutList.Model1 AS Model1, MatOutList.Model2 AS Model2,"
            " MatOutList.Model3 AS Model3, MMF.Property1 AS Property1, MMF.Property2 AS Property2,"
            " MMF.Property3 AS Property3, MMF.BarCode AS BarCode, MMF.PYDM AS PYDM, MMF.KCode AS KCode,"
            " %1 AS SeriesNM, MatOutList.FaceMat AS FaceMat, MatOutList.InsideMat AS InSideMat,"
            " MatOutList.FooterMat AS FooterMat, MatOut.CustomerID AS CustomerID,"
            " (SELECT Customer.Name FROM Customer WHERE Customer.CustomerID = MatOut.CustomerID) AS CustomerNM,"
            " MatOutList.LocateID AS LocateID,"
            " (SELECT Locate.Name FROM Locate WHERE Locate.LocateID = MatOutList.LocateID) AS LocateNM,"
            " MatOutList.Qty AS Qty, MatOutList.Price AS Price, MatOutList.Discount AS Discount,"
            " MatOutList.Total AS Total, MatOutList.Des AS Des")
            .arg(kSeriesName) +
        sizes(QStringLiteral("MatOutList")) +
        QStringLiteral(", MatOutList.CostPrice AS CostPrice, MatOutList.CostTotal AS CostTotal, %1 AS Profit,"
                       " %2 AS ProfitRate")
            .arg(profit(QStringLiteral("MatOutList.Total"), QStringLiteral("MatOutList.CostTotal"), 4),
                 profitRate(QStringLiteral("MatOutList.Total"), QStringLiteral("MatOutList.CostTotal"))) +
        kFrom;

    // Only supply bills are excluded here; adding the IsPos or IsNotSale test of DetailParts would
    // take those sales out of the customer's history.
    SqlCondition where = notMarked(QStringLiteral("MatOut.IsSupply")) &&
                         BillSql::DateRange(QStringLiteral("MatOut.FillDate"), f.From, f.To) && visibleLines();
    const QString customer = f.Customer.trimmed();
    if (!customer.isEmpty()) {
        // The look-up goes by name. A typed customer code or card number has to pass through
        // ResolveCustomer first, which turns it into the name expected here.
        const QString id = LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("Name"), customer,
                                            QStringLiteral("CustomerID"));
        // A name that is not found leaves the condition off, so the list then covers every
        // customer instead of coming back empty.
        if (!id.isEmpty())
            where = where && SqlCondition(QStringLiteral("MatOut.CustomerID = ?"), {id});
    }
    // Only code and barcode are searched, from their start; the detail's search in PYDM has no
    // counterpart here.
    const QString code = f.Code.trimmed();
    if (!code.isEmpty())
        where = where && LikeAnyCondition({QStringLiteral("MMF.Code"), QStringLiteral("MMF.BarCode")},
                                          LikePrefixPattern(code));
    return parts(select, where, QStringLiteral("ORDER BY MatOut.MatIOID, MMF.Code, MatOutList.Model"));
}

// Written out in full instead of extending BillLinePriceKinds as DetailFieldKinds does, so a price
// column added to HistoryParts needs its entry here as well.
PriceKinds HistoryFieldKinds()
{
    // Total and CostTotal show by rights of their own ("金额", "成本金额").
    return {{PriceKind::Price, {"Price", "Discount"}},
            {PriceKind::Cost, {"CostPrice"}},
            {PriceKind::Profit, {"Profit"}},
            {PriceKind::ProfitRate, {"ProfitRate"}}};
}

QString ResolveCustomer(const QString& typed)
{
    const QString x = typed.trimmed();
    if (x.isEmpty())
        return {};
    // The same text is bound once for each of the three columns. When it fits several customers,
    // the one with the lowest CustomerID wins, whichever column matched; the order makes the
    // single row predictable.
    return SQLFirstValue(QStringLiteral("SELECT Name FROM Customer WHERE CustomerID = ? OR Name = ? OR VipNumber = ?"
                                        " ORDER BY CustomerID") +
                             RequireSession().dialect().limit(1),
                         {x, x, x});
}

// None and Up both lead to Down, so once a title has been clicked the marker alternates and does
// not return to None.
SortMark NextSortMark(SortMark mark)
{
    return mark == SortMark::Down ? SortMark::Up : SortMark::Down;
}

QString HistorySortTail(const QString& field, SortMark mark)
{
    // The field name is only compared with this list and the SQL comes from the list's own
    // expressions, so no text from the caller gets into the statement. A new sortable column needs
    // an entry here.
    static const QList<QPair<QString, QString>> sortable{
        {QStringLiteral("SeriesNM"), kSeriesName},          {QStringLiteral("Code"), QStringLiteral("MMF.Code")},
        {QStringLiteral("Name"), QStringLiteral("MMF.Name")}, {QStringLiteral("Model"), QStringLiteral("MatOutList.Model")},
        {QStringLiteral("Qty"), QStringLiteral("MatOutList.Qty")}};
    if (mark == SortMark::None)
        return {};
    // Down sorts ascending and Up descending: "qty" with Up gives "ORDER BY MatOutList.Qty DESC",
    // as the comparison ignores case.
    for (const auto& [name, expr] : sortable)
        if (name.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ORDER BY ") + expr + (mark == SortMark::Up ? QStringLiteral(" DESC") : QString());
    return {};
}

const QList<PriceRight>& HistoryPriceRights()
{
    // Its unit price column is the line's Price: the price kind follows "单价" through it.
    static const QList<PriceRight> rights = [] {
        // Works on a copy, so the rights SaleLinePriceRights hands to others keep their fields.
        // The static runs this once, which also keeps Price from being appended again on later
        // calls.
        QList<PriceRight> r = SaleLinePriceRights();
        for (PriceRight& right : r)
            if (right.right == QStringLiteral("单价"))
                right.fields << QStringLiteral("Price");
        return r;
    }();
    return rights;
}

// ---- print

RptTemplate PrintTemplate(const QString& caption, const RptTemplate& gridBody)
{
    // value(0) yields a default page when gridBody has none, where first() would not be allowed on
    // the empty list.
    const double width = RptPrintWidth(gridBody.pages.value(0));
    RptBand title = RptTitleBand(caption, width, 20);
    // The boxes read left, top, width, height. Each of the first four starts where the one before
    // ends (0, 14, 40, 46); the row ends at 190 across and at 18 down, inside the band's height of
    // 20. The MEMO objects have no text of their own.
    title.objects << RptTextObject(QStringLiteral("DateCaption"), QStringLiteral("日期："), {0, 12, 14, 6})
                  << RptTextObject(QStringLiteral("MEMOBeginDate"), QString(), {14, 12, 26, 6})
                  << RptTextObject(QStringLiteral("ToCaption"), QStringLiteral("至"), {40, 12, 6, 6})
                  << RptTextObject(QStringLiteral("MEMOEndDate"), QString(), {46, 12, 26, 6})
                  << RptTextObject(QStringLiteral("LocateCaption"), QStringLiteral("仓库/客户："), {80, 12, 24, 6})
                  << RptTextObject(QStringLiteral("MEMOLocate"), QString(), {104, 12, 86, 6});
    // Band order is title, grid bands, page number footer. Only the first page of gridBody is
    // used.
    QList<RptBand> bands{title};
    if (!gridBody.pages.isEmpty())
        bands << gridBody.pages.first().bands;
    bands << RptPageNumberFooter();
    RptTemplate t = RptOnePageTemplate(caption, bands);
    if (!gridBody.pages.isEmpty()) {
        // The grid's page keeps its paper; the bands come first.
        RptPage page = gridBody.pages.first();
        // The grid's page is copied for its paper settings, but its bands are replaced by the
        // combined list; otherwise title and footer would be lost when it takes the place of the
        // template's page.
        page.bands = t.pages.first().bands;
        t.pages.first() = page;
    }
    return t;
}

// ---- delivered rows

QList<LayoutField> DeliveredLayout()
{
    // Titles are Chinese and have to be read as UTF-8; the field names are plain ASCII, for which
    // Latin-1 is enough.
    auto shown = [](const char* name, const char* title, bool right = false, bool total = false) {
        return FormStyle::Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total);
    };
    auto hidden = [](const char* name, const char* title, bool right = false, bool total = false) {
        return FormStyle::Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total, false);
    };
    // Names must equal the aliases DetailParts selects. The history shares this layout although it
    // selects fewer columns, with no ConfirmDate or CheckCount for instance.
    QList<LayoutField> fields{
        hidden("ID", "序号"),
        shown("MatIOID", "单号"),
        shown("FillDate", "填单日期"),
        shown("ConfirmDate", "入帐日期"),
        hidden("OutID", "出库单号"),
        hidden("CustID", "客户单号"),
        shown("CustomerID", "客户编号"),
        shown("CustomerNM", "客户名称"),
        shown("Code", "货号"),
        hidden("KCode", "款号"),
        shown("Name", "品名"),
        shown("Model", "颜色"),
        hidden("Model1", "属性1"),
        hidden("Model2", "属性2"),
        hidden("Model3", "配码"),
        hidden("Property1", "季节"),
        hidden("Property2", "属性2"),
        hidden("Property3", "属性3"),
        hidden("PYDM", "拼音码"),
        shown("SeriesNM", "类别"),
        hidden("FaceMat", "面料"),
        hidden("InSideMat", "里料"),
        hidden("FooterMat", "底料"),
        hidden("ReceiveDate", "验收日期"),
        hidden("Receiveqty", "验收数量", true),
        hidden("ReceiveDes", "验收说明"),
        hidden("LocateID", "仓库编号"),
        shown("LocateNM", "仓库名称"),
        shown("Qty", "数量", true, true),
        shown("InfactBackNum", "实退数量", true, true),
        shown("CheckCount", "实销数量", true, true),
        hidden("InPrice", "退货金额", true, true),
        hidden("BackPrice", "实销金额", true, true),
        shown("Price", "单价", true),
        shown("Discount", "折扣%", true),
        shown("Total", "金额", true, true),
    };
    // All 20 sizes get a field whatever sizeCount selects; the first ten are shown and the rest
    // hidden.
    for (int i = 1; i <= 20; ++i)
        fields << FormStyle::Field(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true, i <= 10);
    fields << hidden("packqty", "件数", true, true) << hidden("packModel", "每箱件数", true)
           << shown("CostPrice", "成本价", true) << shown("CostTotal", "成本金额", true, true)
           << hidden("QuotePrice", "吊牌价", true) << hidden("QuoteTotal", "吊牌金额", true, true)
           << hidden("RetailPrice", "零售价", true) << hidden("RetailTotal", "零售金额", true, true)
           << shown("Profit", "毛利", true, true) << shown("ProfitRate", "毛利率%", true)
           << shown("Des", "备注") << shown("Saler", "业务员") << hidden("Designer", "设计师")
           << shown("Operator", "操作员") << hidden("SourID", "来源单号") << shown("OutTypeNM", "出库类别")
           << hidden("Locate1", "库位") << shown("State", "状态");
    // Numbered only after the last field is appended, so the order above is the display order and
    // hidden fields take a number too: Size1 gets 37 and packqty 57.
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ShowOrder = i + 1;
    return fields;
}

QList<DeliveredRow> DeliveredRows()
{
    return {FormStyle::Delivered(LayoutId, DeliveredLayout())};
}

} // namespace OutListReportData
