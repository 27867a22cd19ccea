/*
 * Answers questions about stock, costs, member points and supplier balances with SQL, and
 * maintains the Stock rows behind them. The look-ups share small builders that add text and
 * parameters side by side, so conditions must be appended in the order of their marks. Which
 * columns make up a stock key depends on gSettings, and the look-ups, the merge and the rebuild
 * differ in how much of the key they compare. Column names from callers go through
 * stockMoneyColumn before they reach a statement. MergeStockKeys and RebuildStockAssign write;
 * RebuildStockAssign holds its own transaction and takes the key locks before it adds Stock rows.
 */
#include "StockLookups.h"

#include "AccountingPeriod.h"
#include "BillSql.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlCondition.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

namespace {

Money moneyOf(const QString& sql, const SqlParams& params)
{
    return Money::fromString(SQLFirstValue(sql, params));
}

// Opens a statement whose rows the caller walks; a failure passes on.
QSqlQuery openRows(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = NewQuery();
    // A failed open becomes an exception here, so callers that loop on next() cannot take a
    // failure for an empty result.
    if (!OpenQuerySQL(q, sql, params))
        throw SqlError(QStringLiteral("查找出错!"), sql, params);
    return q;
}

// A quantity or amount column of Stock, spelled as described; anything else is refused.
QString stockMoneyColumn(const QString& column)
{
    const TableDef* stock = SchemaRegistry::instance().table(QStringLiteral("Stock"));
    // An unknown table, an unknown column and a column that is not money all end in the same
    // refusal. The name returned is the schema's own spelling, so the caller's text never enters
    // the SQL.
    const ColumnDef* c = stock ? stock->column(column.trimmed()) : nullptr;
    if (!c || c->type != ColType::Money)
        throw SqlError(QStringLiteral("未知的字段: Stock.%1").arg(column), QString());
    return c->name;
}

// The text must already have a WHERE, and params must already hold the values of all earlier
// marks, because both are extended at the end. A NULL Model3 in the table counts as empty. With
// the option off nothing is added, and rows of every Model3 are taken.
void addModel3(QString& sql, SqlParams& params, const QString& model3)
{
    if (!gSettings.OptUseModel3)
        return;
    sql += QStringLiteral(" AND COALESCE(Model3, '') = ?");
    params << model3;
}

int sizeWidth()
{
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

// "prefix1, prefix2, ..." or "SUM(x.prefix1), ..." up to the sizes in use.
QString sizeList(const QString& pattern, const QString& prefix)
{
    // At a width of 2, the pattern "SUM(%1)" with the prefix "MatINList.Size" gives
    // "SUM(MatINList.Size1), SUM(MatINList.Size2)". Column lists and value lists built this way
    // line up because both run over the same width.
    QStringList out;
    for (int i = 1; i <= sizeWidth(); ++i)
        out << pattern.arg(prefix + QString::number(i));
    return out.join(QStringLiteral(", "));
}

// "yyyymm" as the first day of that month; invalid for anything else.
QDate monthStart(const QString& yearMonth)
{
    const QString ym = yearMonth.trimmed();
    if (ym.size() != 6 || !IsDigitsOnly(ym))
        return {};
    // A month such as 13 passes the digit test but gives an invalid QDate, so callers need only
    // isValid() for every kind of bad input.
    return QDate(ym.left(4).toInt(), ym.mid(4, 2).toInt(), 1);
}

} // namespace

namespace {

// The class of the stock keys' locks, apart from other advisory locks.
constexpr int kStockKeyLockClass = 7113020;

} // namespace

// The one mark takes the text of StockKeyLockText. An empty result means the dialect has no key
// lock, and the caller must then run nothing.
QString StockKeyLock()
{
    const QString lock = RequireSession().dialect().keyLock(kStockKeyLockClass, QStringLiteral("CAST(? AS TEXT)"));
    return lock.isEmpty() ? lock : QStringLiteral("SELECT ") + lock;
}

// The separator keeps neighbouring codes apart: "A1" with "23" and "A12" with "3" would otherwise
// give one text. Model3 and SOID are left out, so rows that differ only in these share a lock.
QString StockKeyLockText(const QString& MatID, const QString& LocateID)
{
    return QStringLiteral("Stock") + QChar(0x1f) + MatID.trimmed() + QChar(0x1f) + LocateID.trimmed();
}

// keysSql is the statement from its FROM on, with alias naming the table that holds MatID and
// LocateID; its marks are the caller's to bind. DISTINCT asks for each key once, and the sorting
// lets sessions take their locks in the same order, without which two of them could wait for each
// other. COUNT makes the lock call run for each key while only one row comes back.
QString StockKeysLock(const QString& alias, const QString& keysSql)
{
    const Dialect& d = RequireSession().dialect();
    const QString lock = d.keyLock(kStockKeyLockClass, QStringLiteral("k"));
    if (lock.isEmpty())
        return QString();
    // Spelled as StockKeyLockText spells a key.
    const QString key = QStringLiteral("'Stock' || chr(31) || TRIM(COALESCE(%1.MatID, '')) || chr(31) || "
                                       "TRIM(COALESCE(%1.LocateID, ''))")
                            .arg(alias);
    return QStringLiteral("SELECT COUNT(CAST(%1 AS TEXT)) FROM (SELECT DISTINCT %2 AS k %3 ORDER BY 1) keys")
        .arg(lock, key, keysSql);
}

// The expressions serve in GROUP BY and, followed by "= ?", in the delete of MergeStockKeys, so
// both treat NULL and empty as the same key. MatID needs no COALESCE because stockKeyRows leaves
// out its NULL rows.
QStringList StockMergeKeys(bool modelKey, bool orderKey)
{
    QStringList keys{QStringLiteral("MatID"), QStringLiteral("COALESCE(LocateID, '')")};
    if (modelKey)
        keys << QStringLiteral("COALESCE(Model3, '')");
    if (orderKey)
        keys << QStringLiteral("COALESCE(SOID, '')");
    return keys;
}

namespace {

// A row without goods is no stock key.
QString stockKeyRows(const SqlCondition& where)
{
    // The parentheses keep an OR inside the caller's condition from getting past the test on
    // MatID.
    return QStringLiteral(" WHERE MatID IS NOT NULL") +
           (where.isEmpty() ? QString() : QStringLiteral(" AND (") + where.sql + QLatin1Char(')'));
}

} // namespace

// Groups exactly as MergeStockKeys does, so a true result means that a merge with the same
// arguments has something to do. The MIN(ID) only gives the statement a column to return.
bool HasStockKeyDuplicates(const SqlCondition& where, bool modelKey, bool orderKey)
{
    return SQLHasRows(QStringLiteral("SELECT MIN(ID) FROM Stock%1 GROUP BY %2 HAVING COUNT(*) > 1")
                          .arg(stockKeyRows(where), StockMergeKeys(modelKey, orderKey).join(QStringLiteral(", "))),
                      where.params);
}

// Folds the rows of each repeated key into the one with the lowest ID and returns how many rows
// were deleted. Rows 4 and 9 with quantities 3 and 5 become row 4 with 8, and the result is 1. No
// transaction is opened here, so the caller must hold one for delete and update to stand or fall
// together. The delete goes by key alone, so where must take in a key's rows completely or not at
// all. The parameter sizeWidth hides the function of that name.
int MergeStockKeys(const SqlCondition& where, bool modelKey, bool orderKey, int sizeWidth)
{
    const QString whereSql = stockKeyRows(where);
    const QStringList keys = StockMergeKeys(modelKey, orderKey);
    QStringList summed{QStringLiteral("Qty"), QStringLiteral("PackQty"), QStringLiteral("BeginQty")};
    for (int i = 1; i <= std::clamp(sizeWidth, 1, 20); ++i)
        summed << QStringLiteral("Size%1").arg(i);
    // CostPrice first: Cost follows it.
    const QStringList largest{QStringLiteral("CostPrice"),  QStringLiteral("Model"),       QStringLiteral("Model3"),
                              QStringLiteral("SOID"),       QStringLiteral("LastINDate"),  QStringLiteral("LastOutDate"),
                              QStringLiteral("EditDate")};
    const QStringList earliest{QStringLiteral("InDate"), QStringLiteral("BeginDate")};
    // The order of this list is a contract with the reading loop below: ID, keys, sums, largest,
    // earliest. A column added to one of the lists is carried through to the update; one added
    // only here would shift all that follow.
    QStringList select{QStringLiteral("MIN(ID)")};
    select += keys;
    for (const QString& c : summed)
        select << QStringLiteral("SUM(%1)").arg(c);
    for (const QString& c : largest)
        select << QStringLiteral("MAX(%1)").arg(c);
    for (const QString& c : earliest)
        select << QStringLiteral("MIN(%1)").arg(c);

    struct Group {
        QVariantList keyValues; // keeper ID, then the keys
        QVariantList values;    // summed, largest, earliest, Cost
    };
    QList<Group> groups;
    // The groups are read completely before any row is changed, so the deletes and updates do not
    // run against a result that is still open.
    ReadPrepared(QStringLiteral("SELECT %1 FROM Stock%2 GROUP BY %3 HAVING COUNT(*) > 1")
                     .arg(select.join(QStringLiteral(", ")), whereSql, keys.join(QStringLiteral(", "))),
                 where.params, [&](QSqlQuery& q) {
                     while (q.next()) {
                         Group g;
                         int column = 0;
                         // Runs one step more than there are keys, because the keeper's ID comes
                         // first.
                         for (int i = 0; i <= keys.size(); ++i)
                             g.keyValues << q.value(column++);
                         for (int i = 0; i < summed.size(); ++i)
                             g.values << QVariant::fromValue(Money::fromVariant(q.value(column++)));
                         // Looks at CostPrice without moving on; the loop below reads the same
                         // column as its first one. That is why CostPrice must stay at the head of
                         // the largest list.
                         const Money cost = Money::fromVariant(q.value(column));
                         for (int i = 0; i < largest.size(); ++i, ++column)
                             g.values << (i == 0 ? QVariant::fromValue(cost) : q.value(column));
                         for (int i = 0; i < earliest.size(); ++i)
                             g.values << q.value(column++);
                         // Cost is not read from the rows but derived from the merged CostPrice,
                         // with two decimals, and goes last, as it does in the SET list.
                         g.values << QVariant::fromValue(Money::fromString(cost.toString(2)));
                         groups << g;
                     }
                 });
    QStringList set;
    for (const QString& c : summed + largest + earliest + QStringList{QStringLiteral("Cost")})
        set << c + QStringLiteral(" = ?");
    SqlStatement update(QStringLiteral("UPDATE Stock SET %1 WHERE ID = ?").arg(set.join(QStringLiteral(", "))));
    // The marks follow Group::keyValues: the ID to keep, then the key values. Leaving out the ID
    // test would delete the keeper as well.
    QStringList same{QStringLiteral("ID <> ?")};
    for (const QString& k : keys)
        same << k + QStringLiteral(" = ?");
    SqlStatement remove(QStringLiteral("DELETE FROM Stock WHERE %1").arg(same.join(QStringLiteral(" AND "))));
    int removed = 0;
    for (const Group& g : groups) {
        remove.exec(g.keyValues);
        removed += remove.query().numRowsAffected();
        // The keeper's ID is appended last because WHERE ID = ? stands after all the SET marks.
        update.exec(g.values + QVariantList{g.keyValues.first()});
    }
    return removed;
}

// Returns text to be put after an existing WHERE and appends the matching values to params. With
// both options off the text is empty and params stay as they were, so the caller can add the
// result without a test.
QString StockKeyModels(const QString& Model, const QString& Model3, SqlParams& params)
{
    QString sql;
    if (gSettings.OptUsedModel) {
        sql += QStringLiteral(" AND COALESCE(Model, '') = ?");
        params << Model;
    }
    if (gSettings.OptUseModel3) {
        sql += QStringLiteral(" AND COALESCE(Model3, '') = ?");
        params << Model3;
    }
    return sql;
}

namespace {

// The conditions of a GetStockQty look-up, values bound.
QString stockQtyWhere(const StockKey& key, SqlParams& params)
{
    // A NULL warehouse is compared as empty here, unlike in GetStockQtyAt. The optional parts add
    // their values in the order in which their text is added.
    QString sql = QStringLiteral(" WHERE MatID = ? AND COALESCE(LocateID, '') = ? AND Qty <> 0");
    params << key.MatID << key.LocateID;
    addModel3(sql, params, key.Model3);
    if (gSettings.OptStockSOID) {
        sql += QStringLiteral(" AND COALESCE(SOID, '') = ?");
        params << key.SOID;
    }
    return sql;
}

} // namespace

Money GetStockQty(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocateID,
                  const QString& SOID)
{
    SqlParams params;
    const QString where = stockQtyWhere({MatID, Model, Model3, LocateID, SOID}, params);
    return moneyOf(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM Stock") + where, params);
}

// The result has one amount per key, in the order of keys; a key given twice gets its amount
// twice, since each has its own number. Keys go out in runs of at most 64, so 100 keys take two
// statements.
QList<Money> GetStockQtys(const QList<StockKey>& keys)
{
    // The keys as a VALUES list joined to Stock: one statement, planned as one
    // indexed join. The conditions are GetStockQty's, column for column. A
    // short run is padded with its last key to a power of two, so a few
    // statement texts serve every bill and stay prepared.
    constexpr qsizetype kMostKeys = 64;
    const Dialect& dialect = RequireSession().dialect();
    const QString value = dialect.textValue(QStringLiteral("?"));
    const bool model3 = gSettings.OptUseModel3;
    const bool soid = gSettings.OptStockSOID;
    // The left join keeps a key without stock in the result, where COALESCE turns its missing sum
    // into 0. The conditions on s belong in the join: in a WHERE they would drop such keys again.
    QString join = QStringLiteral(" LEFT JOIN Stock s ON s.MatID = k.column2 AND COALESCE(s.LocateID, '') = k.column3 "
                                  "AND s.Qty <> 0");
    // Columns 1 to 3 are the number, MatID and LocateID. SOID is therefore column 4 when Model3 is
    // off and column 5 when it is on, and the rows below must add the two in this same order.
    int column = 4;
    if (model3)
        join += QStringLiteral(" AND COALESCE(s.Model3, '') = k.column%1").arg(column++);
    if (soid)
        join += QStringLiteral(" AND COALESCE(s.SOID, '') = k.column%1").arg(column++);

    QList<Money> stock(keys.size());
    for (qsizetype first = 0; first < keys.size(); first += kMostKeys) {
        const qsizetype count = std::min(kMostKeys, keys.size() - first);
        // Five keys give 8 arms, of which 5 to 7 repeat the last key. A run never exceeds 64,
        // itself a power of two, so there are at most seven row counts.
        qsizetype arms = 1;
        while (arms < count)
            arms *= 2;
        QString rows;
        SqlParams params;
        for (qsizetype i = 0; i < arms; ++i) {
            const StockKey& key = keys.at(first + std::min(i, count - 1));
            rows += (i > 0 ? QStringLiteral(", (") : QStringLiteral("(")) + QString::number(i) + QStringLiteral(", ") +
                    value + QStringLiteral(", ") + value;
            params << key.MatID << key.LocateID;
            if (model3) {
                rows += QStringLiteral(", ") + value;
                params << key.Model3;
            }
            if (soid) {
                rows += QStringLiteral(", ") + value;
                params << key.SOID;
            }
            rows += QLatin1Char(')');
        }
        const QString sql = QStringLiteral("SELECT k.column1, COALESCE(SUM(s.Qty), 0) FROM (VALUES ") + rows +
                            QStringLiteral(") k") + join + QStringLiteral(" GROUP BY k.column1");
        ReadPrepared(sql, params, [&](QSqlQuery& q) {
            while (q.next()) {
                const qsizetype arm = q.value(0).toLongLong();
                // The arms beyond count are padding, and writing them would touch the next run or
                // go past the end of the list. Results are placed by number because GROUP BY
                // promises no order.
                if (arm < count)
                    stock[first + arm] = Money::fromVariant(q.value(1));
            }
        });
    }
    return stock;
}

Money GetStockQtyByModel(const QString& MatID, const QString& Model, const QString& LocateID)
{
    return GetStockQtyAt(MatID, LocateID);
}

// An empty cost asks for the batches that cost 0. The value is bound as Money and not as the text
// typed in.
Money GetStockQtyByCost(const QString& MatID, const QString& Model1, const QString& LocateID, const QString& Cost)
{
    const QString text = Cost.trimmed().isEmpty() ? QStringLiteral("0") : Cost.trimmed();
    const std::optional<Money> cost = Money::parse(text);
    if (!cost)
        return Money(); // no batch has a cost that is not a number
    return moneyOf(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM Stock "
                                  "WHERE MatID = ? AND LocateID = ? AND Cost = ? AND Qty <> 0"),
                   {MatID, LocateID, QVariant::fromValue(*cost)});
}

// Sums over every Model3 and SOID, whatever the options say. LocateID is compared bare, so a stock
// row with a NULL warehouse is never counted.
Money GetStockQtyAt(const QString& MatID, const QString& LocateID)
{
    return moneyOf(
        QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = ? AND LocateID = ? AND Qty <> 0"),
        {MatID, LocateID});
}

// Builds the sum without running it, so it can also stand as part of a larger statement. MatID may
// be a mark with its value or any SQL expression. The values come in the order goods, warehouses,
// Model3. Rows are chosen by the summed column itself being non-zero, not by Qty, and when none is
// left the sum is NULL, not 0.
SqlCondition StockColumnSum(const SqlCondition& MatID, const QString& Model3, const SqlCondition& Locates,
                            const QString& Column)
{
    const QString col = stockMoneyColumn(Column);
    const SqlCondition where =
        SqlCondition(QStringLiteral("MatID = %1 AND %2 <> 0").arg(MatID.sql, col), MatID.params) && Locates;
    QString sql = QStringLiteral("SELECT SUM(%1) FROM Stock WHERE %2").arg(col, where.sql);
    SqlParams params = where.params;
    addModel3(sql, params, Model3);
    return SqlCondition(sql, params);
}

namespace {

Money sumStockOver(const QString& MatID, const QString& Model3, const SqlCondition& locates, const QString& Column)
{
    const SqlCondition sum = StockColumnSum(SqlCondition(QStringLiteral("?"), {MatID}), Model3, locates, Column);
    return moneyOf(sum.sql, sum.params);
}

} // namespace

// Takes in the warehouse LocatePrefix with its subtree.
Money SumStockColumn(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocatePrefix,
                     const QString& Column)
{
    return sumStockOver(MatID, Model3,
                        TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), LocatePrefix,
                                                    QStringLiteral("LocateID")),
                        Column);
}

