/*
 * Each step trims the number, checks table and column names against the schema, and changes the
 * header with a statement whose WHERE repeats the state condition, so the affected row count tells
 * whether the change took place. Deleting first reads the state and then works through all tables
 * in one transaction; voiding and undoing go straight to the UPDATE and look for a reason only
 * when it matched nothing. A SqlError is caught inside the step and becomes false, with no message
 * added here.
 */
#include "BillListSteps.h"

#include "BillSave.h"
#include "BillStates.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace BillListSteps {

namespace {

const QString kMissing = QStringLiteral("单据不存在或已被删除!");

void warn(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONWARNING);
}

// The names go into the statements' text: an unknown one is refused first.
void requireNames(const QString& table, const QString& keyField, const QStringList& more = {})
{
    RequireColumn(table, keyField);
    RequireColumn(table, QStringLiteral("State"));
    for (const QString& c : more)
        RequireColumn(table, c);
}

// The states a statement leaves alone, one bound value each; nothing for none
// (an empty IN list is no SQL).
QString stateNotIn(qsizetype n)
{
    if (n == 0)
        return QString();
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    // COALESCE lets a null state count as ''. NULL NOT IN (...) is unknown in SQL, so without it a
    // bill with a null state could be neither deleted nor voided. For n = 2 the text ends in NOT
    // IN (?, ?).
    return QStringLiteral(" AND COALESCE(State, '') NOT IN (%1)").arg(m.join(QStringLiteral(", ")));
}

void forgetPickMarks(const QString& kind, const QString& id)
{
    if (!kind.isEmpty())
        ExecuteSQL(QStringLiteral("DELETE FROM BillPick WHERE BillTable = ? AND BillNo = ?"), {kind, id});
}

} // namespace

bool DeleteBill(const DeleteSteps& s, const QString& number, const QString& caption)
{
    // The lambda calls this same function again, and that call gets past this line only when
    // StartsRetriedUnit answers false inside RetriedStep.
    if (s.retried && StartsRetriedUnit())
        return RetriedStep([&] { return DeleteBill(s, number, caption); });
    const QString id = number.trimmed();
    if (id.isEmpty()) {
        warn(s.noSelection);
        return false;
    }
    QString refusal;
    try {
        requireNames(s.table, s.keyField, s.lockedColumns);
        DbTransaction tx;
        if (s.needsUnit && !tx.started())
            return false;
        // The stored state decides, read under the row's lock, and the delete names it.
        QString columns = QStringLiteral("COALESCE(State, '')");
        for (const QString& c : s.lockedColumns)
            columns += QStringLiteral(", COALESCE(%1, '')").arg(c);
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, s.table, s.keyField) +
                                       RequireSession().dialect().rowLockClause(),
                                   {id});
        const bool found = q.next();
        const QString state = found ? FieldText(q, 0).trimmed() : QString();
        QStringList locked;
        // Index 0 is the state, so two locked columns are read at 1 and 2. A bill that was not
        // found gives empty strings, so beforeHeader can index the list by position either way.
        for (int i = 1; i <= s.lockedColumns.size(); ++i)
            locked << (found ? FieldText(q, i).trimmed() : QString());
        // The values are copied out by now, so the cursor is released before the deletes run on
        // the same connection.
        q.finish();
        if (!found && s.refuseMissing)
            refusal = kMissing;
        // The order follows the placeholders of the header's DELETE: the number, then one state
        // per refusal, as many as stateNotIn is asked for below. The loop therefore binds every
        // state even after a match, while the first sentence found is the one kept.
        SqlParams guard{id};
        for (const auto& [kept, told] : s.refusals) {
            guard << kept;
            if (refusal.isEmpty() && found && state == kept)
                refusal = told;
        }
        if (refusal.isEmpty()) {
            // The log row is written ahead of the delete, and commit is reached only when that
            // delete hit exactly one row.
            WriteSysEventLog(caption, QStringLiteral("删除"), id, QString());
            if (s.beforeHeader)
                s.beforeHeader(id, locked);
            SqlStatement header(QStringLiteral("DELETE FROM %1 WHERE %2 = ?%3")
                                    .arg(s.table, s.keyField, stateNotIn(s.refusals.size())));
            header.exec(guard);
            // Read at once: SQLite counts the connection's last statement.
            const bool deleted = header.query().numRowsAffected() == 1;
            // The header row is already gone here, so a step that still has to read it belongs in
            // beforeHeader.
            for (const auto& [table, key] : s.rowTables)
                ExecuteSQL(DeleteSql(table, {key}), {id});
            forgetPickMarks(s.pickMarks, id);
            if (deleted)
                return tx.commit();
            refusal = kMissing;
        }
    } catch (const SqlError&) {
        return false;
    }
    // Told once the unit is over, so no other workstation waits on the message.
    warn(refusal);
    return false;
}

bool VoidBill(const VoidSteps& s, const QString& number)
{
    if (s.retried && StartsRetriedUnit())
        return RetriedStep([&] { return VoidBill(s, number); });
    const QString id = number.trimmed();
    if (id.isEmpty()) {
        warn(s.noSelection);
        return false;
    }
    try {
        requireNames(s.table, s.keyField);
        const QString sql = QStringLiteral("UPDATE %1 SET State = ? WHERE %2 = ?%3")
                                .arg(s.table, s.keyField, stateNotIn(s.keepStates.size()));
        // SET stands before WHERE, so the new state binds first, then the number, then the kept
        // states in list order.
        SqlParams params{BillState::Void, id};
        for (const QString& kept : s.keepStates)
            params << kept;
        if (s.pickMarks.isEmpty()) {
            SqlStatement update(sql);
            update.exec(params);
            if (update.query().numRowsAffected() == 1)
                return true;
        } else {
            DbTransaction tx;
            SqlStatement update(sql);
            update.exec(params);
            if (update.query().numRowsAffected() == 1) {
                // A void bill is never marked, by anyone.
                forgetPickMarks(s.pickMarks, id);
                return tx.commit();
            }
            // The unit ends before the state is read and a warning is shown, since an open message
            // box would otherwise keep the transaction open.
            tx.rollback();
        }
        // No row changed either because the number is not stored or because its state is a kept
        // one. This read takes no lock: it only picks the sentence, and nothing is written after
        // it.
        const std::optional<QString> state = BillSave::StoredState(s.table, s.keyField, id);
        if (!state) {
            warn(kMissing);
            return false;
        }
        for (const auto& [stored, told] : s.refusals) {
            if (*state == stored) {
                warn(told);
                return false;
            }
        }
        warn(s.otherRefusal);
    } catch (const SqlError&) {
    }
    return false;
}

bool UndoVoid(const QString& table, const QString& keyField, const QString& number, const QString& noSelection,
              const QString& notVoid)
{
    const QString id = number.trimmed();
    if (id.isEmpty()) {
        warn(noSelection);
        return false;
    }
    try {
        requireNames(table, keyField);
        // Test and change are one statement, so a second undo of the same bill matches nothing,
        // its state being '' by then, and notVoid is told. A null state never equals the bound
        // value and counts as not void.
        SqlStatement update(QStringLiteral("UPDATE %1 SET State = '' WHERE %2 = ? AND State = ?").arg(table, keyField));
        update.exec({id, BillState::Void});
        if (update.query().numRowsAffected() == 1)
            return true;
        warn(notVoid);
    } catch (const SqlError&) {
    }
    return false;
}

} // namespace BillListSteps
