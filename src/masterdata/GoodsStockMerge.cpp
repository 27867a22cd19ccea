/*
 * Folds the stock and month-balance rows of one goods into those of another where both have a row
 * of the same key. Each entry point checks the schema for the columns it needs, picks the columns
 * to sum and collects the old goods' keys before it writes anything. Stock rows are then summed by
 * updating the new goods' row and deleting the old one, while month rows of a key are deleted and
 * replaced by one inserted row. Keys the new goods lacks are left as they are. No transaction is
 * opened here, so the caller's must span the calls, or a failure would leave half-moved
 * quantities.
 */
#include "GoodsStockMerge.h"

#include "Globals.h"
#include "Money.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kStock = QStringLiteral("Stock");
const QString kMonth = QStringLiteral("StockMonth");

// The columns of table among names, families with their numbers 1 .. 20.
QStringList presentColumns(const QString& table, const QStringList& names, const QStringList& families)
{
    QStringList out;
    for (const QString& n : names)
        if (IsKnownColumn(table, n))
            out << n;
    // Each number is tested on its own, so a table with fifteen sizes gives Size1 to Size15 and a
    // gap in the numbering does not end the search. The order of the result decides the order of
    // the summed values.
    for (const QString& f : families)
        for (int i = 1; i <= 20; ++i)
            if (IsKnownColumn(table, f + QString::number(i)))
                out << f + QString::number(i);
    return out;
}

// Values read for one Stock row. sums runs parallel to the caller's column list, and qty repeats
// its first entry for weighting the cost.
struct StockRow {
    QVariant id;
    Money qty, cost;
    QList<Money> sums; // the summed columns, Qty first
};

// Reads by position: sql must select ID, CostPrice and then exactly sumCount columns to be added.
QList<StockRow> readStockRows(const QString& sql, const SqlParams& params, int sumCount)
{
    QList<StockRow> rows;
    QSqlQuery q = OpenPassedOn(sql, params);
    while (q.next()) {
        StockRow r;
        r.id = q.value(0);
        r.cost = Money::fromVariant(q.value(1));
        for (int i = 0; i < sumCount; ++i)
            r.sums << Money::fromVariant(q.value(2 + i));
        r.qty = r.sums.value(0);
        rows << r;
    }
    return rows;
}

} // namespace

void MergeGoodsStockRows(const QString& oldMatId, const QString& newMatId)
{
    // Qty is demanded here, so presentColumns is sure to put it first in sums, where readStockRows
    // takes qty from.
    for (const char* c : {"ID", "MatID", "LocateID", "Qty", "CostPrice"})
        if (!IsKnownColumn(kStock, QString::fromLatin1(c)))
            return;
    const QStringList sums = presentColumns(kStock, {QStringLiteral("Qty"), QStringLiteral("PackQty")},
                                            {QStringLiteral("Size")});
    // The key follows the options in force. With both off, old rows that differ in Model3 or SOID
    // but share a warehouse are added into the same target row.
    QStringList keys{QStringLiteral("LocateID")};
    if (gSettings.OptUseModel3 && IsKnownColumn(kStock, QStringLiteral("Model3")))
        keys << QStringLiteral("Model3");
    if (gSettings.OptStockSOID && IsKnownColumn(kStock, QStringLiteral("SOID")))
        keys << QStringLiteral("SOID");
    QStringList keyTexts, keyConds;
    for (const QString& k : keys) {
        // NULL and '' count as one key value: the key is read through COALESCE and compared
        // through COALESCE, so an old row with a NULL warehouse still finds its counterpart.
        keyTexts << QStringLiteral("COALESCE(%1, '')").arg(k);
        keyConds << QStringLiteral(" AND COALESCE(%1, '') = ?").arg(k);
    }
    const QString select = QStringLiteral("SELECT ID, CostPrice, %1 FROM Stock WHERE MatID = ?").arg(sums.join(QStringLiteral(", ")));

    // The old rows with their keys, read before any of them changes.
    QList<QPair<StockRow, SqlParams>> olds;
    {
        // Just the ID and key are kept at this point; the quantities are read again inside the
        // loop.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ID, %1 FROM Stock WHERE MatID = ? ORDER BY ID")
                                       .arg(keyTexts.join(QStringLiteral(", "))),
                                   {oldMatId});
        while (q.next()) {
            SqlParams key;
            for (int i = 0; i < keys.size(); ++i)
                key << q.value(1 + i).toString();
            olds.append({StockRow{q.value(0), {}, {}, {}}, key});
        }
    }
    for (const auto& [old, key] : olds) {
        // The target is read afresh for each old row, because an earlier pass may have changed it.
        // With 10 in the target and old rows of 5 and 3 under one key, the first pass writes 15
        // and the second reads 15 and writes 18.
        const QList<StockRow> target =
            readStockRows(select + keyConds.join(QString()) + QStringLiteral(" ORDER BY ID"), SqlParams{newMatId} + key,
                          int(sums.size()));
        if (target.isEmpty())
            continue;
        const QList<StockRow> source = readStockRows(select + QStringLiteral(" AND ID = ?"), {oldMatId, old.id},
                                                     int(sums.size()));
        if (source.isEmpty())
            continue;
        // Should the new goods have several rows of this key, the one with the lowest ID takes the
        // sum.
        const StockRow& to = target.first();
        const StockRow& from = source.first();
        QVariantMap row;
        for (int i = 0; i < sums.size(); ++i)
            row.insert(sums[i], (to.sums[i] + from.sums[i]).toVariant());
        const Money qty = to.qty + from.qty;
        // Worked example: 10 pieces at 20 and 5 at 26 give (200 + 130) / 15 = 22. Quantities such
        // as 4 and -4 add up to 0, which cannot be divided by, so the target's cost stays.
        const Money cost = qty == Money() ? to.cost : (to.cost * to.qty + from.cost * from.qty) / qty;
        row.insert(QStringLiteral("CostPrice"), cost.toVariant());
        UpdateRow(kStock, {QStringLiteral("ID")}, {to.id}, row);
        // The old row has to go once its figures are added, or they would count twice after the
        // MatID move.
        ExecuteSQL(QStringLiteral("DELETE FROM Stock WHERE ID = ?"), {old.id});
    }
}