// The same sum as SumStockColumn, but the caller supplies the warehouse's tree ID along with its
// code.
Money SumStockColumnOfTree(const QString& MatID, const QString& Model3, const QString& LocatePrefix,
                           const QString& LocateTreeID, const QString& Column)
{
    return sumStockOver(MatID, Model3,
                        TreeTable::SubtreeConditionOfTree(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                          LocatePrefix, LocateTreeID, QStringLiteral("LocateID")),
                        Column);
}

// Reads several columns in one pass over the rows; sums[i] belongs to Columns[i]. One unknown
// column refuses the whole call before anything is read.
QList<Money> SumStockColumnsOfTree(const QString& MatID, const QString& Model3, const QString& LocatePrefix,
                                   const QString& LocateTreeID, const QStringList& Columns)
{
    QList<Money> sums(Columns.size());
    if (Columns.isEmpty())
        return sums;
    // Each column sums the rows where it is not 0, as SumStockColumn does.
    QStringList parts;
    for (const QString& column : Columns) {
        const QString col = stockMoneyColumn(column);
        // The zero test sits inside each SUM because the columns share one WHERE: a row with 0 in
        // one column may still count for another.
        parts << QStringLiteral("SUM(CASE WHEN %1 <> 0 THEN %1 END)").arg(col);
    }
    const SqlCondition where =
        SqlCondition(QStringLiteral("MatID = ?"), {MatID}) &&
        TreeTable::SubtreeConditionOfTree(QStringLiteral("Locate"), QStringLiteral("LocateID"), LocatePrefix,
                                          LocateTreeID, QStringLiteral("LocateID"));
    QString sql = QStringLiteral("SELECT %1 FROM Stock WHERE %2").arg(parts.join(QStringLiteral(", ")), where.sql);
    SqlParams params = where.params;
    addModel3(sql, params, Model3);
    // Asked for each line filled: the statement is prepared once per connection.
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        // An aggregate without GROUP BY returns one row even when no stock matches.
        if (q.next())
            for (qsizetype i = 0; i < sums.size(); ++i)
                sums[i] = Money::fromString(FieldText(q, int(i)));
    });
    return sums;
}

