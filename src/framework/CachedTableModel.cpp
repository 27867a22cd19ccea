/*
 * Buffers the rows of a table query, or of a free SELECT, for Qt views and writes the edits back
 * in one transaction. open() builds the statement and fills m_rows at once, or page by page from
 * m_stream. Each row holds its key, its current values and the stored values it was read with: an
 * invalid key marks a row not yet in the table, dirty an edited one, and removed rows wait in
 * m_deleted. applyChanges() checks, writes and commits, then reloads or makes the buffer the new
 * stored state. Totals come from SQL over the stored rows, corrected by the pending changes.
 */
#include "CachedTableModel.h"

#include "BackgroundRead.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "SqlText.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace {
// Runs a whole read on the session's prepared statement for it (one round trip
// where a fresh statement costs three on PostgreSQL); false, told, when it fails.
bool readStatement(const SqlCondition& stmt, const std::function<void(QSqlQuery&)>& read)
{
    if (stmt.sql.trimmed().isEmpty())
        return false;
    // Inside a transaction a failed read must leave the unit usable, as
    // OpenQuerySQL sees to.
    if (RequireSession().txDepth > 0) {
        // Forward-only must be set before the query runs; read then walks the rows once, from
        // first to last.
        QSqlQuery q = NewQuery();
        q.setForwardOnly(true);
        if (!OpenQuerySQL(q, stmt.sql, stmt.params))
            return false;
        read(q);
        return true;
    }
    try {
        ReadPrepared(stmt.sql, stmt.params, read, QStringLiteral("数据集打开失败或内容为空,请重试!\rSQL语句:"));
    } catch (const SqlError&) {
        return false; // told
    }
    return true;
}
} // namespace

CachedTableModel::CachedTableModel(QString table, QString keyColumn, QStringList columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_key(std::move(keyColumn)), m_columns(std::move(columns))
{
}

// Changes the shape of every row, so the rows are dropped and the model stays closed until the
// next open(). The remembered field positions go too, as they also hold the -1 of names not found
// before.
void CachedTableModel::setComputedColumns(const QList<ComputedColumn>& columns, const QVariantList& params)
{
    beginResetModel();
    m_computed = columns;
    m_fieldIndex.clear();
    m_computedParams = params;
    clearRows();
    m_open = false;
    endResetModel();
}

// The key is selected first, so field i of a row stands at query position i + 1, with computed
// columns after the table's own. Without an order the key gives one, which keeps pages and a row
// limit on a definite sequence.
SqlCondition CachedTableModel::statement(const SqlCondition& where, const QString& orderBy) const
{
    QStringList select{m_key};
    select += m_columns;
    for (const ComputedColumn& c : m_computed)
        select << QStringLiteral("%1 AS %2").arg(c.expression, c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), m_table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY ") + (orderBy.isEmpty() ? m_key : orderBy);
    if (m_limit > 0)
        sql += RequireSession().dialect().limit(m_limit);
    // Placeholders bind by position: the computed expressions stand in the SELECT list, before
    // WHERE, so their parameters come first.
    return SqlCondition(sql, m_computedParams + where.params);
}

// Keeps the condition and order for later totals. The column names are checked before they are put
// into the SQL text; a refused name leaves the model empty and closed and returns false.
bool CachedTableModel::open(const SqlCondition& where, const QString& orderBy)
{
    const auto announcing = announce();
    beginResetModel();
    m_where = where;
    m_order = orderBy;
    clearRows();
    m_open = false;
    const auto plainName = [](const QString& n) {
        return !n.isEmpty() && std::all_of(n.begin(), n.end(), [](QChar ch) {
            return ch.isLetterOrNumber() || ch == QLatin1Char('_');
        });
    };
    for (const QString& c : m_columns + QStringList{m_key})
        if (!IsKnownColumn(m_table, c)) {
            endResetModel();
            return false;
        }
    for (const ComputedColumn& c : m_computed)
        if (!plainName(c.name)) {
            endResetModel();
            return false;
        }
    const SqlCondition stmt = statement(where, orderBy);
    // In paged mode the statement stays open in m_stream and only the first page is read here;
    // views ask for the rest through canFetchMore() and fetchMore().
    if (m_paged) {
        m_open = m_stream.start(stmt.sql, stmt.params, FirstPage);
        if (m_open)
            m_rows = readPage(FirstPage);
        endResetModel();
        return m_open;
    }
    const int n = columnCount();
    m_open = readStatement(stmt, [&](QSqlQuery& q) {
        while (q.next()) {
            Row r;
            r.key = q.value(0);
            r.values.reserve(n);
            for (int i = 0; i < n; ++i)
                r.values << QVariant(FieldText(q, i + 1));
            // Implicitly shared with values, so the second copy costs little until the row is
            // edited.
            r.stored = r.values;
            m_rows << r;
        }
    });
    endResetModel();
    return m_open;
}

// Sends no row signals of its own, so it must run between beginResetModel() and endResetModel().
// Pending changes are lost with the rows.
void CachedTableModel::clearRows()
{
    m_stream.stop();
    m_rows.clear();
    m_deleted.clear();
    m_deletedStored.clear();
    m_insertedKeys.clear();
    m_sqlTotals = ListTotals();
    forgetSqlTotals();
    m_sqlTotalsColumns.clear();
}

// May return fewer than n rows before the stream has ended, since rows already in the buffer are
// skipped.
QList<CachedTableModel::Row> CachedTableModel::readPage(int n)
{
    QList<Row> page;
    const int columns = columnCount();
    m_stream.read(n, [&](const QSqlQuery& q) {
        Row r;
        r.key = q.value(0);
        // A row this model wrote may come again from a statement that was
        // already running (SQLite): it is in the buffer.
        if (!m_insertedKeys.isEmpty() && m_insertedKeys.contains(r.key.toString()))
            return;
        r.values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            r.values << QVariant(FieldText(q, i + 1));
        r.stored = r.values;
        page << r;
    });
    return page;
}

bool CachedTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_paged && !m_statementMode && !m_stream.atEnd();
}

