#include "OutListPosFrontData.h"

#include "BillSql.h"
#include "Globals.h"

namespace OutListPosFrontData {

ListSqlParts ListParts(const ListFilter& f, const QString& cashier, const QString& posOutType)
{
    // The office list's columns; the rows are the cashier's own.
    ListSqlParts parts = OutListPosData::ListParts(f);
    SqlCondition where(QStringLiteral("(MatOut.IsSupply IS NULL OR MatOut.IsSupply <> ?)"), {OutListPosData::Mark});
    where = where && BillSql::DateRange(QStringLiteral("MatOut.FillDate"), f.BeginDate, f.EndDate);
    if (!gLogin.VisibleLocatesSql.isEmpty())
        where = where && SqlCondition(QStringLiteral("MatOutList.LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                                      gLogin.VisibleLocatesSql.params);
    where = where && SqlCondition(QStringLiteral("MatOut.Operator = ?"), {cashier});
    where = where && BillSql::PosOutTypeCondition(QStringLiteral("MatOut.OutTypeID"), posOutType);
    where = where && BillSql::LocateNameCondition(f.LocateName, QStringLiteral("MatOut.LocateID"));
    where = where && BillSql::PrefixLike(QStringLiteral("MatOut.MatIOID"), f.BillId.trimmed());
    parts.BaseWhere = SqlCondition(QStringLiteral("WHERE ") + where.sql, where.params);
    parts.WhereSql = parts.BaseWhere;
    parts.TailSql = QStringLiteral("GROUP BY MatOut.MatIOID ORDER BY MatOut.MatIOID");
    return parts;
}

} // namespace OutListPosFrontData