// Returns a column expression for a statement that reads the bill's lines under the alias l. For
// lines in warehouses "01" and "02" it is a CASE on l.LocateID with two arms, each summing the
// goods' Qty over that warehouse's subtree. stockKey is appended inside the sub-select, so it
// starts with AND and may use s and l. It must carry no marks, because no values are taken for it.
// A line without a warehouse meets no arm and gets NULL.
SqlCondition LineStockColumn(const QString& lineTable, const QString& matIoId, const QString& stockKey)
{
    if (!SchemaRegistry::instance().table(lineTable))
        throw SqlError(QStringLiteral("未知的表: %1").arg(lineTable), QString());
    QSqlQuery q = openRows(
        QStringLiteral("SELECT DISTINCT LocateID FROM %1 WHERE MatIOID = ? AND LocateID IS NOT NULL").arg(lineTable),
        {matIoId});
    QString sql;
    SqlParams params;
    // One arm per warehouse the lines name: the subtree of a code is known
    // only once the code is.
    while (q.next()) {
        const QString code = q.value(0).toString();
        const SqlCondition where =
            SqlCondition(QStringLiteral("s.MatID = l.MatID")) &&
            TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), code,
                                        QStringLiteral("s.LocateID"));
        sql += QStringLiteral(" WHEN ? THEN (SELECT SUM(s.Qty) FROM Stock s WHERE %1%2)").arg(where.sql, stockKey);
        // Each arm binds its code first and then the values of its subtree, as the marks stand in
        // the text.
        params << code << where.params;
    }
    // A CASE needs at least one arm, so without any warehouse a NULL takes its place, cast so that
    // the column still has a numeric type.
    if (sql.isEmpty())
        return SqlCondition(QStringLiteral("CAST(NULL AS NUMERIC(19,4))"));
    return SqlCondition(QStringLiteral("CASE l.LocateID") + sql + QStringLiteral(" END"), params);
}