void CachedTableModel::fetchMore(const QModelIndex& parent)
{
    // Asked from a handler of our own change under way: the next ask will do.
    if (!canFetchMore(parent) || m_announcing)
        return;
    int fetched = 0;
    for (const Row& r : m_rows)
        fetched += r.key.isValid() ? 1 : 0;
    // Asks for as many rows as are already loaded from the table, so the loaded count about
    // doubles with each page until MaxPage caps the step.
    const QList<Row> page = readPage(std::clamp(fetched, int(FirstPage), int(MaxPage)));
    if (page.isEmpty())
        return;
    // New rows appended at the end stay behind the rows still to come.
    int at = int(m_rows.size());
    // With 5 rows of which the last 2 are tail, at stops at 3: a page of 10 takes positions 3 to
    // 12 and the two new rows move to 13 and 14.
    while (at > 0 && m_rows[at - 1].tail)
        --at;
    const auto announcing = announce();
    m_fetching = true;
    beginInsertRows({}, at, at + int(page.size()) - 1);
    for (int i = 0; i < page.size(); ++i)
        m_rows.insert(at + i, page[i]);
    endInsertRows();
    m_fetching = false;
}

// Must not be called while a change is being announced: fetchMore() then reads nothing and this
// loop would not end.
void CachedTableModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

// Starts from the columns already summed and only adds to them, so until the rows are cleared a
// list of equal length is the same list. The callers rely on that when they compare sizes only.
// Positions out of range are dropped.
QList<int> CachedTableModel::totalsColumns(const QList<int>& sumColumns) const
{
    QList<int> wanted = m_sqlTotalsColumns;
    for (int c : sumColumns)
        if (c >= 0 && c < columnCount() && !wanted.contains(c))
            wanted << c;
    return wanted;
}

