/*
 * Builds the counter list's statement from the office list's parts, with its own row condition
 * assigned over theirs.
 */
#include "OutListPosFrontData.h"

#include "BillSql.h"

namespace OutListPosFrontData {

ListSqlParts ListParts(const ListFilter& f, const QString& cashier, const QString& posOutType)
{
    // The office list's columns; the rows are the cashier's own.
    ListSqlParts parts = OutListPosData::ListParts(f);
    // In SQL, NULL <> ? is not true, so without the NULL test bills with no IsSupply value would
    // drop out.
    SqlCondition where(QStringLiteral("(MatOut.IsSupply IS NULL OR MatOut.IsSupply <> ?)"), {OutListPosData::Mark});
    where = where && SqlCondition(QStringLiteral("MatOut.Operator = ?"), {cashier});
    where = where && BillSql::PosOutTypeCondition(QStringLiteral("MatOut.OutTypeID"), posOutType);
    where = where && OutListPosData::BarCondition(f);
    // This replaces the office condition, so the filter holds only through BarCondition above.
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    return parts;
}

} // namespace OutListPosFrontData