// Matches the goods exactly, apart from blanks around the stored code; MatID itself is bound as
// given and has to come trimmed. Rows are chosen by Qty being non-zero, whichever column is
// summed.
Money SumStockColumnLike(const QString& MatID, const QString& LocatePrefix, const QString& Column)
{
    const QString col = stockMoneyColumn(Column);
    const SqlCondition where = SqlCondition(QStringLiteral("TRIM(MatID) = ? AND Qty <> 0"), {MatID}) &&
                               TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), LocatePrefix,
                                                           QStringLiteral("TRIM(LocateID)"));
    return moneyOf(QStringLiteral("SELECT SUM(%1) FROM Stock WHERE %2").arg(col, where.sql), where.params);
}

// When several stock rows match, the one with the lowest ID decides, so repeated calls agree.
QString GetBinLocation(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocateID)
{
    QString sql = QStringLiteral("SELECT Locate1 FROM Stock WHERE MatID = ? AND LocateID = ?");
    SqlParams params{MatID, LocateID};
    addModel3(sql, params, Model3);
    sql += QStringLiteral(" ORDER BY ID") + RequireSession().dialect().limit(1);
    return SQLFirstValue(sql, params);
}

Money StockCostPrice(const QString& MatID, const QString& LocateID, Money goodsCost)
{
    const QString stock = SQLFirstValue(QStringLiteral("SELECT CostPrice FROM Stock WHERE MatID = ? AND LocateID = ?%1")
                                            .arg(RequireSession().dialect().limit(1)),
                                        {MatID, LocateID.trimmed()})
                              .trimmed();
    // Only an empty value falls back to the goods' cost; a stored cost of 0 is text too and is
    // used as it is.
    return stock.isEmpty() ? goodsCost : Money::fromString(stock);
}