// Wraps the list's own statement as a subquery, so the totals cover the same condition, computed
// columns and parameters. The result is one row: the count, then one sum per wanted column in that
// order.
SqlCondition CachedTableModel::totalsStatement(const QList<int>& wanted) const
{
    // SQLite adds decimals in floating point: there each value is summed as a
    // whole number of 1/10,000 units, which it adds exactly.
    const bool pg = RequireSession().isPostgres();
    QStringList select{QStringLiteral("COUNT(*)")};
    for (int c : wanted) {
        const QString field = headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        select << (pg ? QStringLiteral("SUM(ROUND(CAST(q.%1 AS NUMERIC), 4))").arg(field)
                      : QStringLiteral("SUM(CAST(ROUND(CAST(q.%1 AS NUMERIC) * %2) AS BIGINT))")
                            .arg(field)
                            .arg(Money::Scale));
    }
    const SqlCondition stmt = statement(m_where, m_order);
    // The order changes no sum; under a row limit it says which rows count.
    const QString rows = m_limit > 0 ? stmt.sql : WithoutTrailingOrderBy(stmt.sql);
    return SqlCondition(QStringLiteral("SELECT %1 FROM (%2) q").arg(select.join(QStringLiteral(", ")), rows),
                        stmt.params);
}

// Marks the totals as read even when the row has the wrong size; ok then stays false, and the read
// is not repeated until the totals are forgotten.
void CachedTableModel::takeSqlTotals(const QList<int>& wanted, const QVariantList& row, bool pg)
{
    m_sqlTotalsRun = true;
    m_sqlTotalsColumns = wanted;
    m_sqlTotals = ListTotals();
    if (row.size() != wanted.size() + 1)
        return;
    m_sqlTotals.ok = true;
    m_sqlTotals.rows = row[0].toLongLong();
    // PostgreSQL returns the decimal sum itself, SQLite whole units: 12.5 was summed as 125000 and
    // fromUnits() turns it back. A SUM over no rows is NULL, which toLongLong() reads as 0.
    for (int i = 0; i < wanted.size(); ++i)
        m_sqlTotals.sums[wanted[i]] = pg ? Money::fromVariant(row[i + 1]) : Money::fromUnits(row[i + 1].toLongLong());
}

// The new generation number makes an answer still on its way from the background read count as out
// of date.
void CachedTableModel::forgetSqlTotals()
{
    m_sqlTotalsRun = false;
    ++m_totalsGeneration;
}

// Reads at once, holding up the caller, but only when nothing was read since the last change or a
// new column is wanted. The buffer's corrections are worked out afresh on each call.
ListTotals CachedTableModel::totals(const QList<int>& sumColumns)
{
    const QList<int> wanted = totalsColumns(sumColumns);
    if (!m_sqlTotalsRun || wanted.size() != m_sqlTotalsColumns.size()) {
        // Set before the read, so a failed one is not run again on every call.
        m_sqlTotalsRun = true;
        m_sqlTotalsColumns = wanted;
        m_sqlTotals = ListTotals();
        if (m_open && !m_statementMode && CurrentSession()) {
            const bool pg = RequireSession().isPostgres();
            const SqlCondition stmt = totalsStatement(wanted);
            ReadPrepared(stmt.sql, stmt.params, [&](QSqlQuery& q) {
                if (!q.next())
                    return;
                QVariantList row;
                for (int i = 0; i <= wanted.size(); ++i)
                    row << q.value(i);
                takeSqlTotals(wanted, row, pg);
            });
        }
    }
    return withBuffer(wanted);
}

// Gives the totals when they are at hand or must be read here; an empty result means a background
// read is under way and totalsArrived() follows, unless the rows change first.
std::optional<ListTotals> CachedTableModel::totalsSoon(const QList<int>& sumColumns)
{
    const QList<int> wanted = totalsColumns(sumColumns);
    // Known already, or nothing to read: at once.
    if ((m_sqlTotalsRun && wanted.size() == m_sqlTotalsColumns.size()) || !m_open || m_statementMode ||
        !CurrentSession())
        return totals(sumColumns);
    // The same columns were already asked for on these rows: wait for that answer instead of
    // starting a second read.
    if (m_totalsAsked == m_totalsGeneration && m_totalsAskedColumns == wanted)
        return std::nullopt;
    const quint64 generation = m_totalsGeneration;
    const bool pg = RequireSession().isPostgres();
    const SqlCondition stmt = totalsStatement(wanted);
    const bool started = BackgroundRead::Start(
        stmt.sql, stmt.params, this, [this, generation, wanted, pg](const BackgroundRead::Result& r) {
            // Reopened, written or asked for more columns since: not these rows' totals.
            if (generation != m_totalsGeneration || m_totalsAskedColumns != wanted)
                return;
            m_totalsAsked = 0;
            if (m_sqlTotalsRun && m_sqlTotalsColumns.size() == wanted.size())
                return; // read meanwhile by a caller that could not wait
            if (r.ok && r.rows.size() == 1)
                takeSqlTotals(wanted, r.rows.first(), pg);
            else
                totals(wanted); // again here, where a failure is reported
            emit totalsArrived();
        });
    if (!started)
        return totals(sumColumns);
    // Noted after the start without a race: the answer is queued to the UI thread, so it cannot
    // arrive before this method returns.
    m_totalsAsked = generation;
    m_totalsAskedColumns = wanted;
    return std::nullopt;
}

