/*
 * Keeps each owner's picked bills as rows of BillPick, a table registered here as a schema module.
 * The deletes and selects run here share one owner condition and take its values from ownerParams,
 * with further conditions and values appended behind. Replace and Toggle write in a transaction
 * and number the rows in Seq, by which Marked sorts. MarkedCondition runs nothing itself but
 * builds a subquery with its bound values for another statement.
 */
#include "BillPickMarks.h"

#include "DbTrans.h"
#include "FindConditionBuilder.h"
#include "Schema.h"
#include "SqlServices.h"

#include <stdexcept>

namespace {

// The key is everything but Seq: an owner holds a bill once per bill table, while two owners can
// mark the same bill.
QList<TableDef> pickTables()
{
    return {
        TableDef{QStringLiteral("BillPick")}
            .add(Col::text(QStringLiteral("BillTable"), 30).required())
            .add(Col::text(QStringLiteral("UsrID"), 50).required().withDefault(QStringLiteral("''")))
            .add(Col::text(QStringLiteral("ComputerName"), 255).required().withDefault(QStringLiteral("''")))
            .add(Col::text(QStringLiteral("BillNo"), 30).required())
            .add(Col::integer(QStringLiteral("Seq")))
            .key({QStringLiteral("BillTable"), QStringLiteral("UsrID"), QStringLiteral("ComputerName"),
                  QStringLiteral("BillNo")}),
    };
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("bills_pick"), SchemaOrder::Bills + 10, 1, pickTables, {}});

const QString kOwnerWhere = QStringLiteral(" WHERE BillTable = ? AND UsrID = ? AND ComputerName = ?");

// The order has to match the placeholders of kOwnerWhere and the first three columns of the INSERT
// lists.
SqlParams ownerParams(const QString& table, const ScopeOwner& owner)
{
    return {table, owner.UsrID, owner.ComputerName};
}

} // namespace

namespace BillPickMarks {

bool Replace(const QString& table, const QStringList& billIds, const ScopeOwner& owner)
{
    QStringList unique;
    // Compared without regard to case, and the first spelling stays: "a1", " A1 " and "B2" leave
    // a1 and B2, stored with Seq 0 and 1.
    for (const QString& id : billIds)
        if (!id.trimmed().isEmpty() && !unique.contains(id.trimmed(), Qt::CaseInsensitive))
            unique << id.trimmed();
    try {
        DbTransaction tx;
        // The old marks go first because a bill picked again would meet its own key. An empty list
        // thus simply clears the owner's marks.
        ExecuteSQL(QStringLiteral("DELETE FROM BillPick") + kOwnerWhere, ownerParams(table, owner));
        SqlStatement insert(QStringLiteral("INSERT INTO BillPick (BillTable, UsrID, ComputerName, BillNo, Seq) "
                                           "VALUES (?, ?, ?, ?, ?)"));
        for (int i = 0; i < unique.size(); ++i)
            insert.exec(ownerParams(table, owner) << unique[i] << i);
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

std::optional<bool> Toggle(const QString& table, const QString& billNo, const ScopeOwner& owner)
{
    const QString id = billNo.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    try {
        DbTransaction tx;
        SqlStatement remove(QStringLiteral("DELETE FROM BillPick") + kOwnerWhere + QStringLiteral(" AND BillNo = ?"));
        remove.exec(ownerParams(table, owner) << id);
        // The delete itself is the test: when it removed no row the mark was not set, so it is set
        // now. No separate read is needed that another statement could outdate.
        const bool marked = remove.query().numRowsAffected() == 0;
        // MAX over no rows is null, which COALESCE makes -1, so an owner's first mark gets 0;
        // after 0, 1 and 4 the next gets 5. Gaps left by cleared marks do no harm, since Seq is
        // used only for sorting.
        if (marked) {
            // Picked last: after every mark of the owner.
            const QString seq = SQLFirstValue(QStringLiteral("SELECT COALESCE(MAX(Seq), -1) + 1 FROM BillPick") + kOwnerWhere,
                                              ownerParams(table, owner));
            ExecuteSQL(QStringLiteral("INSERT INTO BillPick (BillTable, UsrID, ComputerName, BillNo, Seq) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       ownerParams(table, owner) << id << seq.toInt());
        }
        if (!tx.commit())
            return std::nullopt;
        return marked;
    } catch (const SqlError&) {
        return std::nullopt;
    }
}

QStringList Marked(const QString& table, const ScopeOwner& owner)
{
    // The list is also empty when the query did not open, so an empty result alone does not prove
    // that nothing is marked.
    QStringList ids;
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, QStringLiteral("SELECT BillNo FROM BillPick") + kOwnerWhere + QStringLiteral(" ORDER BY Seq"),
                     ownerParams(table, owner)))
        while (q.next())
            ids << FieldText(q, 0);
    return ids;
}

SqlCondition MarkedCondition(const QString& table, const QString& column, const ScopeOwner& owner)
{
    // The name becomes part of the SQL text. A bad one is thrown as invalid_argument, so handlers
    // for SqlError are not meant to receive it.
    if (!IsConditionFieldName(column))
        throw std::invalid_argument("not a field name: " + column.toStdString());
    // The marks are looked up when the finished statement runs, not when the condition is built,
    // so later changes to them still count.
    return SqlCondition(column + QStringLiteral(" IN (SELECT BillPick.BillNo FROM BillPick WHERE BillPick.BillTable = ?"
                                                " AND BillPick.UsrID = ? AND BillPick.ComputerName = ?)"),
                        ownerParams(table, owner));
}

} // namespace BillPickMarks