// The result is empty when no batch has stock, which a caller can tell from a batch whose price is
// 0. Among batches of the same date the lowest ID counts as the oldest.
std::optional<Money> OldestBatchPrice(const QString& MatID, const QString& LocateID, const QString& PriceColumn)
{
    const QString col = stockMoneyColumn(PriceColumn);
    // Batches without a date count as the oldest, on both engines.
    // Asked for each line filled: the statement is prepared once per connection.
    std::optional<Money> oldest;
    ReadPrepared(QStringLiteral("SELECT %1 FROM Stock WHERE MatID = ? AND LocateID = ? AND Qty <> 0 "
                                "ORDER BY CASE WHEN InDate IS NULL THEN 0 ELSE 1 END, InDate, ID%2")
                     .arg(col, RequireSession().dialect().limit(1)),
                 {MatID, LocateID}, [&](QSqlQuery& q) {
                     if (q.next())
                         oldest = Money::fromVariant(q.value(0));
                 });
    return oldest;
}

// Without a batch in stock the price comes from the goods record. Three stock columns have another
// name there: Price is read from QuotePrice, Price1 from BatchPrice and Price2 from RetailPrice.
// Any other column is looked up under its own name.
Money GetOldestStockPrice(const QString& MatID, const QString& LocateID, const QString& PriceColumn)
{
    if (const std::optional<Money> oldest = OldestBatchPrice(MatID, LocateID, PriceColumn))
        return *oldest;

    const QString col = stockMoneyColumn(PriceColumn);
    QString goodsColumn = col;
    const QString upper = col.toUpper();
    if (upper == QLatin1String("PRICE"))
        goodsColumn = QStringLiteral("QuotePrice");
    else if (upper == QLatin1String("PRICE1"))
        goodsColumn = QStringLiteral("BatchPrice");
    else if (upper == QLatin1String("PRICE2"))
        goodsColumn = QStringLiteral("RetailPrice");
    return Money::fromString(LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), MatID, goodsColumn));
}

std::optional<Money> GetBillCostTotal(const QString& MatIOID)
{
    const QString total = SQLFirstValue(QStringLiteral("SELECT SUM(CostTotal) FROM MatOutList WHERE MatIOID = ?"),
                                        {MatIOID});
    // SUM is NULL when the bill has no lines or none has a cost. That stays apart from a total of
    // 0, so callers can tell an unknown cost from a free one.
    if (total.isEmpty())
        return std::nullopt;
    return Money::fromString(total);
}