// Corrects the stored totals by what is pending. From a sum of 100, an edit of 30 to 50 gives 100
// + 50 - 30 = 120, a removed row of 20 then leaves 100, and a new row adds its full value and one
// to the count. Rows not fetched yet are already in the SQL result.
ListTotals CachedTableModel::withBuffer(const QList<int>& wanted) const
{
    ListTotals t = m_sqlTotals;
    if (!t.ok)
        return t;
    const auto add = [&](const QVector<QVariant>& values, int sign) {
        for (int c : wanted)
            if (c < values.size()) {
                const Money v = Money::fromVariant(values[c]);
                t.sums[c] = sign > 0 ? t.sums.value(c) + v : t.sums.value(c) - v;
            }
    };
    for (const Row& r : m_rows) {
        if (!r.key.isValid()) {
            ++t.rows;
            add(r.values, 1);
        } else if (r.dirty) {
            add(r.values, 1);
            add(r.stored, -1);
        }
    }
    for (const QVector<QVariant>& stored : m_deletedStored) {
        --t.rows;
        add(stored, -1);
    }
    return t;
}

// Shows a free SELECT, taking the column names and types from its result. The rows get neither key
// nor stored copy, so they cannot be written back, and the whole result is read at once.
bool CachedTableModel::openStatement(const SqlCondition& select)
{
    beginResetModel();
    m_statementMode = true;
    m_where = select;
    m_order.clear();
    m_key.clear();
    clearRows();
    m_columns.clear();
    m_fieldIndex.clear();
    m_types.clear();
    m_titles.clear();
    m_readOnly.clear();
    m_open = false;
    m_open = readStatement(select, [&](QSqlQuery& q) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            m_columns << rec.fieldName(i);
            m_types << rec.field(i).metaType().id();
        }
        m_fieldIndex.clear();
        while (q.next()) {
            Row r;
            for (int i = 0; i < m_columns.size(); ++i)
                r.values << QVariant(FieldText(q, i));
            m_rows << r;
        }
    });
    endResetModel();
    return m_open;
}

// A field with no recorded type counts as text.
int CachedTableModel::fieldType(const QString& field) const
{
    const int c = fieldColumn(field);
    return c >= 0 && c < m_types.size() ? m_types[c] : int(QMetaType::QString);
}

bool CachedTableModel::isNumberField(const QString& field) const
{
    switch (fieldType(field)) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool CachedTableModel::hasPendingChanges() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row& r : m_rows)
        if (r.dirty || !r.key.isValid())
            return true;
    return false;
}

// New rows start dirty and count here as well; removals alone do not, unlike in
// hasPendingChanges().
bool CachedTableModel::hasEditedRows() const
{
    for (const Row& r : m_rows)
        if (r.dirty)
            return true;
    return false;
}

bool CachedTableModel::applyChanges(AfterApply after)
{
    if (m_statementMode)
        return false;
    // Every pending row is checked before the first write, so a refusal leaves the table
    // untouched.
    if (m_rowCheck)
        for (int i = 0; i < m_rows.size(); ++i)
            if (isRowPending(i) && !m_rowCheck(i))
                return false;
    // Neither failure path touches the row marks or m_deleted, so the same changes can be applied
    // again.
    try {
        DbTransaction tx;
        writeChanges();
        if (!tx.commit())
            return false;
    } catch (const SqlError&) {
        return false;
    }
    return changesWritten(after);
}

