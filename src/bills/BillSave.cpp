/*
 * Opens a bill save and prepares its rows for writing. A SaveUnit takes the number from the header
 * row; open reads the stored state under that number, lets the caller refuse, and settles the
 * number of a new bill. numberRows comes after it, because open may have drawn the number that is
 * then put into the header and every line. GridLineRow turns one grid line into a row for that
 * list.
 */
#include "BillSave.h"

#include "CachedTableModel.h"
#include "DbSession.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace BillSave {

namespace {

// No value means that no such bill is stored, while an empty string is a stored bill whose state
// is empty or null; callers rely on the difference.
std::optional<QString> readState(const QString& table, const QString& keyField, const QString& number,
                                 const QString& lockClause)
{
    // The names go into the statement's text: an unknown one is refused first.
    RequireColumn(table, keyField);
    RequireColumn(table, QStringLiteral("State"));
    std::optional<QString> state;
    ReadPrepared(QStringLiteral("SELECT COALESCE(State, '') FROM %1 WHERE %2 = ?%3").arg(table, keyField, lockClause),
                 {number}, [&](QSqlQuery& q) {
                     if (q.next())
                         state = FieldText(q, 0).trimmed();
                 });
    return state;
}

} // namespace

std::optional<QString> StoredState(const QString& table, const QString& keyField, const QString& number)
{
    return readState(table, keyField, number, QString());
}

// Call it inside a transaction, since a row lock lasts only as long as the transaction that took
// it.
std::optional<QString> LockedState(const QString& table, const QString& keyField, const QString& number)
{
    return readState(table, keyField, number, RequireSession().dialect().rowLockClause());
}

StoredBill LockStored(const QString& table, const QString& keyField, const QString& number)
{
    // An empty number belongs to a bill still waiting for one, so it counts as not stored and no
    // query runs.
    if (number.isEmpty())
        return {};
    const std::optional<QString> state = LockedState(table, keyField, number);
    return {state.has_value(), state.value_or(QString())};
}

bool TakeNewNumber(bool stored, QString& number, const std::function<QString()>& draw)
{
    if (stored) {
        ShowMsgBox(QStringLiteral("单号") + number + QStringLiteral("已经存在，请重输！"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A typed number is kept and draw is not called. Without a draw function, or when it yields
    // only blanks, the number stays empty and the save stops.
    if (number.isEmpty())
        number = draw ? draw().trimmed() : QString();
    return !number.isEmpty();
}

std::optional<bool> OpenSave(const QString& table, const QString& keyField, QString& number, bool isNew,
                             const std::function<QString(const QString& state)>& refusal,
                             const std::function<QString()>& draw)
{
    const auto [stored, state] = LockStored(table, keyField, number);
    // The question is also asked for a bill that is not stored, with '' as its state, so refusal
    // must accept '' for new bills to pass. It comes before the draw, so a refused save uses up no
    // number.
    const QString refused = refusal(state);
    if (!refused.isEmpty()) {
        ShowMsgBox(refused);
        return std::nullopt;
    }
    if (isNew && !TakeNewNumber(stored, number, draw))
        return std::nullopt;
    // Both values mean go on: true says the bill is already stored, false that it is not. Only
    // nullopt stops the save.
    return stored;
}

SaveUnit::SaveUnit(const QString& head, const QString& lines, const QString& keyField, const DataRow& header)
    : headTable(DescribedTable(head)),
      lineTable(DescribedTable(lines)),
      sizes(TPostingBill::SizeWidth()),
      keyField(keyField),
      number(RowValue(header, keyField).toString().trimmed())
{
}

std::optional<bool> SaveUnit::open(bool isNew, const std::function<QString(const QString& state)>& refusal,
                                   const std::function<QString()>& draw)
{
    // Without a transaction the row lock would not last through the save, so nothing is read or
    // drawn.
    if (!trans.started())
        return std::nullopt;
    return OpenSave(headTable.name, keyField, number, isNew, refusal, draw);
}

void SaveUnit::numberRows(DataRow& header, QList<DataRow>& lines) const
{
    NumberRows(header, lines, keyField, number, headTable, lineTable);
}

void NumberRows(DataRow& header, QList<DataRow>& lines, const QString& keyField, const QString& number,
                const TableDef& headTable, const TableDef& lineTable)
{
    // The key goes in ahead of TypeRowValues, so it is handled along with the other values of the
    // row.
    header.insert(keyField, number);
    TypeRowValues(header, headTable);
    for (DataRow& line : lines) {
        line.insert(keyField, number);
        TypeRowValues(line, lineTable);
    }
}

DataRow GridLineRow(const CachedTableModel& lines, int row, const QStringList& columns, const TableDef& table)
{
    DataRow line;
    for (const QString& c : columns) {
        // A column the grid lacks is still entered, as null, so each row carries every name in
        // columns.
        if (!lines.hasField(c)) {
            line.insert(c, QVariant());
            continue;
        }
        const QString text = lines.value(row, c).toString().trimmed();
        const ColumnDef* def = table.column(c);
        if (def && def->type == ColType::Money) {
            const Money m = Money::fromString(text);
            // A zero counts as blank only in a size column: "0" in Size3 becomes null, while "0"
            // in a Money column that is no size stays 0. Empty text becomes null in both.
            const bool blank = text.isEmpty() || (SizeColumnNumber(c) > 0 && m.isZero());
            line.insert(c, blank ? QVariant() : QVariant::fromValue(m));
        } else {
            // Columns of other types, and names the table does not define, keep the trimmed text,
            // so an empty cell is an empty string here and not null.
            line.insert(c, text);
        }
    }
    return line;
}

} // namespace BillSave
