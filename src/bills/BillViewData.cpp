/*
 * Turns a kind word and the typed filters into one SELECT for the single source-bill picker and
 * reads its rows as texts. The kind word is normalised first and then picks a branch; an unknown
 * one falls through to an empty result. The SELECTs put the listed columns first and helper
 * columns behind them, and the loader cuts each row to the listed ones. The column order of a
 * SELECT, its captions and its field count therefore have to change together.
 */
#include "BillViewData.h"

#include "BillSql.h"
#include "BillStates.h"
#include "DbSession.h"
#include "Globals.h"
#include "SqlServices.h"

namespace {

// Words such as " so " and "SO" must take the same branch, so comparisons below use this result
// and not the raw word.
QString kindOf(const QString& kind)
{
    return kind.trimmed().toUpper();
}

// The number of leading fields a kind shows in the list.
int shownFields(const QString& k)
{
    // The SO statement selects six columns; CustomerID and LocateID stand behind the fourth and
    // are left out of the list rows.
    if (k == QLatin1String("SO"))
        return 4;
    if (k == QLatin1String("IN"))
        return 5;
    // PO, OUT, SOMEET and SUPPLY select exactly three columns, so nothing is cut from them.
    return 3;
}

} // namespace

bool BillViewKnowsKind(const QString& kind)
{
    // Keep this list in step with the branches of BillViewSql: a word added only here would count
    // as known and still list nothing.
    static const QStringList kinds{QStringLiteral("SO"), QStringLiteral("PO"), QStringLiteral("OUT"),
                                   QStringLiteral("IN"), QStringLiteral("SOMEET"), QStringLiteral("SUPPLY")};
    return kinds.contains(kindOf(kind));
}

bool BillViewHasFilters(const QString& kind)
{
    const QString k = kindOf(kind);
    // These are the kinds whose statement reads the filter. PO, SOMEET and SUPPLY ignore a filled
    // one.
    return k == QLatin1String("SO") || k == QLatin1String("OUT") || k == QLatin1String("IN");
}

QStringList BillViewCaptions(const QString& kind)
{
    const QString k = kindOf(kind);
    if (k == QLatin1String("SO"))
        return {QStringLiteral("单据编号"), QStringLiteral("客户"), QStringLiteral("填发日期"), QStringLiteral("订单类型")};
    // The fourth caption is blank because rows of this kind carry three texts; the same holds for
    // OUT.
    if (k == QLatin1String("PO"))
        return {QStringLiteral("单据编号"), QStringLiteral("供应商"), QStringLiteral("填发日期"), QString()};
    if (k == QLatin1String("OUT"))
        return {QStringLiteral("单据编号"), QStringLiteral("客户"), QStringLiteral("填发日期"), QString()};
    if (k == QLatin1String("IN"))
        return {QStringLiteral("单据编号"), QStringLiteral("供应商"), QStringLiteral("填发日期"), QStringLiteral("备注"),
                QStringLiteral("制单人")};
    return {};
}

