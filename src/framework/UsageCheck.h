#pragma once
// Is a row still used elsewhere? Before a list deletes a row it looks for its
// key (or another column of it, such as the goods serial behind a goods code)
// in the tables that refer to it. A referring table that this account set
// does not have yet cannot hold a reference and is passed over.

#include "CodeColumns.h"

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

struct UsageRule {
    QString table;       // the table whose rows are deleted
    QString viaField;    // the column the others refer to; empty: the key itself
    QStringList users;   // referring "Table.Column"s
    QString message;     // refusal shown when a reference exists
};

// The rules of the built-in lists: providers in stock-in bills, customers in
// stock-out bills, goods in stock-in and stock-out lines.
const QList<UsageRule>& DefaultUsageRules();

// The first of columns (in order) that holds one of codes, or nullopt when
// none does. One bound EXISTS per present pair; absent pairs hold nothing. A
// look-up that fails (shown and logged) counts as "in use": its pair is returned.
std::optional<CodeColumn> FirstColumnUsing(const CodeColumns& columns, const QStringList& codes);

// The refusal of the first rule for table under which the row keyed
// keyField = keyValue is referred to; empty when the row is free. Table and
// column names are checked; a failing look-up of the key passes on
// (SqlError), a failing reference look-up counts as a reference.
QString RowUsageRefusal(const QString& table, const QString& keyField, const QString& keyValue,
                        const QList<UsageRule>& rules = DefaultUsageRules());
