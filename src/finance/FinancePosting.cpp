/*
 * Locks a record, moves it from one state to another and writes the stock record of an adjustment.
 * Table and column names are formatted into the statement text, while ids and states are bound as
 * parameters. StockInRecord and StockOutRecord supply the names for the two directions, and
 * WriteAdjustRecord runs the same pair of inserts with either.
 */
#include "FinancePosting.h"

#include "DbSession.h"
#include "PayRows.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace FinancePosting {

std::optional<QVariantList> LockRow(const QString& table, const QString& key, const QString& id,
                                    const QStringList& columns)
{
    // An identifier cannot be a bound parameter, so the key and each column go through
    // RequireColumn before they reach the SQL text.
    for (const QString& c : columns + QStringList{key})
        RequireColumn(table, c);
    SqlStatement select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                            .arg(columns.join(QStringLiteral(", ")), table, key,
                                 RequireSession().dialect().rowLockClause()));
    select.exec({id});
    if (!select.query().next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << select.query().value(i);
    return values;
}

bool ChangeState(const QString& table, const QString& key, const QString& id, const QString& from,
                 const QString& to)
{
    RequireColumn(table, key);
    // The old state is part of the WHERE clause, so test and change are one statement: of two
    // callers moving the same row away from one state, the second matches no row and gets false.
    SqlStatement update(QStringLiteral("UPDATE %1 SET State = ? WHERE %2 = ? AND State = ?").arg(table, key));
    update.exec({to, id, from});
    return update.query().numRowsAffected() == 1;
}

const RecordTables& StockInRecord()
{
    static const RecordTables t{QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("ProviderID"),
                                QStringLiteral("Pay"),   QStringLiteral("PayID"),     QStringLiteral("应付帐款调整生成记录")};
    return t;
}

const RecordTables& StockOutRecord()
{
    static const RecordTables t{QStringLiteral("MatOut"), QStringLiteral("MatOutList"), QStringLiteral("CustomerID"),
                                QStringLiteral("Receive"), QStringLiteral("ReceiveID"), QStringLiteral("应收帐款调整生成记录")};
    return t;
}

void WriteAdjustRecord(const RecordTables& t, const QString& id)
{
    // Constant texts are cast so that a server can type the bound values of a select list.
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatIOID, %2, FillDate, TabNM, State, Des) "
                              "SELECT %4, %2, PayDate, TabNM, CAST(? AS TEXT), CAST(? AS TEXT) FROM %3 WHERE %4 = ?")
                   .arg(t.header, t.partner, t.source, t.sourceKey),
               {PayRows::Posted, t.remark, id});
    // Needs the source row to exist: for an unknown id both selects are empty and nothing is
    // inserted, without an error.
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatIOID, MatID) SELECT %3, CAST(? AS TEXT) FROM %2 WHERE %3 = ?")
                   .arg(t.lines, t.source, t.sourceKey),
               {PayRows::Posted, id});
}

} // namespace FinancePosting