SqlCondition BillViewSql(const QString& kind, const BillViewFilter& filter)
{
    const QString k = kindOf(kind);
    const QString approved = BillState::Audited;
    SqlCondition s;
    if (k == QLatin1String("SO")) {
        // A line is open while Qty exceeds DgQty, null counting as 0: 10 against 4 stays, 10
        // against 10 drops out. One open line is enough to list the order. The state is the first
        // parameter, and the filters appended below add their own behind it.
        SqlCondition where(QStringLiteral("SO.SOID = SOList.SOID AND SO.CustomerID = Customer.CustomerID"
                                          " AND COALESCE(SOList.Qty, 0) > COALESCE(SOList.DgQty, 0) AND SO.State = ?"),
                           {approved});
        where = where && BillSql::DateRange(QStringLiteral("SO.FillDate"), filter.BeginDate, filter.EndDate) &&
                BillSql::PrefixLike(QStringLiteral("SO.SOID"), filter.BillId) &&
                BillSql::PartnerLike(QStringLiteral("Customer.CustomerID"), QStringLiteral("Customer.Name"),
                                     filter.Partner);
        // The join yields one row per open line, and the grouping folds them into one per order.
        // MAX only satisfies the grouping, since the header values are the same on each of those
        // rows.
        s = SqlCondition(QStringLiteral("SELECT SO.SOID, MAX(Customer.Name) AS CustomerNM, MAX(SO.FillDate) AS FillDate,"
                                        " MAX(SO.SOType) AS SOType, Customer.CustomerID, MAX(SO.LocateID) AS LocateID"
                                        " FROM SO, SOList, Customer WHERE ") +
                             where.sql +
                             QStringLiteral(" GROUP BY SO.SOID, Customer.CustomerID ORDER BY Customer.CustomerID, SO.SOID"),
                         where.params);
    } else if (k == QLatin1String("PO")) {
        // Newest orders come first and the list stops at 100. The date is ordered through MAX
        // because the rows are grouped by number.
        s = SqlCondition(QStringLiteral("SELECT PO.POID, MAX(Provider.Name) AS ProviderNM, MAX(PO.FillDate) AS FillDate"
                                        " FROM PO, POList, Provider WHERE PO.POID = POList.POID"
                                        " AND PO.ProviderID = Provider.ProviderID"
                                        " AND COALESCE(POList.Qty, 0) > COALESCE(POList.DgQty, 0) AND PO.State = ?"
                                        " GROUP BY PO.POID ORDER BY MAX(PO.FillDate) DESC, PO.POID") +
                             RequireSession().dialect().limit(100),
                         {approved});
    } else if (k == QLatin1String("OUT")) {
        // Numbers starting with the given word are left out. Unlike the order kinds, this one
        // tests no state and joins no lines, so a bill is listed whatever its state.
        SqlCondition where(QStringLiteral("MatOut.CustomerID = Customer.CustomerID AND ") +
                               LikeSql(QStringLiteral("MatOut.MatIOID"), true),
                           {LikePrefixPattern(QStringLiteral("初始化"))});
        where = where && BillSql::DateRange(QStringLiteral("MatOut.FillDate"), filter.BeginDate, filter.EndDate) &&
                BillSql::PrefixLike(QStringLiteral("MatOut.MatIOID"), filter.BillId) &&
                BillSql::PartnerLike(QStringLiteral("MatOut.CustomerID"), QStringLiteral("Customer.Name"),
                                     filter.Partner);
        s = SqlCondition(QStringLiteral("SELECT MatOut.MatIOID, MAX(Customer.Name) AS CustomerNM,"
                                        " MAX(MatOut.FillDate) AS FillDate FROM MatOut, Customer WHERE ") +
                             where.sql + QStringLiteral(" GROUP BY MatOut.MatIOID ORDER BY MatOut.MatIOID DESC"),
                         where.params);
    } else if (k == QLatin1String("IN")) {
        // Only bills with a null or empty IsSupply pass. The warehouse restriction added below is
        // written straight after IN, so VisibleLocatesSql has to bring its own brackets, and its
        // parameters must be added at the same point as its text.
        SqlCondition where(QStringLiteral("MatIN.ProviderID = Provider.ProviderID AND ") +
                               LikeSql(QStringLiteral("MatIN.MatIOID"), true) +
                               QStringLiteral(" AND COALESCE(MatIN.IsSupply, '') = ''"),
                           {LikePrefixPattern(QStringLiteral("初始化"))});
        where = where && BillSql::DateRange(QStringLiteral("MatIN.FillDate"), filter.BeginDate, filter.EndDate);
        // A user who is not a super user sees the bills of the warehouses
        // granted to them when the option says so.
        if (!gLogin.IsSuperUser && gSettings.OptDocViewGrant && !gLogin.VisibleLocatesSql.isEmpty())
            where = where && SqlCondition(QStringLiteral("MatIN.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                          gLogin.VisibleLocatesSql.params);
        where = where && BillSql::PrefixLike(QStringLiteral("MatIN.MatIOID"), filter.BillId) &&
                BillSql::PartnerLike(QStringLiteral("Provider.ProviderID"), QStringLiteral("Provider.Name"),
                                     filter.Partner);
        // One header row per bill needs no grouping. The limit applies after the filters, so
        // narrowing them brings up bills that lie beyond the 100 highest numbers.
        s = SqlCondition(QStringLiteral("SELECT MatIN.MatIOID, Provider.Name AS ProviderNM, MatIN.FillDate, MatIN.Des,"
                                        " MatIN.TabNM FROM MatIN, Provider WHERE ") +
                             where.sql + QStringLiteral(" ORDER BY MatIN.MatIOID DESC") +
                             RequireSession().dialect().limit(100),
                         where.params);
    } else if (k == QLatin1String("SOMEET")) {
        // Quantities are not compared here, so fully delivered orders stay listed, but the join
        // still requires at least one line. Orders without a type are treated like those of the
        // named type. The state is bound before the type, as the question marks stand.
        s = SqlCondition(QStringLiteral("SELECT SO.SOID, MAX(Customer.Name) AS CustomerNM, MAX(SO.FillDate) AS FillDate"
                                        " FROM SO, SOList, Customer WHERE SO.SOID = SOList.SOID"
                                        " AND SO.CustomerID = Customer.CustomerID AND SO.State = ?"
                                        " AND (COALESCE(SO.SOType, '') = ? OR COALESCE(SO.SOType, '') = '')"
                                        " GROUP BY SO.SOID ORDER BY SO.SOID"),
                         {approved, QStringLiteral("订货")});
    } else if (k == QLatin1String("SUPPLY")) {
        // The name comes from a subquery and not from a join, so a row whose LocateIDOut matches
        // no warehouse is still listed, with a null name.
        s = SqlCondition(QStringLiteral("SELECT Supply.POID, (SELECT Locate.Name FROM Locate"
                                        " WHERE Locate.LocateID = Supply.LocateIDOut) AS LocateNMOut, Supply.FillDate"
                                        " FROM Supply WHERE Supply.State = ?"),
                         {approved});
    }
    return s;
}

QList<QStringList> LoadBillViewRows(const QString& kind, const BillViewFilter& filter)
{
    const SqlCondition s = BillViewSql(kind, filter);
    // An unknown kind ends here, before an empty statement could reach the database.
    if (s.isEmpty())
        return {};
    return BillSql::LoadTextRows(s, shownFields(kindOf(kind))).rows;
}

QString BillViewMarkTable(const QString& kind)
{
    const QString k = kindOf(kind);
    // For these two kinds the normalised word is also the table name, so it is returned as it is.
    return k == QLatin1String("SO") || k == QLatin1String("PO") ? k : QString();
}

QString BillViewPickedIds(const QStringList& billIds)
{
    // A single "A1" is handed on as "A1", while A1 and A2 become "A1;A2;". Splitting the longer
    // form at ";" leaves an empty last piece that readers must expect. No picks give an empty
    // text.
    if (billIds.size() == 1)
        return billIds.first();
    QString ids;
    for (const QString& id : billIds)
        ids += id + QLatin1Char(';');
    return ids;
}
