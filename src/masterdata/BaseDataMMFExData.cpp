/*
 * Builds the search statement, sort clause and small look-ups for the goods picker. SearchSql
 * takes one of three ways: partner tables wrap the partner picker's statement, other tables
 * besides MMF return all their rows, and MMF gets the full goods search. OrderBy is kept apart and
 * is appended by the caller for the same table. Columns that a database may lack are checked
 * first, so the statement changes shape instead of failing.
 */
#include "BaseDataMMFExData.h"

#include "Globals.h"
#include "PickerData.h"
#include "SqlServices.h"
#include "SystemParams.h"
#include "TreeTable.h"

#include "GoodsRules.h"

namespace BaseDataMMFExData {

namespace {

// Stops at the first unknown column; an empty list counts as present.
bool hasColumns(const QString& table, const QStringList& columns)
{
    for (const QString& c : columns)
        if (!IsKnownColumn(table, c))
            return false;
    return true;
}

} // namespace

bool IsPartnerTable(const QString& tableName)
{
    const QString t = tableName.trimmed().toUpper();
    return t == QLatin1String("PROVIDER") || t == QLatin1String("CUSTOMER");
}

const QStringList& ListFields(const QString& tableName)
{
    // Both lists are static, so the returned reference stays valid. OrderBy also uses them as the
    // set of names allowed in a sort clause.
    static const QStringList partners{QStringLiteral("Ischeck"), QStringLiteral("Code"), QStringLiteral("Name"),
                                      QStringLiteral("ShortName"), QStringLiteral("PYDM")};
    if (IsPartnerTable(tableName))
        return partners;
    static const QStringList fields{QStringLiteral("Ischeck"), QStringLiteral("Code"),    QStringLiteral("Name"),
                                    QStringLiteral("Model"),   QStringLiteral("Model1"),  QStringLiteral("PYDM"),
                                    QStringLiteral("BarCode"), QStringLiteral("SeriesNM"), QStringLiteral("LocateQty"),
                                    QStringLiteral("KCode")};
    return fields;
}

// Values are bound by position, so params must grow in the order of the question marks in the
// text: tick, stock scope, the four LIKEs, category, customer, then state and the two codes. A
// condition added in the middle needs its value at the same place.
SqlCondition SearchSql(const GoodsPickSearch& search)
{
    const QString table = search.tableName.trimmed();
    if (IsPartnerTable(table)) {
        PartnerPickQuery partner;
        partner.tableName = table;
        partner.filter = search.text;
        const bool customer = table.toUpper() == QLatin1String("CUSTOMER");
        SqlCondition p = PartnerPickSql(partner);
        // The wrapper gives both partner tables the same column names and a tick of 0. It adds no
        // question mark, so the partner statement's params still fit. Both texts go into one arg()
        // call, so a percent sign inside p.sql is not taken for a place marker.
        p.sql = QStringLiteral("SELECT 0 AS Ischeck, p.%1 AS Code, p.Name, p.ShortName, p.PYDM FROM (%2) p")
                    .arg(customer ? QStringLiteral("CustomerID") : QStringLiteral("ProviderID"), p.sql);
        return p;
    }
    if (table.compare(QLatin1String("MMF"), Qt::CaseInsensitive) != 0) {
        // A table name cannot be a bound value, so it goes through RequireTable before it is
        // joined into the text. The search text and the other filters are not used on this path.
        RequireTable(table);
        return SqlCondition(QStringLiteral("SELECT * FROM %1").arg(table));
    }
    SqlCondition s;
    // The tick: the goods marks of this workstation and user.
    const SqlCondition tick = GoodsRules::IsCheckColumn(QStringLiteral("MMF.MatID"));
    // LocateQty stays in the result as NULL when the stock columns are unknown, so the grid and a
    // sort by it still find the column.
    QString qty = QStringLiteral("NULL");
    QVariantList qtyParams;
    if (hasColumns(QStringLiteral("Stock"), {QStringLiteral("Qty"), QStringLiteral("MatID"), QStringLiteral("LocateID")})) {
        // The warehouse and every warehouse below it in the tree.
        const SqlCondition scope = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                               search.stockLocateId, QStringLiteral("Stock.LocateID"));
        // Summed for each goods row; a goods without matching stock rows gives NULL, not 0. An
        // empty scope adds no condition, and the sum then covers all warehouses.
        qty = QStringLiteral("(SELECT SUM(Stock.Qty) FROM Stock WHERE Stock.MatID = MMF.MatID%1)")
                  .arg(scope.isEmpty() ? QString() : QStringLiteral(" AND ") + scope.sql);
        qtyParams = scope.params;
    }
    s.sql = tick.sql +
            QStringLiteral(", MMF.Code, MMF.Name, MMF.Model, MMF.Model1, MMF.PYDM, MMF.BarCode,"
                           " (SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID) AS SeriesNM, ") +
            qty + QStringLiteral(" AS LocateQty, MMF.KCode FROM MMF");
    s.sql.prepend(QStringLiteral("SELECT "));
    // The tick stands before the quantity in the SELECT list, so its params come first.
    s.params = tick.params + qtyParams;

