#pragma once
// The data side of the pickers: the rows of a small code table, its row
// editor's save, and the statements of the goods, customer and provider
// picker. Typed filters only ever reach SQL as bound values.

#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

using PickRows = QList<QStringList>;

// True when the text of the shown cells holds the filter, regardless of case
// (an empty filter keeps every row).
bool PickRowMatches(const QStringList& cells, const QString& filter);

// The rows of a code table in orderField order, one cell per field index
// (column numbers of "SELECT *"). A number outside the columns shows
// "字段序号异常" and leaves the cell empty. Rows not holding the filter in
// their shown cells are left out.
PickRows LoadCodeTableRows(const QString& table, const QString& orderField, const QList<int>& fieldIndexes,
                           const QString& filter = {});

// The function whose rights guard a code table's add, edit and delete
// ("Color" for the colours, else the table's own name).
QString CodeTableFunctionId(const QString& table);

// Deletes one row of a code table after the question; "000" is refused.
// Writes an event-log row under caption when it is gone. False when nothing was deleted.
bool DeleteCodeTableRow(const QString& table, const QString& keyField, const QString& code, const QString& name,
                        const QString& caption, bool writeLog = true);

// The code a new row of a code table is offered: the next serial, as wide as
// the colour-code setting for the colours (2 when unset), else 3 wide.
QString ProposeCodeTableCode(const QString& table, const QString& keyField);
// The code of the colour with that name, empty when none.
QString ColourCodeOfName(const QString& name);

// One row as the row editor hands it over.
struct CodeRowEdit {
    QString table;
    QString keyField;
    QList<int> fieldIndexes;     // entry 0 the code, 1 the name, 2 and 3 the extra inputs
    bool isNew = true;
    QString oldId;               // editing: the code as loaded
    QStringList values;          // code, name, input 1, input 2
    QStringList extras;          // CustType: three discounts; CustKind: the four point columns
};

// Special columns the row editor writes besides the listed ones.
QStringList CodeRowExtraColumns(const QString& table);

// Saves the row. Refused (told, false): a new code that exists, a changed code
// that exists, a number input that is not a number. A changed code follows
// into the rows known to refer to it. Empty customer-type discounts are 100.
bool SaveCodeTableRow(const CodeRowEdit& edit);

// The goods, customer and provider picker.
struct PartnerPickQuery {
    QString tableName;        // "MMF", "Customer", "CustomerAgent", "Provider" or any table
    QString filter;
    QString warehouse;        // "1" or empty: all
    bool vipOnly = false;
    QString goodsKind;        // "MAT": materials only
};
// The statement of the picker with its bound values. The filter searches code,
// name, mnemonic code and, for goods, barcode; goods in state "停用" never come.
SqlCondition PartnerPickSql(const PartnerPickQuery& query);
// The rows of that statement, one cell per field index (numbers outside the
// columns: "字段序号异常" and an empty cell). Rows are not filtered again on
// their shown cells, so a goods found by its barcode stays.
PickRows LoadPartnerRows(const PartnerPickQuery& query, const QList<int>& fieldIndexes);

// The rows a code table's template prints: the selected row, or all rows when none is selected.
SqlCondition CodeTableTemplateSql(const QString& table, const QString& keyField, const QString& selectedCode);
// The values of an existing row for the row editor: the texts of the field
// indexes (code, name, two inputs) and of the table's extra columns.
bool ReadCodeTableRow(const QString& table, const QString& keyField, const QString& code,
                      const QList<int>& fieldIndexes, QStringList* values, QStringList* extras);