// Reports failure by throwing and leaves the buffer's marks alone. Once its work is committed, the
// caller must call changesWritten(), or the same rows would be written again.
void CachedTableModel::writeChanges()
{
    if (m_statementMode)
        throw SqlError(QStringLiteral("statement rows are not written"), QString());
    const int written = int(m_columns.size());
    DbTransaction tx;
    // Deletes go first, so a new row may reuse a unique value that a removed row still holds.
    if (!m_deleted.isEmpty()) {
        SqlStatement remove(DeleteSql(m_table, {m_key}));
        for (const QVariant& k : m_deleted)
            remove.exec({k});
    }
    // Each statement is made at the first row that needs it and used again for the others.
    std::optional<SqlStatement> insert, update;
    for (const Row& r : m_rows) {
        // Computed values stand behind the table's columns, so cutting the list at written keeps
        // them out of the write.
        SqlParams p(r.values.begin(), r.values.begin() + written);
        if (!r.key.isValid()) {
            if (!insert)
                insert.emplace(InsertSql(m_table, m_columns));
            insert->exec(p);
        } else if (r.dirty) {
            if (!update)
                update.emplace(UpdateSql(m_table, m_columns, {m_key}));
            // The key as it was read, not the one in values: a row whose key column was edited is
            // still found under its old key.
            p << r.key;
            update->exec(p);
        }
    }
    if (!tx.commit())
        throw SqlError(QStringLiteral("write of %1 rolled back").arg(m_table), QString());
}

bool CachedTableModel::changesWritten(AfterApply after)
{
    // Rows can take their new keys from the buffer only when the key is one of the columns;
    // otherwise they are read again.
    if (after == AfterApply::Reload || !keyIsColumn())
        return reopen();
    const int keyCol = fieldColumn(m_key);
    for (Row& r : m_rows) {
        // While pages are still to come, the open statement may deliver this new row too;
        // readPage() skips the keys noted here.
        if (!r.key.isValid() && !m_stream.atEnd())
            m_insertedKeys.insert(r.values[keyCol].toString());
        r.key = r.values[keyCol];
        // Now a stored row like the others: later pages are placed after it.
        r.tail = false;
        r.stored = r.values;
        r.dirty = false;
    }
    m_deleted.clear();
    m_deletedStored.clear();
    forgetSqlTotals();
    return true;
}

// Makes the current values the baseline without writing them. A new row keeps its invalid key and
// is therefore still inserted by the next write.
void CachedTableModel::markStored()
{
    for (Row& r : m_rows) {
        r.stored = r.values;
        r.dirty = false;
    }
}

bool CachedTableModel::isRowPending(int row) const
{
    return row >= 0 && row < m_rows.size() && (m_rows[row].dirty || !m_rows[row].key.isValid());
}

// A new row has nothing to go back to and disappears; an edited one takes its stored values again.
// Removed rows are no longer in the buffer and cannot be brought back here.
void CachedTableModel::revertRow(int row)
{
    const auto announcing = announce();
    if (row < 0 || row >= m_rows.size())
        return;
    Row& r = m_rows[row];
    if (!r.key.isValid()) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    if (!r.dirty)
        return;
    r.values = r.stored;
    r.dirty = false;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
}

// Unlike removeRowAt(), queues no delete: the row leaves the buffer only.
void CachedTableModel::forgetRow(int row)
{
    const auto announcing = announce();
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Its caller changed the table: the whole statement's totals are read again.
    forgetSqlTotals();
}

int CachedTableModel::appendRow(const QVariantMap& values)
{
    return insertRowAt(int(m_rows.size()), values);
}

// Returns the place really used: with 3 rows, 9 becomes 3 and -1 becomes 0. Names that match no
// column are ignored, and columns without a value stay null.
int CachedTableModel::insertRowAt(int row, const QVariantMap& values)
{
    const auto announcing = announce();
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows({}, row, row);
    Row r;
    r.values.resize(columnCount());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        int c = fieldColumn(it.key());
        if (c >= 0)
            r.values[c] = it.value();
    }
    r.dirty = true;
    // Tested before the insert, while size() still means the end. Only a row at the very end, with
    // pages still to come, is kept behind them.
    r.tail = row == m_rows.size() && !m_stream.atEnd();
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