void MergeGoodsMonthRows(const QString& oldMatId, const QString& newMatId)
{
    for (const char* c : {"YearMonth", "MatID", "LocateID"})
        if (!IsKnownColumn(kMonth, QString::fromLatin1(c)))
            return;
    const QStringList sums = presentColumns(
        kMonth,
        {QStringLiteral("BeginQty"), QStringLiteral("BeginTotal"), QStringLiteral("InQty"), QStringLiteral("InTotal"),
         QStringLiteral("OutQty"), QStringLiteral("OutTotal"), QStringLiteral("EndQty"), QStringLiteral("EndTotal")},
        {QStringLiteral("BeginSize"), QStringLiteral("InSize"), QStringLiteral("OutSize"), QStringLiteral("EndSize")});
    // Used at the end of both the select and the delete, so the key's two values are bound after
    // the goods numbers.
    const QString sameKey = QStringLiteral(" AND COALESCE(YearMonth, '') = ? AND COALESCE(LocateID, '') = ?");

    // The keys are gathered before the loop below starts deleting and inserting in the same table.
    QList<SqlParams> groups;
    {
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT DISTINCT COALESCE(YearMonth, ''), COALESCE(LocateID, '')"
                                                  " FROM StockMonth WHERE MatID = ?"),
                                   {oldMatId});
        while (q.next())
            groups << SqlParams{q.value(0).toString(), q.value(1).toString()};
    }
    for (const SqlParams& key : groups) {
        // The new goods' rows first: the merged row keeps the first one's other columns.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT *, CASE WHEN MatID = ? THEN 0 ELSE 1 END AS MergeSide"
                                                  " FROM StockMonth WHERE MatID IN (?, ?)") +
                                       sameKey + QStringLiteral(" ORDER BY MergeSide"),
                                   SqlParams{newMatId, newMatId, oldMatId} + key);
        QVariantMap merged;
        // Runs parallel to sums and starts at zero; the row copied into merged is added too, like
        // those after it.
        QList<Money> totals(sums.size());
        while (q.next()) {
            const QSqlRecord rec = q.record();
            if (merged.isEmpty()) {
                if (q.value(QStringLiteral("MergeSide")).toInt() != 0)
                    break; // the new goods has no row of this key: the move takes the old ones
                // The schema test keeps the computed MergeSide out of the later insert. MatID is
                // copied from a row of the new goods, so the merged row already belongs to it.
                for (int i = 0; i < rec.count(); ++i)
                    if (IsKnownColumn(kMonth, rec.fieldName(i)))
                        merged.insert(rec.fieldName(i), rec.value(i));
            }
            for (int i = 0; i < sums.size(); ++i)
                totals[i] += Money::fromVariant(rec.value(sums[i]));
        }
        if (merged.isEmpty())
            continue;
        // Column names as the driver spells them (PostgreSQL folds to lower case).
        for (auto it = merged.begin(); it != merged.end(); ++it)
            for (int i = 0; i < sums.size(); ++i)
                if (it.key().compare(sums[i], Qt::CaseInsensitive) == 0)
                    it.value() = totals[i].toVariant();
        // The source rows go first: the merged row carries the first one's column values and could
        // otherwise collide with it on a unique key.
        ExecuteSQL(QStringLiteral("DELETE FROM StockMonth WHERE MatID IN (?, ?)") + sameKey,
                   SqlParams{newMatId, oldMatId} + key);
        InsertRow(kMonth, merged);
    }
}