namespace {

// ids: the customers asked for, or nullptr for all.
QHash<QString, Money> salesPoints(const QStringList* ids, const PointsPeriod& period)
{
    // Works in two ways. With OptConsumePoint each sale line is turned into whole points, and
    // these are added up. Without it the amounts are added up and divided by the unit once, at the
    // end. At a unit of 10, three lines of 25 give 2 points each, 6 in all, the first way and 7.5
    // the second.
    const GlobalSettings& s = gSettings;
    QHash<QString, Money> points;
    const Money unit = s.OptConsumeUnit;
    // The unit is a divisor below, so zero must leave here; a unit that is not positive means no
    // points for anyone.
    if (unit <= Money() || (ids && ids->isEmpty()))
        return points;

    const SqlCondition posSale =
        SqlCondition(QStringLiteral("MatOut.MatIOID = MatOutList.MatIOID AND MatOutList.MatID = MMF.MatID "
                                    "AND COALESCE(MatOut.State, '') = '已入帐' "
                                    "AND COALESCE(MatOut.IsSupply, '') <> '√' "
                                    "AND MatOutList.Total IS NOT NULL AND MatOut.CustomerID IS NOT NULL")) &&
        BillSql::PosOutTypeCondition(QStringLiteral("MatOut.OutTypeID"));
    QString base =
        QStringLiteral("SELECT MatOut.CustomerID, MatOutList.Total, COUNT(*) FROM MatOut, MatOutList, MMF WHERE ") +
        posSale.sql;
    SqlParams baseParams = posSale.params;
    const QString consumeType = s.OptConsumeType.trimmed();
    // The option is compared as its full text. Any other text, an empty one included, lets all
    // goods count.
    if (consumeType == QStringLiteral("状态为[统计积分]的所有商品"))
        base += QStringLiteral(" AND MMF.State = '统计积分'");
    else if (consumeType == QStringLiteral("除[不计积分]外的所有商品"))
        base += QStringLiteral(" AND COALESCE(MMF.State, '') <> '不计积分'");
    if (period.isSet()) {
        // The end is the start of the day after period.to and is itself excluded, so sales at any
        // time on the last day count.
        base += QStringLiteral(" AND MatOut.FillDate >= ? AND MatOut.FillDate < ?");
        baseParams << QDateTime(period.from, QTime(0, 0)) << QDateTime(period.to.addDays(1), QTime(0, 0));
    }

    const Money fraction = Money::fromString(QStringLiteral("0.4"));
    // Sale amounts repeat; each distinct one of a customer is read once with its count.
    auto run = [&](const QString& where, const SqlParams& params) {
        QSqlQuery q = openRows(base + where + QStringLiteral(" GROUP BY MatOut.CustomerID, MatOutList.Total"),
                               baseParams + params);
        while (q.next()) {
            const Money total = Money::fromVariant(q.value(1));
            const Money times = Money::fromInt(q.value(2).toLongLong());
            // Taking off 0.4 before rounding makes a started point count only when it is nearly
            // full: at a unit of 10, 25 gives 2.5, then 2.1, so 2 points, while 29.5 gives 2.95,
            // then 2.55, so 3. Multiplying by times afterwards gives the same as rounding each
            // line by itself. The sum is added to the entry because one customer has many amounts.
            points[q.value(0).toString().trimmed()] +=
                (s.OptConsumePoint ? (total / unit - fraction).rounded(0) : total) * times;
        }
    };
    if (!ids) {
        run(QString(), {});
    } else {
        // Bound lists stay short enough for either engine.
        constexpr int batch = 500;
        // Each batch adds to the same hash, so an ID must not appear in two batches, or its sales
        // count twice.
        for (int i = 0; i < ids->size(); i += batch) {
            const QStringList part = ids->mid(i, batch);
            QStringList marks;
            SqlParams params;
            for (const QString& id : part) {
                marks << QStringLiteral("?");
                params << id;
            }
            run(QStringLiteral(" AND MatOut.CustomerID IN (%1)").arg(marks.join(QLatin1Char(','))), params);
        }
    }
    if (!s.OptConsumePoint)
        for (Money& p : points)
            p = p / unit;
    return points;
}

} // namespace

// A customer without counted sales has no entry in the result, not an entry of 0.
QHash<QString, Money> GetMembersSalesPoints(const QStringList& customerIds, const PointsPeriod& period)
{
    return salesPoints(&customerIds, period);
}

QHash<QString, Money> GetAllMembersSalesPoints(const PointsPeriod& period)
{
    return salesPoints(nullptr, period);
}

// Points from sales, plus the total carried in the customer record, less what gifts have used up:
// 120 + 30 - 50 leaves 100.
Money GetMemberPoints(const QString& CustomerID)
{
    Money sales;
    // Codes compare without case: every key returned is this customer's.
    for (const Money& p : GetMembersSalesPoints({CustomerID}))
        sales += p;
    const Money carried = Money::fromString(
        LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"), CustomerID,
                         QStringLiteral("ConsumeTotal")));
    const Money spent =
        moneyOf(QStringLiteral("SELECT SUM(MinusTotal) FROM POS_GiftTake WHERE CustomerID = ?"), {CustomerID});
    return sales + carried - spent;
}

// A line whose DgQty is NULL counts like one with a quantity; only lines with 0 do not. One
// matching line is enough, so the statement stops at the first.
bool SOHasOrderedQty(const QString& SOID)
{
    QSqlQuery q = openRows(QStringLiteral("SELECT DgQty FROM SOList WHERE SOID = ? AND (DgQty <> 0 OR DgQty IS NULL)%1")
                               .arg(RequireSession().dialect().limit(1)),
                           {SOID});
    return q.next();
}