// Adds all rows under one insert signal, which spares views an update per row. Returns the
// position of the first, or -1 for an empty table; fields unknown here are left out.
int CachedTableModel::appendRows(const RowTable& rows)
{
    if (rows.isEmpty())
        return -1;
    const auto announcing = announce();
    const int first = int(m_rows.size());
    QList<std::pair<int, int>> placed; // (column in rows, column here)
    for (int c = 0; c < rows.fields.size(); ++c)
        if (const int here = fieldColumn(rows.fields[c]); here >= 0)
            placed.append({c, here});
    // When the fields match the columns one for one and in order, whole rows can be shared instead
    // of copied value by value.
    bool sameShape = rows.fields.size() == columnCount() && placed.size() == columnCount();
    for (int c = 0; sameShape && c < placed.size(); ++c)
        sameShape = placed[c].first == c && placed[c].second == c;
    const bool tail = !m_stream.atEnd();
    beginInsertRows({}, first, first + rows.size() - 1);
    m_rows.reserve(first + rows.size());
    for (const QVector<QVariant>& values : rows.rows) {
        Row r;
        if (sameShape && values.size() == columnCount()) {
            r.values = values; // shared until the row is edited
        } else {
            r.values.resize(columnCount());
            for (const auto& [from, to] : placed)
                if (from < values.size())
                    r.values[to] = values[from];
        }
        r.dirty = true;
        r.tail = tail;
        m_rows.append(std::move(r));
    }
    endInsertRows();
    return first;
}

bool CachedTableModel::isNewRow(int row) const
{
    return row >= 0 && row < m_rows.size() && !m_rows[row].key.isValid();
}

bool CachedTableModel::removeRowAt(int row)
{
    const auto announcing = announce();
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows({}, row, row);
    // Only a row that is in the table needs a delete. Its stored values are kept, not the edited
    // ones, because those are what the SQL totals contain.
    if (m_rows[row].key.isValid()) {
        m_deleted << m_rows[row].key;
        m_deletedStored << m_rows[row].stored;
    }
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

void CachedTableModel::removeAllRows()
{
    // Rows not loaded yet must be removed too, so all are read first, and before announce(),
    // during which fetchMore() does nothing.
    fetchAll();
    const auto announcing = announce();
    if (m_rows.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    for (const Row& r : m_rows)
        if (r.key.isValid()) {
            m_deleted << r.key;
            m_deletedStored << r.stored;
        }
    m_rows.clear();
    endRemoveRows();
}

// Ignores case and looks at the table's columns before the computed ones, which are numbered after
// them: with 3 columns, the second computed one is 4. Returns -1 for an unknown name.
int CachedTableModel::fieldColumn(const QString& field) const
{
    // Asked for on every cell a line rule reads, in a few spellings: each
    // spelling is looked for once.
    if (const auto known = m_fieldIndex.find(field); known != m_fieldIndex.end())
        return known->second;
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            found = i;
    for (int i = 0; i < m_computed.size() && found < 0; ++i)
        if (m_computed[i].name.compare(field, Qt::CaseInsensitive) == 0)
            found = int(m_columns.size()) + i;
    // A miss is remembered as well, so every change of the column set has to clear m_fieldIndex.
    m_fieldIndex.emplace(field, found);
    return found;
}

QVariant CachedTableModel::value(int row, const QString& field) const
{
    int c = fieldColumn(field);
    if (row < 0 || row >= m_rows.size())
        return {};
    // The key can be read by name even when it is not a column. When it is one, the column
    // answers, with any edit made to it.
    if (c < 0 && !m_key.isEmpty() && field.compare(m_key, Qt::CaseInsensitive) == 0)
        return m_rows[row].key;
    return c < 0 ? QVariant() : m_rows[row].values[c];
}

// New rows and statement rows have no stored copy and give an invalid value.
QVariant CachedTableModel::storedValue(int row, const QString& field) const
{
    const int c = fieldColumn(field);
    if (row < 0 || row >= m_rows.size() || c < 0 || c >= m_rows[row].stored.size())
        return {};
    return m_rows[row].stored[c];
}

bool CachedTableModel::setValue(int row, const QString& field, const QVariant& v)
{
    // A window may keep a computed column in step with its inputs; it is still never written.
    const QModelIndex i = index(row, fieldColumn(field));
    return i.isValid() && assign(i, v);
}

// Changes a value without making the row count as edited: the stored copy follows, so neither a
// write nor the totals see a difference. In a row already edited the old stored value stays, ready
// for revertRow().
bool CachedTableModel::setShownValue(int row, const QString& field, const QVariant& v)
{
    const QModelIndex i = index(row, fieldColumn(field));
    if (!i.isValid())
        return false;
    Row& r = m_rows[row];
    const bool edited = r.dirty;
    if (!assign(i, v))
        return false;
    // A statement's rows keep no stored copy; they stay unedited all the same.
    if (!edited) {
        r.dirty = false;
        if (i.column() < r.stored.size())
            r.stored[i.column()] = v;
    }
    return true;
}

// Holds for the views, through flags(), and for ticks; setValue() still changes the field from
// code.
void CachedTableModel::setReadOnly(const QString& field, bool readOnly)
{
    int c = fieldColumn(field);
    if (c < 0)
        return;
    if (readOnly)
        m_readOnly.insert(c);
    else
        m_readOnly.remove(c);
}

int CachedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CachedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size() + m_computed.size());
}

