#pragma once
// Pieces of the source-bill pickers' statements: typed filters as bound
// conditions and the rows read back as display texts.

#include "BillStep.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace BillSql {

// field LIKE "text%", the text as typed and matched literally; nothing when
// the text is blank.
SqlCondition PrefixLike(const QString& field, const QString& text);
// field LIKE "%text%", in the same way.
SqlCondition ContainsLike(const QString& field, const QString& text);
// codeField or nameField starts with the text; nothing when it is blank.
SqlCondition PartnerLike(const QString& codeField, const QString& nameField, const QString& text);
// The whole days from begin to end, whatever time of day the column holds;
// nothing unless both dates are valid.
SqlCondition DateRange(const QString& field, const QDate& begin, const QDate& end);
// column holds the warehouse of that name or one below it in the tree; a name
// no warehouse has (or a blank one) adds nothing.
SqlCondition LocateNameCondition(const QString& name, const QString& column);
// column holds the out type of the POS sales (posOutType, OptPosOutTypeID
// without it) or one below it in the out-type tree: what counts as a POS sale
// for member points, a member's last sale and the counter's list alike.
SqlCondition PosOutTypeCondition(const QString& column);
SqlCondition PosOutTypeCondition(const QString& column, const QString& posOutType);

// ", MAX(table.column) AS column" for each column: the columns of a grouped
// list that stand once for the whole group.
QString GroupedColumns(const QString& table, std::initializer_list<const char*> columns);

// The number step reaches from current among the bills of table that pass
// filter (none: every bill): the first or last number, or the nearest one
// below or above current, in keyField's order; empty when there is none.
// The table and key are refused unless the database has them.
QString NeighbourNumber(const QString& table, const QString& keyField, BillStep step, const QString& current,
                        const SqlCondition& filter = {});

struct TextRows {
    QStringList fields;
    QList<QStringList> rows;
};
// The bill numbers a list statement selects (its MatIOID), in its order.
QStringList ListedBillNumbers(const SqlCondition& listStatement);

// Every row of the statement as texts, dates in the settings' date format; at
// most the first maxFields fields (all when negative). Empty after a failure,
// which is shown.
TextRows LoadTextRows(const SqlCondition& statement, int maxFields = -1);

// The ORDER BY of a bill's lines read as l joined to the goods as m: by goods
// code when the options ask for it, else as entered.
QString LineOrder();

} // namespace BillSql