// Rebuilds this computer's rows of StockAssign in steps that depend on their order: clear, write
// detail rows, sum them per key, drop the details, then give each key a Stock row. All of it is
// one transaction. The rows carry the computer's name, so computers do not overwrite each other's.
// With a MatID given, the old rows of all goods still go, and only that goods is filled in again.
bool RebuildStockAssign(const QString& MatID)
{
    const QString pc = GetComputerNameStr();
    const QString goods = MatID.trimmed();

    // One goods or all; the goods column of the line table.
    auto goodsFilter = [&](const QString& column, SqlParams& params) {
        // Adds its value to params at the moment it returns its text, so it has to be called when
        // the text is appended and not earlier.
        if (goods.isEmpty())
            return QString();
        params << goods;
        return QStringLiteral(" AND %1 = ?").arg(column);
    };
    // Detail rows (bz "1") from a header and its lines: into the incoming or
    // the reserved columns, at the warehouse column given.
    auto detail = [&](bool incoming, const QString& header, const QString& lineTable, const QString& join,
                      const QString& locate, const QString& where) {
        // The computer name is the first mark, in the SELECT list, and the goods filter adds the
        // second if there is one. The conditions passed in must therefore be plain text without
        // marks.
        SqlParams params{pc};
        const QString l = lineTable;
        QString sql = QStringLiteral("INSERT INTO StockAssign (ComputerName, MatID, Model, Model3, LocateID, SOID, %1, %2, "
                                     "%3, bz) SELECT CAST(? AS TEXT), %4.MatID, %4.Model, %4.Model3, %5, %4.SOID, SUM(%4.Qty), "
                                     "SUM(%4.PackQty), %6, '1' FROM %7, %4 WHERE %8 %9")
                          .arg(incoming ? QStringLiteral("InQty") : QStringLiteral("Qty"),
                               incoming ? QStringLiteral("InPackQty") : QStringLiteral("PackQty"),
                               sizeList(QStringLiteral("%1"), incoming ? QStringLiteral("InSize") : QStringLiteral("Size")),
                               l, locate, sizeList(QStringLiteral("SUM(%1)"), l + QStringLiteral(".Size")), header,
                               join, where);
        sql += goodsFilter(l + QStringLiteral(".MatID"), params);
        sql += QStringLiteral(" GROUP BY %1.MatID, %1.Model, %1.Model3, %2, %1.SOID").arg(l, locate);
        ExecuteSQL(sql, params);
    };

    DbTransaction tx;
    ExecuteSQL(QStringLiteral("DELETE FROM StockAssign WHERE ComputerName = ?"), {pc});

    // On the way in: pre-received stock-in bills, and supply bills issued but not signed.
    detail(true, QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("MatIN.MatIOID = MatINList.MatIOID"),
           QStringLiteral("MatINList.LocateID"),
           QStringLiteral("AND COALESCE(MatIN.INKind, '') = '预入库' "
                          "AND COALESCE(MatIN.State, '') NOT IN ('已入帐', '已作废')"));
    // A supply bill of 10 moves through the two calls on Supply: until issued it reserves 10 at
    // LocateIDOut, once issued it is 10 on the way to LocateIDIN, and after signing it counts in
    // neither. Both warehouses stand on the header, not on the lines.
    detail(true, QStringLiteral("Supply"), QStringLiteral("SupplyList"), QStringLiteral("Supply.POID = SupplyList.POID"),
           QStringLiteral("Supply.LocateIDIN"),
           QStringLiteral("AND COALESCE(Supply.DeliverState, 0) = 1 AND COALESCE(Supply.SignState, 0) <> 1") +
               (gSettings.OptRturnSupAddStock ? QStringLiteral(" AND COALESCE(Supply.RedBill, '') <> '√'") : QString()));
    // Reserved: unposted stock-out bills (void ones reserve nothing), and supply bills not yet issued.
    detail(false, QStringLiteral("MatOut"), QStringLiteral("MatOutList"),
           QStringLiteral("MatOut.MatIOID = MatOutList.MatIOID"), QStringLiteral("MatOutList.LocateID"),
           QStringLiteral("AND COALESCE(MatOut.RedBill, '') = '' AND MatOut.State <> '已入帐' "
                          "AND MatOut.State <> '已作废'"));
    detail(false, QStringLiteral("Supply"), QStringLiteral("SupplyList"), QStringLiteral("Supply.POID = SupplyList.POID"),
           QStringLiteral("Supply.LocateIDOut"), QStringLiteral("AND COALESCE(Supply.DeliverState, 0) <> 1"));

    // One summed row (bz "2") per stock key; NULL and empty key parts are one key.
    const QString model3 = gSettings.OptUseModel3 ? QStringLiteral("COALESCE(Model3, '')") : QStringLiteral("MAX(Model3)");
    // A part that is not in the key cannot be grouped by, so one of its values, the largest,
    // stands for the group. The expression must match the one added to groupBy below.
    const QString soid = gSettings.OptStockSOID ? QStringLiteral("COALESCE(SOID, '')") : QStringLiteral("MAX(SOID)");
    QString groupBy = QStringLiteral("MatID, LocateID");
    if (gSettings.OptUseModel3)
        groupBy += QStringLiteral(", COALESCE(Model3, '')");
    if (gSettings.OptStockSOID)
        groupBy += QStringLiteral(", COALESCE(SOID, '')");
    // A detail row fills either the reserved or the incoming columns, so the sums bring both sides
    // together: reserved 3 and 2 with 10 on the way become one row with Qty 5 and InQty 10.
    // COALESCE gives 0 where a key has only one side. The first name bound is written to the new
    // rows, the second selects the details.
    ExecuteSQL(QStringLiteral("INSERT INTO StockAssign (ComputerName, MatID, LocateID, Model, Model3, SOID, Qty, "
                              "PackQty, InQty, InPackQty, %1, %2, bz) SELECT CAST(? AS TEXT), MatID, LocateID, MAX(Model), %3, %4, "
                              "COALESCE(SUM(Qty), 0), COALESCE(SUM(PackQty), 0), COALESCE(SUM(InQty), 0), "
                              "COALESCE(SUM(InPackQty), 0), %5, %6, '2' FROM StockAssign "
                              "WHERE ComputerName = ? AND bz = '1' GROUP BY %7")
                   .arg(sizeList(QStringLiteral("%1"), QStringLiteral("Size")),
                        sizeList(QStringLiteral("%1"), QStringLiteral("InSize")), model3, soid,
                        sizeList(QStringLiteral("COALESCE(SUM(%1), 0)"), QStringLiteral("Size")),
                        sizeList(QStringLiteral("COALESCE(SUM(%1), 0)"), QStringLiteral("InSize")), groupBy),
               {pc, pc});
    // Only now can the details go, as the sums are made from them; what stays is one kind of row,
    // bz "2".
    ExecuteSQL(QStringLiteral("DELETE FROM StockAssign WHERE ComputerName = ? AND bz = '1'"), {pc});

    // Every reserved or incoming key gets a stock row; keys compare column by column.
    // Codes compare trimmed and without case, NULL as empty.
    auto same = [](const QString& column) {
        return QStringLiteral("lower(TRIM(COALESCE(s.%1, ''))) = lower(TRIM(COALESCE(a.%1, '')))").arg(column);
    };
    QString keyMatch = same(QStringLiteral("MatID")) + QStringLiteral(" AND ") + same(QStringLiteral("LocateID"));
    if (gSettings.OptUseModel3)
        keyMatch += QStringLiteral(" AND ") + same(QStringLiteral("Model3"));
    if (gSettings.OptStockSOID)
        keyMatch += QStringLiteral(" AND ") + same(QStringLiteral("SOID"));
    // Held first, so that a posting creating one of the keys meanwhile is seen.
    if (const QString keyLock = StockKeysLock(QStringLiteral("a"), QStringLiteral("FROM StockAssign a WHERE "
                                                                                     "a.ComputerName = ? AND a.bz = '2'"));
        !keyLock.isEmpty())
        SQLFirstValue(keyLock, {pc});
    // The new rows carry zero quantities and zero sizes, so the stock totals do not change; they
    // only make the key present. With Model3 or SOID outside the key, a Stock row with any value
    // there already counts as present.
    ExecuteSQL(QStringLiteral("INSERT INTO Stock (MatID, Model, Model3, LocateID, Qty, PackQty, SOID, %1) "
                              "SELECT a.MatID, a.Model, a.Model3, a.LocateID, 0, 0, a.SOID, %2 FROM StockAssign a "
                              "WHERE a.ComputerName = ? AND a.bz = '2' AND NOT EXISTS (SELECT 1 FROM Stock s WHERE %3)")
                   .arg(sizeList(QStringLiteral("%1"), QStringLiteral("Size")),
                        QStringList(sizeWidth(), QStringLiteral("0")).join(QStringLiteral(", ")),
                        keyMatch),
               {pc});
    return tx.commit();
}