QVariant CachedTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant& v = m_rows[index.row()].values[index.column()];
    // A tick column shows a check box only: no text for display, the raw value for editing.
    if (isTickColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return IsTicked(v) ? Qt::Checked : Qt::Unchecked;
        return role == Qt::EditRole ? v : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return v;
}

void CachedTableModel::setTickField(const QString& field, bool tick)
{
    if (tick)
        m_tickFields.insert(field.toLower());
    else
        m_tickFields.remove(field.toLower());
}

// Any whole number but 0 is a tick, so "1" and "-1" are, "0" is not; of other texts only "true"
// counts, in any case.
bool CachedTableModel::IsTicked(const QVariant& v)
{
    const QString t = v.toString().trimmed();
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    return isNumber ? n != 0 : t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Tick columns are skipped as they show no text. The callback must not add or remove rows, since
// it runs inside the loop over them.
void CachedTableModel::forEachShown(int column, const std::function<void(const QVariant&)>& take) const
{
    if (column < 0 || column >= columnCount() || isTickColumn(column))
        return;
    for (const Row& r : m_rows)
        take(r.values[column]);
}

bool CachedTableModel::isTickColumn(int column) const
{
    return !m_tickFields.isEmpty() && column >= 0 && column < m_columns.size() &&
           m_tickFields.contains(m_columns[column].toLower());
}

bool CachedTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Views and mappers submit computed columns too: those are read, never set there.
    if (!index.isValid() || index.column() >= m_columns.size())
        return false;
    // Ticks are stored as the texts "1" and "0", which IsTicked() reads back.
    if (role == Qt::CheckStateRole && isTickColumn(index.column()) && !m_readOnly.contains(index.column()))
        return assign(index, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    if (role != Qt::EditRole)
        return false;
    return assign(index, value);
}

bool CachedTableModel::assign(const QModelIndex& index, const QVariant& value)
{
    const auto announcing = announce();
    Row& r = m_rows[index.row()];
    // An equal value succeeds without marking the row or sending signals, which also ends the
    // chain when a handler sets a field to what it already holds.
    if (r.values[index.column()] == value)
        return true;
    r.values[index.column()] = value;
    r.dirty = true;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    // While suspended, views still repaint through dataChanged, but the field rules listening to
    // fieldChanged are not run.
    if (m_suspended == 0)
        emit fieldChanged(index.row(), headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString());
    return true;
}

// Computed columns are never editable, and a tick column can be checked but not typed into.
Qt::ItemFlags CachedTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly.contains(index.column()) && index.column() < m_columns.size())
        f |= isTickColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

// The user and edit roles give the field name, which the totals statement and fieldChanged depend
// on; the display role gives the title, or the name where none is set.
QVariant CachedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = section < m_columns.size() ? m_columns[section] : m_computed[section - m_columns.size()].name;
    if (role == Qt::UserRole || role == Qt::EditRole)
        return name;
    if (role == Qt::DisplayRole)
        return m_titles.value(section, name);
    return {};
}

// Only the title can be changed, so a caption never alters the field name used in SQL.
bool CachedTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
