/*
 * Builds the statements of two stock-in reports as SQL text with bound parameters, for a caller to
 * run. Both reports join bill header, line and goods the same way and share one filter, so a
 * condition changed in reportWhere moves the detail rows and the sums together. They differ in the
 * select list, in the extra joins and in the tail, which carries the ordering and, for the sums,
 * the grouping. The grid layouts and the rights that go with the reports are put together at the
 * end.
 */
#include "InReportData.h"

#include "BillSql.h"
#include "FormStyle.h"
#include "Globals.h"
#include "InListData.h"
#include "PostingBill.h"
#include "Rights.h"
#include "SqlServices.h"

namespace InReportData {

namespace {

// Both joins are inner: a bill without lines and a line whose goods is missing from MMF give no
// row. The text starts with a space because partsOf glues it straight onto the select list.
const QString kFrom = QStringLiteral(" FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID"
                                     " JOIN MMF ON MMF.MatID = MatINList.MatID");

// The conditions both reports share; every typed value is bound.
SqlCondition reportWhere(const ReportFilter& f)
{
    // IsNotSale goes through COALESCE because a NULL compared with <> is neither true nor false,
    // and every bill without the mark would drop out.
    SqlCondition where(QStringLiteral("(MatIN.IsSupply IS NULL OR MatIN.IsSupply = '')"
                                      " AND COALESCE(MatIN.IsNotSale, '') <> ?"),
                       {QStringLiteral("√")});
    where = where && BillSql::DateRange(QStringLiteral("MatIN.FillDate"), f.BeginDate, f.EndDate);
    // This tests the warehouse of the line, while the name condition below tests the warehouse of
    // the header; a row has to pass both. An empty VisibleLocatesSql adds no condition at all.
    if (!gLogin.VisibleLocatesSql.isEmpty())
        where = where && SqlCondition(QStringLiteral("MatINList.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    where = where && InListData::LocateNameCondition(f.LocateName, QStringLiteral("MatIN.LocateID"));
    // The code "A1" finds goods whose Code or BarCode starts with A1 and goods whose PYDM holds A1
    // anywhere. The alternatives are joined with || inside one argument, so that together they
    // narrow the conditions before them. Blank input adds nothing.
    const QString code = f.StyleCode.trimmed();
    if (!code.isEmpty())
        where = where && (LikeAnyCondition({QStringLiteral("MMF.Code"), QStringLiteral("MMF.BarCode")},
                                           LikePrefixPattern(code)) ||
                          LikeCondition(QStringLiteral("MMF.PYDM"), LikeContainsPattern(code)));
    return where;
}

// Only the WHERE text travels with parameters. Select, joins and tail must therefore hold no
// placeholders of their own, or the bound values would shift against the question marks.
ListSqlParts partsOf(const QString& select, const ReportFilter& f, const QString& tail, const QString& joins = {})
{
    ListSqlParts parts;
    parts.SelectSql = select + kFrom + joins;
    const SqlCondition where = reportWhere(f);
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = tail;
    return parts;
}

} // namespace

ListSqlParts DetailParts(const ReportFilter& f)
{
    // Header and line both have a Des, so the header's is renamed InDes. QuoteTotal is worked out
    // from the tag price in MMF at the time of reading: a tag price of 99.50 and 3 pieces give
    // 298.50.
    QString select = QStringLiteral(
        "SELECT MatIN.MatIOID, MatIN.FillDate, MMF.Code, MMF.KCode, MMF.Name,"
        " MatINList.Model, MatINList.Model1, MatINList.Model2, MatINList.Model3,"
        " MMF.Property1, MMF.Property2, MMF.Property3, MMF.PYDM, MMF.QuotePrice,"
        " MatINList.FaceMat, MatINList.InsideMat, MatINList.FooterMat, MatIN.ProviderID, MatINList.CustomerID,"
        " MatIN.Des AS InDes,"
        " Customer.Name AS CustomerNM, Provider.Name AS ProviderNM,"
        " MatINList.LocateID, MatINList.Locate1,"
        " Locate.Name AS LocateNM,"
        " MatINList.Qty, MatINList.PackQty, ROUND(MatINList.Price, 2) AS Price,"
        " ROUND(MatINList.Discount, 2) AS Discount, ROUND(MatINList.Total, 2) AS Total,"
        " ROUND(MMF.QuotePrice * MatINList.Qty, 2) AS QuoteTotal, MatINList.Des, MatIN.TabNM, MatINList.SOID,"
        " InType.Name AS InTypeNM");
    select += TPostingBill::SizeColumns(QStringLiteral("MatINList.Size%1 AS Size%1"));
    // Names by joins: the footer sums read the whole statement, and a
    // sub-select per line costs the server seconds there.
    return partsOf(select, f, QStringLiteral("ORDER BY MatIN.MatIOID, MMF.Code, MatINList.Model"),
                   QStringLiteral(" LEFT JOIN Customer ON Customer.CustomerID = MatINList.CustomerID"
                                  " LEFT JOIN Provider ON Provider.ProviderID = MatIN.ProviderID"
                                  " LEFT JOIN Locate ON Locate.LocateID = MatINList.LocateID"
                                  " LEFT JOIN InType ON InType.InTypeID = MatIN.InTypeID"));
}

// The select text opens a sub-select that the tail closes after GROUP BY, so the WHERE between
// them filters lines before they are grouped. Goods rows that share a Code fall into one row,
// which is why every other column is aggregated.
ListSqlParts SumParts(const ReportFilter& f)
{
    QString select = QStringLiteral("SELECT MMF.Code");
    select += BillSql::GroupedColumns(QStringLiteral("MMF"), {"KCode", "PYDM", "Name", "BarCode"});
    select += BillSql::GroupedColumns(QStringLiteral("MatINList"), {"Model", "Model1", "Model2", "Model3"});
    select += BillSql::GroupedColumns(QStringLiteral("MMF"), {"Property1", "Property2", "Property3"});
    select += BillSql::GroupedColumns(QStringLiteral("MatINList"), {"FaceMat", "InsideMat", "FooterMat", "LocateID"});
    // Price is weighted by quantity: 10 pieces at 5 and 30 at 7 give 260 over 40, or 6.50, not the
    // plain average of 6.
    select += QStringLiteral(
        ", SUM(MatINList.Qty) AS Qty, SUM(MatINList.Total) AS Total, MAX(MatIN.Des) AS Des"
        // Without a quantity there is no price (and no division by zero). The
        // factor keeps SQLite from dividing whole sums as integers.
        ", CASE WHEN COALESCE(SUM(MatINList.Qty), 0) = 0 THEN 0"
        " ELSE ROUND(SUM(MatINList.Total) * 1.0 / SUM(MatINList.Qty), 2) END AS Price");
    // A size left NULL counts as 0; without COALESCE a size that is NULL on each line of a group
    // would sum to NULL.
    select += TPostingBill::SizeColumns(QStringLiteral("SUM(COALESCE(MatINList.Size%1, 0)) AS Size%1"));
    // The name of the greatest warehouse is read over the groups: an outer
    // aggregate inside a sub-select is refused by SQLite.
    ListSqlParts parts = partsOf(QStringLiteral("SELECT g.*, Locate.Name AS LocateNM FROM (") + select, f,
                                 QStringLiteral("GROUP BY MMF.Code) g LEFT JOIN Locate ON Locate.LocateID = g.LocateID"
                                                " ORDER BY g.Code"));
    return parts;
}

PriceKinds FieldKinds()
{
    return BillLinePriceKinds();
}

QList<DeliveredRow> DeliveredRows()
{
    using Column = FormStyle::DeliveredColumn;
    auto layout = [](const QString& id, const QList<Column>& columns) {
        return FormStyle::Delivered(id, FormStyle::Fields(columns));
    };
    const QList<Column> detail{{"MatIOID", "入库单号", false, false, 110}, {"FillDate", "日期", false, false, 80},
                               {"Code", "款号", false, false, 90},        {"Name", "品名", false, false, 110},
                               {"Model", "颜色", false, false, 60},       {"ProviderNM", "供应商", false, false, 110},
                               {"LocateNM", "仓库", false, false, 80},    {"Qty", "数量", true, true, 60},
                               {"Price", "单价", true, false, 70},        {"Total", "金额", true, true, 80}};
    const QList<Column> sum{{"Code", "款号", false, false, 90},     {"Name", "品名", false, false, 110},
                            {"BarCode", "条码", false, false, 100}, {"LocateNM", "仓库", false, false, 80},
                            {"Qty", "数量", true, true, 60},        {"Price", "单价", true, false, 70},
                            {"Total", "金额", true, true, 80}};
    // Each closure copies the function name, since the rows are returned from here and applied
    // after the loop variable is gone.
    QList<DeliveredRow> rows{layout(DetailLayoutId, detail), layout(SumLayoutId, sum)};
    // The template designer needs its own right.
    for (const QString& function : {QStringLiteral("InReportList"), QStringLiteral("InReportSum")})
        rows << DeliveredRow{QStringLiteral("FunctionButtons ") + function + QStringLiteral(" 设置"),
                             [function] { RegisterFunctionButton(function, QStringLiteral("设置")); }};
    return rows;
}

} // namespace InReportData
