#pragma once
// Steps the bill data classes share: the stored bill's state (read under its
// lock inside a save's unit), the number a new bill takes, and the grid's
// lines as the line table stores them.

#include "DbTrans.h"
#include "RowStatement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CachedTableModel;

namespace BillSave {

// The state of the stored bill, trimmed; nothing when no bill holds the
// number. A table or key field the database lacks is refused before anything
// runs (SqlError, nothing shown).
std::optional<QString> StoredState(const QString& table, const QString& keyField, const QString& number);
// The same read under the row lock, inside the caller's unit.
std::optional<QString> LockedState(const QString& table, const QString& keyField, const QString& number);

// The bill a save opens with, read under its row lock inside the save's unit
// (another workstation may have posted it since it was shown): whether a bill
// holds the number, and its state. An empty number is no stored bill.
struct StoredBill {
    bool stored = false;
    QString state;
};
StoredBill LockStored(const QString& table, const QString& keyField, const QString& number);

// The number of a new bill: one a stored bill holds is refused, an empty one
// is drawn. False after the refusal (told) or an empty draw.
bool TakeNewNumber(bool stored, QString& number, const std::function<QString()>& draw);

// The opening of a save, inside its unit: the stored bill read under its
// lock (LockStored), refusal's sentence for its state told (empty: the save
// goes on), then a new bill's number taken (TakeNewNumber, drawn by draw).
// Whether a bill was stored; nothing after a refusal (told) or an empty draw.
std::optional<bool> OpenSave(const QString& table, const QString& keyField, QString& number, bool isNew,
                             const std::function<QString(const QString& state)>& refusal,
                             const std::function<QString()>& draw);

// The unit of a bill's save: its header and line tables as described, the
// size columns in use, the number the header holds (trimmed), and the
// transaction, begun last.
struct SaveUnit {
    SaveUnit(const QString& head, const QString& lines, const QString& keyField, const DataRow& header);
    const TableDef& headTable;
    const TableDef& lineTable;
    const int sizes;
    const QString keyField;
    QString number;
    DbTransaction trans;
    // OpenSave on this bill; nothing also when the unit did not begin.
    std::optional<bool> open(bool isNew, const std::function<QString(const QString& state)>& refusal,
                             const std::function<QString()>& draw);
    // NumberRows with this bill's number and tables.
    void numberRows(DataRow& header, QList<DataRow>& lines) const;
};

// Sets the number on the header and the lines and types their values as
// the tables take them.
void NumberRows(DataRow& header, QList<DataRow>& lines, const QString& keyField, const QString& number,
                const TableDef& headTable, const TableDef& lineTable);

// A grid row as the line table stores it: the columns the grid lacks as
// null, texts trimmed, money columns as Money (a blank one null, and a size
// column at zero too, as every bill line stores an empty size).
DataRow GridLineRow(const CachedTableModel& lines, int row, const QStringList& columns, const TableDef& table);

} // namespace BillSave