    const QString t = search.text.trimmed();
    const QString starts = LikePrefixPattern(t);
    const QString holds = LikeContainsPattern(t);
    s.sql += QStringLiteral(" WHERE (%1 OR %2 OR %3 OR %4)")
                 .arg(LikeSql(QStringLiteral("MMF.Code")), LikeSql(QStringLiteral("MMF.Name")),
                      LikeSql(QStringLiteral("MMF.PYDM")), LikeSql(QStringLiteral("MMF.BarCode")));
    // The values follow the LIKE order code, name, PYDM, barcode. For the text 12, code search
    // finds the code A123, but a name must begin with 12. Otherwise the code must begin with 12,
    // while name and PYDM may hold it anywhere; the barcode must begin with it in both cases.
    if (search.codeSearch)
        s.params << holds << starts << starts << starts;
    else
        s.params << starts << holds << holds << starts;

    const SqlCondition series = TreeTable::SubtreeCondition(QStringLiteral("Series"), QStringLiteral("SeriesID"),
                                                            search.seriesId, QStringLiteral("MMF.SeriesID"));
    if (!series.isEmpty()) {
        s.sql += QStringLiteral(" AND ") + series.sql;
        s.params << series.params;
    }
    // Without stock-out bills no goods was ever shipped.
    if (search.notShipped && hasColumns(QStringLiteral("MatOut"), {QStringLiteral("MatIOID"), QStringLiteral("CustomerID")}) &&
        hasColumns(QStringLiteral("MatOutList"), {QStringLiteral("MatIOID"), QStringLiteral("MatID")})) {
        // A style without KCode must not empty the whole NOT IN.
        s.sql += QStringLiteral(" AND MMF.KCode NOT IN (SELECT Shipped.KCode FROM MatOut, MatOutList, MMF Shipped"
                                " WHERE MatOut.MatIOID = MatOutList.MatIOID AND MatOutList.MatID = Shipped.MatID"
                                " AND Shipped.KCode IS NOT NULL");
        // The exclusion goes by KCode: if two goods share K1 and one was shipped, both drop out.
        // The customer condition must stand inside the subselect, before its closing bracket, so
        // that goods shipped only to others are still listed.
        if (!search.customerId.trimmed().isEmpty()) {
            s.sql += QStringLiteral(" AND MatOut.CustomerID = ?");
            s.params << search.customerId.trimmed();
        }
        s.sql += QStringLiteral(")");
    }
    // COALESCE is needed because a NULL state compared with <> is neither true nor false, and the
    // row would be lost.
    s.sql += QStringLiteral(" AND COALESCE(MMF.State, '') <> ? AND MMF.Code <> ? AND MMF.Code <> ?");
    s.params << QStringLiteral("停用") << QStringLiteral("DJ") << QStringLiteral("YF");
    return s;
}

QString OrderBy(const QString& field, bool descending, const QString& tableName)
{
    // The name put into the SQL comes from ListFields, never from the argument. " name " with
    // descending gives " ORDER BY Name DESC".
    QString f = QStringLiteral("Code");
    for (const QString& known : ListFields(tableName))
        if (known.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            f = known;
    return QStringLiteral(" ORDER BY ") + f + (descending ? QStringLiteral(" DESC") : QString());
}

bool ProductCodeFind()
{
    // Without this check the query below would name a column the database does not have.
    if (!IsKnownColumn(QStringLiteral("SoftUserMsg"), QStringLiteral("IsProductCodeFind")))
        return false;
    return OptionFlag(SQLFirstValue(QStringLiteral("SELECT IsProductCodeFind FROM SoftUserMsg WHERE SoftUserID = ?"),
                                    {QStringLiteral("000")}));
}

QString SeriesIdOfName(const QString& name)
{
    // A blank name returns at once, so a category stored without a name is never picked up by
    // accident.
    if (name.trimmed().isEmpty())
        return {};
    return LookupFieldValue(QStringLiteral("Series"), QStringLiteral("Name"), name.trimmed(), QStringLiteral("SeriesID"))
        .trimmed();
}

QString SeriesNameOfId(const QString& seriesId)
{
    // The way back from SeriesIdOfName, with the same treatment of blank input and the same
    // trimming.
    if (seriesId.trimmed().isEmpty())
        return {};
    return LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), seriesId.trimmed(),
                            QStringLiteral("Name"))
        .trimmed();
}

} // namespace BaseDataMMFExData