// The opening balance of a month is the closing one of the month before, also across a year:
// "202401" reads the row of 202312. Text that is no month gives zero without a query.
Money GetPayMonthBalance(const QString& YearMonth, const QString& ProviderID)
{
    const QDate month = monthStart(YearMonth);
    if (!month.isValid())
        return Money();
    return moneyOf(QStringLiteral("SELECT TotalEnd FROM PayMonth WHERE YearMonth = ? AND ProviderID = ?"),
                   {month.addMonths(-1).toString(QStringLiteral("yyyyMM")), ProviderID});
}

// Adds up from the beginning of the year to the end of the given month, not the month alone. Both
// outputs are set to zero first, so they hold zero when the month or a period date cannot be read
// and the result is false.
bool GetProviderMovement(const QString& YearMonth, const QString& ProviderID, Money& Paid, Money& InTotal)
{
    Paid = Money();
    InTotal = Money();
    const QDate month = monthStart(YearMonth);
    if (!month.isValid())
        return false;
    // The start is the beginning of the period for January 1 of that year, and the end is that of
    // the period for the month's first day; both come from the period routines, so they need not
    // be calendar dates.
    const QDate begin =
        ParseDateText(GetPeriodBeginStr(QDate(month.year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")), 0));
    const QDate end = ParseDateText(GetPeriodEndStr(month.toString(QStringLiteral("yyyy-MM-dd")), 0));
    if (!begin.isValid() || !end.isValid())
        return false;
    // The whole last day counts, whatever time of day a date column holds.
    const QDate after = end.addDays(1);
    QStringList values{QString(), QString()};
    // The stock-in total is a sub-select of its own, because joining its lines to Pay would count
    // each payment once per line. Its marks come first in the text, so its dates and supplier are
    // bound before those of Pay. The outer SUM returns a row even without payments, so InTotal is
    // still delivered.
    SQLFirstValues(QStringLiteral("SELECT SUM(Pay.Total), (SELECT SUM(MatINList.Total) FROM MatIN, MatINList "
                                  "WHERE MatIN.MatIOID = MatINList.MatIOID AND MatIN.FillDate >= ? "
                                  "AND MatIN.FillDate < ? AND MatIN.State = '已入帐' AND MatIN.ProviderID = ?) "
                                  "FROM Pay WHERE Pay.PayDate >= ? AND Pay.PayDate < ? AND Pay.ProviderID = ? "
                                  "AND Pay.State = '已入帐' AND ") +
                       LikeSql(QStringLiteral("COALESCE(Pay.Des, '')"), true),
                   {begin, after, ProviderID, begin, after, ProviderID, LikePrefixPattern(QStringLiteral("预付款冲"))},
                   values);
    Paid = Money::fromString(values[0]);
    InTotal = Money::fromString(values[1]);
    return true;
}
