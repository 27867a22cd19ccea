#pragma once
// The delete, void and undo-void steps the bill lists share. Each decides on
// the state it reads inside itself (a delete under the header row's lock, a
// void or undo void by an UPDATE naming the states it expects and its row
// count), never on the list's row. A list describes its bill and its words;
// what differs between the lists (retries, the unit, the refusals, the rows
// that go with the header) is said in the description. Refusals are told
// as warnings once the unit is over; false after a refusal or a failure.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace BillListSteps {

// A state the step refuses and the sentence it tells for it.
using StateRefusal = std::pair<QString, QString>;

struct DeleteSteps {
    DeleteSteps(const QString& table, const QString& keyField, const QString& noSelection)
        : table(table), keyField(keyField), noSelection(noSelection)
    {
    }
    QString table;       // the header table, checked against the schema
    QString keyField;    // the bill number's column
    QString noSelection; // told for an empty number
    // Read with the state under the row lock and handed to the steps,
    // trimmed ('' for null); checked against the schema.
    QStringList lockedColumns;
    // The states that keep the bill (tested on the locked read, and named by
    // the header's DELETE) with the refusal told for each.
    QList<StateRefusal> refusals;
    // Run again whole when another workstation's unit met it.
    bool retried = false;
    // Nothing runs when the unit could not begin; else the statements run
    // as they come.
    bool needsUnit = false;
    // A bill that is not stored is refused on the locked read, before any
    // step; else it is found out by the header's DELETE.
    bool refuseMissing = false;
    // Run after the event-log row, before the header goes: the bill's number
    // and the lockedColumns' values.
    std::function<void(const QString& id, const QStringList& locked)> beforeHeader;
    // Rows that go with the bill once its header is deleted: (table, key
    // column) pairs, deleted by the number in this order.
    QList<std::pair<QString, QString>> rowTables;
    // A pick-mark kind whose marks of the bill go with it (BillPick), by
    // everyone; empty for none.
    QString pickMarks;
};
// Deletes the bill with its event-log row (caption, "删除") in one unit.
bool DeleteBill(const DeleteSteps& steps, const QString& number, const QString& caption);

struct VoidSteps {
    VoidSteps(const QString& table, const QString& keyField, const QString& noSelection)
        : table(table), keyField(keyField), noSelection(noSelection)
    {
    }
    QString table;
    QString keyField;
    QString noSelection;
    QStringList keepStates; // the states the void's UPDATE refuses
    bool retried = false;
    // A pick-mark kind whose marks of the bill go in the same unit as the
    // void; empty: the UPDATE runs alone, in no unit of its own.
    QString pickMarks;
    // After a refused UPDATE, the stored state is read: the sentence for a
    // state named here, the first that matches, else otherRefusal.
    QList<StateRefusal> refusals;
    QString otherRefusal;
};
// Sets the bill's state to "已作废".
bool VoidBill(const VoidSteps& steps, const QString& number);

// Makes a void bill valid again (empty state) by one UPDATE naming the void
// state; notVoid is told when no void bill had the number.
bool UndoVoid(const QString& table, const QString& keyField, const QString& number, const QString& noSelection,
              const QString& notVoid);

} // namespace BillListSteps
